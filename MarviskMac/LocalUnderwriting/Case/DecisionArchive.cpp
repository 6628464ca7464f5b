/*
 * Loads the decision archive of a case package and accepts it only when it agrees with the room
 * passed in. The bytes are read under a size limit and decoded, the archived room is compared with
 * the given one, and then every decision is checked. One bad decision rejects the whole archive.
 */
#include "MarviskMac/LocalUnderwriting/Case/DecisionArchive.h"

#include "MarviskMac/LocalUnderwriting/Case/FileHandle.h"
#include "MarviskMac/LocalUnderwriting/Case/PEQoEFinding.h"
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"

#include <QSet>

namespace mvk {

namespace {

const QString kArchiveName = QStringLiteral("adopted-decisions.json");

bool reconciles(const PEQoEDecision &decision, const PEDataRoom &room)
{
    const Decimal zero;
    // Comparing with the value rounded to two places refuses fractions of a cent. The sum must be
    // exact: reported 10 and accepted 1.5 require a revised 11.5.
    return !decision.accepted.isNaN() && decision.accepted.rounded(2) == decision.accepted &&
           decision.accepted >= zero && decision.accepted <= room.claimedAddBack &&
           decision.revisedEBITDA == room.reportedEBITDA + decision.accepted &&
           !trimmedText(decision.actor).isEmpty() && !trimmedText(decision.rationale).isEmpty() &&
           graphemeCount(decision.rationale) <= kRationaleMaxCharacters;
}

} // namespace

QList<PEQoEDecision> readDecisionArchive(const QUrl &package, const PEDataRoom &room)
{
    const QString path = localFilePath(package).value_or(QString()) + u'/' + kArchiveName;
    const PathKind kind = inspectPath(path);
    if (!kind.exists)
        throw FileSystemError::fromErrno(kind.error, kArchiveName, QStringLiteral("opened"));
    const QString notAnArchive = QStringLiteral("The case must contain a local decision archive.");
    if (!kind.isRegularFile || kind.isSymbolicLink)
        throw TransferError(notAnArchive);

    QByteArray bytes;
    {
        FileHandle handle = FileHandle::open(path, FileHandle::Folder::notALink);
        if (!handle.isRegularFile())
            throw TransferError(notAnArchive);
        bytes = handle.readUpTo(kDecisionArchiveByteLimit + 1);
    }
    if (bytes.size() > kDecisionArchiveByteLimit)
        throw TransferError(QStringLiteral("The local decision archive is too large."));

    const CaseFile archive = decodeCaseFile(bytes);
    // Room equality covers row numbers and ledger order, so reordering ledger.csv also breaks the
    // match.
    if (!archive.analyzed || archive.room != room || archive.decisions.isEmpty())
        throw TransferError(
            QStringLiteral("The archived decision does not match earnings.csv and ledger.csv in this case."));

    // The result is not used; an exception thrown here ends the read before any decision is
    // examined.
    makeQoEFinding(room);

    QSet<QUuid> seen;
    for (const PEQoEDecision &decision : archive.decisions) {
        // An id may appear only once in the archive.
        if (seen.contains(decision.id) || !reconciles(decision, room))
            throw TransferError(QStringLiteral(
                "A decision has missing attribution or does not reconcile to the source EBITDA bridge."));
        seen.insert(decision.id);
    }
    return archive.decisions;
}

} // namespace mvk
