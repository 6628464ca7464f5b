#pragma once
// The date reader of the published analysis: a member's text read by the API's date rule.
#include <QDateTime>
#include <QString>

#include <optional>

namespace mvk {

// Absent, blank (after trimming white space and line breaks) or unreadable text gives no
// date. Otherwise the trimmed text is wrapped in double quotes as it is and decoded as a
// date with the API coders (`Options::api()`).
std::optional<QDateTime> parseJSONDate(const std::optional<QString> &text);

} // namespace mvk
