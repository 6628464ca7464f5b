/*
 * Draws a deal's summary as a column of sections whose rows and links hand a panel's identifier to
 * one callback. The constructor connects the signals of five models to rebuild(), which throws the
 * old content away and calls build() to read the models afresh; no section is updated in place.
 * Model-backed sections show at most three rows and may add a line for an error, an empty result
 * or a load still running. The models are held by weak pointers, and build() draws nothing once
 * one of them is gone.
 */
#include "MarviskMac/Workflow/PanelOverview.h"

#include "MarviskMac/Documents/ApprovalsModel.h"
#include "MarviskMac/Documents/DeliverablesModel.h"
#include "MarviskMac/Documents/DocumentsModel.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Workflow/DealPanel.h"
#include "MarviskMac/Workflow/GateBoardModel.h"
#include "MarviskMac/Workflow/GateBoardText.h"
#include "MarviskMac/Workflow/OverviewText.h"
#include "MarviskMac/Workflow/RiskRegisterModel.h"
#include "MarviskMac/Workflow/RiskText.h"
#include "MarviskMac/Widgets/HumanizedLabel.h"
#include "MarviskMac/Shell/PanelView.h"
#include "MarviskMac/Workflow/OverviewRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mvk {
namespace {

// Typed qsizetype to match QList::size(), since std::min needs both arguments to have the same
// type.
constexpr qsizetype kCardRows = 3;

QLabel *messageLine(const QString &text)
{
    return panelNote(text, ThemeFont::caption, ThemeColor::textMuted, 6, 6);
}

// The rows of a card's first three items and, with more, "N more".
template <typename T, typename AddRow>
void cardRows(QVBoxLayout *section, const QList<T> &items, AddRow addRow)
{
    // Five items give three rows and "2 more"; exactly three give three rows and no extra line.
    for (qsizetype i = 0; i < std::min(items.size(), kCardRows); ++i)
        addRow(items[i]);
    if (items.size() > kCardRows)
        section->addWidget(messageLine(QString::number(items.size() - kCardRows) + QStringLiteral(" more")));
}

// Both unfinished states leave the switch and share "Reading". There is no default case, so a
// newly added status would read "Reading" too until it gets its own case.
QString fileStatusText(FileStatus status)
{
    switch (status) {
    case FileStatus::ready:
        return QStringLiteral("Ready");
    case FileStatus::error:
        return QStringLiteral("Failed");
    case FileStatus::notProcessed:
        return QStringLiteral("Not processed");
    case FileStatus::unknown:
        return QStringLiteral("Uploaded");
    case FileStatus::uploading:
    case FileStatus::processing:
        break;
    }
    return QStringLiteral("Reading");
}

} // namespace

