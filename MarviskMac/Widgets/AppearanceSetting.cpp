/*
 * Converts the appearance choice to its stored text and picker label, and reads the stored text
 * back. Reading searches allAppearanceSettings through rawValue, so the two directions share one
 * spelling, but a new choice must be added to that array to be readable.
 */
#include "MarviskMac/Widgets/AppearanceSetting.h"

namespace mvk {

QString rawValue(AppearanceSetting setting)
{
    switch (setting) {
    case AppearanceSetting::system:
        return QStringLiteral("system");
    case AppearanceSetting::light:
        return QStringLiteral("light");
    case AppearanceSetting::dark:
        return QStringLiteral("dark");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("system");
}

std::optional<AppearanceSetting> appearanceFromRawValue(const QString &raw)
{
    for (AppearanceSetting setting : allAppearanceSettings) {
        if (rawValue(setting) == raw)
            return setting;
    }
    return std::nullopt;
}

QString appearanceLabel(AppearanceSetting setting)
{
    switch (setting) {
    case AppearanceSetting::system:
        return QStringLiteral("Match system");
    case AppearanceSetting::light:
        return QStringLiteral("Light");
    case AppearanceSetting::dark:
        return QStringLiteral("Dark");
    }
    return {};
}

AppearanceSetting appearanceOrDefault(const std::optional<QString> &stored)
{
    if (!stored)
        return AppearanceSetting::system;
    // "Dark" with a capital is no raw value, so it reads back as system.
    return appearanceFromRawValue(*stored).value_or(AppearanceSetting::system);
}

} // namespace mvk
