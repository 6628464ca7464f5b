/*
 * Builds a window's menus and keeps their titles and enablement in step with the application. The
 * constructor makes the items through addCommand, which files them in m_actions, then connects the
 * model's change signals to refresh(). That method takes one snapshot with inputs() and passes it
 * to state(), which decides from its arguments alone. The text commands take a second path:
 * refreshTextItems() looks at the focused field, and refresh() leaves their enablement to it.
 * Panel items share one command, so they live in m_panelActions and have their own handler.
 */
#include "MarviskMac/Shell/MarviskCommands.h"

#include "MarviskMac/Shell/AboutBox.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/MacUpdater.h"
#include "MarviskMac/Shell/NavigationHistory.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "MarviskMac/Widgets/WindowIds.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <iterator>

namespace mvk {

const QList<PanelView> &MarviskCommands::goMenuPanels()
{
    // Built at the first call and shared afterwards, so the returned reference stays valid. The
    // order here is the order in the menu.
    static const QList<PanelView> panels{
        PanelView::documents, PanelView::deliverables, PanelView::memo,      PanelView::statements,
        PanelView::dcf,       PanelView::lbo,          PanelView::comps,     PanelView::scenarios,
        PanelView::risks,     PanelView::gates,        PanelView::approvals, PanelView::deal,
    };
    return panels;
}

QKeySequence MarviskCommands::shortcut(MenuCommand command)
{
    switch (command) {
    case MenuCommand::newConversation:
        return QKeySequence(Qt::CTRL | Qt::Key_N);
    case MenuCommand::addDocuments:
        return QKeySequence(Qt::CTRL | Qt::Key_O);
    case MenuCommand::toggleSidebar:
        // Ctrl+S alone is everyone's Save; the Alt chord is free on the common desktops.
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S);
    case MenuCommand::togglePanel:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I);
    case MenuCommand::back:
        return QKeySequence(Qt::CTRL | Qt::Key_BracketLeft);
    case MenuCommand::forward:
        return QKeySequence(Qt::CTRL | Qt::Key_BracketRight);
    case MenuCommand::search:
        return QKeySequence(Qt::CTRL | Qt::Key_K);
    case MenuCommand::refresh:
        return QKeySequence(Qt::CTRL | Qt::Key_R);
    case MenuCommand::settings:
        return QKeySequence(Qt::CTRL | Qt::Key_Comma);
    case MenuCommand::closeWindow:
        return QKeySequence(Qt::CTRL | Qt::Key_W);
    case MenuCommand::quit:
        return QKeySequence(Qt::CTRL | Qt::Key_Q);
    case MenuCommand::undo:
        // The text commands take the platform's own binding instead of a fixed chord.
        return QKeySequence(QKeySequence::Undo);
    case MenuCommand::redo:
        return QKeySequence(QKeySequence::Redo);
    case MenuCommand::cut:
        return QKeySequence(QKeySequence::Cut);
    case MenuCommand::copy:
        return QKeySequence(QKeySequence::Copy);
    case MenuCommand::paste:
        return QKeySequence(QKeySequence::Paste);
    case MenuCommand::selectAll:
        return QKeySequence(QKeySequence::SelectAll);
    // Named one by one instead of under a default, so a compiler that checks switches can point
    // out a command added to the enum but not here.
    case MenuCommand::checkForUpdates:
    case MenuCommand::localUnderwriting:
    case MenuCommand::showPanel:
    case MenuCommand::about:
        break;
    }
    // An empty sequence leaves the item without a key.
    return {};
}

