#pragma once
// The column panel of a deal's documents: the file count, a load failure, the upload queue
// with its "Clear" button, the stored files with their processing state, and the drop zone
// that opens the file chooser. It keeps no state: every change of the model rebuilds it.
#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskKit/Records/FileModel.h"
#include "MarviskMac/Widgets/RebuiltPanel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace mvk {

class DocumentsModel;
struct UploadItem;

// "1 file", otherwise the count without grouping and " files".
QString fileCountText(qint64 totalCount);
// The file row's status word, and whether it is drawn in the accent.
QString fileStatusWord(FileStatus status);
bool isFileStatusInProgress(FileStatus status);
// The upload row's state word.
QString uploadStateWord(const UploadItem &item);

class FileRow : public QWidget
{
    Q_OBJECT
public:
    explicit FileRow(const FileModel &file, QWidget *parent = nullptr);
};

class DocumentsPanel : public RebuiltPanel
{
    Q_OBJECT
public:
    DocumentsPanel(DocumentsModel *model, std::function<void()> onAddDocuments, QWidget *parent = nullptr);
    ~DocumentsPanel() override;

protected:
    void buildContent(QWidget *content, QVBoxLayout *layout) override;
    void startLoad() override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *uploadRow(const UploadItem &item, QWidget *parent);
    static QCoro::Task<void> load(QPointer<DocumentsModel> model);

    QPointer<DocumentsModel> m_model;
    std::function<void()> m_onAddDocuments;
    TaskHandle m_loadTask;
};

} // namespace mvk
