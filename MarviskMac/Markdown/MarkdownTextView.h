#pragma once
// A read-only, selectable view of a rendered Markdown document: transparent, no frame or
// scroll bars, as tall as its text at the width it is given (height for width). A click on
// a link, or Return or Space on a link reached with Tab, reports the link's address as
// written; nothing is ever loaded or followed here.
//
// Asking a height never changes what is shown: the height at the view's own width comes
// from its document, any other from a fresh document holding the same content, laid out
// apart, and each is kept per width until the content or the font changes. The owner that
// writes the content writes that document too (`setMeasuringContent`): Qt 6.4's
// QTextDocument::clone crashes on a document that is one empty list item, as a streamed
// answer is after its first piece ("1.", "-"). Layouts are told of a new height only when
// the height at the view's own width differs from what they were last given.
#include <QHash>
#include <QSize>
#include <QTextEdit>

#include <functional>

namespace mvk {

class MarkdownTextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit MarkdownTextView(QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Writes the shown content into `fresh` (set up with the view's font and options): the
    // document the heights at other widths are measured on. Without one, the text is copied
    // as a fragment (the formats of an empty document's block without its list or table).
    using MeasuringContent = std::function<void(QTextDocument *fresh)>;
    void setMeasuringContent(MeasuringContent write);

    // Reports a link as if it were clicked (tests, keyboard activation).
    void activateLink(const QString &address) { Q_EMIT linkActivated(address); }

Q_SIGNALS:
    void linkActivated(const QString &address);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    QVariant loadResource(int type, const QUrl &name) override;

private:
    // The address of the link Tab gave the focus to (the cursor selects exactly it), or empty.
    QString focusedAnchor() const;
    // Selects the next (or previous) link after (before) the cursor; false when none is left.
    bool selectLink(bool next);

    // The height of the content laid out `width` wide, measured on the copy.
    int measureApart(int width) const;
    // The copy: a fresh document with the view's settings, the content written into it.
    QTextDocument *makeCopy();
    // Drops the kept heights and the copy (the content or the font changed).
    void forgetHeights();
    // The document was laid out again at the view's own width.
    void ownLayoutChanged();

    QString m_pressedAnchor;
    QPoint m_pressedAt;
    bool m_dragged = false;
    mutable QHash<int, int> m_heights;      // width -> height of the current content
    mutable QTextDocument *m_copy = nullptr; // the content, for other widths (kept for one pass)
    MeasuringContent m_measuringContent;
    QSize m_own{-1, -1};                    // the width the document was last laid out at, and its height
};

} // namespace mvk
