#include "MarviskMac/LocalUnderwriting/Views/WarningLine.h"

#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"

#include <QHBoxLayout>
#include <QStyle>

namespace mvk {

WarningLine::WarningLine(std::optional<ThemeColor> shade, QWidget *parent)
    : QWidget(parent), m_text(selectableLabel(QString(), MacTheme::font(ThemeFont::body)))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *symbol = plainLabel(QStringLiteral("⚠"), MacTheme::font(ThemeFont::body));
    symbol->setAccessibleName(QStringLiteral("Warning"));
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    if (shade)
        setThemeTextColor(this, *shade);
}

void WarningLine::setText(const QString &text)
{
    m_text->setText(text);
}

QString WarningLine::text() const
{
    return m_text->text();
}

} // namespace mvk
