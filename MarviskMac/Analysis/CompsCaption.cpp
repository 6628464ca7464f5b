/*
 * Stacks one or two muted footnote labels, the storage time above the sources. Both texts are
 * built once, in the constructor, so new data needs a new widget.
 */
#include "MarviskMac/Analysis/CompsCaption.h"

#include "MarviskMac/Analysis/CompsText.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QVBoxLayout>

namespace mvk {

CompsCaption::CompsCaption(const std::optional<QDateTime> &storedAt, const QList<std::optional<QString>> &sources,
                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("comps-caption"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(2);
    layout->addWidget(wrappedLabel(publishedCaption(storedAt), ThemeFont::footnote, ThemeColor::textMuted, this));
    // Without a sources line no second label is added, so no empty row remains.
    if (const std::optional<QString> line = sourcesLine(sources))
        layout->addWidget(wrappedLabel(*line, ThemeFont::footnote, ThemeColor::textMuted, this));
}

} // namespace mvk
