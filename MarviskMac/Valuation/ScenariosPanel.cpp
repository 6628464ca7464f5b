/*
 * Builds the list of saved scenarios anew from the model's state whenever that state or the
 * current user changes, or a row is toggled. buildContent chooses between failure, progress and
 * list, and scenarioRow ties each row's header back to toggleScenario. That stores the set of open
 * ids and rebuilds, so what has to outlive a rebuild belongs in m_opened or the model, not in a
 * widget.
 */
#include "MarviskMac/Valuation/ScenariosPanel.h"

#include "MarviskKit/Session/AuthService.h"
#include "MarviskMac/Published/ValuationNote.h"
#include "MarviskMac/Published/ValuationNotice.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Valuation/ScenariosModel.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/PlainButton.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mvk {

namespace {

// The guarded pointer is taken by value, so the coroutine has its own copy. With no model it ends
// at once, and after the await it no longer touches the model.
QCoro::Task<void> loadModel(QPointer<ScenariosModel> model)
{
    if (model)
        co_await model->loadSavedScenarios();
}

QWidget *assumptionRow(const SavedScenario::Assumption &assumption, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("scenario-assumption"));
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Hairline(false, row));
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 7, 0, 7);
    line->setSpacing(12);
    QLabel *label = wrappedLabel(assumption.label, ThemeFont::body, ThemeColor::text, row);
    label->setObjectName(QStringLiteral("scenario-assumption-label"));
    // The label takes the spare width and the value only what it needs, which keeps the values at
    // the right edge. Top alignment holds a value beside the first line of a label that wraps.
    line->addWidget(label, 1, Qt::AlignTop);
    line->addSpacing(12);
    QLabel *value = wrappedLabel(assumption.value, ThemeFont::figure, ThemeColor::text, row);
    value->setObjectName(QStringLiteral("scenario-assumption-value"));
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(value, 0, Qt::AlignTop | Qt::AlignRight);
    column->addLayout(line);
    return row;
}

} // namespace

ScenariosPanel::ScenariosPanel(ScenariosModel *model, QWidget *parent)
    : RebuiltPanel(QStringLiteral("scenarios-panel"), parent), m_model(model)
{
    if (m_model) {
        connect(m_model, &ScenariosModel::stateChanged, this, &ScenariosPanel::rebuild);
        // The bylines tell the user's own scenarios apart once the user is known.
        if (AuthModel *auth = m_model->auth(); auth && auth->authService())
            connect(auth->authService(), &AuthService::currentUserChanged, this, &ScenariosPanel::rebuild);
    }
    // Draws the state the model already has; the connections above only bring later changes.
    rebuild();
}

// Until a row is toggled the answer follows the list: with A and B loaded it is {A}, and if a
// later load puts C first it becomes {C}. Once m_opened is set it is used even when empty, so a
// user who closes the only open row doesn't see the first one spring open again.
QSet<QString> ScenariosPanel::openScenarioIds() const
{
    if (m_opened)
        return *m_opened;
    const SavedScenarioList *list = m_model ? m_model->state().loaded() : nullptr;
    if (!list || list->scenarios.isEmpty())
        return {};
    return {list->scenarios.first().id};
}

void ScenariosPanel::toggleScenario(const QString &id)
{
    // Starts from the rows open on screen, not from m_opened, so that the first click takes the
    // default row into account. With A open by default, a click on B stores {A, B}, and a click on
    // A stores the empty set.
    QSet<QString> open = openScenarioIds();
    if (!open.remove(id))
        open.insert(id);
    m_opened = std::move(open);
    rebuild();
}

void ScenariosPanel::buildContent(QWidget *content, QVBoxLayout *layout)
{
    // A copy, so that the pointers taken from it below stay valid to the end of the function.
    // Without a model it is the default state, which shows progress.
    const ScenariosModel::State state = m_model ? m_model->state() : ScenariosModel::State{};
    if (const auto *failed = state.failedCase()) {
        layout->addWidget(new ValuationNote(failed->text, content));
        return;
    }
    const SavedScenarioList *list = state.loaded();
    // Failure is already ruled out, so no list here means that nothing has been loaded yet.
    if (!list) {
        addProgress(content, layout, QStringLiteral("scenarios-progress"));
        return;
    }
    layout->addWidget(new ValuationNotice(
        QStringLiteral("Saved by people in the web app. These are not part of the analysis published for this deal: "
                       "each is a set of assumptions someone typed in for the DCF model and saved under a name. No "
                       "result of any scenario is shown here."),
        QStringLiteral("scenarios-notice"), content));
    layout->addSpacing(14);
    // There is no return in this branch: the notes on unlisted scenarios still follow. A deal with
    // no DCF scenarios and an otherCount of 2 shows both texts here and then the count.
    if (list->scenarios.isEmpty()) {
        layout->addWidget(new ValuationNote(QStringLiteral("No saved DCF scenarios for this deal."), content));
        layout->addWidget(new ValuationNote(
            QStringLiteral("A scenario appears here once someone saves one from the DCF view in the web app."),
            content));
    }
    std::optional<QString> userId;
    // A loaded list can only have come from a model, so m_model needs no check here. While the
    // user is unknown, userId stays empty and the bylines name no author.
    if (AuthModel *auth = m_model->auth(); auth && auth->authService() && auth->authService()->currentUser())
        userId = auth->authService()->currentUser()->id;
    const QSet<QString> open = openScenarioIds();
    // Rows are matched to the open set by id, so scenarios sharing an id would open and close
    // together. Stored ids that are no longer in the list match no row.
    for (const SavedScenario &scenario : list->scenarios)
        layout->addWidget(scenarioRow(scenario, open.contains(scenario.id), userId, content));
    if (list->otherCount >= 1)
        layout->addWidget(new ValuationNote(ScenariosModel::otherScenariosNotice(list->otherCount), content));
    if (list->notSentCount >= 1)
        layout->addWidget(new ValuationNote(ScenariosModel::olderScenariosNotice(list->notSentCount), content));
}

