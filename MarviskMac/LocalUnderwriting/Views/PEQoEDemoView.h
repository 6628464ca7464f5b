#pragma once
// The content of the "Local underwriting" window: opening a data room or case package,
// the quality-of-earnings review with the judgment form, and, once the case holds a
// decision, the forecast and memo. It keeps only view state; everything shown comes from
// the one PEQoEDemoModel and every change goes through its operations.
#include "MarviskMac/LocalUnderwriting/Case/PEQoEDecision.h"
#include "MarviskMac/LocalUnderwriting/Memo/MemoExport.h"
#include "MarviskMac/LocalUnderwriting/Views/PEUnderwritingView.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QMimeData;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace mvk {

class DecisionReceiptPane;
class DecisionRow;
class DisclosureGroup;
class DropZonePane;
class EbitdaBridgeRow;
class FindingPane;
class JudgmentPane;
class PEQoEDemoModel;
class SegmentedPicker;
class WarningLine;
class SheetOverlay;

class PEQoEDemoView : public QWidget
{
    Q_OBJECT
public:
    // Asks for a folder or case package; nothing when the user cancelled.
    using FolderChooser = std::function<std::optional<QUrl>(QWidget *parent)>;

    explicit PEQoEDemoView(PEQoEDemoModel *model, QWidget *parent = nullptr);

    // Replace the desktop's dialogs and viewer (tests).
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    void setMemoFileActions(MemoFileActions actions);
    void setClock(PEUnderwritingView::Clock now);

    bool showsUnderwriting() const { return m_showUnderwriting; }
    void setShowsUnderwriting(bool show);
    const std::optional<PEQoEDecision> &selectedReceipt() const { return m_selectedReceipt; }
    void showReceipt(const PEQoEDecision &decision);
    void closeReceipt();
    bool isEditingDecision() const { return m_editingDecision; }

    // The drop rule: refused while busy, for anything but exactly one item, or for an item
    // that is not a file location; otherwise the location is opened.
    bool takeDrop(const QMimeData *mime);
    // Shows the folder chooser and opens what it returns.
    void chooseFolder();
    // Disposition back to reject, empty amount and reason, the form closed, no receipt.
    void resetJudgmentForm();

    PEUnderwritingView *underwritingView() const { return m_underwriting; }
    JudgmentPane *judgmentPane() const { return m_judgment; }
    DecisionReceiptPane *receiptPane() const { return m_receipt; }
    DisclosureGroup *priorDecisions() const { return m_priorGroup; }
    QList<DecisionRow *> priorDecisionRows() const;
    DecisionRow *decisionInForceRow() const { return m_inForceRow; }
    DropZonePane *fullDropZone() const { return m_fullDrop; }
    DropZonePane *compactDropZone() const { return m_compactDrop; }
    SegmentedPicker *workspacePicker() const { return m_workspace; }
    WarningLine *errorLine() const { return m_errorLine; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildLayout();
    void render();
    // Scrolls `line`, a message at the foot of the page, into view once laid out.
    void reveal(QWidget *line);
    void renderReview();
    void syncUnderwritingView();
    void caseIdentifierChanged();
    void openLocation(const QUrl &location);
    void followLocale();

    QPointer<PEQoEDemoModel> m_model;
    FolderChooser m_chooseFolder;
    MemoFileActions m_fileActions;
    PEUnderwritingView::Clock m_now;

    bool m_showUnderwriting = false;
    bool m_choosingFolder = false;
    std::optional<PEQoEDecision> m_selectedReceipt;
    bool m_editingDecision = false;

    QScrollArea *m_scroll = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_openButton = nullptr;
    DropZonePane *m_fullDrop = nullptr;
    QWidget *m_caseContent = nullptr;
    QLabel *m_summary = nullptr;
    SegmentedPicker *m_workspace = nullptr;
    QWidget *m_underwritingHost = nullptr;
    PEUnderwritingView *m_underwriting = nullptr;
    QWidget *m_review = nullptr;
    DropZonePane *m_compactDrop = nullptr;
    EbitdaBridgeRow *m_bridge = nullptr;
    FindingPane *m_finding = nullptr;
    QVBoxLayout *m_inForceHost = nullptr;
    DecisionRow *m_inForceRow = nullptr;
    DisclosureGroup *m_priorGroup = nullptr;
    QVBoxLayout *m_priorRows = nullptr;
    QList<QUuid> m_priorShown;
    QPushButton *m_revise = nullptr;
    JudgmentPane *m_judgment = nullptr;
    QPushButton *m_runQoE = nullptr;
    WarningLine *m_errorLine = nullptr;
    std::optional<QString> m_shownError;
    DecisionReceiptPane *m_receipt = nullptr;
    SheetOverlay *m_sheet = nullptr;
};

} // namespace mvk