// The models must outlive neither the panel nor its loads: signals disconnect by themselves when a
// model is destroyed, and addModelLoad checks for that before calling.
PanelOverview::PanelOverview(Deal deal, DocumentsModel *documents, ApprovalsModel *approvals,
                             DeliverablesModel *deliverables, RiskRegisterModel *risks, GateBoardModel *gates,
                             OnOpen onOpen, QWidget *parent)
    : WorkflowPanel(QStringLiteral("panel-overview"), parent), m_deal(std::move(deal)), m_documents(documents), m_approvals(approvals),
      m_deliverables(deliverables), m_risks(risks), m_gates(gates), m_onOpen(std::move(onOpen))
{
    setHoldsOverhangingRows(this);
    // The loop variable has one deduced type, so the signals in a list must share a signature; one
    // with other parameters needs its own connect call. A model that changes several fields in a
    // row causes several rebuilds, and the earlier ones may draw a half-updated state that the
    // last one replaces.
    for (auto signal : {&DocumentsModel::filesChanged, &DocumentsModel::totalCountChanged,
                        &DocumentsModel::hasLoadedChanged, &DocumentsModel::errorMessageChanged})
        connect(documents, signal, this, &PanelOverview::rebuild);
    for (auto signal : {&ApprovalsModel::patchesChanged, &ApprovalsModel::hasLoadedChanged,
                        &ApprovalsModel::errorMessageChanged, &ApprovalsModel::packageReadChanged})
        connect(approvals, signal, this, &PanelOverview::rebuild);
    for (auto signal : {&DeliverablesModel::rowsChanged, &DeliverablesModel::hasLoadedChanged,
                        &DeliverablesModel::cimFailedChanged, &DeliverablesModel::filesFailedChanged})
        connect(deliverables, signal, this, &PanelOverview::rebuild);
    for (auto signal : {&RiskRegisterModel::rowsChanged, &RiskRegisterModel::unreadableRowsChanged,
                        &RiskRegisterModel::hasLoadedChanged, &RiskRegisterModel::errorMessageChanged})
        connect(risks, signal, this, &PanelOverview::rebuild);
    for (auto signal : {&GateBoardModel::gatesChanged, &GateBoardModel::countsChanged,
                        &GateBoardModel::unreadableGatesChanged, &GateBoardModel::hasLoadedChanged,
                        &GateBoardModel::errorMessageChanged})
        connect(gates, signal, this, &PanelOverview::rebuild);
    // These only register the loads. They start when the panel is shown, one task per model, so a
    // slow model doesn't hold up the sections of the others.
    addModelLoad(documents, &DocumentsModel::loadDocuments);
    addModelLoad(approvals, &ApprovalsModel::loadApprovals);
    addModelLoad(deliverables, &DeliverablesModel::loadDeliverables);
    addModelLoad(risks, &RiskRegisterModel::loadRiskRegister);
    addModelLoad(gates, &GateBoardModel::loadGates);
    // The first build comes last, when the members and connections are in place. It has to be
    // called here and not in the base constructor, where build() is still pure virtual.
    rebuild();
}

void PanelOverview::build(QVBoxLayout *column)
{
    // This one check covers the build methods below, which dereference the model pointers without
    // testing them. It must stay ahead of the first section.
    if (!m_documents || !m_approvals || !m_deliverables || !m_risks || !m_gates)
        return;
    // The rows reach into this indent (sections are layouts, so nothing between clips them).
    column->setContentsMargins(kQuietRowOverhang, 0, kQuietRowOverhang, 0);
    // The column has no spacing of its own, so the 10 points above and below the line are the gap
    // between sections.
    const auto hairline = [column] {
        auto *box = new QWidget;
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(0, 10, 0, 10);
        inner->addWidget(new Hairline(false));
        column->addWidget(box);
    };
    buildDeal(section(column, tr("Deal"), std::nullopt, std::nullopt));
    hairline();
    buildFinancials(section(column, tr("Financials"), std::nullopt, std::nullopt));
    hairline();
    // A section gets its link only when the panel behind it has something to show, and an error or
    // unreadable entries count as something. While the first load runs with nothing held, the
    // header stands without a link.
    const bool gatesLink = !m_gates->gates().isEmpty() || m_gates->errorMessage() || m_gates->unreadableGates() > 0;
    buildGates(section(column, tr("Gates"), gatesLink ? std::optional(tr("Show all")) : std::nullopt, PanelView::gates));
    hairline();
    // Unlike its neighbours, this link ignores errors: it needs a finished load and a total of at
    // least one.
    const bool documentsLink = m_documents->hasLoaded() && m_documents->totalCount() >= 1;
    buildDocuments(section(column, tr("Documents"), documentsLink ? std::optional(tr("Show all")) : std::nullopt,
                           PanelView::documents));
    hairline();
    const bool risksLink = !m_risks->rows().isEmpty() || m_risks->errorMessage() || m_risks->unreadableRows() > 0;
    buildRisks(section(column, tr("Risks"), risksLink ? std::optional(tr("Show all")) : std::nullopt, PanelView::risks));
    hairline();
    buildDeliverables(column);
    hairline();
    buildApprovals(column);
}

