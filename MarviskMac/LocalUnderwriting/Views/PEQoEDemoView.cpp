/*
 * Lays out the underwriting page once and repaints it from the model whenever the model signals a
 * change. Model signals and view-state changes such as the workspace choice or an opened judgment
 * form lead to render, which sets texts and visibility and hands the case part to renderReview and
 * syncUnderwritingView. Dropped and chosen folders both end in openLocation, which passes them to
 * the model; the result comes back through the signals. Decision rows and the underwriting view
 * are kept across repaints and rebuilt only when the decisions they stand for change.
 */
#include "MarviskMac/LocalUnderwriting/Views/PEQoEDemoView.h"

#include "MarviskMac/LocalUnderwriting/PEQoEDemoModel.h"
#include "MarviskMac/LocalUnderwriting/Views/DecisionReceiptPane.h"
#include "MarviskMac/LocalUnderwriting/Views/DecisionRow.h"
#include "MarviskMac/LocalUnderwriting/Views/DropZonePane.h"
#include "MarviskMac/LocalUnderwriting/Views/EbitdaBridgeRow.h"
#include "MarviskMac/LocalUnderwriting/Views/FindingPane.h"
#include "MarviskMac/LocalUnderwriting/Views/JudgmentPane.h"
#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"
#include "MarviskMac/LocalUnderwriting/Views/WarningLine.h"
#include "MarviskMac/Shell/MacPrimaryButton.h"
#include "MarviskMac/Shell/SheetOverlay.h"
#include "MarviskMac/Shell/VellMark.h"
#include "MarviskMac/Widgets/DisclosureGroup.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/SegmentedPicker.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace mvk {

