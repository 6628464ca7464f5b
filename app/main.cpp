// The `marvisk` executable: builds the application and runs it.
#include "MarviskMac/App/MarviskMacApp.h"

int main(int argc, char *argv[])
{
    return mvk::MarviskMacApp::run(argc, argv, {QStringLiteral(MARVISK_VERSION), QStringLiteral(MARVISK_FEED_URL)});
}
