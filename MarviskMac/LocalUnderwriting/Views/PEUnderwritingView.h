#pragma once
// "Forecast and IC memo": the adopted-EBITDA button that opens the decision's receipt, the
// "Deliverable" switch between the forecast and the memo, and the export message line.
// Made for one case and one decision in force; the window makes a new one when either
// changes, so its state (fields, tab, exported file) belongs to that pair.
#include "MarviskMac/LocalUnderwriting/Case/PEDataRoom.h"
#include "MarviskMac/LocalUnderwriting/Case/PEQoEDecision.h"
#include "MarviskMac/LocalUnderwriting/Memo/MemoExport.h"
#include "MarviskMac/LocalUnderwriting/Memo/PEInvestmentMemo.h"
#include "MarviskMac/LocalUnderwriting/Views/ScenarioFields.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace mvk {

class ForecastPane;
class MemoPane;
class PEQoEDemoModel;
class SegmentedPicker;
class TintedButton;
class WarningLine;

class PEUnderwritingView : public QWidget
{
    Q_OBJECT
public:
    enum class Tab { forecast, memo };
    using Clock = std::function<QDateTime()>;

    struct Setup
    {
        QPointer<PEQoEDemoModel> model;
        PEDataRoom room;
        PEQoEDecision decision;
        QString identity;               // "<case identifier>/<decision id>"
        std::function<void()> showEvidence;
        MemoFileActions fileActions;
        Clock now;                      // the memo's generation time
    };

    explicit PEUnderwritingView(Setup setup, QWidget *parent = nullptr);

    // Fields from the saved scenario of the decision in force, else the downside.
    static ScenarioFields initialFields(const PEQoEDemoModel &model, const PEDataRoom &room, const QLocale &locale);
    // The identity of the view for the model's current case, or empty without a decision.
    static QString identityFor(const PEQoEDemoModel &model);

    const QString &identity() const { return m_setup.identity; }
    void setFileActions(MemoFileActions actions) { m_setup.fileActions = std::move(actions); }
    // The clock of later generation times; the current one stays.
    void setClock(Clock now);
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    ScenarioFields fields() const;
    void setFields(const ScenarioFields &fields); // as if typed
    const std::optional<QString> &sharedFile() const { return m_shareFile; }
    const std::optional<QString> &exportError() const { return m_exportError; }
    const QDateTime &generatedAt() const { return m_generatedAt; }
    bool hasUnsavedEdits() const;

    // Writes every number again in the current locale; typed numbers keep their values.
    void followLocale();

    ForecastPane *forecastPane() const { return m_forecast; }
    MemoPane *memoPane() const { return m_memo; }
    TintedButton *decisionButton() const { return m_decisionButton; }
    SegmentedPicker *deliverablePicker() const { return m_picker; }
    WarningLine *exportErrorLine() const { return m_exportLine; }

Q_SIGNALS:
    // A new export message is shown; the line sits at the foot of the page, where the
    // window brings it into view.
    void exportMessageShown();

protected:
    void changeEvent(QEvent *event) override;

private:
    PEForecastInputs memoInputs() const;
    void refreshForecast();
    void refreshMemo();
    void refreshDecisionButton();
    void modelChanged();
    void resetExport();
    void setExportError(std::optional<QString> message);
    void save();
    void exportMemoPDF();
    void shareMemo();

    Setup m_setup;
    QLocale m_locale;
    Tab m_tab = Tab::forecast;
    std::optional<QString> m_shareFile;
    std::optional<QString> m_exportError;
    QDateTime m_generatedAt;
    std::optional<PEForecastInputs> m_savedInputs;
    std::optional<PEInvestmentMemo> m_builtMemo;
    ScenarioFieldReader m_reader;

    TintedButton *m_decisionButton;
    QLabel *m_adoptedEBITDA;
    SegmentedPicker *m_picker;
    ForecastPane *m_forecast;
    MemoPane *m_memo;
    WarningLine *m_exportLine;
};

} // namespace mvk