CommandState MarviskCommands::state(MenuCommand command, const CommandInputs &in)
{
    // Reads nothing but its arguments, so equal inputs give equal titles and enablement.
    switch (command) {
    case MenuCommand::checkForUpdates:
        return {QStringLiteral("Check for Updates…"), in.canCheckForUpdates};
    case MenuCommand::localUnderwriting:
        return {QStringLiteral("Local Underwriting…"), true};
    case MenuCommand::newConversation:
        return {QStringLiteral("New Conversation"), in.hasSelectedDeal};
    case MenuCommand::addDocuments:
        return {QStringLiteral("Add Documents…"), in.hasSelectedDeal};
    case MenuCommand::toggleSidebar:
        // The title names what the click will do: a visible sidebar reads "Hide Sidebar".
        return {in.isSidebarVisible ? QStringLiteral("Hide Sidebar") : QStringLiteral("Show Sidebar"), true};
    case MenuCommand::togglePanel:
        return {in.isPanelShown ? QStringLiteral("Hide Panel") : QStringLiteral("Show Panel"), in.hasSelectedDeal};
    case MenuCommand::back:
        return {QStringLiteral("Back"), in.canGoBack};
    case MenuCommand::forward:
        return {QStringLiteral("Forward"), in.canGoForward};
    case MenuCommand::search:
        return {QStringLiteral("Search…"), in.isSignedIn};
    case MenuCommand::showPanel:
        // The title stays empty because the panel items get theirs from panelTitle; refresh() uses
        // only the enablement.
        return {QString(), in.hasSelectedDeal};
    case MenuCommand::refresh:
        return {QStringLiteral("Refresh"), in.isSignedIn};
    case MenuCommand::undo:
        // The true given for the six text commands never reaches their items: refresh() skips it
        // and refreshTextItems() decides.
        return {QStringLiteral("Undo"), true};
    case MenuCommand::redo:
        return {QStringLiteral("Redo"), true};
    case MenuCommand::cut:
        return {QStringLiteral("Cut"), true};
    case MenuCommand::copy:
        return {QStringLiteral("Copy"), true};
    case MenuCommand::paste:
        return {QStringLiteral("Paste"), true};
    case MenuCommand::selectAll:
        return {QStringLiteral("Select All"), true};
    case MenuCommand::settings:
        return {QStringLiteral("Settings…"), true};
    case MenuCommand::about:
        return {QStringLiteral("About Marvisk"), true};
    case MenuCommand::closeWindow:
        return {QStringLiteral("Close Window"), true};
    case MenuCommand::quit:
        return {QStringLiteral("Quit"), true};
    }
    return {};
}

