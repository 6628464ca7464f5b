/*
 * Builds a heading and one wrapped label per line inside a container, then adds the container to
 * the caller's layout as a single item, so the returned pointer stands for the whole list.
 */
#include "MarviskMac/Valuation/ValuationTextList.h"

#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mvk {

QWidget *addValuationTextList(QVBoxLayout *layout, QWidget *parent, const QString &title,
                              const QList<QString> &lines)
{
    if (lines.isEmpty())
        return nullptr;
    auto *list = new QWidget(parent);
    list->setObjectName(QStringLiteral("valuation-text-list"));
    auto *column = new QVBoxLayout(list);
    // The gap below belongs to the list itself, so an absent list leaves no empty space behind.
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(6);
    QLabel *heading = wrappedLabel(title, ThemeFont::bodyMedium, ThemeColor::text, list);
    heading->setObjectName(QStringLiteral("section-title"));
    heading->setAccessibleDescription(QStringLiteral("heading"));
    column->addWidget(heading);
    for (const QString &line : lines) {
        QLabel *text = wrappedLabel(line, ThemeFont::caption, ThemeColor::textSecondary, list);
        text->setObjectName(QStringLiteral("valuation-text-line"));
        // Lets the user select a line with the mouse and copy it.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(text);
    }
    layout->addWidget(list);
    return list;
}

} // namespace mvk
