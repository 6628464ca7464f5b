/*
 * Stacks a checkable tool button over a content widget that shows only while the button is
 * checked. The button holds the state: its check is the expanded flag, its accessible name the
 * title. Clicks and callers both end in setExpanded.
 */
#include "MarviskMac/Widgets/DisclosureGroup.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace mvk {

DisclosureGroup::DisclosureGroup(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent), m_toggle(new QToolButton(this)), m_content(content)
{
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setArrowType(Qt::RightArrow);
    m_toggle->setFont(MacTheme::font(ThemeFont::body));
    setTitle(title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    column->addWidget(m_content);
    m_content->setVisible(false);
    connect(m_toggle, &QToolButton::toggled, this, &DisclosureGroup::setExpanded);
}

void DisclosureGroup::setTitle(const QString &title)
{
    // Button text takes a single & for a mnemonic, so title() reads the unescaped accessible name
    // instead.
    m_toggle->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_toggle->setAccessibleName(title);
}

QString DisclosureGroup::title() const
{
    return m_toggle->accessibleName();
}

bool DisclosureGroup::isExpanded() const
{
    return m_toggle->isChecked();
}

void DisclosureGroup::setExpanded(bool expanded)
{
    // A change here emits toggled, which calls setExpanded once more; that inner call finds the
    // check already set, so nothing is emitted and it ends.
    m_toggle->setChecked(expanded);
    m_toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_content->setVisible(expanded);
}

} // namespace mvk
