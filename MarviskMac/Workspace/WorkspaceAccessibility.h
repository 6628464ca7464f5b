#pragma once
// What the workspace's own widgets tell assistive technology beyond what Qt's stock
// interfaces derive: the sidebar's deal list as one element per row (its fold toggle,
// approvals dot and "Working" spinner as parts), the reading pane's resize edge as an
// adjustable value with increase and decrease actions, and the palette as a modal element.
// Qt 6.4's bridge carries no accessibility identifier: identifiers stay the object names
// of the elements' objects.
namespace mvk {

// Installs the workspace's accessibility factory, once per process; every view that needs
// it calls this when it is made.
void installWorkspaceAccessibility();

} // namespace mvk
