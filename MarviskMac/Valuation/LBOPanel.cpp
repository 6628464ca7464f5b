/*
 * Turns one parsed LBO run into a column of titled sections, each built from figure lines or a
 * year table. The constructor triggers the first rebuild, and buildRun then fills the content
 * widget and layout it is handed; the order of its calls is the order on screen. Small lambdas
 * inside buildRun carry the shared patterns: a single line, an entry or exit point, a list of
 * named amounts and a year table. Most missing optional figures simply drop their line, while
 * guarded figures keep theirs and show their state.
 */
#include "MarviskMac/Valuation/LBOPanel.h"

#include "MarviskMac/Published/FigureFormat.h"
#include "MarviskMac/Published/ValuationSection.h"
#include "MarviskMac/Valuation/FigureLine.h"
#include "MarviskMac/Valuation/ValuationHeader.h"
#include "MarviskMac/Valuation/ValuationTextList.h"
#include "MarviskMac/Valuation/YearTable.h"

namespace mvk {

namespace {

// The order of the two formatters matters: money passes its compact form first and the full
// currency form second, whereas IRR and multiples below pass their compact form second.
FigureLine::Shown money(double value)
{
    return FigureLine::shownOf(value, formatCompactMoney, formatCurrency);
}

} // namespace

LBOPanel::LBOPanel(ValuationModel<LBOResult> *model, QWidget *parent)
    : ValuationStateView<LBOResult>(QStringLiteral("lbo-panel"), model, parent)
{
    // Called here because a virtual call made while the base is being constructed would not reach
    // this class's buildRun.
    rebuild();
}

QString LBOPanel::trancheLabel(const LBOResult::Tranche &tranche)
{
    // Without a rate there is nothing to state about interest, so a floating tranche's base rate
    // is not shown on its own either.
    if (!tranche.cashInterestRate)
        return tranche.name;
    const double spread = *tranche.cashInterestRate;
    const double base = tranche.baseRate.value_or(0.0);
    // For a floating tranche the cash interest rate is only the spread: a base of 0.05 and a
    // spread of 0.03 give 0.08. For a fixed tranche it is already the whole rate, and any base
    // rate is ignored.
    const double allIn = tranche.isFloating ? base + spread : spread;
    QString label = tranche.name + QStringLiteral(" \u00B7 ") + formatPercent(allIn) + QStringLiteral(" cash interest");
    if (tranche.isFloating)
        label += QStringLiteral(" (") + formatPercent(base) + QStringLiteral(" base plus ") + formatPercent(spread)
            + QStringLiteral(" spread)");
    return label;
}

QString LBOPanel::holdingPeriodText(int years)
{
    // Only exactly 1 takes the singular, so 0 gives "0 years".
    return years == 1 ? QStringLiteral("1 year") : QString::number(years) + QStringLiteral(" years");
}

void LBOPanel::buildRun(QWidget *content, QVBoxLayout *layout, const LBOResult &lbo)
{
    addValuationHeader(layout, content, lbo.run);
    // At most one notice appears. The not-meaningful case comes first because it withholds both
    // figures; the unresolved case withholds IRR alone and has to explain why a multiple is still
    // shown.
    std::optional<QString> notice;
    if (lbo.returnsWithheld)
        notice = QStringLiteral("IRR and the multiple of money are withheld: the server marks this return as not "
                                "meaningful for this run's assumptions.");
    else if (lbo.irrUnresolved)
        notice = QStringLiteral("IRR is withheld: the model could not solve it from the equity cash flows, and the "
                                "stored figure is a placeholder, not a return. The multiple of money below is the "
                                "model's own figure.");
    if (notice) {
        layout->addWidget(new ValuationNotice(*notice, QStringLiteral("lbo-withheld"), content));
        layout->addSpacing(14);
    }

    // Every figure line gets its section as parent and the run it belongs to, so a new line should
    // go through this helper.
    const auto line = [&](ValuationSection *section, const QString &label, const FigureLine::Shown &shown) {
        section->addContent(new FigureLine(label, shown, lbo.run, section));
    };

    auto *returns = new ValuationSection(QStringLiteral("Returns"), content);
    // IRR and the multiple of money are added unconditionally: a guarded figure can be a value,
    // withheld or absent, and the line shows whichever it is. The plain optional figures after
    // them are left out when missing.
    line(returns, QStringLiteral("IRR"), FigureLine::shownOf(lbo.irr, formatPercent, formatPercentCompact));
    line(returns, QStringLiteral("Multiple of money"),
         FigureLine::shownOf(lbo.moneyMultiple, formatMultiple, formatMultipleCompact));
    if (lbo.equityInvestment)
        line(returns, QStringLiteral("Equity invested"), money(*lbo.equityInvestment));
    if (lbo.exitProceeds)
        line(returns, QStringLiteral("Exit proceeds"), money(*lbo.exitProceeds));
    if (lbo.holdingPeriodYears) {
        const QString text = holdingPeriodText(*lbo.holdingPeriodYears);
        // The period has no shorter form, so the same text serves as both forms of the figure.
        line(returns, QStringLiteral("Holding period"), FigureLine::Shown::figure(text, text));
    }
    layout->addWidget(returns);

    // Entry and exit share this layout and differ only in title, EBITDA label and note. The
    // section is added even if all its figures are missing, unlike the lists and year tables
    // below, which disappear when empty.
    const auto point = [&](const QString &title, const LBOResult::Point &p, const QString &ebitdaLabel,
                           const std::optional<QString> &note) {
        auto *section = new ValuationSection(title, content);
        if (p.enterpriseValue)
            line(section, QStringLiteral("Enterprise value"), money(*p.enterpriseValue));
        if (p.ebitda)
            line(section, ebitdaLabel, money(*p.ebitda));
        if (p.multiple)
            line(section, QStringLiteral("Multiple"), FigureLine::shownOf(*p.multiple, formatMultiple, formatMultipleCompact));
        if (p.netDebt)
            line(section, QStringLiteral("Net debt"), money(*p.netDebt));
        if (p.equityValue)
            line(section, QStringLiteral("Equity value"), money(*p.equityValue));
        if (note)
            section->addContent(new ValuationNote(*note, section));
        layout->addWidget(section);
    };
    // The basis chosen by the parser goes into the label, so a basis of X reads "EBITDA (X)". Exit
    // has no such basis and uses the plain label.
    point(QStringLiteral("Entry"), lbo.entry, QStringLiteral("EBITDA (") + lbo.entryEbitdaBasis + QLatin1Char(')'),
          lbo.entryDebtAssumed ? std::optional<QString>(QStringLiteral(
                                     "The acquisition debt was sized from the model's default leverage assumption, not "
                                     "from a supplied debt stack."))
                               : std::nullopt);
    point(QStringLiteral("Exit"), lbo.exit, QStringLiteral("EBITDA"),
          lbo.exitMultipleCarried
              ? std::optional<QString>(
                    QStringLiteral("The exit multiple was not supplied: the model carried the entry multiple forward."))
              : std::nullopt);

    const auto lines = [&](const QString &title, const QList<LBOResult::Line> &items) {
        if (items.isEmpty())
            return;
        auto *section = new ValuationSection(title, content);
        for (const LBOResult::Line &item : items)
            line(section, item.name, money(item.value));
        layout->addWidget(section);
    };
    lines(QStringLiteral("Sources"), lbo.sources);
    lines(QStringLiteral("Uses"), lbo.uses);

    if (!lbo.tranches.isEmpty()) {
        auto *debt = new ValuationSection(QStringLiteral("Debt"), content);
        // A tranche is listed only with a principal, since that is the amount its line shows.
        for (const LBOResult::Tranche &tranche : lbo.tranches)
            if (tranche.principal)
                line(debt, trancheLabel(tranche), money(*tranche.principal));
        layout->addWidget(debt);
    }
    const auto table = [&](const QString &title, const QStringList &columns, const QList<ValuationYear> &rows) {
        if (rows.isEmpty())
            return;
        auto *section = new ValuationSection(title, content);
        section->addContent(new YearTable(columns, rows, lbo.run, section));
        layout->addWidget(section);
    };
    // These headings match by position the members parseLBOResult reads for the projection:
    // revenue, ebitda, unlevered_fcf. Rows hold values without column names, so reordering one
    // list alone would put figures under the wrong heading.
    table(QStringLiteral("Projection"),
          {QStringLiteral("Revenue"), QStringLiteral("EBITDA"), QStringLiteral("Unlevered free cash flow")},
          lbo.projection);
    // The same positional match holds here with total_debt_begin, total_debt_end and
    // total_cash_interest.
    table(QStringLiteral("Debt schedule"),
          {QStringLiteral("Debt at start"), QStringLiteral("Debt at end"), QStringLiteral("Cash interest")},
          lbo.debtSchedule);
    // The parser has already reworded or dropped the warnings that the notice above makes
    // redundant.
    addValuationTextList(layout, content, QStringLiteral("Model warnings"), lbo.warnings);
}

} // namespace mvk
