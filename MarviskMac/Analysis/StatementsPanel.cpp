/*
 * Draws the model's current state as widgets and passes picker clicks back to the model. Both
 * model signals lead to rebuild, and buildContent then picks one branch: snapshot, failure,
 * withheld, none published, or progress. A click only calls setSelectedKind; the new selection
 * appears through the signal and the rebuild that follows. The panel keeps no selection or
 * snapshot of its own, so what it shows follows from the model.
 */
#include "MarviskMac/Analysis/StatementsPanel.h"

#include "MarviskMac/Analysis/StatementTable.h"
#include "MarviskMac/Analysis/StatementsModel.h"
#include "MarviskMac/Published/StatementsText.h"
#include "MarviskMac/Published/ValuationNotice.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include "MarviskMac/Widgets/PlainButton.h"
#include <QVBoxLayout>

namespace mvk {

namespace {

QLabel *noticeLine(const QString &text, QWidget *parent)
{
    return statementNoticeLine(text, QStringLiteral("statements-notice"), parent);
}

// The QPointer is taken by value, so it is stored in the coroutine frame, and a model that is
// already gone makes this a no-op.
QCoro::Task<void> loadModel(QPointer<StatementsModel> model)
{
    if (model)
        co_await model->loadStatements();
}

} // namespace

StatementsPanel::StatementsPanel(StatementsModel *model, QWidget *parent) : RebuiltPanel(QStringLiteral("statements-panel"), parent), m_model(model)
{
    if (m_model) {
        connect(m_model, &StatementsModel::stateChanged, this, &StatementsPanel::rebuild);
        connect(m_model, &StatementsModel::selectedKindChanged, this, &StatementsPanel::rebuild);
    }
    // The first build is started here rather than by the base constructor, during which a virtual
    // call could not yet reach this class's buildContent.
    rebuild();
}

void StatementsPanel::buildContent(QWidget *content, QVBoxLayout *layout)
{
    using S = StatementsModel::State;
    // A copy, because snapshot and the statement found in it point into this object for the rest
    // of the build. Without a model the default state leads to the progress branch.
    const S state = m_model ? m_model->state() : S{};
    if (const PublishedStatements *snapshot = state.loaded()) {
        addPanelCaption(layout, StatementsText::snapshotTitle(*snapshot), QStringLiteral("statements-title"), 8,
                        content);
        addPanelCaption(layout,
                        QStringLiteral("Not an audit or attestation. These are the figures of the deal's published "
                                       "financial snapshot. A figure opens its record here, not a source document."),
                        QStringLiteral("statements-disclaimer"), 14, content);

        const StatementKind selected = m_model->selectedKind();
        auto *picker = new QHBoxLayout;
        picker->setSpacing(16);
        picker->setContentsMargins(0, 0, 0, 12);
        // Offers every kind, including those the snapshot lacks; choosing one of these shows a
        // notice instead of a table.
        for (StatementKind kind : allStatementKinds()) {
            auto *button = new PlainButton(statementKindTitle(kind), content);
            button->setObjectName(QStringLiteral("statements-kind-") + statementKindRawValue(kind));
            const bool isSelected = kind == selected;
            button->setFont(MacTheme::font(isSelected ? ThemeFont::bodyMedium : ThemeFont::body));
            setThemeTextColor(button, isSelected ? ThemeColor::text : ThemeColor::textSecondary);
            button->setCheckable(true);
            button->setChecked(isSelected); // read out as "selected"
            QPointer<StatementsModel> model = m_model;
            // A checkable button flips itself on each click. Clicking the selected kind would
            // leave it unchecked, and since an equal kind sends no signal, no rebuild would
            // correct it; so the state from build time is restored. This comes before
            // setSelectedKind because that call can trigger a rebuild, after which the button
            // should not be touched.
            connect(button, &QPushButton::clicked, this, [model, kind, button, isSelected] {
                button->setChecked(isSelected); // the model decides what is selected
                if (model)
                    model->setSelectedKind(kind);
            });
            picker->addWidget(button);
        }
        picker->addStretch(1);
        layout->addLayout(picker);

        // The table copies the statement and snapshot its cells need, so it may outlive the local
        // state. Cash flow has its own wording, to say that a missing one is not derived from the
        // others.
        if (const PublishedStatement *statement = statementOfKind(*snapshot, selected))
            layout->addWidget(new StatementTable(*statement, *snapshot, content));
        else if (selected == StatementKind::cashFlow)
            layout->addWidget(noticeLine(QStringLiteral("The published snapshot has no cash flow statement. Cash flow is "
                                                        "not constructed from the other statements."),
                                         content));
        else
            layout->addWidget(noticeLine(QStringLiteral("The published snapshot has no ")
                                             + statementKindTitle(selected).toLower() + QLatin1Char('.'),
                                         content));
    } else if (const auto *failed = std::get_if<S::Failed>(&state.value)) {
        layout->addWidget(noticeLine(failed->text, content));
    } else if (const auto *withheld = std::get_if<S::Withheld>(&state.value)) {
        layout->addWidget(new ValuationNotice(withheld->text, QStringLiteral("statements-withheld"), content));
    } else if (std::holds_alternative<S::NonePublished>(state.value)) {
        layout->addWidget(noticeLine(QStringLiteral("No published financial statements for this deal yet."), content));
        layout->addWidget(noticeLine(QStringLiteral("Statements appear here once an analysis publishes them. Run or "
                                                    "review the analysis in the web app."),
                                     content));
    } else {
        // Reached for a state that is none of the above, such as one not yet loaded.
        addProgress(content, layout, QStringLiteral("statements-progress"));
    }
}

void StatementsPanel::startLoad()
{
    // The returned task is not awaited: a QCoro task starts at once and runs on after its handle
    // is dropped.
    loadModel(m_model);
}

} // namespace mvk
