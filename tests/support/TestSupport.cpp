/*
 * Reads the test home from the environment at each call; the two folder roots are fixed at compile
 * time.
 */
#include "support/TestSupport.h"

namespace mvk::test {

QString testHome()
{
    return qEnvironmentVariable("HOME");
}

QString examplePath(const QString &relative)
{
    return QStringLiteral(MARVISK_EXAMPLES_DIR "/") + relative;
}

QString sourcePath(const QString &relative)
{
    return QStringLiteral(MARVISK_SOURCE_DIR "/") + relative;
}

} // namespace mvk::test
