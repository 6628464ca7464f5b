/*
 * Shows a notice as a selectable label over a painted panel. The label is the only store of the
 * text, which text() reads back, while paintEvent draws just the background behind it.
 */
#include "MarviskMac/Published/ValuationNotice.h"

#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QVBoxLayout>

namespace mvk {

ValuationNotice::ValuationNotice(const QString &text, const QString &identifier, QWidget *parent) : QWidget(parent)
{
    setObjectName(identifier);
    setAccessibleName(text);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_label = selectableLabel(text, MacTheme::font(ThemeFont::body), this);
    setThemeTextColor(m_label, ThemeColor::text);
    layout->addWidget(m_label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // The panel is painted by hand, so a theme change shows only after a repaint is requested.
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

QString ValuationNotice::text() const
{
    return m_label->text();
}

void ValuationNotice::paintEvent(QPaintEvent *)
{
    paintRoundedPanel(this, ThemeColor::surfaceLight);
}

} // namespace mvk
