/*
 * Turns three typed assumptions into two forecast cards and an operating table, or into one
 * message when that is impossible. The pane does not parse its fields: typing and button clicks
 * leave as signals, and the parsed inputs come back through showResults. Each path through
 * showResults shows either the results or the message and hides the other. The reference forecast
 * is run on the first valid inputs and reused after that, while the current one is run on each
 * call.
 */
#include "MarviskMac/LocalUnderwriting/Views/ForecastPane.h"

#include "MarviskMac/LocalUnderwriting/PEQoEDemoModel.h"
#include "MarviskMac/LocalUnderwriting/Views/CaseCardPane.h"
#include "MarviskMac/LocalUnderwriting/Views/OperatingCasePane.h"
#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"
#include "MarviskMac/LocalUnderwriting/Views/WarningLine.h"
#include "MarviskMac/Shell/MacPrimaryButton.h"
#include "MarviskMac/Widgets/DisclosureGroup.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mvk {

namespace {

// Display text only: nothing here reads these numbers, so a change to the forecast model has to be
// repeated by hand. As a check on the wording, 3% growth on $60M adds $1.8M of revenue, of which
// working capital absorbs 12%, or $216,000.
const QString kModelAssumptions = QStringLiteral(
    "The reference starts with $60M revenue, 3% growth and zero future consulting expense. The downside models "
    "the consulting cost independently of the historical add-back. Both cases assume a 20% pre-consulting margin, "
    "$48M bullet debt at 8%, $2M opening cash, capex and depreciation each at 3% of revenue, and 25% tax on "
    "positive pretax earnings. Working capital absorbs 12% of the change in revenue. The year-five exit multiple "
    "is 8×. The 4.50× leverage limit is illustrative. Returns assume financing stays in place.");

// The label and field have no parent yet when this returns. They get one when the constructor adds
// the row to a layout already installed on the pane, so a row that is never added would leave them
// without an owner.
QLineEdit *assumptionField(const QString &caption, const QString &name, QHBoxLayout *row)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    QLabel *label = captionLabel(caption);
    auto *field = new QLineEdit;
    field->setObjectName(name);
    field->setAccessibleName(caption);
    column->addWidget(label);
    column->addWidget(field);
    row->addLayout(column, 1);
    return field;
}

} // namespace