QWidget *ScenariosPanel::scenarioRow(const SavedScenario &scenario, bool open, const std::optional<QString> &userId,
                                     QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("saved-scenario"));
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The button has no text of its own; its chevron and labels are laid out inside it. That is
    // why the accessible name is set by hand below, with what a click will do: "Base case. Hide
    // its assumptions." for an open row of that name.
    auto *header = new PlainButton(QString(), row);
    header->setObjectName(QStringLiteral("saved-scenario-toggle"));
    // The whole width of the row, its height from the wrapped name and byline.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    header->setAccessibleName(scenario.name + QStringLiteral(". ") + (open ? QStringLiteral("Hide") : QStringLiteral("Show"))
                              + QStringLiteral(" its assumptions."));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 9, 0, 9);
    headerLayout->setSpacing(8);
    auto *chevron = new QLabel(header);
    chevron->setObjectName(QStringLiteral("saved-scenario-chevron"));
    chevron->setFixedWidth(10);
    chevron->setPixmap(symbolIcon(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                                  MacTheme::instance().color(ThemeColor::textMuted), 11)
                           .pixmap(10, 10));
    // This label and the two text labels let mouse events through to the button, so the whole
    // header acts as one click target.
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerLayout->addWidget(chevron, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *name = wrappedLabel(scenario.name, ThemeFont::bodyMedium, ThemeColor::text, header);
    name->setObjectName(QStringLiteral("saved-scenario-name"));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(name);
    QString byline = ScenariosModel::savedByText(scenario, userId);
    // Tags follow the saved text after a middle dot, as in "Saved by you · base, upside".
    if (!scenario.tags.isEmpty())
        byline += QStringLiteral(" \u00B7 ") + scenario.tags.join(QStringLiteral(", "));
    QLabel *by = wrappedLabel(byline, ThemeFont::caption, ThemeColor::textMuted, header);
    by->setObjectName(QStringLiteral("saved-scenario-byline"));
    by->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(by);
    headerLayout->addLayout(texts, 1);
    // The click handler outlives this call, and scenario refers into buildContent's local state,
    // so the id is copied and the reference is not captured.
    const QString id = scenario.id;
    connect(header, &QPushButton::clicked, this, [this, id] { toggleScenario(id); });
    column->addWidget(header);

    // A closed row gets no detail widget at all, not a hidden one; opening it relies on the
    // rebuild in toggleScenario.
    if (open) {
        auto *detail = new QWidget(row);
        detail->setObjectName(QStringLiteral("saved-scenario-detail"));
        auto *detailLayout = new QVBoxLayout(detail);
        // The left margin of 18 is the chevron's width of 10 plus the header's spacing of 8, so
        // the detail starts under the name. Change the three together.
        detailLayout->setContentsMargins(18, 0, 0, 8);
        detailLayout->setSpacing(0);
        if (scenario.note) {
            QLabel *note = wrappedLabel(*scenario.note, ThemeFont::caption, ThemeColor::textSecondary, detail);
            note->setObjectName(QStringLiteral("saved-scenario-note"));
            note->setTextInteractionFlags(Qt::TextSelectableByMouse);
            note->setContentsMargins(0, 0, 0, 8);
            detailLayout->addWidget(note);
        }
        for (const SavedScenario::Assumption &assumption : scenario.assumptions)
            detailLayout->addWidget(assumptionRow(assumption, detail));
        column->addWidget(detail);
    }
    return row;
}

void ScenariosPanel::startLoad()
{
    // The task is not awaited: it runs on by itself, and the outcome reaches the panel through
    // stateChanged.
    loadModel(m_model);
}

} // namespace mvk