MarviskCommands::MarviskCommands(MacAppModel *app, MacUpdater *updater, OpenWindow openWindow, QMainWindow *window,
                                 MenuSet set)
    : QObject(window)
    , m_app(app)
    , m_updater(updater)
    , m_openWindow(std::move(openWindow))
    , m_window(window)
{
    // The window is used at once and must not be null. It is also this object's parent, so the
    // commands go when it does.
    QMenuBar *bar = window->menuBar();
    // Makes a handler that holds its own copy of the identifier. Calling an empty std::function
    // would throw, hence the test when it runs.
    auto open = [this](const QString &id) {
        return [this, id] {
            if (m_openWindow)
                m_openWindow(id);
        };
    };

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    // The handlers that use m_app without a test are added only for the workspace set, so the
    // other windows can be built with a null model.
    if (set == MenuSet::workspace) {
        addCommand(file, MenuCommand::localUnderwriting, open(kUnderwritingWindowId));
        addCommand(file, MenuCommand::newConversation, [this] { m_app->newConversation(); });
        addCommand(file, MenuCommand::addDocuments, [this] { m_app->addDocuments(); });
        file->addSeparator();
    }
    addWindowItems(file);

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    addTextItems(edit);
    edit->addSeparator();
    // The menu roles matter on macOS, where Qt moves such items into the application menu.
    addCommand(edit, MenuCommand::settings, open(kSettingsWindowId))->setMenuRole(QAction::PreferencesRole);

    if (set == MenuSet::workspace) {
        QMenu *view = bar->addMenu(QStringLiteral("&View"));
        // The current state is read when the item is triggered; the new title arrives through
        // isSidebarVisibleChanged and refresh().
        addCommand(view, MenuCommand::toggleSidebar, [this] { m_app->setSidebarVisible(!m_app->isSidebarVisible()); });
        addCommand(view, MenuCommand::togglePanel, [this] { m_app->panel()->togglePanelColumn(); });

        QMenu *go = bar->addMenu(QStringLiteral("&Go"));
        // Started and left to run: the command neither keeps nor awaits the task.
        addCommand(go, MenuCommand::back, [this] { m_app->navigateBack(); });
        addCommand(go, MenuCommand::forward, [this] { m_app->navigateForward(); });
        go->addSeparator();
        addCommand(go, MenuCommand::search, [this] { m_app->openPalette(); });
        go->addSeparator();
        // These items do not go through addCommand: m_actions holds one action per command, and a
        // dozen entries under showPanel would replace one another. So the handler tests m_app
        // itself.
        for (PanelView panel : goMenuPanels()) {
            auto *item = new QAction(panelTitle(panel), go);
            item->setObjectName(QStringLiteral("menu-panel-") + panelRawValue(panel));
            connect(item, &QAction::triggered, this, [this, panel] {
                if (m_app)
                    m_app->panel()->togglePanel(panel);
            });
            go->addAction(item);
            m_panelActions.insert(panel, item);
        }
        go->addSeparator();
        addCommand(go, MenuCommand::refresh, [this] { m_app->refreshLoadedPanels(); });
    }

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    addCommand(help, MenuCommand::about, [this] { makeAboutBox(m_window)->exec(); })->setMenuRole(QAction::AboutRole);
    // One test at construction is enough, because the feed that makes an updater enabled does not
    // change afterwards. The handler tests the pointer again since the updater may be deleted
    // before the menus.
    if (m_updater && m_updater->isEnabled()) {
        addCommand(help, MenuCommand::checkForUpdates, [this] {
            if (m_updater)
                m_updater->checkForUpdatesInteractively(m_window);
        });
        // During a check the updater reports false here, which greys the item out until the check
        // ends.
        connect(m_updater, &MacUpdater::canCheckForUpdatesChanged, this, &MarviskCommands::refresh);
    }

    // In the other windows no item's state depends on the model, so they need none of these
    // connections.
    if (m_app && set == MenuSet::workspace) {
        connect(m_app, &MacAppModel::isSidebarVisibleChanged, this, &MarviskCommands::refresh);
        connect(m_app->panel(), &PanelModel::currentChanged, this, &MarviskCommands::refresh);
        connect(m_app->deals(), &DealsModel::dealsChanged, this, &MarviskCommands::refresh);
        connect(m_app->deals(), &DealsModel::selectedDealIDChanged, this, &MarviskCommands::refresh);
        connect(m_app->navigation(), &NavigationHistory::entriesChanged, this, &MarviskCommands::refresh);
        connect(m_app->navigation(), &NavigationHistory::positionChanged, this, &MarviskCommands::refresh);
        connect(m_app->auth(), &AuthModel::stateChanged, this, &MarviskCommands::refresh);
    }
    // Must come last: until now the items have only the titles for default inputs, and nothing has
    // set their enablement.
    refresh();
}

namespace {

// Sets the menu order and also decides what isTextCommand accepts. A command added here needs a
// case in both availability functions and in runOn, or it stays disabled.
constexpr MenuCommand kTextCommands[] = {MenuCommand::undo,  MenuCommand::redo,  MenuCommand::cut,
                                         MenuCommand::copy,  MenuCommand::paste, MenuCommand::selectAll};

bool isTextCommand(MenuCommand command)
{
    return std::find(std::begin(kTextCommands), std::end(kTextCommands), command) != std::end(kTextCommands);
}

bool isTextField(const QWidget *widget)
{
    // QPlainTextEdit does not derive from QTextEdit and needs its own cast. A null widget gives
    // false, which callers rely on.
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget);
}

