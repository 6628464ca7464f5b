#pragma once
// The content of the "Local underwriting" window: opening a data room or case package,
// the quality-of-earnings review with the judgment form, and, once the case holds a
// decision, the forecast and memo. It keeps only view state; everything shown comes from
// the one PEQoEDemoModel and every change goes through its operations.
#include "MarviskMac/LocalUnderwriting/PEMemoExport.h"
#include "MarviskMac/LocalUnderwriting/PEQoEDecision.h"
#include "MarviskMac/LocalUnderwriting/PEUnderwritingView.h"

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

class PEDecisionReceiptPane;
class PEDecisionRow;
class PEDisclosureGroup;
class PEDropZonePane;
class PEEbitdaBridgeRow;
class PEFindingPane;
class PEJudgmentPane;
class PEQoEDemoModel;
class PESegmentedPicker;
class PEWarningLine;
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
    void setMemoFileActions(PEMemoFileActions actions);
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
    PEJudgmentPane *judgmentPane() const { return m_judgment; }
    PEDecisionReceiptPane *receiptPane() const { return m_receipt; }
    PEDisclosureGroup *priorDecisions() const { return m_priorGroup; }
    QList<PEDecisionRow *> priorDecisionRows() const;
    PEDecisionRow *decisionInForceRow() const { return m_inForceRow; }
    PEDropZonePane *fullDropZone() const { return m_fullDrop; }
    PEDropZonePane *compactDropZone() const { return m_compactDrop; }
    PESegmentedPicker *workspacePicker() const { return m_workspace; }
    PEWarningLine *errorLine() const { return m_errorLine; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildLayout();
    void render();
    void revealErrorLine();
    void renderReview();
    void syncUnderwritingView();
    void caseIdentifierChanged();
    void openLocation(const QUrl &location);
    void followLocale();

    QPointer<PEQoEDemoModel> m_model;
    FolderChooser m_chooseFolder;
    PEMemoFileActions m_fileActions;
    PEUnderwritingView::Clock m_now;

    bool m_showUnderwriting = false;
    bool m_choosingFolder = false;
    std::optional<PEQoEDecision> m_selectedReceipt;
    bool m_editingDecision = false;

    QScrollArea *m_scroll = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_openButton = nullptr;
    PEDropZonePane *m_fullDrop = nullptr;
    QWidget *m_caseContent = nullptr;
    QLabel *m_summary = nullptr;
    PESegmentedPicker *m_workspace = nullptr;
    QWidget *m_underwritingHost = nullptr;
    PEUnderwritingView *m_underwriting = nullptr;
    QWidget *m_review = nullptr;
    PEDropZonePane *m_compactDrop = nullptr;
    PEEbitdaBridgeRow *m_bridge = nullptr;
    PEFindingPane *m_finding = nullptr;
    QVBoxLayout *m_inForceHost = nullptr;
    PEDecisionRow *m_inForceRow = nullptr;
    PEDisclosureGroup *m_priorGroup = nullptr;
    QVBoxLayout *m_priorRows = nullptr;
    QList<QUuid> m_priorShown;
    QPushButton *m_revise = nullptr;
    PEJudgmentPane *m_judgment = nullptr;
    QPushButton *m_runQoE = nullptr;
    PEWarningLine *m_errorLine = nullptr;
    std::optional<QString> m_shownError;
    PEDecisionReceiptPane *m_receipt = nullptr;
    SheetOverlay *m_sheet = nullptr;
};

} // namespace mvk
