#pragma once
// The frame of the reading column: a resize edge on the leading side, a 46-point header
// with the panel's title and a close button, and the panel in a vertical scroll area. It
// holds no width of its own: the workspace window hands in the width to draw and decides
// what to keep of the widths the edge proposes.
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QMoveEvent;
class QScrollArea;

namespace mvk {

class Hairline;
class QuietRowButton;

// The leading edge's invisible hit strip: drag (3-point minimum distance) proposes widths
// measured from the width at the start of the drag, a double-click asks for the default
// width, and the arrow keys step by 40 points. It shows the left-right resize cursor.
class ReadingResizeStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHitWidth = 9;

    explicit ReadingResizeStrip(QWidget *parent = nullptr);

    void setPaneWidth(double width);
    double paneWidth() const { return m_width; }
    // The widest the owner keeps (0 while unknown): the top of the edge's accessible range.
    void setMaximumPaneWidth(double width) { m_maxWidth = width; }
    double maximumPaneWidth() const { return m_maxWidth; }
    void setTitle(const QString &title);
    std::optional<double> dragStartWidth() const { return m_dragStartWidth; }
    bool isOverEdge() const { return m_isOverEdge; }
    // "612 points wide": the width truncated towards zero.
    QString accessibleValue() const;
    // The adjustable action: +1 increments, −1 decrements, anything else does nothing.
    void adjust(int direction);

Q_SIGNALS:
    void resizeRequested(double proposedWidth);
    void resetRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_width = 0;
    double m_maxWidth = 0;
    std::optional<double> m_pressX;
    bool m_dragging = false;
    std::optional<double> m_dragStartWidth;
    bool m_isOverEdge = false;
};

class ReadingPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 46;
    static constexpr int kContentMaxWidth = 680;

    ReadingPane(const QString &title, QWidget *content, QWidget *parent = nullptr);
    ~ReadingPane() override;

    QString title() const;
    void setTitle(const QString &title);
    // The column width; the pane is one point wider for its edge.
    double width() const { return m_width; }
    void setWidth(double width);
    // The widest the owner keeps, for the edge's accessible range.
    void setMaximumWidthHint(double width);
    void setVisible(bool visible) override;
    QWidget *content() const { return m_content; }
    ReadingResizeStrip *resizeStrip() const { return m_strip; }
    QuietRowButton *closeButton() const { return m_close; }
    QScrollArea *scrollArea() const { return m_scroll; }

Q_SIGNALS:
    void resizeRequested(double proposedWidth);
    void resetWidthRequested();
    void closeRequested();

protected:
    bool event(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void adoptStripParent();
    void placeStrip();

    double m_width = 420;
    Hairline *m_edge;
    QWidget *m_column;
    QLabel *m_title;
    QuietRowButton *m_close;
    QScrollArea *m_scroll;
    QPointer<QWidget> m_content;
    // A child of the pane's parent, so the strip can lie over the edge on both sides; a
    // child of the pane while it has no parent.
    QPointer<ReadingResizeStrip> m_strip;
};

} // namespace mvk