// The same questions and operations for the three kinds of text field.
template <typename Edit> bool textEditCan(const Edit *edit, MenuCommand command)
{
    // Only commands that change the text need a writable field; a read-only one still offers Copy
    // and Select All.
    const bool writable = !edit->isReadOnly();
    const bool selection = edit->textCursor().hasSelection();
    switch (command) {
    case MenuCommand::undo:
        return writable && edit->document()->isUndoAvailable();
    case MenuCommand::redo:
        return writable && edit->document()->isRedoAvailable();
    case MenuCommand::cut:
        return writable && selection;
    case MenuCommand::copy:
        return selection;
    case MenuCommand::paste:
        // canPaste() also looks at whether the clipboard holds something the field can take.
        return writable && edit->canPaste();
    case MenuCommand::selectAll:
        return !edit->document()->isEmpty();
    default:
        return false;
    }
}

bool textCommandAvailable(const QWidget *target, MenuCommand command)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(target)) {
        const bool writable = !line->isReadOnly();
        // A password field gives nothing away: QLineEdit itself copies only plain echo.
        const bool selection = line->hasSelectedText() && line->echoMode() == QLineEdit::Normal;
        switch (command) {
        case MenuCommand::undo:
            return writable && line->isUndoAvailable();
        case MenuCommand::redo:
            return writable && line->isRedoAvailable();
        case MenuCommand::cut:
            return writable && selection;
        case MenuCommand::copy:
            return selection;
        case MenuCommand::paste:
            // Unlike the text edits, QLineEdit offers no canPaste(), so Paste stays enabled here
            // even with an empty clipboard.
            return writable;
        case MenuCommand::selectAll:
            return !line->text().isEmpty();
        default:
            return false;
        }
    }
    if (const auto *text = qobject_cast<const QTextEdit *>(target))
        return textEditCan(text, command);
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(target))
        return textEditCan(plain, command);
    // No target, or one of another kind, disables all six commands.
    return false;
}

template <typename Edit> void runOn(Edit *edit, MenuCommand command)
{
    // The three field classes share these slot names but no base class that declares them, hence a
    // template.
    switch (command) {
    case MenuCommand::undo:
        return edit->undo();
    case MenuCommand::redo:
        return edit->redo();
    case MenuCommand::cut:
        return edit->cut();
    case MenuCommand::copy:
        return edit->copy();
    case MenuCommand::paste:
        return edit->paste();
    case MenuCommand::selectAll:
        return edit->selectAll();
    default:
        return;
    }
}

void runTextCommand(QWidget *target, MenuCommand command)
{
    // Asked again at the moment of running, because a changed selection does not refresh the items
    // and their enablement may be out of date. A null target also ends here.
    if (!textCommandAvailable(target, command))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(target))
        runOn(line, command);
    else if (auto *text = qobject_cast<QTextEdit *>(target))
        runOn(text, command);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(target))
        runOn(plain, command);
}

} // namespace

void MarviskCommands::addTextItems(QMenu *edit)
{
    for (const MenuCommand command : kTextCommands) {
        if (command == MenuCommand::cut)
            edit->addSeparator();
        // The target is looked up when the command runs, not when the menu is built.
        addCommand(edit, command, [this, command] { runTextCommand(textTarget(), command); });
    }
    // The menu bar takes the focus while the keyboard walks it (Alt): the field it took the
    // focus from stays the target.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Focus moving to another window is ignored, so it cannot disturb the remembered field. A
        // null new widget, as when the application loses focus, still goes on to the refresh.
        if (!m_window || (now && now->window() != m_window))
            return;
        // If the focus came from anything but a text field of this window, the memory is cleared,
        // so an earlier field cannot become the target by mistake. isTextField is asked first
        // because the old widget may be null.
        if (qobject_cast<QMenuBar *>(now))
            m_menuBarFocusedFrom = isTextField(old) && old->window() == m_window ? old : nullptr;
        refreshTextItems();
    });
    // Selecting text or filling the clipboard moves no focus, so the items are brought up to date
    // again just before the menu is seen.
    connect(edit, &QMenu::aboutToShow, this, &MarviskCommands::refreshTextItems);
}

