/*
 * A click writes the text to the clipboard and turns on a confirmed state, which a single-shot
 * timer ends. Both changes of state finish in one method that derives the label from the flag and
 * asks for a repaint, and painting picks the icon from the same flag.
 */
#include "MarviskMac/Answers/CopyAnswerButton.h"

#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>

namespace mvk {

CopyAnswerButton::CopyAnswerButton(QString text, QWidget *parent)
    : QAbstractButton(parent), m_text(std::move(text))
{
    setObjectName(QStringLiteral("copy-answer"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    m_reset.setSingleShot(true);
    m_reset.setInterval(1600);
    connect(&m_reset, &QTimer::timeout, this, &CopyAnswerButton::endConfirmation);
    connect(this, &QAbstractButton::clicked, this, &CopyAnswerButton::copy);
    // The icon's colour is read while painting, so a repaint is enough to follow a theme change.
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
    applyState();
}

void CopyAnswerButton::copy()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_text.trimmed());
    m_copied = true;
    ++m_copies;
    m_reset.start(); // each click restarts the confirmation's time
    applyState();
}

void CopyAnswerButton::endConfirmation()
{
    // This can also be called ahead of the timeout; stopping the timer leaves no second run
    // pending.
    m_reset.stop();
    m_copied = false;
    applyState();
}

void CopyAnswerButton::applyState()
{
    const QString label = m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy answer");
    setToolTip(plainToolTip(label));
    setAccessibleName(label);
    update();
}

void CopyAnswerButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QSize icon(13, 13);
    // Centred in whole pixels: at 24 by 22 the icon starts at (5, 4).
    const QRect r(QPoint((width() - icon.width()) / 2, (height() - icon.height()) / 2), icon);
    symbolIcon(m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
               MacTheme::instance().color(ThemeColor::textMuted), MacTheme::pointSize(11.5))
        .paint(&p, r);
}

} // namespace mvk
