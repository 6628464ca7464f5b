/*
 * Places a pop-up window beside its anchor and ties its lifetime to its visibility: once hidden,
 * it announces the dismissal and closes, which deletes it. Content has to be set before popUp,
 * which sizes the frame to it.
 */
#include "MarviskMac/Widgets/PopoverFrame.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QGuiApplication>

#include <algorithm>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace mvk {

// As the anchor's child, the frame is destroyed along with it.
PopoverFrame::PopoverFrame(QWidget *anchor) : QFrame(anchor, Qt::Popup), m_anchor(anchor)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

void PopoverFrame::setContent(QWidget *content)
{
    m_content = content;
    layout()->addWidget(content);
}

void PopoverFrame::popUp()
{
    // Comes first, since the position below depends on the final width and height.
    adjustSize();
    QPoint topLeft = m_anchor->mapToGlobal(QPoint(m_anchor->width() / 2 - width() / 2, m_anchor->height() + 4));
    if (const QScreen *screen = m_anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one when the frame is
        // wider than the screen, which std::clamp does not allow.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width())));
        if (topLeft.y() + height() > area.bottom()) // no room below: above the anchor
            topLeft.setY(m_anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 4);
    }
    move(topLeft);
    show();
}

void PopoverFrame::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT dismissed();
    // Hiding alone would not trigger WA_DeleteOnClose.
    close();
}

void PopoverFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), MacTheme::instance().color(ThemeColor::background));
    painter.setPen(MacTheme::instance().color(ThemeColor::border));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace mvk
