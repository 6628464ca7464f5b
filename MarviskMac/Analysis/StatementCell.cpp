/*
 * Shows one statement figure, pushed to the right, that opens its record in a popover. The
 * constructor builds one of two forms: a muted label when there is no value, or a button wired to
 * openRecord. The cell keeps the row, period, value and shared statement objects, because the
 * record is built only on the click.
 */
#include "MarviskMac/Analysis/StatementCell.h"

#include "MarviskMac/Analysis/FigureRecordView.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include "MarviskMac/Widgets/PlainButton.h"

namespace mvk {

StatementCell::StatementCell(const StatementRow &row, const StatementPeriod &period, std::optional<double> value,
                             StatementsText::DisplayScale scale, std::shared_ptr<const PublishedStatement> statement,
                             std::shared_ptr<const PublishedStatements> statements, QWidget *parent)
    : QWidget(parent), m_row(row), m_period(period), m_value(value), m_statement(std::move(statement)),
      m_statements(std::move(statements))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    const QString text = StatementsText::formatStatementValue(value, scale);
    // An absent value ends here with no button and no connection; zero is a present value and gets
    // the button.
    if (!value) {
        QLabel *dash = themedLabel(text, ThemeFont::body, ThemeColor::textMuted, this);
        dash->setObjectName(QStringLiteral("statement-no-figure"));
        dash->setAccessibleName(row.label + QStringLiteral(", ") + period.label + QStringLiteral(", no figure"));
        layout->addWidget(dash);
        return;
    }
    m_button = new PlainButton(text, this);
    m_button->setObjectName(QStringLiteral("statement-figure"));
    m_button->setFont(MacTheme::font(ThemeFont::figure));
    setThemeTextColor(m_button, ThemeColor::text);
    m_button->setToolTip(QStringLiteral("Show this figure's record"));
    // The statement parameter was moved from above, so the member is read; it must not be null
    // when there is a value.
    m_button->setAccessibleName(row.label + QStringLiteral(", ") + period.label + QStringLiteral(", ")
                                + StatementsText::fullFigureText(m_statement->currency, *value)
                                + QStringLiteral(". Opens its record."));
    connect(m_button, &QPushButton::clicked, this, &StatementCell::openRecord);
    layout->addWidget(m_button);
}

void StatementCell::openRecord()
{
    // A click does nothing while m_popover is set, so no second popover is built over the first.
    if (m_popover || !m_value)
        return;
    m_popover = new PopoverFrame(m_button);
    m_popover->setContent(new FigureRecordView(m_row, m_period, *m_value, *m_statement, *m_statements, m_popover));
    m_popover->popUp();
}

} // namespace mvk
