#pragma once
// A figure's record shown as a pop-up frame under the figure: it closes on a click
// outside or Escape, and tells when it has been dismissed. The frame owns its content and
// deletes itself once closed.
#include <QFrame>

namespace mvk {

class PopoverFrame : public QFrame
{
    Q_OBJECT
public:
    // `anchor` is the widget the frame hangs from. Build the content as the frame's child
    // (styled widgets keep their style that way) and hand it to setContent.
    explicit PopoverFrame(QWidget *anchor);
    void setContent(QWidget *content);

    QWidget *content() const { return m_content; }
    // Shows the frame centred under the anchor, kept on the anchor's screen.
    void popUp();

Q_SIGNALS:
    void dismissed();

protected:
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content = nullptr;
    QWidget *m_anchor;
};

} // namespace mvk
