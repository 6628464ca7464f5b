#pragma once
// The app group shared with companion extensions: a folder under the user's data location
// named by the group identifier, holding the group's shared defaults as an INI file.
#include <QSettings>
#include <QString>

#include <memory>

namespace mvk::MarviskAppGroup {

inline constexpr char identifier[] = "group.ai.marvisk.Marvisk";

// The container folder (0700), created on first use; empty when it cannot be made.
QString containerPath();

// The group's shared defaults; none when the container cannot be opened.
std::shared_ptr<QSettings> sharedDefaults();

} // namespace mvk::MarviskAppGroup
