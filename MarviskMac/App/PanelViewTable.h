#pragma once
// Which view shows each panel: one entry per `PanelView` case whose area has built its
// view. The main window installs the table into its workspace once, so an area adds its
// panel with one `add` line in standardPanelViews() and nowhere else.
#include "MarviskMac/Shell/PanelView.h"

#include <QMap>
#include <QString>

#include <functional>

class QWidget;

namespace mvk {

class MacAppModel;
class WorkspaceView;

class PanelViewTable
{
public:
    // Builds the panel's content for one deal; the workspace takes ownership.
    using Factory = std::function<QWidget *(MacAppModel &app, const QString &dealId)>;

    void add(PanelView panel, Factory factory);
    bool contains(PanelView panel) const { return m_factories.contains(panel); }
    // The panel's view, or null without an entry.
    QWidget *make(PanelView panel, MacAppModel &app, const QString &dealId) const;

    // Fills the workspace's column and reading factories: a column panel without an entry
    // shows the workspace's placeholder, a reading panel without one nothing.
    void install(WorkspaceView &workspace, MacAppModel &app) const;

private:
    QMap<PanelView, Factory> m_factories;
};

// The panels built so far. Each area adds its line here, of the form
//     table.add(PanelView::gates, [](MacAppModel &a, const QString &id) { return new GatesPanel(…); });
PanelViewTable standardPanelViews();

} // namespace mvk
