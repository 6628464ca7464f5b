/*
 * Shows the gate board as a column of rows and keeps it in step with the model. Each change
 * signal, and each press of the toggle, leads to rebuild, and build lays out the column from the
 * model's current fields. The open or hidden state of the cleared gates is the panel's own and
 * survives those rebuilds. Each gate becomes a GateRowView, which takes its texts from the gate
 * once, in its constructor.
 */
#include "MarviskMac/Workflow/GatesPanel.h"

#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Workflow/GateBoardModel.h"
#include "MarviskMac/Workflow/GateBoardText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mvk {

GatesPanel::GatesPanel(GateBoardModel *model, bool showsCleared, QWidget *parent)
    : WorkflowPanel(QStringLiteral("gates-panel"), parent), m_model(model), m_showsCleared(showsCleared)
{
    // One load can change several of these fields and so rebuild more than once. The loading flag
    // is not among them, so its change alone causes no rebuild from here.
    for (auto signal : {&GateBoardModel::gatesChanged, &GateBoardModel::countsChanged,
                        &GateBoardModel::unreadableGatesChanged, &GateBoardModel::hasLoadedChanged,
                        &GateBoardModel::errorMessageChanged})
        connect(model, signal, this, &GatesPanel::rebuild);
    addModelLoad(model, &GateBoardModel::loadGates);
    // A model that already holds a board sends no signal for it, so the first content has to be
    // built here.
    rebuild();
}

void GatesPanel::toggleShowsCleared()
{
    m_showsCleared = !m_showsCleared;
    rebuild();
}

void GatesPanel::build(QVBoxLayout *column)
{
    // The guarded pointer turns null when the model is destroyed; a rebuild after that leaves the
    // column without content.
    if (!m_model)
        return;
    const GateBoardModel &model = *m_model;
    // When the load state fills the panel, for example with an error message, nothing of the board
    // is added below it.
    if (addPanelLoadState(column, model.errorMessage(), model.hasLoaded()))
        return;
    const PartitionedGates parts = partitionedGates(model.gates());
    // There is no tally when the server sent none and some gates were unreadable; the summary line
    // is then left out rather than shown with low numbers.
    if (model.counts()) {
        QLabel *summary = panelNote(gateSummaryText(*model.counts()), ThemeFont::caption, ThemeColor::textMuted, 0, 8);
        summary->setObjectName(QStringLiteral("gates-summary"));
        column->addWidget(summary);
    }
    // Both texts speak for the whole board, so neither may appear while some gates are unreadable:
    // one of those could still be open. With none unreadable, 0 open and 3 cleared gives the "has
    // cleared" text, and 0 and 0 the "No gates" one.
    if (parts.open.isEmpty() && model.unreadableGates() <= 0) {
        const QString empty = parts.cleared.isEmpty() ? QStringLiteral("No gates tracked for this deal yet.")
                                                      : QStringLiteral("Every tracked gate has cleared.");
        column->addWidget(panelNote(empty, ThemeFont::caption, ThemeColor::textMuted, 6, 6));
    }
    for (const DealGate &gate : parts.open) {
        column->addWidget(new GateRowView(gate));
        column->addWidget(new Hairline(false));
    }
    // The toggle exists only while there is something to reveal, and sits between the open gates
    // and the cleared ones it controls.
    if (!parts.cleared.isEmpty()) {
        QPushButton *toggle = panelButton(m_showsCleared ? tr("Hide cleared")
                                                         : tr("Show %1 cleared").arg(parts.cleared.size()),
                                          ThemeFont::caption, ThemeColor::accentStrong);
        toggle->setObjectName(QStringLiteral("gates-toggle-cleared"));
        connect(toggle, &QPushButton::clicked, this, &GatesPanel::toggleShowsCleared);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 10, 0, 10);
        row->addWidget(toggle);
        row->addStretch(1);
        column->addLayout(row);
        if (m_showsCleared) {
            for (const DealGate &gate : parts.cleared) {
                column->addWidget(new GateRowView(gate));
                column->addWidget(new Hairline(false));
            }
        }
    }
    // The word "more" depends on all readable gates, including cleared ones still hidden behind
    // the toggle: with 2 unreadable it reads "2 more gates could not be read."
    if (model.unreadableGates() >= 1)
        column->addWidget(panelNote(unreadableGatesNote(model.unreadableGates(), !model.gates().isEmpty()),
                                    ThemeFont::caption, ThemeColor::textMuted, 6, 6));
    column->addWidget(panelNote(tr("You can read these here. Acknowledge, add or clear gates in the web app."),
                                ThemeFont::caption, ThemeColor::textMuted, 14, 0));
}

GateRowView::GateRowView(const DealGate &gate, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gate-row"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(4);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    // Gathers the row's texts in reading order while the labels are made, so that the row can be
    // announced as one item. A text added to the row needs adding here too.
    QStringList spoken;
    // The tag goes away once the gate is met, by the same rule that keeps met gates out of the
    // blocker count.
    if (gate.isBlocker && !isCleared(gate)) {
        header->addWidget(themedLabel(tr("Blocker"), ThemeFont::sectionLabel, ThemeColor::accentStrong));
        spoken << tr("Blocker");
    }
    const QString meta = gateMetaLine(gate);
    header->addWidget(themedLabel(meta, ThemeFont::footnote, ThemeColor::textMuted));
    header->addStretch(1);
    column->addLayout(header);
    spoken << meta;

    // A cleared gate's title takes the secondary colour so that open ones stand out.
    QLabel *title = themedLabel(gate.label, ThemeFont::body, isCleared(gate) ? ThemeColor::textSecondary : ThemeColor::text);
    title->setObjectName(QStringLiteral("gate-title"));
    title->setWordWrap(true);
    column->addWidget(title);
    spoken << gate.label;
    if (gate.detail) {
        const QString detail = gate.detail->trimmed();
        if (!detail.isEmpty()) {
            QLabel *label = themedLabel(detail, ThemeFont::caption, ThemeColor::textSecondary);
            label->setWordWrap(true);
            column->addWidget(label);
            spoken << detail;
        }
    }
    if (const auto acknowledged = acknowledgedText(gate)) {
        column->addWidget(themedLabel(*acknowledged, ThemeFont::footnote, ThemeColor::textMuted));
        spoken << *acknowledged;
    }
    // A blocking gate without source, detail or acknowledgement is announced as "Blocker, Not met,
    // Budget agreed".
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

} // namespace mvk
