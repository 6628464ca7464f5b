#pragma once
// The one model behind local underwriting: the open case, its finding, and every change
// to it. Each change is written to the case store before the model shows it. Lives on the
// main thread; only the reading of a folder or package runs in the background.
#include "MarviskMac/LocalUnderwriting/Case/CaseFile.h"
#include "MarviskMac/LocalUnderwriting/Case/CaseStore.h"
#include "MarviskMac/LocalUnderwriting/Case/PEQoEFinding.h"

#include <QObject>
#include <QUrl>
#include <qcorotask.h>

#include <exception>
#include <optional>
#include <variant>

namespace mvk {

class PEQoEDemoModel : public QObject
{
    Q_OBJECT
public:
    // `directory`: the workspace directory of stored cases; `actorName`: the analyst.
    PEQoEDemoModel(QString directory, QString actorName, QObject *parent = nullptr);

    // Observed fields.
    const std::optional<CaseFile> &current() const { return m_current; }
    const std::optional<QString> &caseIdentifier() const { return m_caseIdentifier; }
    const std::optional<PEQoEFinding> &finding() const { return m_finding; }
    bool isBusy() const { return m_isBusy; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    const QString &directory() const { return m_store.directory(); }
    const QString &actorName() const { return m_actorName; }

    // Opens a data-room folder or a ".mvkunderwriting" package; failures go to errorMessage.
    QCoro::Task<void> openUnderwritingURL(QUrl url);
    void reopenLastCase();
    void runQoE();
    void adoptDecision(const Decimal &amount, const QString &rationale);
    void saveScenario(double growthPercent, double annualExpense, double entryPrice);
    // The scenario saved for the latest decision.
    std::optional<ScenarioRevision> savedScenario() const;
    // The failure of the window's chooser; a CancellationError (the user cancelled) is ignored.
    void reportImportError(const std::exception &error);

    // Time source for decisions and scenarios (tests pass a fixed one).
    void setClock(ReferenceClock clock) { m_clock = std::move(clock); }

Q_SIGNALS:
    void currentChanged();
    void caseIdentifierChanged();
    void findingChanged();
    void isBusyChanged();
    void errorMessageChanged();

private:
    struct OpenedRoom
    {
        PEDataRoom room;
        QList<PEQoEDecision> imported;
    };
    // The background read; touches no model state.
    static OpenedRoom openDataRoomFolder(const QUrl &url);
    using ReadOutcome = std::variant<OpenedRoom, QString>; // the room, or the failure's text
    static ReadOutcome readInBackground(QUrl url);
    // Steps of an open after the read, on the main thread. Throws.
    void adoptOpenedRoom(const QUrl &url, const OpenedRoom &opened);
    void applyCase(const CaseFile &caseFile, const QString &identifier);
    // Writes the changed case, then shows it.
    void storeAndShow(const CaseFile &changed);

    void setCurrent(std::optional<CaseFile> value);
    void setCaseIdentifier(std::optional<QString> value);
    void setFinding(std::optional<PEQoEFinding> value);
    void setBusy(bool value);
    void setErrorMessage(std::optional<QString> value);

    CaseStore m_store;
    QString m_actorName;
    ReferenceClock m_clock;

    std::optional<CaseFile> m_current;
    std::optional<QString> m_caseIdentifier;
    std::optional<PEQoEFinding> m_finding;
    bool m_isBusy = false;
    std::optional<QString> m_errorMessage;
};

} // namespace mvk
