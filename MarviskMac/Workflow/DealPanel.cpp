/*
 * Lays out one deal as facts, actions and timeline, and holds the text rules that decide what is
 * worth showing. The facts come from the Deal the panel was constructed with, while the other two
 * sections come from a DealPlanModel whose planChanged signal triggers a rebuild. The build
 * methods append to the same column, so the order of their calls is the order on screen. Each plan
 * section chooses between a spinner, a failure note, and rows with their notes, and both use
 * PlanRow for the rows.
 */
#include "MarviskMac/Workflow/DealPanel.h"

#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/LocaleDateText.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Workflow/DealPlanModel.h"
#include "MarviskMac/Workflow/DealPlanText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace mvk {
namespace {

// Folds absent and blank details into nullopt, so PlanRow need only test for presence. Other text
// loses its outer whitespace.
std::optional<QString> trimmedDetail(const std::optional<QString> &detail)
{
    if (!detail)
        return std::nullopt;
    QString t = detail->trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

QWidget *sectionHeader(const QString &title, const std::optional<QString> &caption)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 4);
    row->addWidget(themedLabel(title, ThemeFont::bodyMedium, ThemeColor::text));
    row->addSpacing(8);
    row->addStretch(1);
    if (caption) {
        QLabel *label = themedLabel(*caption, ThemeFont::footnote, ThemeColor::textMuted);
        label->setObjectName(QStringLiteral("section-caption"));
        row->addWidget(label);
    }
    return box;
}

QWidget *paddedHairline()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 14, 0, 14);
    column->addWidget(new Hairline(false));
    return box;
}

QLabel *noteText(const QString &text)
{
    return panelNote(text, ThemeFont::caption, ThemeColor::textMuted, 6, 6);
}

} // namespace

// Hides a value only when it has a digit, every digit is '0' and no letter occurs. "$0.00"
// therefore gives none, while "$1.2M" is kept for its non-zero digits, "0 TBD" for its letters and
// "-" because it has no digit at all. Text that is kept is returned trimmed but otherwise as
// received.
std::optional<QString> dealValueText(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool anyDigit = false;
    bool nonZero = false;
    bool letter = false;
    for (QChar c : trimmed) {
        if (c.isNumber()) {
            anyDigit = true;
            nonZero = nonZero || c != u'0';
        }
        letter = letter || c.isLetter();
    }
    if (!anyDigit || nonZero || letter)
        return trimmed;
    return std::nullopt;
}

// Prefers the stage and falls back to the status when the stage is absent or holds nothing but
// underscores and whitespace. The replacement works on a copy, so the deal itself is unchanged.
QString dealStatusText(const Deal &deal)
{
    if (deal.stage) {
        QString text = QString(*deal.stage).replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
        if (!text.isEmpty()) {
            // Only text without capitals is touched: "due_diligence" becomes "Due diligence",
            // while "IC_review" becomes "IC review" and keeps its own casing. The emptiness check
            // above must come first, since text[0] needs a character.
            if (text == text.toLower())
                text[0] = text[0].toUpper();
            return text;
        }
    }
    switch (deal.status) {
    case DealStatus::active:
        return QStringLiteral("Active");
    case DealStatus::closed:
        return QStringLiteral("Closed");
    case DealStatus::pipeline:
        return QStringLiteral("Pipeline");
    case DealStatus::archived:
        return QStringLiteral("Archived");
    case DealStatus::unknown:
        break;
    }
    return QStringLiteral("—");
}

// The panel keeps its own Deal, so its facts stay as they were at construction; a plan change
// rebuilds the column from that same copy.
DealPanel::DealPanel(Deal deal, DealPlanModel *plan, QWidget *parent)
    : WorkflowPanel(QStringLiteral("deal-panel"), parent), m_deal(std::move(deal)), m_plan(plan)
{
    connect(plan, &DealPlanModel::planChanged, this, &DealPanel::rebuild);
    addModelLoad(plan, &DealPlanModel::loadPlan);
    rebuild();
}

void DealPanel::build(QVBoxLayout *column)
{
    buildFacts(column);
    column->addWidget(paddedHairline());
    std::optional<QString> caption;
    // The summary waits for a finished load and at least one readable action, so the header has no
    // caption beside a spinner or an empty list.
    if (m_plan && m_plan->hasLoaded() && !m_plan->actions().isEmpty())
        caption = actionsSummary(m_plan->actions());
    column->addWidget(sectionHeader(tr("Actions"), caption));
    buildActions(column);
    column->addWidget(paddedHairline());
    column->addWidget(sectionHeader(tr("Timeline"), std::nullopt));
    buildTimeline(column);
    column->addWidget(panelNote(tr("The health score and the key financial figures are not shown here: they have no "
                                   "source to open. They are in the web app."),
                                ThemeFont::caption, ThemeColor::textMuted, 18, 0));
}

