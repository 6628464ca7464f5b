#pragma once
// The "Downside forecast" tab: the three scenario assumptions with their buttons, the two
// case cards and the five-year operating case. Every widget is made once; a keystroke
// reruns both forecasts and only sets texts.
#include "MarviskMac/LocalUnderwriting/Case/PEForecast.h"
#include "MarviskMac/LocalUnderwriting/Views/ScenarioFields.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <variant>

class QLineEdit;
class QPushButton;

namespace mvk {

class CaseCardPane;
class OperatingCasePane;
class PEQoEDemoModel;
class WarningLine;

class ForecastPane : public QWidget
{
    Q_OBJECT
public:
    ForecastPane(PEQoEDemoModel *model, PEDataRoom room, PEQoEDecision decision, QWidget *parent = nullptr);

    ScenarioFields fields() const;
    // Writes the three texts without reporting an edit.
    void setFields(const ScenarioFields &fields);
    // Shows the results of `inputs` (the parsed fields, or nothing).
    void showResults(const std::optional<PEForecastInputs> &inputs, const QLocale &locale);

    QLineEdit *growthField() const { return m_growth; }
    QLineEdit *expenseField() const { return m_expense; }
    QLineEdit *priceField() const { return m_price; }
    QPushButton *saveButton() const { return m_save; }
    CaseCardPane *currentCard() const { return m_currentCard; }
    CaseCardPane *referenceCard() const { return m_referenceCard; }
    OperatingCasePane *operatingCase() const { return m_table; }
    WarningLine *message() const { return m_message; }
    QWidget *results() const { return m_results; }

Q_SIGNALS:
    // The user typed in one of the fields.
    void edited();
    void restoreDownside();
    void useReferenceInputs();
    void saveRequested();

private:
    QPointer<PEQoEDemoModel> m_model;
    PEDataRoom m_room;
    PEQoEDecision m_decision;
    QLineEdit *m_growth;
    QLineEdit *m_expense;
    QLineEdit *m_price;
    QPushButton *m_save;
    QWidget *m_results;
    CaseCardPane *m_currentCard;
    CaseCardPane *m_referenceCard;
    OperatingCasePane *m_table;
    WarningLine *m_message;
    // The reference forecast depends only on the pane's room and decision: run once, its
    // outcome (forecast or error text) kept for every keystroke.
    std::optional<std::variant<PEForecast, QString>> m_reference;
    // The locale the reference card was last written in; none until it has been written.
    std::optional<QLocale> m_referenceLocale;
};

} // namespace mvk
