#pragma once
// The underwriting windows' own look: the serif face; the themed labels they share with
// the rest of the application come from Widgets/ThemedLabel.h.
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QFont>

namespace mvk {

// The Newsreader face at a fixed design size (screen pixels, like the theme's font roles).
QFont serifFont(qreal designSize);

} // namespace mvk