namespace {

constexpr int kColumnWidth = 820;

// The default folder chooser. A cancelled dialog returns an empty URL, which becomes nullopt, so
// callers have one test for "nothing chosen".
std::optional<QUrl> chooseWithDialog(QWidget *parent)
{
    // Packages are folders here, so one directory chooser offers both kinds of location.
    const QUrl chosen = QFileDialog::getExistingDirectoryUrl(parent, QStringLiteral("Open case or folder"), QUrl(),
                                                             QFileDialog::ShowDirsOnly, {QStringLiteral("file")});
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

// The first test guards the second: without a loaded case there is no decision list to look at.
bool hasDecision(const PEQoEDemoModel &model)
{
    return model.current() && !model.current()->decisions.isEmpty();
}

} // namespace

// A case that already holds a decision starts on the forecast and memo, otherwise on the review.
// The layout is built before the signals are connected and before the first render, because render
// uses the widgets without null checks.
PEQoEDemoView::PEQoEDemoView(PEQoEDemoModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_chooseFolder(&chooseWithDialog), m_fileActions(MemoFileActions::desktop()),
      m_showUnderwriting(model && hasDecision(*model))
{
    setObjectName(QStringLiteral("pe-qoe-demo-view"));
    setMinimumSize(700, 500);
    // Buttons, fields and group titles in the body font, like the labels beside them.
    setFont(MacTheme::font(ThemeFont::body));
    buildLayout();
    if (m_model) {
        connect(m_model, &PEQoEDemoModel::currentChanged, this, &PEQoEDemoView::render);
        connect(m_model, &PEQoEDemoModel::findingChanged, this, &PEQoEDemoView::render);
        connect(m_model, &PEQoEDemoModel::isBusyChanged, this, &PEQoEDemoView::render);
        connect(m_model, &PEQoEDemoModel::errorMessageChanged, this, &PEQoEDemoView::render);
        // A change of case gets its own slot, since the form, the receipt and the workspace choice
        // belong to the previous case and must be reset, not just repainted.
        connect(m_model, &PEQoEDemoModel::caseIdentifierChanged, this, &PEQoEDemoView::caseIdentifierChanged);
    }
    render();
}

void PEQoEDemoView::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("underwriting-scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A permanent bar does not come and go as panes are shown and hidden, so page height does not
    // alter the column's width.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(m_scroll);

    auto *page = new QWidget;
    setThemeBackground(page, ThemeColor::background);
    auto *centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *columnWidget = new QWidget;
    columnWidget->setMaximumWidth(kColumnWidth);
    centring->addStretch(1);
    // The 1:100:1 stretches give the column nearly all the width until it reaches its maximum; the
    // rest is then shared by the sides. On a page 1220 wide the column takes 820 and each side
    // 200.
    centring->addWidget(columnWidget, 100);
    centring->addStretch(1);
    m_scroll->setWidget(page);

    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(20);

    auto *header = new QHBoxLayout;
    header->addWidget(new VellMark(24), 0, Qt::AlignVCenter);
    header->addWidget(plainLabel(QStringLiteral("Marvisk  /  Underwriting"), MacTheme::font(ThemeFont::bodyMedium)), 0,
                      Qt::AlignVCenter);
    header->addStretch(1);
    QLabel *where = plainLabel(QStringLiteral("On this computer"), MacTheme::font(ThemeFont::body));
    setThemeTextColor(where, ThemeColor::textSecondary);
    header->addWidget(where, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(new Hairline);

    auto *titleRow = new QHBoxLayout;
    m_title = plainLabel(QString(), serifFont(34));
    m_title->setObjectName(QStringLiteral("case-title"));
    m_title->setWordWrap(true);
    titleRow->addWidget(m_title, 1, Qt::AlignVCenter);
    m_openButton = new QPushButton(QStringLiteral("Open case or folder…"));
    m_openButton->setObjectName(QStringLiteral("open-case"));
    m_openButton->setAutoDefault(false);
    titleRow->addWidget(m_openButton, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);
    connect(m_openButton, &QPushButton::clicked, this, &PEQoEDemoView::chooseFolder);

    // Both drop zones share this handler, so the large one and the compact one accept and refuse
    // by the same rule in takeDrop.
    auto dropHandler = [this](const QMimeData *mime) { return takeDrop(mime); };
    m_fullDrop = new DropZonePane(false, dropHandler);
    column->addWidget(m_fullDrop);

    m_caseContent = new QWidget;
    auto *caseColumn = new QVBoxLayout(m_caseContent);
    caseColumn->setContentsMargins(0, 0, 0, 0);
    caseColumn->setSpacing(20);
    m_summary = plainLabel(QString(), MacTheme::font(ThemeFont::body));
    m_summary->setObjectName(QStringLiteral("case-summary"));
    setThemeTextColor(m_summary, ThemeColor::textSecondary);
    caseColumn->addWidget(m_summary);
    m_workspace = new SegmentedPicker(QStringLiteral("Workspace"),
                                        {QStringLiteral("Quality of earnings"), QStringLiteral("Forecast and IC memo")});
    m_workspace->setObjectName(QStringLiteral("workspace-picker"));
    caseColumn->addWidget(m_workspace);
    connect(m_workspace, &SegmentedPicker::activated, this, [this](int index) { setShowsUnderwriting(index == 1); });

    // An empty holder that keeps the place in the column; syncUnderwritingView puts the view in
    // and replaces it, so its layout must exist before the first render.
    m_underwritingHost = new QWidget;
    auto *hostLayout = new QVBoxLayout(m_underwritingHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    caseColumn->addWidget(m_underwritingHost);

    m_review = new QWidget;
    m_review->setObjectName(QStringLiteral("qoe-review"));
    auto *review = new QVBoxLayout(m_review);
    review->setContentsMargins(0, 0, 0, 0);
    review->setSpacing(20);
    m_compactDrop = new DropZonePane(true, dropHandler);
    review->addWidget(m_compactDrop);
    auto *bridgeBox = new QGroupBox(QStringLiteral("Management EBITDA bridge"));
    auto *bridgeLayout = new QVBoxLayout(bridgeBox);
    m_bridge = new EbitdaBridgeRow;
    bridgeLayout->addWidget(m_bridge);
    review->addWidget(bridgeBox);
    m_finding = new FindingPane;
    review->addWidget(m_finding);
    // A layout of its own keeps the position above the prior decisions while renderReview deletes
    // and recreates the row inside it.
    m_inForceHost = new QVBoxLayout;
    m_inForceHost->setContentsMargins(0, 0, 0, 0);
    review->addLayout(m_inForceHost);
    auto *priorContent = new QWidget;
    m_priorRows = new QVBoxLayout(priorContent);
    m_priorRows->setContentsMargins(0, 0, 0, 0);
    m_priorRows->setSpacing(10);
    m_priorGroup = new DisclosureGroup(QString(), priorContent);
    m_priorGroup->setObjectName(QStringLiteral("prior-decisions"));
    review->addWidget(m_priorGroup);
    m_revise = new QPushButton(QStringLiteral("Revise judgment…"));
    m_revise->setObjectName(QStringLiteral("revise-judgment"));
    m_revise->setAutoDefault(false);
    review->addWidget(m_revise, 0, Qt::AlignLeft);
    // Only the flag changes here; render then hides this button and shows the judgment form in its
    // place.
    connect(m_revise, &QPushButton::clicked, this, [this] {
        m_editingDecision = true;
        render();
    });
    m_judgment = new JudgmentPane(m_model);
    review->addWidget(m_judgment);
    // Adopting a judgment closes the form and any open receipt through the same reset that a
    // change of case uses.
    connect(m_judgment, &JudgmentPane::adopted, this, &PEQoEDemoView::resetJudgmentForm);
    m_runQoE = new MacPrimaryButton(QStringLiteral("Run QoE"));
    m_runQoE->setObjectName(QStringLiteral("run-qoe"));
    review->addWidget(m_runQoE, 0, Qt::AlignLeft);
    connect(m_runQoE, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->runQoE();
    });
    caseColumn->addWidget(m_review);
    column->addWidget(m_caseContent);

    m_errorLine = new WarningLine(ThemeColor::accentStrong);
    m_errorLine->setObjectName(QStringLiteral("error-line"));
    column->addWidget(m_errorLine);
    column->addStretch(1);

    m_receipt = new DecisionReceiptPane;
    m_sheet = new SheetOverlay(this, m_scroll, m_receipt);
    // Closing goes through closeReceipt so that the stored receipt is dropped together with the
    // sheet; otherwise render would keep refreshing a receipt nobody sees.
    connect(m_receipt, &DecisionReceiptPane::done, this, &PEQoEDemoView::closeReceipt);
}

// Repaints the whole page from the model and the view flags. It may run at any time and as often
// as needed, since it derives visibility afresh instead of toggling it. m_model is a QPointer, so
// after the model is destroyed this returns and leaves the page as it was.
void PEQoEDemoView::render()
{
    if (!m_model)
        return;
    const PEQoEDemoModel &model = *m_model;
    const bool busy = model.isBusy();
    const auto &current = model.current();

    m_title->setText(current ? current->room.name : QStringLiteral("Open a PE data room"));
    m_openButton->setEnabled(!busy);
    m_fullDrop->setBusy(busy);
    m_compactDrop->setBusy(busy);
    // The large drop zone and the case content exclude each other: one needs no case, the other
    // needs one.
    m_fullDrop->setVisible(!current);
    m_caseContent->setVisible(current.has_value());

    if (current) {
        m_summary->setText(QStringLiteral("FY ") + QString::number(current->room.period) +
                           QStringLiteral("  ·  USD  ·  ") + QString::number(current->room.ledger.size()) +
                           QStringLiteral(" ledger entries"));
        const bool decided = !current->decisions.isEmpty();
        m_workspace->setVisible(decided);
        m_workspace->setCurrentIndex(m_showUnderwriting ? 1 : 0);
        // The flag alone is not enough: a case without decisions has nothing to forecast from, so
        // the review is shown even when m_showUnderwriting is true.
        const bool underwriting = m_showUnderwriting && decided;
        syncUnderwritingView();
        m_underwritingHost->setVisible(underwriting);
        m_review->setVisible(!underwriting);
        renderReview();
    } else {
        // With no case the identity is empty, so this call removes the underwriting view of the
        // case that was open before.
        syncUnderwritingView();
    }

    const auto &error = model.errorMessage();
    m_errorLine->setText(error.value_or(QString()));
    m_errorLine->setVisible(error.has_value());
    // render also runs for changes unrelated to errors, so the page scrolls only when the message
    // differs from the last one seen. A cleared error is remembered too, which lets the same text
    // scroll into view again later.
    if (error != m_shownError) {
        m_shownError = error;
        // The line sits at the foot of the column, often below the fold while the user looks
        // at the title or the forecast: a new message is brought into view once laid out.
        if (error)
            QTimer::singleShot(0, this, [this] { reveal(m_errorLine); });
    }

    // An open receipt is set again on each repaint so that it is shown against the room now
    // loaded, or against none.
    if (m_selectedReceipt)
        m_receipt->setReceipt(*m_selectedReceipt, current ? std::optional(current->room) : std::nullopt);
}

// Forces the pending layout through before scrolling. The page layout is activated first, then the
// scroll area gets its LayoutRequest directly instead of waiting for the event loop; without this
// the position could be computed from the old page height. Hidden lines are skipped, for example
// when the message was cleared before the timer fired.
void PEQoEDemoView::reveal(QWidget *line)
{
    if (!line || !line->isVisible())
        return;
    if (QLayout *layout = m_scroll->widget()->layout())
        layout->activate();
    QEvent relayout(QEvent::LayoutRequest); // the scroll area sizes the grown page now
    QCoreApplication::sendEvent(m_scroll, &relayout);
    m_scroll->ensureWidgetVisible(line, 0, 24);
}

// Needs a loaded case: the model and its current case are dereferenced unchecked, and render calls
// this only inside its own test for one.
void PEQoEDemoView::renderReview()
{
    const PEQoEDemoModel &model = *m_model;
    const CaseFile &current = *model.current();
    const QList<PEQoEDecision> &decisions = current.decisions;
    const auto &finding = model.finding();

    m_bridge->setRoom(current.room);
    m_finding->setVisible(finding.has_value());
    if (finding)
        m_finding->setFinding(*finding, current.room);

    // The decision in force and the earlier ones, newest first; rows are remade only when
    // the decisions change.
    const bool decided = !decisions.isEmpty();
    // The order of the tests matters: an empty list is caught before last() is called, and a null
    // row before its decision is read. A row whose decision is unchanged is kept.
    if (!decided || !m_inForceRow || m_inForceRow->decision() != decisions.last()) {
        delete m_inForceRow;
        m_inForceRow = nullptr;
        if (decided) {
            m_inForceRow = new DecisionRow(decisions.last());
            connect(m_inForceRow, &DecisionRow::chosen, this, &PEQoEDemoView::showReceipt);
            m_inForceHost->addWidget(m_inForceRow);
        }
    }
    QList<QUuid> prior;
    // Starts at the last but one, as the last decision is in force: for A, B, C the list becomes
    // B, A. The signed index makes sizes 0 and 1 start below zero, so the loop does not run.
    for (qsizetype i = decisions.size() - 2; i >= 0; --i)
        prior.append(decisions.at(i).id);
    if (prior != m_priorShown) {
        m_priorShown = prior;
        // takeAt hands over the layout item but does not delete its widget, so both are deleted
        // here.
        while (QLayoutItem *item = m_priorRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // Same order as the id list above; the two loops must stay alike, because m_priorShown
        // stands for the rows on screen.
        for (qsizetype i = decisions.size() - 2; i >= 0; --i) {
            auto *row = new DecisionRow(decisions.at(i));
            connect(row, &DecisionRow::chosen, this, &PEQoEDemoView::showReceipt);
            m_priorRows->addWidget(row);
        }
    }
    m_priorGroup->setTitle(QStringLiteral("Prior decisions (") + QString::number(prior.size()) + QStringLiteral(")"));

    if (m_inForceRow)
        m_inForceRow->setVisible(finding.has_value());
    // Needs two decisions, since a single one is in force and leaves the group empty.
    m_priorGroup->setVisible(finding && decisions.size() >= 2);
    // With a finding, either the revise button or the form is visible, not both: a decided case
    // shows the button until editing starts, an undecided one goes straight to the form.
    m_revise->setVisible(finding && decided && !m_editingDecision);
    m_judgment->setVisible(finding && (!decided || m_editingDecision));
    m_judgment->refresh();
    m_runQoE->setVisible(!finding);
    m_runQoE->setEnabled(!model.isBusy());
}

// Keeps at most one underwriting view, tied to a case and its latest decision. While the identity
// stays the same the view survives repaints, and with it the typed scenario fields; a new decision
// changes the identity and brings a new view.
void PEQoEDemoView::syncUnderwritingView()
{
    const QString identity = m_model ? PEUnderwritingView::identityFor(*m_model) : QString();
    if (m_underwriting && m_underwriting->identity() == identity)
        return;
    delete m_underwriting;
    m_underwriting = nullptr;
    // Past this point the identity is not empty, which means that a model, a loaded case and at
    // least one decision exist; the dereferences below depend on it.
    if (identity.isEmpty())
        return;
    PEUnderwritingView::Setup setup;
    setup.model = m_model;
    setup.room = m_model->current()->room;
    setup.decision = m_model->current()->decisions.last();
    setup.identity = identity;
    // The callback holds its own copy of the decision, so it does not depend on the model's list
    // staying unchanged.
    setup.showEvidence = [this, decision = setup.decision] { showReceipt(decision); };
    setup.fileActions = m_fileActions;
    // May be empty when no clock was set; the view then supplies a UTC clock itself.
    setup.now = m_now;
    m_underwriting = new PEUnderwritingView(std::move(setup));
    // Each export message is new (the same text again follows a new try): each is revealed.
    connect(m_underwriting, &PEUnderwritingView::exportMessageShown, this, [this] {
        // Waits for the event loop so the line is laid out first. The pointer is tested again
        // because syncUnderwritingView may have removed the view in the meantime.
        QTimer::singleShot(0, this, [this] {
            if (m_underwriting)
                reveal(m_underwriting->exportErrorLine());
        });
    });
    m_underwritingHost->layout()->addWidget(m_underwriting);
}

// Stored for views created later and passed on to the one that exists now; setClock works the same
// way.
void PEQoEDemoView::setMemoFileActions(MemoFileActions actions)
{
    m_fileActions = std::move(actions);
    if (m_underwriting)
        m_underwriting->setFileActions(m_fileActions);
}

void PEQoEDemoView::setClock(PEUnderwritingView::Clock now)
{
    m_now = std::move(now);
    if (m_underwriting)
        m_underwriting->setClock(m_now);
}

// The reset comes first, so the old case's receipt and half-filled form are gone before the
// workspace is chosen. The reset repaints as well, but with the old workspace flag, hence the
// second render.
void PEQoEDemoView::caseIdentifierChanged()
{
    resetJudgmentForm();
    m_showUnderwriting = m_model && hasDecision(*m_model);
    render();
}

void PEQoEDemoView::setShowsUnderwriting(bool show)
{
    m_showUnderwriting = show;
    render();
}

// Reached from the decision rows and from the underwriting view's decision button. The copy in
// m_selectedReceipt is what lets render refresh the receipt while the sheet is open.
void PEQoEDemoView::showReceipt(const PEQoEDecision &decision)
{
    m_selectedReceipt = decision;
    m_receipt->setReceipt(decision, m_model && m_model->current() ? std::optional(m_model->current()->room)
                                                                  : std::nullopt);
    m_sheet->setPresented(true);
}

void PEQoEDemoView::closeReceipt()
{
    m_selectedReceipt.reset();
    m_sheet->setPresented(false);
}

void PEQoEDemoView::resetJudgmentForm()
{
    m_judgment->reset();
    // Cleared before render, which reads the flag to choose between the form and the revise
    // button.
    m_editingDecision = false;
    closeReceipt();
    render();
}

// Reads the rows back from the layout instead of keeping a second list, so it cannot disagree with
// what is shown.
QList<DecisionRow *> PEQoEDemoView::priorDecisionRows() const
{
    QList<DecisionRow *> rows;
    for (int i = 0; i < m_priorRows->count(); ++i) {
        if (auto *row = qobject_cast<DecisionRow *>(m_priorRows->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

// True means that the location was handed to the model, not that a case was opened; a failure
// there shows up later as the model's error message.
bool PEQoEDemoView::takeDrop(const QMimeData *mime)
{
    if (!m_model || m_model->isBusy() || !mime)
        return false;
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return false;
    openLocation(urls.first());
    return true;
}

void PEQoEDemoView::chooseFolder()
{
    // The dialog runs its own event loop, so a second request can arrive while it is open; the
    // flag turns that one away.
    if (m_choosingFolder || !m_model || !m_chooseFolder)
        return;
    m_choosingFolder = true;
    // The view may be destroyed while the dialog is open. The local guard is tested before any
    // member is touched again.
    QPointer<PEQoEDemoView> self(this);
    const std::optional<QUrl> chosen = m_chooseFolder(this);
    if (!self)
        return;
    m_choosingFolder = false;
    if (chosen && chosen->isLocalFile()) // a cancelled chooser shows nothing
        openLocation(*chosen);
}

void PEQoEDemoView::openLocation(const QUrl &location)
{
    // The model's opening checks that it still exists after its background step; the task
    // may outlive this call.
    if (m_model)
        (void)m_model->openUnderwritingURL(location);
}

void PEQoEDemoView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising, and must
    // not ask for the last case again.
    if (event->spontaneous())
        return;
    // Reopens the last case once the window is up (the model ignores it with a case loaded).
    QTimer::singleShot(0, this, [this] {
        if (m_model)
            m_model->reopenLastCase();
    });
}

// Formatted texts do not change by themselves with the locale, so each pane that holds some is
// told to write them again. The title and the summary are left out: one is a plain name, the other
// uses QString::number, which ignores the locale.
void PEQoEDemoView::followLocale()
{
    m_bridge->refreshLocale();
    m_finding->refreshLocale();
    if (m_inForceRow)
        m_inForceRow->refreshLocale();
    for (DecisionRow *row : priorDecisionRows())
        row->refreshLocale();
    m_judgment->refresh();
    m_receipt->refreshLocale();
    if (m_underwriting)
        m_underwriting->followLocale();
}

void PEQoEDemoView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        followLocale();
    QWidget::changeEvent(event);
}

} // namespace mvk
