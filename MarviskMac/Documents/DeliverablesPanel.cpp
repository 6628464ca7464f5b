/*
 * Shows a deal's memo link, its IC package and its list of deliverables in three slots, each
 * cleared and filled again on its own. The panel holds no copy of the data: signals of the two
 * models lead to a rebuild that reads their current state. Showing the panel starts both loads and
 * the CIM poll, and hiding it ends its waits, the poll and a running open. Clicks go back to
 * DeliverablesModel::openDeliverable, whose progress and failures return through the same rebuild.
 * The free functions above the widgets turn records into the words, dates and symbols shown.
 */
#include "MarviskMac/Documents/DeliverablesPanel.h"

#include "MarviskMac/Citations/CitedFileExport.h"
#include "MarviskMac/Documents/DeliverablesModel.h"
#include "MarviskMac/Shell/MemoRowSource.h"
#include "MarviskMac/Valuation/InvestmentMemo.h"
#include "MarviskMac/Widgets/ByteCountText.h"
#include "MarviskMac/Widgets/ClearLayout.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/HumanizedLabel.h"
#include "MarviskMac/Widgets/LocaleDateText.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/PlainButton.h"
#include "MarviskMac/Widgets/QuietRowStyle.h"
#include "MarviskMac/Widgets/SymbolIcon.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Widgets/ProgressSpinner.h"
#include "MarviskMac/Widgets/LineLimitedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace mvk {

