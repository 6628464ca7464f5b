#include "support/TestSupport.h"

#include <QFile>

namespace mvk::test {

QString testHome()
{
    return qEnvironmentVariable("HOME");
}

qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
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
