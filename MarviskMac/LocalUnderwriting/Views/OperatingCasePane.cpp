/*
 * Builds the operating-case grid and fills it from a forecast. The constructor lays out the
 * caption row and a hidden note; setForecast then adds body rows as needed, writes the texts and
 * decides whether the note shows. Body labels are kept in m_cells, which only grows, so a shorter
 * forecast hides surplus rows instead of deleting them.
 */
#include "MarviskMac/LocalUnderwriting/Views/OperatingCasePane.h"

#include "MarviskMac/LocalUnderwriting/Views/LocaleFormat.h"
#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace mvk {

namespace {
const QStringList kHeadings{QStringLiteral("FY"),   QStringLiteral("Revenue"),  QStringLiteral("EBITDA"),
                            QStringLiteral("Cash"), QStringLiteral("Leverage"), QStringLiteral("Headroom")};

// A missing ratio is shown as N/M, so an absent value is never mistaken for zero.
QString optionalRatio(const std::optional<double> &ratio, const QLocale &locale)
{
    return ratio ? ratioText(*ratio, locale) : QStringLiteral("N/M");
}
} // namespace

OperatingCasePane::OperatingCasePane(QWidget *parent)
    : QWidget(parent), m_grid(new QGridLayout), m_note(plainLabel(QString(), MacTheme::font(ThemeFont::body)))
{
    setObjectName(QStringLiteral("operating-case"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(plainLabel(QStringLiteral("Five-year operating case"), MacTheme::font(ThemeFont::serifHeading)));
    m_grid->setHorizontalSpacing(14);
    m_grid->setVerticalSpacing(6);
    for (int c = 0; c < kHeadings.size(); ++c) {
        QLabel *heading = captionLabel(kHeadings.at(c));
        heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(heading, 0, c);
    }
    column->addLayout(m_grid);
    m_note->setObjectName(QStringLiteral("breach-note"));
    m_note->setWordWrap(true);
    setThemeTextColor(m_note, ThemeColor::accentStrong);
    // Hidden until setForecast finds a breach, so an unfilled pane shows no empty line.
    m_note->setVisible(false);
    column->addWidget(m_note);
}

void OperatingCasePane::setForecast(const PEForecast &forecast, const QLocale &locale)
{
    const qsizetype years = forecast.years.size();
    while (m_cells.size() < years) {
        // Grid row 0 holds the captions, so body row 0 goes to grid row 1: with m_cells empty, r
        // is 0 + 1.
        const int r = int(m_cells.size()) + 1;
        QList<QLabel *> cells;
        for (int c = 0; c < kHeadings.size(); ++c) {
            QLabel *cell = plainLabel(QString(), MacTheme::font(ThemeFont::body));
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->addWidget(cell, r, c);
            cells.append(cell);
        }
        m_cells.append(cells);
    }
    // Walks every row ever made, not just the forecast's: after five years, a three-year forecast
    // fills rows 0 to 2 and hides rows 3 and 4.
    for (qsizetype r = 0; r < m_cells.size(); ++r) {
        const bool used = r < years;
        for (QLabel *cell : std::as_const(m_cells[r]))
            cell->setVisible(used);
        if (!used)
            continue;
        const PEForecastYear &year = forecast.years.at(r);
        const QList<QLabel *> &cells = m_cells.at(r);
        // The indexes follow the order of kHeadings; a column added or moved there needs the same
        // change here.
        cells[0]->setText(QString::number(year.year));
        cells[1]->setText(usdText(year.revenue, locale));
        cells[2]->setText(usdText(year.ebitda, locale));
        cells[3]->setText(usdText(year.cash, locale));
        cells[4]->setText(optionalRatio(year.leverage, locale));
        cells[5]->setText(optionalRatio(year.headroom, locale));
    }

    const std::optional<PEForecastYear> breach = firstBreachYear(forecast);
    if (breach) {
        // A breach year without leverage has no ratio to hold against the limit, so the note
        // explains the earnings base instead.
        const QString tail = breach->leverage
                                 ? QStringLiteral(" is the first modeled year outside the illustrative 4.50× leverage "
                                                  "limit. Check the executed financing terms before drawing a legal "
                                                  "conclusion.")
                                 : QStringLiteral(" EBITDA is zero or negative. Leverage and headroom cannot be "
                                                  "calculated on a positive earnings base.");
        m_note->setText(QStringLiteral("FY ") + QString::number(breach->year) + tail);
    }
    m_note->setVisible(breach.has_value());
}

QString OperatingCasePane::cell(int row, int column) const
{
    // Both bounds are checked first because QList::at requires a valid index; outside them the
    // result is an empty string.
    if (row < 0 || row >= m_cells.size() || column < 0 || column >= kHeadings.size())
        return {};
    return m_cells.at(row).at(column)->text();
}

} // namespace mvk
