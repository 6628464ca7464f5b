#pragma once
// The menu commands of the application's windows: each item reads the root model's state
// for its title and enablement and calls one of its operations. The commands own their
// keys; tooltips and the palette ask `shortcut` for them (see ShortcutHint.h). Linux has
// no menu bar shared by every window, so each window carries the menus from this one
// table: the main window all of them, the other windows File, Edit and Help. Every Edit
// menu starts with the desktop's Undo, Redo, Cut, Copy, Paste and Select All.
#include "MarviskMac/Shell/PanelView.h"

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace mvk {

class MacAppModel;
class MacUpdater;

enum class MenuCommand {
    checkForUpdates,
    localUnderwriting,
    newConversation,
    addDocuments,
    toggleSidebar,
    togglePanel,
    back,
    forward,
    search,
    showPanel, // one item per panel of `goMenuPanels`
    refresh,
    // The desktop's standard text commands, acting on the window's focused text field.
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    settings,
    about,
    closeWindow,
    quit,
};

// Which menus a window carries.
enum class MenuSet {
    workspace, // File, Edit, View, Go, Help: the main window
    window,    // File (Close Window, Quit), Edit, Help: every other window
};

// The state every item's title and enablement is computed from.
struct CommandInputs {
    bool hasSelectedDeal = false; // a deal is selected and listed
    bool isSidebarVisible = true;
    bool isPanelShown = false;    // the panel model's `current` is set
    bool canGoBack = false;       // a back target exists and the root model accepts it
    bool canGoForward = false;
    bool isSignedIn = false;
    bool canCheckForUpdates = false;

    bool operator==(const CommandInputs &) const = default;
};

struct CommandState {
    QString title;
    bool enabled = true;

    bool operator==(const CommandState &) const = default;
};

class MarviskCommands : public QObject
{
    Q_OBJECT
public:
    // Opens a scene window by its identifier ("pe-qoe-demo", "settings").
    using OpenWindow = std::function<void(const QString &)>;

    // The Go menu's panels, in menu order (neither the overview nor the source panel).
    static const QList<PanelView> &goMenuPanels();
    // The key of a command; none for commands without one.
    static QKeySequence shortcut(MenuCommand command);
    // Title and enablement of an item (the title of `showPanel` is the panel's title).
    static CommandState state(MenuCommand command, const CommandInputs &inputs);

    // Builds the menus of `set` into `window`'s menu bar. `updater` may be null; without an
    // enabled updater there is no "Check for Updates…" item at all.
    MarviskCommands(MacAppModel *app, MacUpdater *updater, OpenWindow openWindow, QMainWindow *window,
                    MenuSet set = MenuSet::workspace);

    CommandInputs inputs() const;
    QAction *action(MenuCommand command) const { return m_actions.value(command); }
    QAction *panelAction(PanelView panel) const { return m_panelActions.value(panel); }
    // Recomputes every title and enablement (runs on every observed change).
    void refresh();

private:
    QAction *addCommand(QMenu *menu, MenuCommand command, std::function<void()> run);
    void addWindowItems(QMenu *file);
    void addTextItems(QMenu *edit);
    // The text commands follow the window's focused text field, which the model knows nothing of.
    void refreshTextItems();
    // The window's focused line or text edit, if any.
    QWidget *textTarget() const;

    QPointer<MacAppModel> m_app;
    QPointer<MacUpdater> m_updater;
    OpenWindow m_openWindow;
    // A plain widget pointer: the focus hook still runs while the window is torn down, after its
    // QMainWindow part is gone, and a QPointer<QMainWindow> would cast to what it no longer is.
    QPointer<QWidget> m_window;
    QHash<MenuCommand, QAction *> m_actions;
    QHash<PanelView, QAction *> m_panelActions;
    QPointer<QWidget> m_menuBarFocusedFrom; // the text field focused before the menu bar took the keys
};

} // namespace mvk