// Appends a header and returns the layout that the caller fills with rows. The section joins the
// column at once, so the order of the calls is the order on screen. The link appears only when
// both a text and a panel are given; callers may therefore always name the panel and leave out
// just the text.
QVBoxLayout *PanelOverview::section(QVBoxLayout *column, const QString &title, const std::optional<QString> &link,
                                    std::optional<PanelView> panel)
{
    auto *stack = new QVBoxLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 4);
    header->addWidget(themedLabel(title, ThemeFont::bodyMedium, ThemeColor::text));
    header->addSpacing(8);
    header->addStretch(1);
    if (link && panel) {
        QPushButton *button = panelButton(*link, ThemeFont::caption, ThemeColor::accentStrong);
        // Several links read "Show all", so the section title is added for screen readers, as in
        // "Show all: Gates".
        button->setAccessibleName(*link + QStringLiteral(": ") + title);
        button->setObjectName(QStringLiteral("overview-link-") + panelRawValue(*panel));
        // Copied to a plain value because the click handler runs long after the parameter has
        // gone.
        const PanelView target = *panel;
        connect(button, &QPushButton::clicked, this, [this, target] {
            // Calling an empty std::function throws, so a panel built without a callback simply
            // ignores clicks.
            if (m_onOpen)
                m_onOpen(target);
        });
        header->addWidget(button);
    }
    stack->addLayout(header);
    column->addLayout(stack);
    return stack;
}

// The row is created without a parent and gets one through the layout it is added to. The panel is
// captured by value, since the click comes after this call has returned.
void PanelOverview::addRow(QVBoxLayout *section, const OverviewRowContent &content, PanelView panel)
{
    QuietRowStyleButton *row = overviewRow(content);
    connect(row, &QAbstractButton::clicked, this, [this, panel] {
        if (m_onOpen)
            m_onOpen(panel);
    });
    section->addLayout(overhangingRow(row));
}

void PanelOverview::buildDeal(QVBoxLayout *s)
{
    // "Stage" and "Target" keep their width: a long stage or target gives way.
    addRow(s,
           OverviewRowContent{QStringLiteral("info.circle"), ThemeColor::textSecondary, tr("Stage"), Qt::ElideMiddle,
                              true, dealStatusText(m_deal), ThemeColor::textMuted},
           PanelView::deal);
    // A missing or empty target leaves the row out, so the section then holds only the stage.
    if (m_deal.target && !m_deal.target->isEmpty())
        addRow(s,
               OverviewRowContent{QStringLiteral("scope"), ThemeColor::textSecondary, tr("Target"), Qt::ElideMiddle,
                                  true, *m_deal.target, ThemeColor::textMuted},
               PanelView::deal);
}

// These rows depend on no model: they are the same in every rebuild, with "Open" in the place of a
// status.
void PanelOverview::buildFinancials(QVBoxLayout *s)
{
    // Each row shows its panel's own title and symbol.
    for (PanelView panel :
         {PanelView::statements, PanelView::dcf, PanelView::lbo, PanelView::comps, PanelView::scenarios})
        addRow(s,
               OverviewRowContent{panelSymbol(panel), ThemeColor::textSecondary, panelTitle(panel), Qt::ElideMiddle,
                                  false, tr("Open"), ThemeColor::textMuted},
               panel);
}

