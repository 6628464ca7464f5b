#pragma once
// The stored appearance choice: follow the desktop, always light or always dark.
#include <QString>

#include <array>
#include <optional>

namespace mvk {

enum class AppearanceSetting { system, light, dark };

inline constexpr std::array<AppearanceSetting, 3> allAppearanceSettings{
    AppearanceSetting::system, AppearanceSetting::light, AppearanceSetting::dark};

// The user-defaults key holding the raw value.
inline constexpr const char *appearanceDefaultsKey = "ai.marvisk.mac.appearance";

QString rawValue(AppearanceSetting setting);
// Exactly the three raw values, case-sensitive; anything else gives none.
std::optional<AppearanceSetting> appearanceFromRawValue(const QString &raw);
// The picker's label: "Match system", "Light", "Dark".
QString appearanceLabel(AppearanceSetting setting);
// A stored text read back: an unknown or missing value is `system`.
AppearanceSetting appearanceOrDefault(const std::optional<QString> &stored);

} // namespace mvk
