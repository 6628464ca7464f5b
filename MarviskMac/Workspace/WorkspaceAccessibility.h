#pragma once
// What the workspace's own widgets tell assistive technology beyond what Qt's stock
// interfaces derive: the reading pane's resize edge as an adjustable value with its
// increase and decrease actions, and the palette as a modal element.
namespace mvk {

// Installs the workspace's accessibility factory, once per process; every view that needs
// it calls this when it is made.
void installWorkspaceAccessibility();

} // namespace mvk