// Lists open gates only, while the summary line above them comes from the model's counts. The
// parts are independent: rows still held stay visible above an error line or a spinner.
void PanelOverview::buildGates(QVBoxLayout *s)
{
    const GateBoardModel &gates = *m_gates;
    // The summary is skipped when there are neither gates nor unreadable entries; the "No gates
    // tracked" line below then speaks for the section.
    if (gates.counts() && (!gates.gates().isEmpty() || gates.unreadableGates() > 0))
        s->addWidget(messageLine(gateSummaryText(*gates.counts())));
    const QList<DealGate> open = partitionedGates(gates.gates()).open;
    // A blocker shows "Blocker" instead of its own status label, with a symbol in the accent
    // colour.
    cardRows(s, open, [&](const DealGate &gate) {
        if (gate.isBlocker)
            addRow(s,
                   OverviewRowContent{QStringLiteral("exclamationmark.octagon"), ThemeColor::accent, gate.label,
                                      Qt::ElideRight, false, tr("Blocker"), ThemeColor::textMuted},
                   PanelView::gates);
        else
            addRow(s,
                   OverviewRowContent{QStringLiteral("circle.dashed"), ThemeColor::textSecondary, gate.label,
                                      Qt::ElideRight, false, gateStatusLabel(gate), ThemeColor::textMuted},
                   PanelView::gates);
    });
    // At most one closing line is added, and an error wins. After a load, unreadable gates are
    // mentioned before any claim that everything has cleared, because their state isn't known.
    // With open gates and nothing unreadable, no line follows the rows.
    if (gates.errorMessage()) {
        s->addWidget(messageLine(*gates.errorMessage()));
    } else if (gates.hasLoaded()) {
        if (gates.unreadableGates() > 0)
            s->addWidget(messageLine(unreadableGatesNote(gates.unreadableGates(), !gates.gates().isEmpty())));
        else if (open.isEmpty())
            s->addWidget(messageLine(gates.gates().isEmpty() ? tr("No gates tracked for this deal yet.")
                                                             : tr("Every tracked gate has cleared.")));
    } else {
        s->addWidget(panelSpinner(8));
    }
}

// The branches exclude one another, so files never share the section with a spinner or an error.
// An error is shown only when no files are held; otherwise the files stay and the error isn't
// mentioned here.
void PanelOverview::buildDocuments(QVBoxLayout *s)
{
    const DocumentsModel &documents = *m_documents;
    if (!documents.hasLoaded() && !documents.errorMessage()) {
        s->addWidget(panelSpinner(8));
    } else if (documents.errorMessage() && documents.files().isEmpty()) {
        s->addWidget(messageLine(*documents.errorMessage()));
    } else if (!documents.files().isEmpty()) {
        // The count is kept because the remainder is measured against the rows drawn, not against
        // the limit. With two files held and a total of five, the line says "3 more"; with ten
        // held and a total of 45, it says "42 more". That is why cardRows isn't used here.
        const qsizetype shown = std::min(documents.files().size(), kCardRows);
        for (qsizetype i = 0; i < shown; ++i) {
            const FileModel &file = documents.files()[i];
            addRow(s,
                   OverviewRowContent{QStringLiteral("doc"), ThemeColor::textSecondary, file.name, Qt::ElideMiddle,
                                      false, fileStatusText(file.status()), ThemeColor::textMuted},
                   PanelView::documents);
        }
        // The server's total, not the length of the list held.
        if (documents.totalCount() > shown)
            s->addWidget(messageLine(QString::number(documents.totalCount() - shown) + QStringLiteral(" more")));
    } else {
        s->addWidget(messageLine(tr("No documents yet.")));
    }
}

void PanelOverview::buildRisks(QVBoxLayout *s)
{
    const RiskRegisterModel &risks = *m_risks;
    cardRows(s, risks.rows(), [&](const RiskRow &row) {
        const QString title = row.title.value_or(QString()).trimmed();
        addRow(s,
               OverviewRowContent{QStringLiteral("exclamationmark.triangle"), ThemeColor::textSecondary,
                                  title.isEmpty() ? QStringLiteral("Finding without a description") : title,
                                  Qt::ElideRight, false, humanizedLabel(riskLevel(row)), ThemeColor::textMuted},
               PanelView::risks);
    });
    if (risks.errorMessage()) {
        s->addWidget(messageLine(*risks.errorMessage()));
    } else if (risks.hasLoaded()) {
        // With no readable rows, the unreadable count decides between "none recorded" and a note
        // about unreadable findings. When some rows are readable, neither line is added.
        if (risks.rows().isEmpty() && risks.unreadableRows() <= 0)
            s->addWidget(messageLine(tr("No risks recorded yet.")));
        else if (risks.rows().isEmpty())
            s->addWidget(messageLine(unreadableFindingsText(risks.unreadableRows(), false)));
    } else {
        s->addWidget(panelSpinner(8));
    }
}

