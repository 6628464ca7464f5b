/*
 * Lays out one parsed DCF run as a column: header, optional withheld notice, valuation lines,
 * discounting rates, projection table and text lists. Figures pass through FigureLine::shownOf,
 * which turns a value or its absence into display text, and then through one helper that adds the
 * line to its section. The panel does no arithmetic; whether a figure is withheld was settled when
 * the run was parsed.
 */
#include "MarviskMac/Valuation/DCFPanel.h"

#include "MarviskMac/Published/FigureFormat.h"
#include "MarviskMac/Published/ValuationSection.h"
#include "MarviskMac/Valuation/FigureLine.h"
#include "MarviskMac/Valuation/ValuationHeader.h"
#include "MarviskMac/Valuation/ValuationTextList.h"
#include "MarviskMac/Valuation/YearTable.h"

namespace mvk {

DCFPanel::DCFPanel(ValuationModel<DCFValuation> *model, QWidget *parent)
    : ValuationStateView<DCFValuation>(QStringLiteral("dcf-panel"), model, parent)
{
    // Called here because virtual calls made while the base constructor runs do not reach this
    // class's buildRun.
    rebuild();
}

QString DCFPanel::withheldNoticeText(const QString &reason)
{
    // Reasons come with or without a full stop: "not canonical" and "not canonical." both end in
    // exactly one. Only one is cut, so a reason ending in two keeps both.
    QString r = reason;
    if (r.endsWith(QLatin1Char('.')))
        r.chop(1);
    return QStringLiteral("Enterprise value, equity value, share price and the present values behind them are "
                          "withheld: ")
        + r + QLatin1Char('.');
}

void DCFPanel::buildRun(QWidget *content, QVBoxLayout *layout, const DCFValuation &dcf)
{
    addValuationHeader(layout, content, dcf.run);
    if (dcf.withheldReason) {
        layout->addWidget(new ValuationNotice(withheldNoticeText(*dcf.withheldReason), QStringLiteral("dcf-withheld"),
                                              content));
        layout->addSpacing(14);
    }

    auto *valuation = new ValuationSection(QStringLiteral("Valuation"), content);
    // The helper only adds a line with ready-made text, which is why the percentage rates below
    // can use it too. It captures by reference and must not outlive this call.
    const auto money = [&](ValuationSection *section, const QString &label, const FigureLine::Shown &shown) {
        section->addContent(new FigureLine(label, shown, dcf.run, section));
    };
    const auto guarded = [](const GuardedFigure &f) {
        return FigureLine::shownOf(f, formatCompactMoney, formatCurrency);
    };
    money(valuation, QStringLiteral("Enterprise value"), guarded(dcf.enterpriseValue));
    money(valuation, QStringLiteral("Equity value"), guarded(dcf.equityValue));
    // Net debt is a plain optional with no withheld state: it stays visible beside withheld
    // figures and has no line when missing.
    if (dcf.netDebt)
        money(valuation, QStringLiteral("Net debt"), FigureLine::shownOf(*dcf.netDebt, formatCompactMoney, formatCurrency));
    // Unlike the guarded lines, which stay and read "Withheld" or a dash, the share price line is
    // left out unless there is a value. The notice above already names the share price when it is
    // withheld.
    if (dcf.sharePrice.isValue())
        money(valuation, QStringLiteral("Share price"), FigureLine::shownOf(dcf.sharePrice, formatDollars, formatDollars));
    money(valuation, QStringLiteral("Terminal value"), guarded(dcf.terminalValue));
    money(valuation, QStringLiteral("Present value of terminal value"), guarded(dcf.presentValueOfTerminal));
    money(valuation, QStringLiteral("Present value of cash flows"), guarded(dcf.presentValueOfCashFlows));
    if (dcf.netDebtAssumedZero)
        valuation->addContent(new ValuationNote(
            QStringLiteral("Net debt was not available to the model and was taken as zero. That is an assumption, not "
                           "data."),
            valuation));
    layout->addWidget(valuation);

    auto *discounting = new ValuationSection(QStringLiteral("Discounting"), content);
    const std::pair<const char *, std::optional<double>> rates[] = {
        {"Discount rate (WACC)", dcf.wacc}, {"Terminal growth", dcf.terminalGrowth}, {"Tax rate", dcf.taxRate}};
    // A missing rate drops its line, while a rate of 0 is still shown, since the test is for
    // presence.
    for (const auto &[label, rate] : rates)
        if (rate)
            money(discounting, QString::fromUtf8(label), FigureLine::shownOf(*rate, formatPercent, formatPercentCompact));
    layout->addWidget(discounting);

    if (!dcf.projection.isEmpty()) {
        auto *projection = new ValuationSection(QStringLiteral("Projection"), content);
        // The headings must stay in the order in which parseDCFValuation appends each year's
        // values.
        projection->addContent(new YearTable({QStringLiteral("Revenue"), QStringLiteral("EBITDA"),
                                              QStringLiteral("Free cash flow"), QStringLiteral("Present value")},
                                             dcf.projection, dcf.run, projection));
        layout->addWidget(projection);
    }
    addValuationTextList(layout, content, QStringLiteral("Model inputs"), dcf.assumptionNotes);
    addValuationTextList(layout, content, QStringLiteral("Model warnings"), dcf.warnings);
}

} // namespace mvk
