#pragma once
// The scene windows' identifiers, as `openWindow` takes them.
#include <QString>

namespace mvk {

inline const QString kMainWindowId = QStringLiteral("main");
inline const QString kUnderwritingWindowId = QStringLiteral("pe-qoe-demo");
inline const QString kSettingsWindowId = QStringLiteral("settings");

} // namespace mvk
