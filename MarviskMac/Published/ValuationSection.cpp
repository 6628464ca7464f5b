/*
 * Stacks a heading, a hairline and an initially empty content column in one outer layout. Widgets
 * added later go to the inner column, so they stay below the heading whatever their number.
 */
#include "MarviskMac/Published/ValuationSection.h"

#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QVBoxLayout>

namespace mvk {

ValuationSection::ValuationSection(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(0);
    QLabel *heading = wrappedLabel(title, ThemeFont::bodyMedium, ThemeColor::text, this);
    // title() finds the heading by this name and uses the result unchecked, so both must change
    // together.
    heading->setObjectName(QStringLiteral("section-title"));
    heading->setAccessibleName(title);
    heading->setAccessibleDescription(QStringLiteral("heading"));
    heading->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(heading);
    layout->addWidget(new Hairline(false, this));
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    layout->addLayout(m_content);
}

QString ValuationSection::title() const
{
    return findChild<QLabel *>(QStringLiteral("section-title"))->text();
}

void ValuationSection::addContent(QWidget *widget)
{
    // The layout reparents the widget to this section, which then owns it.
    m_content->addWidget(widget);
}

} // namespace mvk
