/*
 * Shows a value that may be too long for its place while keeping it whole. The label's text is
 * only a view of m_value: the constructor puts in the full value, and each resize cuts m_value
 * afresh for the new width, so text lost in a narrow field comes back in a wider one. The two free
 * functions append a record's opening and closing widgets to the layout they are given.
 */
#include "MarviskMac/Widgets/RecordField.h"

#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/LineLimitedLabel.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QVBoxLayout>

namespace mvk {

QString RecordField::middleShortened(const QString &text, const QFont &font, int width, int maxLines)
{
    return shortenedToLines(text, font, width, maxLines, Qt::ElideMiddle);
}

RecordField::RecordField(const QString &label, const QString &value, int maxLines, QWidget *parent)
    : QWidget(parent), m_value(value), m_maxLines(maxLines)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_label = themedLabel(label, ThemeFont::footnote, ThemeColor::textMuted, this);
    m_valueLabel = selectableLabel(value, MacTheme::font(ThemeFont::caption), this);
    m_valueLabel->setWordWrap(true);
    setThemeTextColor(m_valueLabel, ThemeColor::textSecondary);
    // The accessible name keeps the full value, since the visible text may later lose its middle.
    m_valueLabel->setAccessibleName(value);
    layout->addWidget(m_label);
    layout->addWidget(m_valueLabel);
}

QString RecordField::label() const
{
    return m_label->text();
}

QString RecordField::shownValue() const
{
    return m_valueLabel->text();
}

void RecordField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout has no margins, so the field's width is also the room the value label gets.
    const QString shown = middleShortened(m_value, m_valueLabel->font(), width(), m_maxLines);
    // A new text can change the label's height and bring another resize; at the same width the cut
    // comes out equal and the exchange ends here.
    if (shown != m_valueLabel->text())
        m_valueLabel->setText(shown);
}

void addRecordHeading(QVBoxLayout *layout, QWidget *parent, const QString &title, const QString &full)
{
    QLabel *heading = wrappedLabel(title, ThemeFont::bodyMedium, ThemeColor::text, parent);
    heading->setObjectName(QStringLiteral("record-title"));
    layout->addWidget(heading);
    QLabel *figure = selectableLabel(full, MacTheme::font(ThemeFont::figure), parent);
    figure->setObjectName(QStringLiteral("record-figure"));
    setThemeTextColor(figure, ThemeColor::text);
    layout->addWidget(figure);
    layout->addWidget(new Hairline(false, parent));
}

void addRecordNote(QVBoxLayout *layout, QWidget *parent, const QString &text)
{
    QLabel *note = wrappedLabel(text, ThemeFont::caption, ThemeColor::textMuted, parent);
    note->setObjectName(QStringLiteral("record-note"));
    note->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(note);
}

} // namespace mvk
