#pragma once
// Empties a layout whose content is rebuilt from a model: the old widgets leave the widget
// tree at once (so lookups see only the new ones) and are deleted later, since a button
// among them may be inside its own click.
class QLayout;

namespace mvk {

void clearLayout(QLayout *layout);

} // namespace mvk
