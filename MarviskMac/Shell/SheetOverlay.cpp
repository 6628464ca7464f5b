/*
 * Covers the host widget with a translucent scrim and places one sheet on it. Presenting disables
 * the content, shows the overlay at the host's size and moves focus to the sheet; dismissing
 * reverses the first two. An event filter on the host keeps both geometries current as it resizes.
 */
#include "MarviskMac/Shell/SheetOverlay.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace mvk {

SheetOverlay::SheetOverlay(QWidget *host, QWidget *content, QWidget *sheet)
    : QWidget(host)
    , m_content(content)
    , m_sheet(sheet)
{
    setObjectName(QStringLiteral("sheet-overlay"));
    adopt(m_sheet);
    host->installEventFilter(this);
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
    hide();
}

void SheetOverlay::adopt(QWidget *sheet)
{
    // Reparenting hands ownership to the overlay and also hides the widget, which is why setSheet
    // calls show() afterwards.
    sheet->setParent(this);
    sheet->setAutoFillBackground(true);
}

void SheetOverlay::setSheet(QWidget *sheet)
{
    if (sheet == m_sheet)
        return;
    m_sheet->hide();
    m_sheet->deleteLater();
    m_sheet = sheet;
    adopt(m_sheet);
    m_sheet->show();
    if (m_presented) {
        layoutSheet();
        m_sheet->setFocus();
    }
}

void SheetOverlay::setPresented(bool presented)
{
    // An equal value returns early, so presentedChanged is emitted only on a real change.
    if (presented == m_presented)
        return;
    m_presented = presented;
    if (m_content)
        m_content->setEnabled(!presented);
    setVisible(presented);
    if (presented) {
        setGeometry(parentWidget()->rect());
        layoutSheet();
        raise();
        m_sheet->setFocus();
    }
    Q_EMIT presentedChanged(presented);
}

bool SheetOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutSheet();
    }
    return QWidget::eventFilter(watched, event);
}

void SheetOverlay::layoutSheet()
{
    // The sheet never exceeds the overlay. In a 600-high overlay a 400-high sheet sits 48 from the
    // top, a 580-high one 20, and a taller one is cut to 600 and sits at 0.
    const QSize size = m_sheet->sizeHint().boundedTo(this->size());
    // A sheet hangs from the top of the window's content, centred across it.
    m_sheet->setGeometry((width() - size.width()) / 2, std::min(48, std::max(0, height() - size.height())),
                         size.width(), size.height());
}

void SheetOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor scrim = MacTheme::instance().isDark() ? QColor(0, 0, 0, 120) : QColor(0, 0, 0, 60);
    painter.fillRect(rect(), scrim);
}

void SheetOverlay::keyPressEvent(QKeyEvent *event)
{
    // The sheet is not dismissed by hand: Escape is swallowed here.
    event->accept();
}

} // namespace mvk
