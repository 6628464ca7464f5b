/*
 * Draws a rounded card with a title and a two-column grid of forecast figures. The constructor
 * builds one row per entry of a fixed label list, and setForecast later fills the value column by
 * position. Looking a value up by its label goes through the same list, so list order, grid rows
 * and stored value labels must stay in step.
 */
#include "MarviskMac/LocalUnderwriting/Views/CaseCardPane.h"

#include "MarviskMac/LocalUnderwriting/Views/LocaleFormat.h"
#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace mvk {

namespace {
// The position in this list is the row number that setForecast writes to: "Minimum cash" is index
// 2, hence m_values[2]. Reordering or inserting a label means changing those indices too.
const QStringList kLabels{QStringLiteral("Entry multiple"), QStringLiteral("Value at 8×"),
                          QStringLiteral("Minimum cash"), QStringLiteral("Sponsor MOIC"),
                          QStringLiteral("Five-year IRR")};
} // namespace

CaseCardPane::CaseCardPane(QWidget *parent)
    : QWidget(parent), m_title(plainLabel(QString(), MacTheme::font(ThemeFont::serifHeading)))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addWidget(m_title);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(6);
    for (int i = 0; i < kLabels.size(); ++i) {
        QLabel *label = plainLabel(kLabels.at(i), MacTheme::font(ThemeFont::body));
        QLabel *value = plainLabel(QString(), MacTheme::font(ThemeFont::body));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, i, 0);
        grid->addWidget(value, i, 1);
        m_labels.append(label);
        m_values.append(value);
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

void CaseCardPane::setForecast(const QString &title, const PEForecast &forecast, const QLocale &locale)
{
    m_title->setText(title);
    // The entry multiple is optional and shows as "N/M" when absent; the other four figures are
    // formatted unconditionally.
    m_values[0]->setText(forecast.entryMultiple ? ratioText(*forecast.entryMultiple, locale) : QStringLiteral("N/M"));
    m_values[1]->setText(usdText(forecast.impliedEV, locale));
    m_values[2]->setText(usdText(forecast.minimumCash, locale));
    m_values[3]->setText(ratioText(forecast.moic, locale));
    m_values[4]->setText(percentText(forecast.irr, locale));
}

QString CaseCardPane::title() const
{
    return m_title->text();
}

QString CaseCardPane::value(const QString &label) const
{
    const qsizetype index = kLabels.indexOf(label);
    // An unknown label gives a null string instead of an out-of-range access.
    return index < 0 ? QString() : m_values.at(index)->text();
}

void CaseCardPane::paintEvent(QPaintEvent *)
{
    paintRoundedPanel(this, ThemeColor::surface);
}

} // namespace mvk