QWidget *MarviskCommands::textTarget() const
{
    // The window's own focus widget is asked, not the application's, so the field is still found
    // while an open menu or another window is active.
    QWidget *focused = m_window ? m_window->focusWidget() : nullptr;
    // The remembered field counts only while the menu bar has the focus. It is a QPointer and
    // reads as null if the field has been deleted since.
    if (qobject_cast<QMenuBar *>(focused))
        return m_menuBarFocusedFrom;
    return isTextField(focused) ? focused : nullptr;
}

void MarviskCommands::refreshTextItems()
{
    QWidget *target = textTarget();
    for (const MenuCommand command : kTextCommands)
        if (QAction *item = m_actions.value(command))
            item->setEnabled(textCommandAvailable(target, command));
}

void MarviskCommands::addWindowItems(QMenu *file)
{
    addCommand(file, MenuCommand::closeWindow, [this] {
        if (m_window)
            m_window->close();
    });
    QAction *quit = addCommand(file, MenuCommand::quit, [] { QApplication::quit(); });
    quit->setMenuRole(QAction::QuitRole);
}

QAction *MarviskCommands::addCommand(QMenu *menu, MenuCommand command, std::function<void()> run)
{
    // Titles start from default inputs, so the sidebar item first reads "Hide Sidebar"; the
    // refresh at the end of the constructor puts in the real state.
    auto *item = new QAction(state(command, {}).title, menu);
    item->setShortcut(shortcut(command));
    // Several windows carry items with the same keys. This scope lets only the active window's
    // item answer, so Ctrl+W closes that window and the key is not ambiguous.
    item->setShortcutContext(Qt::WindowShortcut);
    // The exempt commands are listed, so a new command counts as needing the model until it is
    // added to them.
    connect(item, &QAction::triggered, this, [this, run = std::move(run), command] {
        // A command that needs the root model does nothing once it is gone.
        const bool needsApp = command != MenuCommand::quit && command != MenuCommand::about
            && command != MenuCommand::localUnderwriting && command != MenuCommand::settings
            && command != MenuCommand::checkForUpdates && command != MenuCommand::closeWindow
            && !isTextCommand(command);
        // The constructor's handlers use m_app without testing it and depend on this guard.
        if (needsApp && !m_app)
            return;
        run();
    });
    menu->addAction(item);
    // The menu owns the action and the map only points to it. Adding the same command twice would
    // leave just the later item reachable for refresh().
    m_actions.insert(command, item);
    return item;
}

CommandInputs MarviskCommands::inputs() const
{
    CommandInputs in;
    in.canCheckForUpdates = m_updater && m_updater->canCheckForUpdates();
    // With the model gone the defaults remain: nothing selected and not signed in, which disables
    // the items that depend on either.
    if (!m_app)
        return in;
    in.hasSelectedDeal = m_app->deals()->selectedDeal().has_value();
    in.isSidebarVisible = m_app->isSidebarVisible();
    in.isPanelShown = m_app->panel()->current().has_value();
    const auto back = m_app->navigation()->backTarget();
    // A target in the history is not enough, as the model may refuse it. The first operand also
    // keeps an empty target from being dereferenced.
    in.canGoBack = back && m_app->canNavigate(*back);
    const auto forward = m_app->navigation()->forwardTarget();
    in.canGoForward = forward && m_app->canNavigate(*forward);
    in.isSignedIn = m_app->auth()->isSignedIn();
    return in;
}

void MarviskCommands::refresh()
{
    const CommandInputs in = inputs();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const CommandState s = state(it.key(), in);
        it.value()->setText(s.title);
        // Enabling a text item here would override what the focused field allows, even if only
        // until the call below.
        if (!isTextCommand(it.key()))
            it.value()->setEnabled(s.enabled);
    }
    refreshTextItems();
    // One state serves all panel items: without a selected deal they are disabled together. Their
    // titles are left alone.
    const CommandState panelState = state(MenuCommand::showPanel, in);
    // The const view keeps the loop from detaching, and so copying, a shared hash.
    for (QAction *item : std::as_const(m_panelActions))
        item->setEnabled(panelState.enabled);
}

} // namespace mvk
