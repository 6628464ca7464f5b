#pragma once
// A sheet shown over a window's content: the content is dimmed and disabled, the sheet
// sits centred on it, and nothing but the presenter takes it down (no Escape, no click
// outside). The window's own menus and title bar stay usable, so Quit always works.
#include <QPointer>
#include <QWidget>

namespace mvk {

class SheetOverlay : public QWidget
{
    Q_OBJECT
public:
    // Covers `host` (it follows its size); `content` is disabled while presented.
    SheetOverlay(QWidget *host, QWidget *content, QWidget *sheet);

    QWidget *sheet() const { return m_sheet; }
    // Puts `sheet` in place of the current one, which is deleted once control returns to the
    // event loop (a handler of its own may still be running).
    void setSheet(QWidget *sheet);
    bool isPresented() const { return m_presented; }
    void setPresented(bool presented);

Q_SIGNALS:
    void presentedChanged(bool presented);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void adopt(QWidget *sheet);
    void layoutSheet();

    QPointer<QWidget> m_content;
    QWidget *m_sheet;
    bool m_presented = false;
};

} // namespace mvk