namespace {

const QString kSeparator = QStringLiteral(" \u00b7 ");

QString dateText(const QDateTime &date)
{
    return abbreviatedDate(date, false);
}

QLabel *note(const QString &text, ThemeFont font, ThemeColor color, const QString &name, QWidget *parent)
{
    QLabel *label = themedLabel(text, font, color, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// Adds space above and below by wrapping the widget. The layout makes inner a child of the box, so
// the two are removed together when a slot is cleared.
QWidget *spaced(QWidget *inner, int above, int below)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, above, 0, below);
    layout->addWidget(inner);
    return box;
}

// busy means that some row is being opened. The disabled state matches the model, which ignores a
// second open until the first has ended.
QPushButton *openButton(const QString &title, const QString &accessible, bool busy, QWidget *parent)
{
    // Text only: a bezel's padding would take the title's width.
    auto *button = new PlainButton(title, parent);
    button->setFont(MacTheme::font(ThemeFont::caption));
    setThemeTextColor(button, busy ? ThemeColor::textMuted : ThemeColor::accentStrong);
    button->setEnabled(!busy);
    button->setAccessibleName(accessible);
    button->setToolTip(QStringLiteral("Writes a temporary copy and opens it in its default app"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QString memoRowStatus(const MemoRowSource *memo)
{
    // Without a loaded memo, or after a failed load, nothing is known about its state, so the row
    // just invites reading. "None yet" is kept for a load that succeeded and found no status word.
    if (!memo || !memo->memoHasLoaded() || memo->memoErrorMessage())
        return QStringLiteral("Read");
    const std::optional<QString> word = memo->memoStatusWord();
    if (!word)
        return QStringLiteral("None yet");
    const MemoStatus status = memoStatus(*word);
    switch (status.kind) {
    case MemoStatus::Case::complete:
        return QStringLiteral("Ready");
    case MemoStatus::Case::writing:
        return QStringLiteral("Being written");
    case MemoStatus::Case::failed:
        return QStringLiteral("Failed");
    case MemoStatus::Case::blocked:
        return QStringLiteral("Withheld");
    case MemoStatus::Case::other:
        break;
    }
    // A status outside the known cases is shown in readable form instead of being hidden.
    return humanizedLabel(status.text);
}

QString packageTitle(const ICPackage &package)
{
    // Version 2 gives "IC package v2"; without a version the number is left out.
    return package.version ? QStringLiteral("IC package v") + QString::number(*package.version)
                           : QStringLiteral("IC package");
}

QString packageStatusLabel(const ICPackage &package)
{
    const ICPackageStatus status = package.packageStatus();
    switch (status.kind) {
    case ICPackageStatus::Kind::draft:
        return QStringLiteral("Draft");
    case ICPackageStatus::Kind::approved:
        return QStringLiteral("Approved");
    case ICPackageStatus::Kind::rejected:
        return QStringLiteral("Rejected");
    case ICPackageStatus::Kind::deferred:
        return QStringLiteral("Deferred");
    case ICPackageStatus::Kind::other:
        break;
    }
    // packageStatus has filled in "Unknown" for a missing or blank status, so there is text to
    // humanise.
    return humanizedLabel(status.other);
}

// Joins the scenario and one date chosen by status. An approved package with scenario "Base" reads
// "Base · Approved " and the date. With neither piece the result is empty, and the caller adds no
// label.
std::optional<QString> packageDetailLine(const ICPackage &package)
{
    QStringList pieces;
    if (const QString scenario = package.scenarioName.value_or(QString()).trimmed(); !scenario.isEmpty())
        pieces.append(scenario);
    using K = ICPackageStatus::Kind;
    switch (package.packageStatus().kind) {
    case K::approved:
        // The approval date is preferred; the general decision date stands in when it is missing.
        if (const auto when = package.approvedAt ? package.approvedAt : package.decidedAt)
            pieces.append(QStringLiteral("Approved ") + dateText(*when));
        break;
    case K::rejected:
    case K::deferred:
        // There is no fallback here: a rejected or deferred package without a decision date shows
        // no date, even if updatedAt is set.
        if (package.decidedAt)
            pieces.append(QStringLiteral("Decided ") + dateText(*package.decidedAt));
        break;
    case K::draft:
    case K::other:
        // No decision is known for these kinds, so the last change is the date that tells
        // something.
        if (package.updatedAt)
            pieces.append(QStringLiteral("Updated ") + dateText(*package.updatedAt));
        break;
    }
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(kSeparator);
}

QString rowSubtitle(const DeliverableRow &row)
{
    // The kind is present in each row; date and size are added when known, as in "CIM v3 · "
    // followed by the date.
    QStringList pieces{row.kind};
    if (row.date)
        pieces.append(dateText(*row.date));
    if (row.sizeBytes)
        pieces.append(byteCountText(*row.sizeBytes));
    return pieces.join(kSeparator);
}

QString fileSymbolName(const DeliverableRow &row)
{
    // CIM rows carry no file name, because their format is chosen at the click; they get the
    // document symbol.
    if (!row.fileName)
        return QStringLiteral("doc.text");
    static const QSet<QString> tables = {"xlsx", "xls", "xlsm", "xlsb", "csv", "tsv", "numbers"};
    static const QSet<QString> slides = {"pptx", "ppt", "key"};
    static const QSet<QString> photos = {"png", "jpg", "jpeg", "gif", "tif", "tiff", "heic"};
    static const QSet<QString> texts = {"pdf", "docx", "doc", "rtf", "pages", "txt", "md"};
    // Lower-cased to match the sets: "Model.XLSX" gives "xlsx" and the table symbol. An extension
    // in none of the sets, or none at all, ends at the plain "doc".
    const QString extension = pathExtension(*row.fileName).toLower();
    if (tables.contains(extension))
        return QStringLiteral("tablecells");
    if (slides.contains(extension))
        return QStringLiteral("rectangle.on.rectangle");
    if (photos.contains(extension))
        return QStringLiteral("photo");
    if (texts.contains(extension))
        return QStringLiteral("doc.text");
    return QStringLiteral("doc");
}

// Builds its content once from the read it is given and keeps no reference to it; a change is
// shown by replacing the section. It ends early while loading, after a failure and when there is
// no package.
ICPackageSection::ICPackageSection(const ApprovalsModel::PackageRead &read, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ic-package-section"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    using K = ApprovalsModel::PackageRead::Kind;
    if (read.kind == K::notLoaded) {
        auto *spinner = new ProgressSpinner(16, this);
        spinner->setObjectName(QStringLiteral("ic-package-loading"));
        layout->addWidget(spaced(spinner, 8, 8));
        return;
    }
    // Both cases show a single line, but the texts differ: a failed check must not claim that
    // there is no package. Past this point read.package holds a value.
    if (read.kind == K::failed || !read.package) {
        const QString text = read.kind == K::failed ? QStringLiteral("Couldn't check the IC package.")
                                                    : QStringLiteral("No IC package yet.");
        layout->addWidget(
            spaced(note(text, ThemeFont::caption, ThemeColor::textMuted, QStringLiteral("ic-package-note"), this), 6,
                   6));
        return;
    }
    const ICPackage &package = *read.package;
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("ic-package"));
    auto *stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 4, 0, 4);
    stack->setSpacing(5);
    auto *title = new QHBoxLayout;
    auto *name = themedLabel(packageTitle(package), ThemeFont::bodyMedium, ThemeColor::text, block);
    name->setObjectName(QStringLiteral("ic-package-title"));
    title->addWidget(name);
    title->addStretch(1);
    // Used twice: a draft's status gets the accent colour, and the waiting line is added at the
    // end.
    const bool draft = package.packageStatus().kind == ICPackageStatus::Kind::draft;
    auto *status = themedLabel(packageStatusLabel(package), ThemeFont::footnote,
                               draft ? ThemeColor::accentStrong : ThemeColor::textMuted, block);
    status->setObjectName(QStringLiteral("ic-package-status"));
    title->addWidget(status);
    stack->addLayout(title);
    // Collects the visible texts in reading order. They become one accessible name for the block,
    // so a new line in the block has to be appended here too.
    QStringList spoken{name->text(), status->text()};
    if (const auto detail = packageDetailLine(package)) {
        stack->addWidget(note(*detail, ThemeFont::footnote, ThemeColor::textMuted,
                              QStringLiteral("ic-package-detail"), block));
        spoken.append(*detail);
    }
    // A rationale of nothing but spaces counts as missing, so the prefix does not stand alone.
    if (const QString rationale = package.decisionRationale.value_or(QString()).trimmed(); !rationale.isEmpty()) {
        QLabel *reason = selectableLabel(QStringLiteral("Reason recorded: ") + rationale,
                                         MacTheme::font(ThemeFont::caption), block);
        reason->setObjectName(QStringLiteral("ic-package-reason"));
        reason->setWordWrap(true);
        setThemeTextColor(reason, ThemeColor::textSecondary);
        stack->addWidget(reason);
        spoken.append(reason->text());
    }
    if (draft) {
        // The panel has no control for a decision, so a draft tells the reader where one can be
        // made.
        const QString waiting = QStringLiteral("Waiting for a decision. Approve or reject on iPhone or the web app.");
        stack->addWidget(
            note(waiting, ThemeFont::caption, ThemeColor::textMuted, QStringLiteral("ic-package-waiting"), block));
        spoken.append(waiting);
    }
    block->setAccessibleName(spoken.join(QStringLiteral(", ")));
    layout->addWidget(block);
}

// Draws one row from values fixed at construction. isOpening concerns this row and isBusy the
// whole list: while row A opens, A gets a spinner and B gets disabled buttons. The panel makes new
// views when either changes.
DeliverableRowView::DeliverableRowView(const DeliverableRow &row, bool isOpening, bool isBusy,
                                       const std::optional<QString> &failure, OnOpen onOpen, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deliverable-row"));
    // The row's id and, below, the symbol's name are kept as properties, since neither can be read
    // from the widget's visible content.
    setProperty("rowId", row.id);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 10, 0, 10);
    line->setSpacing(11);
    // No layout alignment: an aligned layout is sized by its size hint, so a wrapped title
    // would not get its height for the width. Each widget is aligned to the top instead.
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("deliverable-symbol"));
    const QString symbol = fileSymbolName(row);
    icon->setProperty("symbol", symbol);
    icon->setPixmap(symbolIcon(symbol, MacTheme::instance().color(ThemeColor::textSecondary), 15)
                        .pixmap(QSize(qRound(15 * 1.25), qRound(15 * 1.25))));
    icon->setFixedWidth(18);
    icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    icon->setContentsMargins(0, 1, 0, 0);
    line->addWidget(icon, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // A long title is cut in the middle after two lines, which leaves the start and the extension
    // of a file name readable.
    auto *title = new LineLimitedLabel(row.title, 2, Qt::ElideMiddle, this);
    title->setObjectName(QStringLiteral("deliverable-title"));
    title->setFont(MacTheme::font(ThemeFont::bodyMedium));
    setThemeTextColor(title, ThemeColor::text);
    texts->addWidget(title);
    auto *subtitle = themedLabel(rowSubtitle(row), ThemeFont::footnote, ThemeColor::textMuted, this);
    subtitle->setObjectName(QStringLiteral("deliverable-subtitle"));
    subtitle->setWordWrap(true); // never wider than the column
    texts->addWidget(subtitle);
    // Note, verification warning and open failure are independent of each other, so a row can show
    // all three, in this order.
    if (row.note)
        texts->addWidget(note(*row.note, ThemeFont::caption, ThemeColor::textSecondary,
                              QStringLiteral("deliverable-note"), this));
    if (row.isUnverified)
        texts->addWidget(note(QStringLiteral("This file came from a turn that did not pass verification."),
                              ThemeFont::caption, ThemeColor::text, QStringLiteral("deliverable-unverified"), this));
    if (failure)
        texts->addWidget(
            note(*failure, ThemeFont::caption, ThemeColor::text, QStringLiteral("deliverable-failure"), this));
    // The text column takes the stretch, so spare width goes to the texts and the controls stay at
    // the right edge.
    line->addLayout(texts, 1);
    line->addSpacing(8);

    // Comes before the canOpen tests, because a row being opened is still openable and would
    // otherwise show its buttons.
    if (isOpening) {
        auto *spinner = new ProgressSpinner(16, this);
        spinner->setObjectName(QStringLiteral("deliverable-opening"));
        line->addWidget(spinner, 0, Qt::AlignTop);
    } else if (row.canOpen && row.source.kind == DeliverableRow::Source::Kind::cim) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        // One button for each format, named after its wire word: "deliverable-open-pdf" and
        // "deliverable-open-docx".
        for (CIMExportFormat format : kAllCIMExportFormats) {
            const QString label = format == CIMExportFormat::pdf ? QStringLiteral("PDF") : QStringLiteral("Word");
            QPushButton *button = openButton(
                label, QStringLiteral("Open ") + row.title + QStringLiteral(" as ") + label, isBusy, this);
            button->setObjectName(QStringLiteral("deliverable-open-") + rawValue(format));
            // onOpen is copied into each handler, so the view needs no member for it and the
            // handler does not depend on the constructor's parameter.
            connect(button, &QPushButton::clicked, this, [onOpen, format] { onOpen(format); });
            buttons->addWidget(button);
        }
        buttons->setAlignment(Qt::AlignTop); // the row's children stand at its top
        line->addLayout(buttons);
    } else if (row.canOpen) {
        QPushButton *button = openButton(QStringLiteral("Open"), QStringLiteral("Open ") + row.title, isBusy, this);
        button->setObjectName(QStringLiteral("deliverable-open"));
        // A stored file has one format, so none is passed and the model uses the row's own file
        // name.
        connect(button, &QPushButton::clicked, this, [onOpen] { onOpen(std::nullopt); });
        line->addWidget(button, 0, Qt::AlignTop);
    } else {
        // A CIM that cannot be opened tells its status, such as "Generating". For a file the
        // reason is its name's type, and a "Ready" there would mislead.
        const QString text =
            row.source.kind == DeliverableRow::Source::Kind::cim ? row.status : QStringLiteral("Not opened here");
        auto *status = themedLabel(text, ThemeFont::footnote, ThemeColor::textMuted, this);
        status->setObjectName(QStringLiteral("deliverable-status"));
        line->addWidget(status, 0, Qt::AlignTop);
    }
}

