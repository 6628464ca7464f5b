#pragma once
// The one rule for optional text from the server: trimmed of white space and line breaks,
// and none when it is missing or nothing is left.
#include <QString>

#include <optional>

namespace mvk {

std::optional<QString> trimmedText(const std::optional<QString> &text);

} // namespace mvk