ForecastPane::ForecastPane(PEQoEDemoModel *model, PEDataRoom room, PEQoEDecision decision, QWidget *parent)
    : QWidget(parent), m_model(model), m_room(std::move(room)), m_decision(std::move(decision)),
      m_save(new MacPrimaryButton(QStringLiteral("Save scenario for memo"))), m_results(new QWidget),
      m_currentCard(new CaseCardPane), m_referenceCard(new CaseCardPane), m_table(new OperatingCasePane),
      m_message(new WarningLine)
{
    setObjectName(QStringLiteral("forecast-tab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(plainLabel(QStringLiteral("Scenario assumptions"), MacTheme::font(ThemeFont::serifHeading)));

    auto *form = new QHBoxLayout;
    m_growth = assumptionField(QStringLiteral("Annual revenue growth (%)"), QStringLiteral("growth-field"), form);
    m_expense = assumptionField(QStringLiteral("Annual consulting cost ($)"), QStringLiteral("expense-field"), form);
    m_price = assumptionField(QStringLiteral("Offer price ($ EV)"), QStringLiteral("price-field"), form);
    column->addLayout(form);

    auto *buttons = new QHBoxLayout;
    auto *restore = new QPushButton(QStringLiteral("Restore downside"));
    restore->setObjectName(QStringLiteral("restore-downside"));
    auto *reference = new QPushButton(QStringLiteral("Use reference inputs"));
    reference->setObjectName(QStringLiteral("use-reference"));
    m_save->setObjectName(QStringLiteral("save-scenario"));
    buttons->addWidget(restore);
    buttons->addWidget(reference);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    auto *resultsColumn = new QVBoxLayout(m_results);
    resultsColumn->setContentsMargins(0, 0, 0, 0);
    resultsColumn->setSpacing(14);
    auto *cards = new QHBoxLayout;
    m_currentCard->setObjectName(QStringLiteral("current-card"));
    m_referenceCard->setObjectName(QStringLiteral("reference-card"));
    cards->addWidget(m_currentCard, 1);
    cards->addWidget(m_referenceCard, 1);
    resultsColumn->addLayout(cards);
    resultsColumn->addWidget(m_table);
    column->addWidget(m_results);
    m_message->setObjectName(QStringLiteral("forecast-message"));
    column->addWidget(m_message);

    auto *assumptions = new QWidget;
    auto *assumptionsColumn = new QVBoxLayout(assumptions);
    assumptionsColumn->setContentsMargins(0, 5, 0, 0);
    assumptionsColumn->addWidget(selectableLabel(kModelAssumptions, MacTheme::font(ThemeFont::body)));
    column->addWidget(new DisclosureGroup(QStringLiteral("Model assumptions"), assumptions));

    // textEdited fires for the user's typing but not for setText, which is why setFields can
    // rewrite the fields without edited() going out.
    for (QLineEdit *field : {m_growth, m_expense, m_price})
        connect(field, &QLineEdit::textEdited, this, &ForecastPane::edited);
    connect(restore, &QPushButton::clicked, this, &ForecastPane::restoreDownside);
    connect(reference, &QPushButton::clicked, this, &ForecastPane::useReferenceInputs);
    connect(m_save, &QPushButton::clicked, this, &ForecastPane::saveRequested);
}

ScenarioFields ForecastPane::fields() const
{
    return {m_growth->text(), m_expense->text(), m_price->text()};
}

// Since no signal follows, the cards and table keep their old contents until showResults is called
// with the new inputs.
void ForecastPane::setFields(const ScenarioFields &fields)
{
    m_growth->setText(fields.growth);
    m_expense->setText(fields.expense);
    m_price->setText(fields.price);
}

void ForecastPane::showResults(const std::optional<PEForecastInputs> &inputs, const QLocale &locale)
{
    // Set ahead of the early returns, so the button matches the inputs on each path.
    m_save->setEnabled(inputs.has_value());
    if (!inputs) {
        m_results->setVisible(false);
        m_message->setText(QStringLiteral("Enter a number for each scenario assumption."));
        m_message->setVisible(true);
        return;
    }
    // Both outcomes are kept: an error text also fills m_reference, so a failing reference is not
    // run again on the next keystroke. After this block m_reference holds a value, which the
    // dereferences below rely on.
    if (!m_reference) {
        try {
            m_reference = runForecast(m_room, m_decision, referenceInputs());
        } catch (const std::exception &error) {
            m_reference = describeError(error);
        }
    }
    try {
        // Runs before the reference outcome is looked at, so if both forecasts fail the message
        // describes the user's own inputs.
        const PEForecast current = runForecast(m_room, m_decision, *inputs);
        // Returning here on an error text means the variant holds a forecast by the time std::get
        // reads it below.
        if (const auto *failure = std::get_if<QString>(&*m_reference)) {
            m_results->setVisible(false);
            m_message->setText(*failure);
            m_message->setVisible(true);
            return;
        }
        // m_model is a QPointer and turns null when the model is destroyed; the case is then
        // simply titled as current.
        const std::optional<ScenarioRevision> saved = m_model ? m_model->savedScenario() : std::nullopt;
        // Changing a saved growth of 3 to 3.01 turns the title to "Current case", and typing 3
        // again brings "Saved case" back.
        const bool isSaved = saved && saved->inputs == *inputs; // exact, no tolerance
        m_currentCard->setForecast(isSaved ? QStringLiteral("Saved case") : QStringLiteral("Current case"), current,
                                   locale);
        // An empty optional differs from any locale, so the first successful pass writes the card.
        // Later keystrokes skip it until the locale changes, because the reference figures
        // themselves stay the same.
        if (m_referenceLocale != locale) {
            m_referenceCard->setForecast(QStringLiteral("Reference case"), std::get<PEForecast>(*m_reference), locale);
            m_referenceLocale = locale;
        }
        m_table->setForecast(current, locale);
        m_message->setVisible(false);
        m_results->setVisible(true);
    } catch (const std::exception &error) {
        // The results are hidden as a whole, so figures left from an earlier run are not seen
        // beside the error.
        m_results->setVisible(false);
        m_message->setText(describeError(error));
        m_message->setVisible(true);
    }
}

} // namespace mvk