DeliverablesPanel::DeliverablesPanel(DeliverablesModel *model, ApprovalsModel *approvals, const MemoRowSource *memo,
                                     std::function<void()> onOpenMemo, QWidget *parent)
    : QWidget(parent), m_model(model), m_approvals(approvals), m_memo(memo), m_onOpenMemo(std::move(onOpenMemo)),
      m_pollInterval(DeliverablesModel::kPollInterval)
{
    setObjectName(QStringLiteral("deliverables-panel"));
    setHoldsOverhangingRows(this);
    auto *stack = new QVBoxLayout(this);
    // The memo row reaches into this indent.
    stack->setContentsMargins(kQuietRowOverhang, 0, kQuietRowOverhang, 0);
    stack->setSpacing(0);
    // A slot is an empty layout at a fixed place in the stack. Rebuilding clears the slot alone,
    // so the headings between the slots stay.
    const auto slot = [stack] {
        auto *layout = new QVBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        stack->addLayout(layout);
        return layout;
    };
    const auto heading = [this, stack](const QString &text) {
        stack->addSpacing(12);
        stack->addWidget(new Hairline(false, this));
        stack->addSpacing(12);
        QLabel *label = themedLabel(text, ThemeFont::bodyMedium, ThemeColor::text, this);
        label->setAccessibleDescription(QStringLiteral("heading"));
        stack->addWidget(label);
        stack->addSpacing(6);
    };
    m_memoSlot = slot();
    heading(QStringLiteral("IC package"));
    m_packageSlot = slot();
    heading(QStringLiteral("CIM and files"));
    m_listSlot = slot();
    stack->addStretch(1);

    // Both models may be absent; the rebuilds below then draw what they can without them.
    if (m_model) {
        // These signals have the same type, so one loop connects them to the same rebuild, which
        // reads the whole state afresh whichever came.
        for (auto signal : {&DeliverablesModel::rowsChanged, &DeliverablesModel::hasLoadedChanged,
                            &DeliverablesModel::cimFailedChanged, &DeliverablesModel::filesFailedChanged,
                            &DeliverablesModel::openingRowIdChanged, &DeliverablesModel::openFailureChanged})
            connect(m_model, signal, this, &DeliverablesPanel::rebuildList);
        // Handled apart from the list: a changed CIM reaches the rows through rowsChanged, while
        // this connection serves the poll.
        connect(m_model, &DeliverablesModel::cimChanged, this, &DeliverablesPanel::onCimChanged);
    }
    if (m_approvals)
        connect(m_approvals, &ApprovalsModel::packageReadChanged, this, &DeliverablesPanel::rebuildPackage);
    // First fill, from whatever the models already hold; loading waits for the first show.
    rebuildMemoRow();
    rebuildPackage();
    rebuildList();
}