// Takes the column, not a finished section, because the header's link depends on the items and the
// notice, which are worked out here first.
void PanelOverview::buildDeliverables(QVBoxLayout *column)
{
    const ApprovalsModel::PackageRead &read = m_approvals->packageRead();
    // The package is used only from a completed read. A failed or unfinished read gives no package
    // row and shows up through the notice instead.
    const std::optional<ICPackage> package =
        read.kind == ApprovalsModel::PackageRead::Kind::loaded ? read.package : std::nullopt;
    const QList<OverviewDeliverableItem> items = overviewDeliverableItems(package, m_deliverables->rows());
    const OverviewNotice notice = overviewCheckFailureText(m_deliverables->hasLoaded(), m_deliverables->cimFailed(),
                                                           m_deliverables->filesFailed(), read);
    const bool link = !items.isEmpty() || notice.kind == OverviewNotice::Kind::message;
    QVBoxLayout *s = section(column, tr("Deliverables"), link ? std::optional(tr("Show all")) : std::nullopt,
                             PanelView::deliverables);
    cardRows(s, items, [&](const OverviewDeliverableItem &item) {
        addRow(s,
               OverviewRowContent{item.isUnverified ? QStringLiteral("exclamationmark.triangle")
                                                    : QStringLiteral("doc.on.doc"),
                                  ThemeColor::textSecondary, item.title, Qt::ElideMiddle, false, item.value,
                                  item.isUnverified ? ThemeColor::text : ThemeColor::textMuted},
               PanelView::deliverables);
    });
    // The spinner and the message go below any rows already there, so partial results remain
    // visible. The empty text needs both a clear notice and no items, since "Nothing produced
    // yet." would be premature while a check is pending or has failed.
    switch (notice.kind) {
    case OverviewNotice::Kind::pending:
        s->addWidget(panelSpinner(8));
        break;
    case OverviewNotice::Kind::clear:
        if (items.isEmpty())
            s->addWidget(messageLine(tr("Nothing produced yet.")));
        break;
    case OverviewNotice::Kind::message:
        s->addWidget(messageLine(notice.text));
        break;
    }
}

// Like the deliverables section, it works out its notice before the header so that the link can
// depend on it. An error alone is enough for a "Review" link.
void PanelOverview::buildApprovals(QVBoxLayout *column)
{
    const ApprovalsModel &approvals = *m_approvals;
    const OverviewNotice notice =
        approvalsNoticeText(approvals.hasLoaded(), approvals.errorMessage(), approvals.packageRead());
    const bool link = approvals.hasPendingItems() || notice.kind == OverviewNotice::Kind::message;
    QVBoxLayout *s = section(column, tr("Approvals"), link ? std::optional(tr("Review")) : std::nullopt,
                             PanelView::approvals);
    const QList<PendingApprovalRow> rows = pendingApprovalRows(approvals.patches(), approvals.pendingPackage());
    cardRows(s, rows, [&](const PendingApprovalRow &row) {
        addRow(s,
               OverviewRowContent{QStringLiteral("checkmark.circle"), ThemeColor::accent, row.title, Qt::ElideMiddle,
                                  false, row.value, ThemeColor::textMuted},
               PanelView::approvals);
    });
    switch (notice.kind) {
    case OverviewNotice::Kind::pending:
        // Here the spinner appears only while there are no rows, unlike in the deliverables
        // section: once something is waiting, a check still running is not shown.
        if (rows.isEmpty())
            s->addWidget(panelSpinner(8));
        break;
    case OverviewNotice::Kind::clear:
        if (rows.isEmpty())
            s->addWidget(messageLine(tr("Nothing is waiting for a decision.")));
        break;
    // The message follows the rows and doesn't replace them, so pending items stay within reach
    // after a failed check.
    case OverviewNotice::Kind::message:
        s->addWidget(messageLine(notice.text));
        break;
    }
}

} // namespace mvk
