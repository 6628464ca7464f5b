/*
 * Draws the risks panel from its model: the assessment, a count line, a level filter, one page of
 * findings and the closing notes. A change signal from the model leads to a rebuild, which reads
 * the model's current state and creates new widgets. Clicks go the other way, as calls on the
 * model, whose signals then bring the next rebuild. Filter, page length and expanded rows live in
 * the model, so replacing the widgets does not lose them.
 */
#include "MarviskMac/Workflow/RisksPanel.h"

#include "MarviskMac/Answers/SourceChips.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/LineLimitedLabel.h"
#include "MarviskMac/Widgets/HumanizedLabel.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Workflow/RiskRegisterModel.h"
#include "MarviskMac/Workflow/RiskText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mvk {
namespace {

// The title of a finding: one click toggles it.
class TapLabel : public QLabel
{
public:
    TapLabel(const QString &text, std::function<void()> onTap) : QLabel(text), m_onTap(std::move(onTap)) {}

protected:
    // Acts on release inside the label, so dragging off before letting go cancels the click. The
    // callback comes last because it changes the model, and the model's signal rebuilds the panel
    // this label belongs to.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Critical shares its colour with high, and low with unrated; within those pairs only the label's
// words tell the levels apart.
ThemeColor levelTint(const QString &level)
{
    if (level == QLatin1String("critical") || level == QLatin1String("high"))
        return ThemeColor::text;
    if (level == QLatin1String("medium"))
        return ThemeColor::textSecondary;
    return ThemeColor::textMuted;
}

} // namespace

RisksPanel::RisksPanel(RiskRegisterModel *model, OnOpenSource onOpenSource, QWidget *parent)
    : WorkflowPanel(QStringLiteral("risks-panel"), parent), m_model(model), m_onOpenSource(std::move(onOpenSource))
{
    // These signals share one type, which lets a single loop connect them. They cover the model
    // state that build reads; isLoadingChanged is absent because build does not look at isLoading.
    for (auto signal :
         {&RiskRegisterModel::rowsChanged, &RiskRegisterModel::assessmentChanged,
          &RiskRegisterModel::unreadableRowsChanged, &RiskRegisterModel::hasLoadedChanged,
          &RiskRegisterModel::errorMessageChanged, &RiskRegisterModel::levelFilterChanged,
          &RiskRegisterModel::shownCountChanged, &RiskRegisterModel::expandedRowIDsChanged})
        connect(model, signal, this, &RisksPanel::rebuild);
    addModelLoad(model, &RiskRegisterModel::loadRiskRegister);
    // Signals report only later changes, and the model may already hold a register, so the first
    // content is built here.
    rebuild();
}

void RisksPanel::build(QVBoxLayout *column)
{
    if (!m_model)
        return;
    RiskRegisterModel &model = *m_model;
    // A true result ends the build, which keeps the findings and the "no risks" note out of the
    // panel in that state.
    if (addPanelLoadState(column, model.errorMessage(), model.hasLoaded()))
        return;
    if (model.assessment()) {
        auto *note = new RiskAssessmentNote(*model.assessment());
        column->addWidget(note);
        column->addSpacing(12);
    }
    const QList<RiskRow> &rows = model.rows();
    if (!rows.isEmpty()) {
        // Counts the whole register, whatever filter is in force.
        column->addWidget(panelNote(riskCountText(rows), ThemeFont::caption, ThemeColor::textMuted, 0, 8));
        const std::optional<QString> effective = effectiveRiskLevelFilter(model.levelFilter(), rows);
        // With a single level present, "All" and that level would show the same rows, so the bar
        // is left out.
        if (riskLevelCounts(rows).size() >= 2) {
            column->addWidget(levelBar(rows, effective));
            column->addSpacing(6);
        }
        const QList<RiskRow> filtered = filteredRiskRows(rows, effective);
        // Bounded on both sides: with 55 filtered rows, a count of 40 shows 40 and a count of 80
        // shows 55, while a negative count shows none.
        const qsizetype shown = std::min<qsizetype>(filtered.size(), qsizetype(std::max<qint64>(0, model.shownCount())));
        // The click handlers hold this guarded pointer, which turns null when the model is
        // destroyed; a click after that does nothing.
        const QPointer<RiskRegisterModel> m = m_model;
        // Rows by position: repeated ids are separate rows that expand together.
        for (qsizetype i = 0; i < shown; ++i) {
            const RiskRow &row = filtered[i];
            // The handler needs its own copy of the id, because row refers into filtered, which
            // ends with this function.
            const QString id = row.id;
            column->addWidget(new RiskRowView(row, model.expandedRowIDs().contains(id),
                                              [m, id] {
                                                  if (m)
                                                      m->toggleRiskRow(id);
                                              },
                                              m_onOpenSource));
            column->addWidget(new Hairline(false));
        }
        // The button names what the next click adds: with 40 shown, 55 filtered rows give "Show 15
        // more" and 100 give "Show 40 more".
        if (model.shownCount() < filtered.size()) {
            const qint64 more = std::min<qint64>(filtered.size() - model.shownCount(), RiskRegisterModel::kPageSize);
            QPushButton *button = panelButton(tr("Show %1 more").arg(more), ThemeFont::caption, ThemeColor::accentStrong);
            button->setObjectName(QStringLiteral("risks-show-more"));
            connect(button, &QPushButton::clicked, this, [m] {
                if (m)
                    m->showMoreRisks();
            });
            auto *row = new QHBoxLayout;
            row->setContentsMargins(0, 10, 0, 0);
            row->addWidget(button);
            row->addStretch(1);
            column->addLayout(row);
        }
    }
    // Said only when nothing was unreadable. A register holding nothing but unreadable findings
    // gets the note below alone, so the panel does not claim that no risks exist.
    if (rows.isEmpty() && model.unreadableRows() == 0)
        column->addWidget(panelNote(QStringLiteral("No risks are recorded for this deal yet."), ThemeFont::caption,
                                    ThemeColor::textMuted, 6, 6));
    if (model.unreadableRows() >= 1)
        column->addWidget(panelNote(unreadableFindingsText(model.unreadableRows(), !rows.isEmpty()),
                                    ThemeFont::caption, ThemeColor::textMuted, 6, 6));
}

// Marks the filter in force and not the stored one: when the stored level has no rows, "All" is
// the marked button.
QWidget *RisksPanel::levelBar(const QList<RiskRow> &rows, const std::optional<QString> &effective)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("risks-level-bar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    const QPointer<RiskRegisterModel> m = m_model;
    const auto add = [&](const QString &label, const std::optional<QString> &level) {
        // Two empty optionals compare equal, which selects "All" when no filter applies.
        const bool selected = level == effective;
        QPushButton *button = panelButton(label, selected ? ThemeFont::bodyMedium : ThemeFont::body,
                                          selected ? ThemeColor::text : ThemeColor::textSecondary);
        button->setCheckable(true);
        button->setChecked(selected);
        connect(button, &QPushButton::clicked, this, [m, level] {
            if (m)
                m->selectRiskLevel(level);
        });
        row->addWidget(button);
    };
    add(tr("All"), std::nullopt);
    // Only levels that have rows get a button, with the count over all rows and not just the shown
    // page.
    for (const auto &[level, count] : riskLevelCounts(rows))
        add(humanizedLabel(level) + QLatin1Char(' ') + QString::number(count), level);
    row->addStretch(1);
    return bar;
}

// The expanded state is fixed for the life of the widget. A click on the title only calls
// onToggle; the model then signals, and the panel builds a new row in the other state.
RiskRowView::RiskRowView(const RiskRow &row, bool isExpanded, std::function<void()> onToggle,
                         RisksPanel::OnOpenSource onOpenSource, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("risk-row"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(5);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    const QString level = riskLevel(row);
    // Both 11 points and aligned to the top, so their first lines share a baseline.
    header->addWidget(themedLabel(humanizedLabel(level), ThemeFont::sectionLabel, levelTint(level)), 0, Qt::AlignTop);
    const QString meta = riskMetaLine(row);
    if (!meta.isEmpty()) {
        auto *metaLabel = new LineLimitedLabel(meta, 2, Qt::ElideRight);
        metaLabel->setObjectName(QStringLiteral("risk-meta"));
        metaLabel->setFont(MacTheme::font(ThemeFont::footnote));
        setThemeTextColor(metaLabel, ThemeColor::textMuted);
        header->addWidget(metaLabel, 1, Qt::AlignTop);
    } else {
        // The stretch takes the place of the meta label, so the level stays at the left edge.
        header->addStretch(1);
    }
    column->addLayout(header);

    // Trimmed first, so a title made only of spaces gets the same placeholder as an absent one.
    const QString trimmed = row.title.value_or(QString()).trimmed();
    auto *title = new TapLabel(trimmed.isEmpty() ? QStringLiteral("Finding without a description") : trimmed,
                               std::move(onToggle));
    title->setObjectName(QStringLiteral("risk-title"));
    // By default a QLabel guesses the format, and a title containing tags could be rendered as
    // rich text; this shows it literally.
    title->setTextFormat(Qt::PlainText);
    // Has to precede the height limit below, which is measured in this font: a line spacing of 18
    // pixels gives a limit of 72.
    title->setFont(MacTheme::font(ThemeFont::body));
    setThemeTextColor(title, ThemeColor::text);
    title->setWordWrap(true);
    if (!isExpanded) {
        // Four lines at most while collapsed.
        title->setMaximumHeight(title->fontMetrics().lineSpacing() * 4);
    }
    // Tells what a click will do, not the present state.
    title->setAccessibleDescription(isExpanded ? tr("Shows less") : tr("Shows the whole finding"));
    title->setCursor(Qt::PointingHandCursor);
    column->addWidget(title);

    // Sources are listed in both states; expanding affects only the title.
    const QList<AgentRuntimeCitation> citations = riskSourceCitations(row);
    if (!citations.isEmpty()) {
        column->addSpacing(1);
        column->addWidget(new SourceChips(citations, std::move(onOpenSource)));
    } else {
        column->addWidget(themedLabel(tr("No source on file."), ThemeFont::footnote, ThemeColor::textMuted));
    }
}

RiskAssessmentNote::RiskAssessmentNote(const RiskAssessment &assessment, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("risk-assessment"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    // Gathers the text of each label added, so that the accessible name reads the whole note as
    // one.
    QStringList spoken;
    const QString summary = assessmentSummary(assessment);
    column->addWidget(themedLabel(summary, ThemeFont::bodyMedium, ThemeColor::text));
    spoken << summary;
    if (const auto sections = unconfirmedSectionsText(assessment)) {
        QLabel *label = themedLabel(*sections, ThemeFont::caption, ThemeColor::text);
        label->setWordWrap(true);
        column->addWidget(label);
        spoken << *sections;
    }
    // A blank note adds neither a label nor a stray separator to the accessible name.
    const QString note = assessment.note.value_or(QString()).trimmed();
    if (!note.isEmpty()) {
        QLabel *label = themedLabel(note, ThemeFont::caption, ThemeColor::textSecondary);
        label->setWordWrap(true);
        column->addWidget(label);
        spoken << note;
    }
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

// Qt paints child widgets after their parent, so the rounded background ends up behind the labels.
void RiskAssessmentNote::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    paintRoundedPanel(this, ThemeColor::surfaceLight);
}

} // namespace mvk