DeliverablesPanel::~DeliverablesPanel()
{
    // Ends the panel's tasks; the models are not owned here and may live on with their data.
    m_approvalsTask.cancel();
    m_loadTask.cancel();
    m_pollTask.cancel();
}

void DeliverablesPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window that comes back from being minimised shows its widgets again, although hideEvent
    // left the panel on. Without this test each return would load again and restart the poll.
    if (m_shown)
        return;
    m_shown = true;
    // The lambda is a plain function that hands a copy of the pointer to a static coroutine. The
    // coroutine's frame holds that copy, so neither the lambda nor the panel has to outlive the
    // wait.
    m_approvalsTask = TaskHandle::launch([a = m_approvals](CancellationToken) { return loadApprovals(a); });
    m_loadTask = TaskHandle::launch([m = m_model](CancellationToken) { return loadDeliverables(m); });
    restartPoll();
}

void DeliverablesPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide is the window's (minimized, or hidden by the window system): the
    // panel stays on, with its open and its list, until the window comes back.
    if (!m_shown || event->spontaneous())
        return;
    m_shown = false;
    // The loads run on in their models; only the panel's waits and the poll end.
    m_approvalsTask.cancel();
    m_loadTask.cancel();
    m_pollTask.cancel();
    m_pollTask = TaskHandle();
    // A file should not pop up after the panel has been left. This also clears the opening state,
    // so the list does not come back with a spinner.
    if (m_model)
        m_model->cancelOpen();
}

void DeliverablesPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The texts were formatted when the widgets were built, so they are made again for the new
    // locale. The memo row shows no date or size and stays.
    if (event->type() == QEvent::LocaleChange) { // dates and sizes follow the user's settings
        rebuildPackage();
        rebuildList();
    }
}

QCoro::Task<void> DeliverablesPanel::loadApprovals(QPointer<ApprovalsModel> approvals)
{
    // The pointer is tested before the call because the model may already be gone when the task
    // starts.
    if (approvals)
        co_await approvals->loadApprovals();
}

QCoro::Task<void> DeliverablesPanel::loadDeliverables(QPointer<DeliverablesModel> model)
{
    if (model)
        co_await model->loadDeliverables();
}

QCoro::Task<void> DeliverablesPanel::poll(QPointer<DeliverablesModel> model, std::chrono::nanoseconds interval,
                                          CancellationToken cancel)
{
    if (model)
        co_await model->pollCIM(interval, cancel);
}

void DeliverablesPanel::restartPoll()
{
    // The old poll is cancelled first, so two polls do not run side by side.
    m_pollTask.cancel();
    // Remembers the state this poll was started for; onCimChanged compares against it. Set before
    // the launch, so the key is current whatever the poll does at once.
    m_pollKey = m_model && m_model->isCIMBeingWritten();
    const auto interval = m_pollInterval;
    // Launched even when no CIM is being written: pollCIM then ends at its first check.
    m_pollTask = TaskHandle::launch(
        [m = m_model, interval](CancellationToken cancel) { return poll(m, interval, std::move(cancel)); });
}

