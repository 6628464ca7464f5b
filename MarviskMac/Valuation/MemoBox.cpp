/*
 * Draws a rounded, theme-coloured background behind a vertical layout and offers two factories
 * that fill that layout with labels. The colour is looked up at each paint, so a theme change
 * needs only a repaint. The factories set object names by which the boxes and their labels can be
 * found.
 */
#include "MarviskMac/Valuation/MemoBox.h"

#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace mvk {

MemoBox::MemoBox(qreal radius, const QMargins &inset, QWidget *parent) : QWidget(parent), m_radius(radius)
{
    m_content = new QVBoxLayout(this);
    m_content->setContentsMargins(inset);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // QWidget::update is overloaded; the empty qOverload picks the version without arguments,
    // which repaints the whole box.
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

MemoBox *MemoBox::statusNotice(const QString &title, const std::optional<QString> &detail, QWidget *parent)
{
    auto *box = new MemoBox(10, QMargins(12, 12, 12, 12), parent);
    box->setObjectName(QStringLiteral("memo-status"));
    box->m_content->setSpacing(4);
    QLabel *heading = wrappedLabel(title, ThemeFont::bodyMedium, ThemeColor::text, box);
    heading->setObjectName(QStringLiteral("memo-status-title"));
    box->m_content->addWidget(heading);
    QString accessible = title;
    // The detail also joins the accessible name, so title "A" with detail "B" is announced as "A
    // B".
    if (detail) {
        QLabel *text = wrappedLabel(*detail, ThemeFont::caption, ThemeColor::textSecondary, box);
        text->setObjectName(QStringLiteral("memo-status-detail"));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->m_content->addWidget(text);
        accessible += QStringLiteral(" ") + *detail;
    }
    box->setAccessibleName(accessible);
    return box;
}

MemoBox *MemoBox::placeholder(const QString &text, QWidget *parent)
{
    auto *box = new MemoBox(7, QMargins(10, 6, 10, 6), parent);
    box->setObjectName(QStringLiteral("memo-placeholder"));
    QLabel *label = wrappedLabel(text, ThemeFont::caption, ThemeColor::textMuted, box);
    label->setObjectName(QStringLiteral("memo-placeholder-text"));
    box->m_content->addWidget(label);
    return box;
}

void MemoBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this the painter's default pen would outline the box.
    painter.setPen(Qt::NoPen);
    painter.setBrush(MacTheme::instance().color(ThemeColor::surfaceLight));
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace mvk
