#pragma once
// The application's rule that turns a snake_case or kebab-case word from the server into a
// sentence-case label: "team_work_product" → "Team work product", "needs-review" →
// "Needs review". Only "_" and "-" separate words; a text without words comes back as given.
#include <QString>

namespace mvk {

QString humanizedLabel(const QString &text);

} // namespace mvk