void DeliverablesPanel::onCimChanged()
{
    // The poll is keyed by whether the CIM is being written: a flip starts it afresh.
    if (m_shown && m_model && m_model->isCIMBeingWritten() != m_pollKey)
        restartPoll();
}

void DeliverablesPanel::rebuildMemoRow()
{
    clearLayout(m_memoSlot);
    auto *label = new QWidget;
    auto *line = new QHBoxLayout(label);
    // The content is indented by the same amount by which the button overhangs, so its text lines
    // up with the rest of the panel while the row's background reaches further out.
    line->setContentsMargins(kQuietRowOverhang, 0, kQuietRowOverhang, 0);
    line->setSpacing(10);
    auto *icon = new QLabel(label);
    icon->setObjectName(QStringLiteral("deliverables-memo-symbol"));
    icon->setProperty("symbol", QStringLiteral("doc.text"));
    icon->setPixmap(symbolIcon(QStringLiteral("doc.text"), MacTheme::instance().color(ThemeColor::textSecondary), 13)
                        .pixmap(QSize(16, 16)));
    icon->setFixedWidth(18);
    icon->setAlignment(Qt::AlignCenter);
    line->addWidget(icon);
    line->addWidget(themedLabel(QStringLiteral("Investment memo"), ThemeFont::body, ThemeColor::text, label));
    line->addStretch(1);
    const QString status = memoRowStatus(m_memo);
    QLabel *statusLabel = themedLabel(status, ThemeFont::body, ThemeColor::textMuted, label);
    statusLabel->setObjectName(QStringLiteral("deliverables-memo-status"));
    line->addWidget(statusLabel);
    auto *chevron = new QLabel(label);
    chevron->setProperty("symbol", QStringLiteral("chevron.right"));
    chevron->setPixmap(symbolIcon(QStringLiteral("chevron.right"), MacTheme::instance().color(ThemeColor::textMuted), 10)
                           .pixmap(QSize(13, 13)));
    line->addWidget(chevron);

    auto *button = new QuietRowStyleButton(QuietRowStyle{false, 30, false}, label, this);
    button->setObjectName(QStringLiteral("deliverables-memo-row"));
    // The label's parts are separate widgets, so name and status are joined here for the button as
    // a whole.
    button->setAccessibleName(QStringLiteral("Investment memo, ") + status);
    connect(button, &QAbstractButton::clicked, this, [this] {
        // The callback is optional; calling an empty std::function would throw.
        if (m_onOpenMemo)
            m_onOpenMemo();
    });
    m_memoSlot->addLayout(overhangingRow(button));
}

