#pragma once
// The drop zone for a data-room folder or case package, full or compact. It highlights
// while a drag with locations hovers and asks its owner whether to take a drop.
#include <QWidget>

#include <functional>

class QLabel;
class QMimeData;
class QProgressBar;

namespace mvk {

class DropZonePane : public QWidget
{
    Q_OBJECT
public:
    // `takeDrop` answers whether the drop was handled.
    using DropHandler = std::function<bool(const QMimeData *)>;

    DropZonePane(bool compact, DropHandler takeDrop, QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    bool isDropTargeted() const { return m_dropTargeted; }
    void setBusy(bool busy);
    bool isBusy() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setDropTargeted(bool targeted);

    bool m_compact;
    DropHandler m_takeDrop;
    bool m_dropTargeted = false;
    QProgressBar *m_progress;
};

} // namespace mvk
