/*
 * Lays out a warning symbol and a message label in one row; later text changes reach only the
 * label, so the symbol keeps its height from construction.
 */
#include "MarviskMac/LocalUnderwriting/Views/WarningLine.h"

#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"

#include <QHBoxLayout>

#include <algorithm>

namespace mvk {

WarningLine::WarningLine(std::optional<ThemeColor> shade, QWidget *parent)
    : QWidget(parent), m_text(selectableLabel(QString(), MacTheme::font(ThemeFont::body)))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QLabel *symbol =
        symbolLabel(QStringLiteral("exclamationmark.triangle"), shade.value_or(ThemeColor::text), 13, this);
    symbol->setObjectName(QStringLiteral("warning-symbol"));
    symbol->setAccessibleName(QStringLiteral("Warning"));
    // On the message's first line.
    symbol->setFixedHeight(std::max(qRound(symbol->pixmap().deviceIndependentSize().height()),
                                    m_text->fontMetrics().height()));
    // Stretch 0 against 1 gives the message all the spare width.
    row->addWidget(symbol, 0, Qt::AlignTop);
    // The label was created without a parent; adding it to this widget's layout makes the widget
    // its owner.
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
