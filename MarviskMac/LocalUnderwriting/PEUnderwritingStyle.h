#pragma once
// Small shared pieces of the underwriting windows' look: the serif face and captions; the
// themed labels and shades come from Widgets/ThemeStyle.h.
#include "MarviskMac/Widgets/ThemeStyle.h"

#include <QFont>
#include <QLabel>

namespace mvk {

// The Newsreader face at a fixed size in points.
QFont serifFont(qreal points);

// A caption: system font 12 in the secondary text shade.
QLabel *captionLabel(const QString &text, QWidget *parent = nullptr);

} // namespace mvk
