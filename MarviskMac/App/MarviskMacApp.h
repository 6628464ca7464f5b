#pragma once
// The application: builds the long-lived models once (root model, updater, local
// underwriting model, stored appearance, serif face) and owns the three scene windows —
// the main window, the "Local underwriting" window ("pe-qoe-demo") and the settings
// window. Documents given on the command line, or forwarded by a later launch, reach the
// local-underwriting model.
#include "MarviskMac/Shell/MacAppEnvironment.h"
#include "MarviskMac/Widgets/AppearanceSetting.h"

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>

class QMainWindow;
class QWidget;

namespace mvk {

class MacAppModel;
class MacUpdater;
class MarviskCommands;
class PEQoEDemoModel;
class SingleInstance;
class UserDefaults;

class MarviskMacApp : public QObject
{
    Q_OBJECT
public:
    // What the build declares: its version and its update feed ("SUFeedURL").
    struct BuildInfo {
        QString version;
        QVariant declaredFeed;
    };

    // The program entry: reads the command line, hands it to a running instance (and
    // returns at once) or builds the application and runs it until it quits.
    static int run(int argc, char **argv, const BuildInfo &build);

    // The start-up sequence; creates no window yet. `declaredFeed` is the build's feed.
    explicit MarviskMacApp(MacAppEnvironment environment, QVariant declaredFeed = QVariant(),
                           QObject *parent = nullptr);
    ~MarviskMacApp() override;

    MacAppModel *app() const { return m_app; }
    MacUpdater *updater() const { return m_updater; }
    PEQoEDemoModel *underwriting() const { return m_underwriting; }
    AppearanceSetting appearance() const;

    // Shows a scene window by its identifier, creating it on first use and bringing an
    // existing one forward (each scene is a single window here).
    void openWindow(const QString &id);
    QMainWindow *mainWindow() const { return m_mainWindow; }
    QMainWindow *underwritingWindow() const { return m_underwritingWindow; }
    QMainWindow *settingsWindow() const { return m_settingsWindow; }
    MarviskCommands *commands() const { return m_commands; }

    // A ".mvkunderwriting" file URL (extension in any case) opens the local-underwriting
    // window and is handed to its model; anything else is ignored. True when handled.
    bool openUnderwritingDocument(const QUrl &url);
    static bool isUnderwritingDocument(const QUrl &url);
    // Command-line or forwarded arguments: each names a local path or a file URL.
    void openArguments(const QStringList &arguments);

    // The folder of local underwriting cases ("Marvisk/LocalQoEDemo/v1" under the user's
    // data folder) and the login name used as analyst.
    static QString underwritingFolder();
    static QString loginName();

private:
    void buildMainWindow();
    void buildUnderwritingWindow();
    void buildSettingsWindow();
    void applyTint(QWidget *window);

    std::unique_ptr<MacAppModel> m_appOwner;
    // Created once and kept for the life of the application.
    MacAppModel *m_app = nullptr;
    MacUpdater *m_updater = nullptr;
    PEQoEDemoModel *m_underwriting = nullptr;
    std::shared_ptr<UserDefaults> m_appearanceStore;
    QPointer<QMainWindow> m_mainWindow;
    QPointer<QMainWindow> m_underwritingWindow;
    QPointer<QMainWindow> m_settingsWindow;
    MarviskCommands *m_commands = nullptr; // lives with the main window
    bool m_mainWindowShown = false;
};

} // namespace mvk