void DeliverablesPanel::rebuildPackage()
{
    clearLayout(m_packageSlot);
    const ApprovalsModel::PackageRead read = m_approvals ? m_approvals->packageRead() : ApprovalsModel::PackageRead{};
    // A new section for each change, since ICPackageSection has no way to update itself.
    m_packageSlot->addWidget(new ICPackageSection(read, this));
}

// Rebuilds the whole list for each signal, so the views need no update path of their own. Before
// the first load has ended it shows a spinner alone, even if the model already holds a CIM.
void DeliverablesPanel::rebuildList()
{
    clearLayout(m_listSlot);
    if (!m_model)
        return;
    const DeliverablesModel &model = *m_model;
    if (!model.hasLoaded()) {
        auto *spinner = new ProgressSpinner(16, this);
        spinner->setObjectName(QStringLiteral("deliverables-loading"));
        m_listSlot->addWidget(spaced(spinner, 12, 12));
        return;
    }
    const auto text = [this](const QString &value, const QString &name) {
        m_listSlot->addWidget(spaced(note(value, ThemeFont::caption, ThemeColor::textMuted, name, this), 6, 6));
    };
    // The two reads fail separately. When the CIM check fails and the files load, the note stands
    // above the file rows.
    if (model.cimFailed())
        text(QStringLiteral("Couldn't check the CIM."), QStringLiteral("deliverables-cim-failed"));
    if (model.filesFailed())
        text(QStringLiteral("Couldn't load the files."), QStringLiteral("deliverables-files-failed"));
    // An empty list proves nothing after a failed read, so this text needs both reads to have
    // succeeded.
    if (model.rows().isEmpty() && !model.cimFailed() && !model.filesFailed())
        text(QStringLiteral("Nothing has been produced for this deal yet."), QStringLiteral("deliverables-empty"));
    // One open row makes the whole list busy, which disables the buttons of the other rows.
    const std::optional<QString> opening = model.openingRowId();
    for (const DeliverableRow &row : model.rows()) {
        std::optional<QString> failure;
        // The model keeps a single failure, so at most the row with that id gets the message, and
        // the next open clears it.
        if (model.openFailure() && model.openFailure()->rowId == row.id)
            failure = model.openFailure()->message;
        // The handler keeps a guarded pointer and its own copy of the row, because the model
        // replaces its row list on a change and a reference into it would dangle.
        QPointer<DeliverablesModel> target = m_model;
        const DeliverableRow copy = row;
        m_listSlot->addWidget(new DeliverableRowView(row, opening == row.id, opening.has_value(), failure,
                                                     [target, copy](std::optional<CIMExportFormat> format) {
                                                         if (target)
                                                             target->openDeliverable(copy, format);
                                                     },
                                                     this));
        m_listSlot->addWidget(new Hairline(false, this));
    }
}

} // namespace mvk
