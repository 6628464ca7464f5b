/*
 * Sets a warning sign beside a selectable text that takes the remaining width; callers change and
 * read that text through this widget.
 */
#include "MarviskMac/LocalUnderwriting/PEWarningLine.h"

#include "MarviskMac/LocalUnderwriting/PEUnderwritingStyle.h"

#include <QHBoxLayout>
#include <QStyle>

namespace mvk {

PEWarningLine::PEWarningLine(std::optional<ThemeColor> shade, QWidget *parent)
    : QWidget(parent), m_text(selectableLabel(QString(), MacTheme::font(ThemeFont::body)))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *symbol = plainLabel(QStringLiteral("⚠"), MacTheme::font(ThemeFont::body));
    symbol->setAccessibleName(QStringLiteral("Warning"));
    // Top alignment keeps the sign level with the first line when the text is taller.
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    // Without a shade this constructor sets no colour.
    if (shade)
        setThemeTextColor(this, *shade);
}

void PEWarningLine::setText(const QString &text)
{
    m_text->setText(text);
}

QString PEWarningLine::text() const
{
    return m_text->text();
}

} // namespace mvk
