/*
 * Holds one open underwriting case and carries it through opening, analysis, decisions and
 * forecast scenarios. Opening reads the location on a worker, then merges the result with any
 * stored case on the model's own thread. The later operations follow one pattern: return early if
 * the state does not allow them, change a copy of the case, store it, then publish it through the
 * setters. Exceptions caught on the way become the error message, and the busy flag keeps other
 * operations out while a read is pending.
 */
#include "MarviskMac/LocalUnderwriting/PEQoEDemoModel.h"

#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Async/RunOnWorker.h"
#include "MarviskMac/LocalUnderwriting/Case/DataRoomReader.h"
#include "MarviskMac/LocalUnderwriting/Case/DecisionArchive.h"
#include "MarviskMac/LocalUnderwriting/Case/FileHandle.h"
#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"
#include "MarviskMac/Shell/ObservedValue.h"

#include <QFileInfo>
#include <QPointer>

#include <variant>

namespace mvk {

namespace {

const QString kPackageExtension = QStringLiteral("mvkunderwriting");

bool isPrefix(const QList<PEQoEDecision> &prefix, const QList<PEQoEDecision> &list)
{
    // The size test must come first, since std::equal reads as many elements of the second list as
    // the first one has. An empty list is a prefix of any list.
    return prefix.size() <= list.size() && std::equal(prefix.begin(), prefix.end(), list.begin());
}

} // namespace

PEQoEDemoModel::PEQoEDemoModel(QString directory, QString actorName, QObject *parent)
    : QObject(parent), m_store(std::move(directory)), m_actorName(std::move(actorName)),
      m_clock(&ReferenceTime::now)
{
}

PEQoEDemoModel::OpenedRoom PEQoEDemoModel::openDataRoomFolder(const QUrl &url)
{
    // Access to a chosen location needs no grant on this platform; the read is direct.
    OpenedRoom opened;
    opened.room = loadDataRoom(url);
    // Only a package can bring decisions along; for a plain folder the imported list stays empty.
    // The suffix is compared in lower case, so its capitalisation does not matter.
    if (QFileInfo(localFilePath(url).value_or(QString())).suffix().toLower() == kPackageExtension)
        opened.imported = readDecisionArchive(url, opened.room);
    return opened;
}

PEQoEDemoModel::ReadOutcome PEQoEDemoModel::readInBackground(QUrl url)
{
    // A failure becomes its text here, on the worker: the model shows it as it is.
    try {
        return openDataRoomFolder(url);
    } catch (const std::exception &error) {
        return describeError(error);
    }
}

// The URL is taken by value so that the coroutine owns a copy that outlives the caller's argument
// across the suspension.
QCoro::Task<void> PEQoEDemoModel::openUnderwritingURL(QUrl url)
{
    if (m_isBusy)
        co_return;
    setBusy(true);
    setErrorMessage(std::nullopt);

    // The model can be destroyed while the read is pending. After the await, no member may be
    // touched until this pointer has been checked.
    QPointer<PEQoEDemoModel> self(this);
    // The task is made in its own statement: a lambda temporary inside the co_await
    // expression is destroyed twice by GCC 12.
    QCoro::Task<ReadOutcome> reading = runOnWorker([url] { return readInBackground(url); });
    const ReadOutcome outcome = co_await reading;
    if (!self)
        co_return;

    if (const auto *failure = std::get_if<QString>(&outcome)) {
        setErrorMessage(*failure);
    } else {
        // Merging and storing can throw as well; catching here ensures that the busy flag is still
        // cleared below.
        try {
            adoptOpenedRoom(url, std::get<OpenedRoom>(outcome));
        } catch (const std::exception &error) {
            setErrorMessage(describeError(error));
        }
    }
    setBusy(false);
}

void PEQoEDemoModel::adoptOpenedRoom(const QUrl &url, const OpenedRoom &opened)
{
    const QString identifier = CaseStore::caseIdentifier(localFilePath(url).value_or(QString()), opened.room);
    CaseFile caseFile;
    if (m_store.hasCase(identifier)) {
        caseFile = m_store.readCase(identifier);
        // A stored case under the same identifier must hold the same room, because its decisions
        // were made on those figures. A mismatch stops the open before anything is written.
        if (caseFile.room != opened.room)
            throw CorruptFileError();
    } else {
        caseFile.room = opened.room;
    }

    if (!opened.imported.isEmpty()) {
        // One history must continue the other. With A, B stored, importing A, B, C adopts the
        // longer list, importing A keeps the stored one, and importing A, X is refused.
        if (!isPrefix(caseFile.decisions, opened.imported) && !isPrefix(opened.imported, caseFile.decisions))
            throw TransferError(QStringLiteral("The imported decisions conflict with this case’s saved history."));
        if (opened.imported.size() > caseFile.decisions.size())
            caseFile.decisions = opened.imported;
        caseFile.analyzed = true;
    }

    // Computed ahead of the writes, so that an exception here leaves both the store and the shown
    // case as they were.
    std::optional<PEQoEFinding> finding;
    if (caseFile.analyzed)
        finding = makeQoEFinding(caseFile.room);

    m_store.storeCase(caseFile, identifier);
    m_store.writeLastCase(identifier);

    setCurrent(std::move(caseFile));
    setCaseIdentifier(identifier);
    setFinding(std::move(finding));
}

void PEQoEDemoModel::reopenLastCase()
{
    // A case that is already open, or one being opened, takes precedence over the remembered one.
    if (m_current || m_isBusy)
        return;
    try {
        const std::optional<QString> identifier = m_store.readLastCase();
        if (!identifier)
            return;
        applyCase(m_store.readCase(*identifier), *identifier);
    } catch (const std::exception &error) {
        setErrorMessage(QStringLiteral("Couldn’t reopen the saved demo. ") + describeError(error));
    }
}

void PEQoEDemoModel::applyCase(const CaseFile &caseFile, const QString &identifier)
{
    std::optional<PEQoEFinding> finding;
    if (caseFile.analyzed)
        finding = makeQoEFinding(caseFile.room);
    setFinding(std::move(finding));
    setCurrent(caseFile);
    setCaseIdentifier(identifier);
    setErrorMessage(std::nullopt);
}

void PEQoEDemoModel::storeAndShow(const CaseFile &changed)
{
    // If storing throws, the line after it is skipped and the model keeps showing the previous
    // case. Callers must have checked that the identifier is set, as it is dereferenced here.
    m_store.storeCase(changed, *m_caseIdentifier);
    setCurrent(changed);
}

void PEQoEDemoModel::runQoE()
{
    if (m_isBusy || !m_current || !m_caseIdentifier)
        return;
    try {
        PEQoEFinding finding = makeQoEFinding(m_current->room);
        CaseFile changed = *m_current;
        changed.analyzed = true;
        storeAndShow(changed);
        setFinding(std::move(finding));
        setErrorMessage(std::nullopt);
    } catch (const std::exception &error) {
        setErrorMessage(describeError(error));
    }
}

void PEQoEDemoModel::adoptDecision(const Decimal &amount, const QString &rationale)
{
    if (m_isBusy || !m_finding || !m_current || !m_caseIdentifier)
        return;
    const QString reason = trimmedText(rationale);
    const PEDataRoom &room = m_current->room;
    // Zero and the full claim are both accepted. Comparing with the value rounded to two places
    // refuses fractions of a cent: 100.25 passes, 100.255 does not. The rationale is measured
    // after trimming, so blank text counts as empty.
    const bool valid = !amount.isNaN() && amount >= Decimal() && amount <= room.claimedAddBack &&
                       amount.rounded(2) == amount && !reason.isEmpty() &&
                       graphemeCount(reason) <= kRationaleMaxCharacters;
    if (!valid) {
        setErrorMessage(QStringLiteral("Enter an amount within the claim to the nearest cent and a rationale "
                                       "of 1–4,000 characters."));
        return;
    }
    if (!m_current->decisions.isEmpty()) {
        // Submitting the same judgment twice in a row adds nothing. Only the latest decision is
        // compared, so returning to an earlier amount after a different one is recorded as a new
        // decision.
        const PEQoEDecision &latest = m_current->decisions.last();
        if (latest.actor == m_actorName && latest.accepted == amount && latest.rationale == reason) {
            setErrorMessage(std::nullopt);
            return;
        }
    }

    PEQoEDecision decision;
    decision.id = QUuid::createUuid();
    decision.actor = m_actorName;
    decision.decidedAt = m_clock();
    decision.rationale = reason;
    decision.accepted = amount;
    // Only the accepted part of the claim is added: 1,000,000 reported with 150,000 accepted of
    // 250,000 claimed gives 1,150,000.
    decision.revisedEBITDA = room.reportedEBITDA + amount;
    CaseFile changed = *m_current;
    changed.decisions.append(decision);
    try {
        storeAndShow(changed);
        setErrorMessage(std::nullopt);
    } catch (const std::exception &error) {
        setErrorMessage(describeError(error));
    }
}

void PEQoEDemoModel::saveScenario(double growthPercent, double annualExpense, double entryPrice)
{
    if (m_isBusy || !m_current || !m_caseIdentifier || m_current->decisions.isEmpty())
        return;
    const PEQoEDecision &latest = m_current->decisions.last();
    const PEForecastInputs inputs{growthPercent, annualExpense, entryPrice};
    try {
        runForecast(m_current->room, latest, inputs); // validates; the result is not kept
        // Saving the inputs already in force for this decision adds no revision and only clears
        // the message.
        if (const auto saved = savedScenario(); saved && saved->inputs == inputs) {
            setErrorMessage(std::nullopt);
            return;
        }
        CaseFile changed = *m_current;
        if (!changed.scenarios)
            changed.scenarios.emplace();
        // The decision's id ties the revision to it; once a newer decision is adopted,
        // savedScenario no longer returns this one.
        changed.scenarios->append({latest.id, inputs, m_actorName, m_clock()});
        storeAndShow(changed);
        setErrorMessage(std::nullopt);
    } catch (const std::exception &error) {
        setErrorMessage(describeError(error));
    }
}

std::optional<ScenarioRevision> PEQoEDemoModel::savedScenario() const
{
    if (!m_current || m_current->decisions.isEmpty() || !m_current->scenarios)
        return std::nullopt;
    const QUuid latest = m_current->decisions.last().id;
    const QList<ScenarioRevision> &scenarios = *m_current->scenarios;
    // Revisions are appended in order, so searching from the back finds the newest one for the
    // latest decision.
    for (auto it = scenarios.crbegin(); it != scenarios.crend(); ++it) {
        if (it->decisionID == latest)
            return *it;
    }
    return std::nullopt;
}

void PEQoEDemoModel::reportImportError(const std::exception &error)
{
    if (dynamic_cast<const CancellationError *>(&error))
        return;
    setErrorMessage(describeError(error));
}

void PEQoEDemoModel::setCurrent(std::optional<CaseFile> value)
{
    m_current = std::move(value);
    Q_EMIT currentChanged(); // every write notifies
}

void PEQoEDemoModel::setCaseIdentifier(std::optional<QString> value)
{
    assignObserved(this, m_caseIdentifier, std::move(value), &PEQoEDemoModel::caseIdentifierChanged);
}

void PEQoEDemoModel::setFinding(std::optional<PEQoEFinding> value)
{
    assignObserved(this, m_finding, std::move(value), &PEQoEDemoModel::findingChanged);
}

void PEQoEDemoModel::setBusy(bool value)
{
    assignObserved(this, m_isBusy, value, &PEQoEDemoModel::isBusyChanged);
}

void PEQoEDemoModel::setErrorMessage(std::optional<QString> value)
{
    assignObserved(this, m_errorMessage, std::move(value), &PEQoEDemoModel::errorMessageChanged);
}

} // namespace mvk
