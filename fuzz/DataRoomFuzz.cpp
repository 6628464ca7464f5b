// The data-room CSV reader: the input is split at the first NUL into earnings.csv and
// ledger.csv, written into a private folder, and read as a room. Every room either loads or
// fails with an underwriting error; each line splits or is refused.
#include "fuzz/FuzzSupport.h"

#include "MarviskMac/LocalUnderwriting/Case/DataRoomReader.h"
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

MVK_FUZZ_INIT_APPLICATION

namespace {

void write(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    mvk::fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mvk::fuzz::require(file.write(bytes.data(), bytes.size()) == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input = mvk::fuzz::bytes(data, size);
    const qsizetype split = input.indexOf('\0');
    const QByteArrayView earnings = split < 0 ? input : input.first(split);
    const QByteArrayView ledger = split < 0 ? QByteArrayView() : input.sliced(split + 1);

    for (const QString &line : QString::fromUtf8(input).split(u'\n'))
        (void)mvk::splitCSVRecord(line);

    static QTemporaryDir folder;
    mvk::fuzz::require(folder.isValid());
    write(folder.filePath(QStringLiteral("earnings.csv")), earnings);
    write(folder.filePath(QStringLiteral("ledger.csv")), ledger);
    try {
        (void)mvk::loadDataRoom(QUrl::fromLocalFile(folder.path()));
    } catch (const mvk::UnderwritingError &) {
    }
    return 0;
}
