// A program that opens both network sessions and exits: the exit-order test's other half.
// Prints, as each session is destroyed, whether the application object still existed then.
#include "MarviskKit/Transport/NetworkSession.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    for (QObject *session : {static_cast<QObject *>(mvk::noCacheSession()), static_cast<QObject *>(mvk::streamSession())}) {
        QObject::connect(session, &QObject::destroyed, [] {
            std::fputs(QCoreApplication::instance() ? "before teardown\n" : "after teardown\n", stdout);
            std::fflush(stdout);
        });
    }
    return 0;
}