void DealPanel::buildFacts(QVBoxLayout *column)
{
    // Adds one label and value pair with a hairline under it. The lambda holds the column pointer
    // by value and is used only within this call.
    const auto fact = [column](const QString &label, const QString &value) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("fact-") + label);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 9, 0, 9);
        row->addWidget(themedLabel(label, ThemeFont::body, ThemeColor::textSecondary));
        row->addSpacing(16);
        row->addStretch(1);
        // selectableLabel takes a font but no shade, so the theme colour is set separately.
        QLabel *valueLabel = selectableLabel(value, MacTheme::font(ThemeFont::body));
        setThemeTextColor(valueLabel, ThemeColor::text);
        valueLabel->setWordWrap(true);
        valueLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
        row->addWidget(valueLabel);
        column->addWidget(box);
        column->addWidget(new Hairline(false));
    };
    fact(tr("Name"), m_deal.name);
    fact(tr("Status"), dealStatusText(m_deal));
    if (m_deal.target && !m_deal.target->isEmpty())
        fact(tr("Target"), *m_deal.target);
    if (m_deal.ticker && !m_deal.ticker->isEmpty())
        fact(tr("Ticker"), *m_deal.ticker);
    if (const auto value = dealValueText(m_deal.value))
        fact(tr("Value"), *value);
    // Only absence hides the number: a progress of 0 is shown as "0%", and a file count of 0 as
    // "0".
    if (m_deal.progress)
        fact(tr("Progress"), QString::number(*m_deal.progress) + QLatin1Char('%'));
    if (m_deal.fileCount)
        fact(tr("Files"), QString::number(*m_deal.fileCount));
    // A deal without an update date shows its creation date under the same label.
    if (const auto updated = m_deal.updatedAt ? m_deal.updatedAt : m_deal.createdAt)
        fact(tr("Updated"), abbreviatedDate(*updated, true));
    if (m_deal.isSample.value_or(false))
        column->addWidget(panelNote(tr("Sample deal"), ThemeFont::caption, ThemeColor::textMuted, 12, 0));
}

void DealPanel::buildActions(QVBoxLayout *column)
{
    // hasLoaded turns true only after the timeline step, so on a first load actions that have
    // already arrived stay behind the spinner. On a later load it remains true, and the previous
    // rows stay visible.
    if (!m_plan || !m_plan->hasLoaded()) {
        column->addWidget(panelSpinner(8));
        return;
    }
    const DealPlanModel &plan = *m_plan;
    if (plan.actionsFailed()) {
        column->addWidget(noteText(tr("Couldn't load the actions.")));
        return;
    }
    // Both conditions are needed: with no readable action but two unreadable ones, saying that
    // none are recorded would be untrue, and only the unreadable note below appears.
    if (plan.actions().isEmpty() && plan.unreadableActions() == 0)
        column->addWidget(noteText(tr("No actions are recorded for this deal.")));
    for (const DealAction &action : orderedActions(plan.actions())) {
        // Finished actions are muted.
        column->addWidget(new PlanRow(action.title, actionMetaLine(action), trimmedDetail(action.detail), isDone(action)));
        column->addWidget(new Hairline(false));
    }
    if (plan.unreadableActions() >= 1)
        column->addWidget(noteText(unreadableNote(plan.unreadableActions(), QStringLiteral("action"),
                                                  !plan.actions().isEmpty())));
    if (!plan.actions().isEmpty())
        column->addWidget(noteText(tr("You can read these here. Add or change actions in the web app.")));
}

void DealPanel::buildTimeline(QVBoxLayout *column)
{
    if (!m_plan || !m_plan->hasLoaded()) {
        column->addWidget(panelSpinner(8));
        return;
    }
    const DealPlanModel &plan = *m_plan;
    if (plan.timelineFailed()) {
        column->addWidget(noteText(tr("Couldn't load the timeline.")));
        return;
    }
    if (plan.milestones().isEmpty() && plan.unreadableMilestones() == 0)
        column->addWidget(noteText(tr("No timeline is set for this deal.")));
    // Milestones keep the order in which the model holds them, unlike the actions, and are not
    // muted.
    for (const DealMilestone &milestone : plan.milestones()) {
        column->addWidget(new PlanRow(milestone.name, milestoneMetaLine(milestone), trimmedDetail(milestone.detail), false));
        column->addWidget(new Hairline(false));
    }
    if (plan.unreadableMilestones() >= 1)
        column->addWidget(noteText(unreadableNote(plan.unreadableMilestones(), QStringLiteral("stage"),
                                                  !plan.milestones().isEmpty())));
}

// Builds the labels and the accessible name side by side, so a part left out on screen is left out
// of the spoken text too. The caption is skipped when empty, the detail when absent.
PlanRow::PlanRow(const QString &title, const QString &caption, const std::optional<QString> &detail, bool isMuted,
                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("plan-row"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 9, 0, 9);
    column->setSpacing(3);
    QLabel *titleLabel = selectableLabel(title, MacTheme::font(ThemeFont::body));
    titleLabel->setObjectName(QStringLiteral("plan-title"));
    setThemeTextColor(titleLabel, isMuted ? ThemeColor::textSecondary : ThemeColor::text);
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    QStringList spoken{title};
    if (!caption.isEmpty()) {
        // Within this block the local name hides the captionLabel function of ThemedLabel.h.
        QLabel *captionLabel = themedLabel(caption, ThemeFont::footnote, ThemeColor::textMuted);
        captionLabel->setObjectName(QStringLiteral("plan-caption"));
        captionLabel->setWordWrap(true);
        column->addWidget(captionLabel);
        spoken << caption;
    }
    if (detail) {
        QLabel *detailLabel = themedLabel(*detail, ThemeFont::caption, ThemeColor::textSecondary);
        detailLabel->setWordWrap(true);
        // The four-line limit affects only the drawing; the accessible name below receives the
        // whole detail.
        detailLabel->setMaximumHeight(detailLabel->fontMetrics().lineSpacing() * 4);
        column->addWidget(detailLabel);
        spoken << *detail;
    }
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

} // namespace mvk
