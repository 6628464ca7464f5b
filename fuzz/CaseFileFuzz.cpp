// The case record and the decision archive of a case package. The first byte picks the
// reader; the archive is read from a private package folder against the sample room.
#include "fuzz/FuzzSupport.h"

#include "MarviskKit/Coding/DecodingError.h"
#include "MarviskMac/LocalUnderwriting/Case/CaseFile.h"
#include "MarviskMac/LocalUnderwriting/Case/DataRoomReader.h"
#include "MarviskMac/LocalUnderwriting/Case/DecisionArchive.h"
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

MVK_FUZZ_INIT_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body = mvk::fuzz::bytes(data + 1, size - 1).toByteArray();
    try {
        if (data[0] % 2 == 0) {
            const mvk::CaseFile decoded = mvk::decodeCaseFile(body);
            // What decoded, encodes and reads back the same.
            mvk::fuzz::require(mvk::decodeCaseFile(mvk::encodeCaseFile(decoded)) == decoded);
        } else {
            static QTemporaryDir package;
            static const mvk::PEDataRoom room =
                mvk::loadDataRoom(QUrl::fromLocalFile(QStringLiteral(MARVISK_EXAMPLES_DIR "/sample-data-room")));
            QFile archive(package.filePath(QStringLiteral("adopted-decisions.json")));
            mvk::fuzz::require(archive.open(QIODevice::WriteOnly | QIODevice::Truncate));
            archive.write(body);
            archive.close();
            (void)mvk::readDecisionArchive(QUrl::fromLocalFile(package.path()), room);
        }
    } catch (const mvk::DecodingError &) {
    } catch (const mvk::UnderwritingError &) {
    }
    return 0;
}
