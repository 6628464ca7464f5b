/*
 * Starts the program, keeps it to one instance per environment and shows its windows. run() reads
 * the command line, offers the documents to an instance that is already running, and only as the
 * first instance builds the models and enters the event loop. openWindow() builds each window on
 * first use around models made in the constructor, so the destructor takes the windows down before
 * those models. Case documents, from this launch or a later one, pass through openArguments() to
 * the one underwriting model.
 */
#include "MarviskMac/App/MarviskMacApp.h"

#include "MarviskMac/Answers/SearchSuggestionsView.h"
#include "MarviskMac/App/LiveWiring.h"
#include "MarviskMac/App/PanelViewTable.h"
#include "MarviskMac/LocalUnderwriting/PEQoEDemoModel.h"
#include "MarviskMac/LocalUnderwriting/Views/PEQoEDemoView.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/FirstFrameProbe.h"
#include "MarviskMac/Shell/FontConfigWarmup.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/MacUpdater.h"
#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Shell/SettingsView.h"
#include "MarviskMac/Shell/SingleInstance.h"
#include "MarviskMac/Shell/UserDefaults.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/WindowIds.h"
#include "MarviskMac/Workspace/WorkspaceView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mvk {

Q_LOGGING_CATEGORY(lcApp, "ai.marvisk.mac.app")

namespace {

// SIGTERM and SIGINT end the event loop like Quit does, so the run's exports and locks
// are released: the handler only writes a byte that the main thread reads.
int quitSignalPipe[2] = {-1, -1};

// Runs as a signal handler, where write() is allowed but Qt calls, allocation and logging are not.
// The quitting itself is left to the notifier at the other end of the pair.
void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(quitSignalPipe[0], &byte, 1);
}

void installQuitSignals(QObject *context)
{
    // The pair exists before the handlers are set, so a handler never writes to -1. If it cannot
    // be made, no handler is set and the signals keep the effect they had before.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quitSignalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(quitSignalPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] {
        // The byte is taken out, or the notifier would fire again on the next pass of the loop.
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(quitSignalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void centre(QWidget *window)
{
    // With no screen at all the window stays where it is. A frame of 1180 by 760 on a free area of
    // 1920 by 1080 at the origin lands at 370, 160.
    if (QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

// A later launch forwards the paths it was given as absolute paths: its working folder
// means nothing to the running instance.
QStringList absoluteArguments(const QStringList &arguments)
{
    QStringList result;
    for (const QString &argument : arguments) {
        // A file URL and a plain path end up alike: started in /data, deals/a.mvkunderwriting
        // becomes /data/deals/a.mvkunderwriting. An empty argument is dropped, as it names no
        // path.
        const QUrl url(argument);
        if (url.isLocalFile())
            result.append(QFileInfo(url.toLocalFile()).absoluteFilePath());
        else if (!argument.isEmpty())
            result.append(QFileInfo(argument).absoluteFilePath());
    }
    return result;
}

} // namespace

int MarviskMacApp::run(int argc, char **argv, const BuildInfo &build)
{
    SearchSuggestionsView::prepareEngine();
    QApplication application(argc, argv);
    // Runs alongside the application's set-up and the instance check below; only once the
    // application object exists, whose constructor sets the locale.
    FontConfigWarmup fontConfig(application);
    QCoreApplication::setOrganizationName(QStringLiteral("Marvisk"));
    QCoreApplication::setApplicationName(QStringLiteral("Marvisk"));
    QGuiApplication::setDesktopFileName(QStringLiteral("marvisk"));
    QCoreApplication::setApplicationVersion(build.version);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Marvisk deal workspace"));
    parser.addHelpOption();
    parser.addVersionOption();
    // QCommandLineOption takes a name without leading dashes, hence mid(2). The option is declared
    // so that process() accepts it; chooseEnvironment() is given the full arguments and not the
    // parser's result.
    parser.addOption(QCommandLineOption(QString::fromLatin1(kLocalServerOption).mid(2),
                                        QStringLiteral("Use the local workspace server at <url> (loopback only)."),
                                        QStringLiteral("url")));
    parser.addPositionalArgument(QStringLiteral("case"), QStringLiteral("Case folders (.mvkunderwriting) to open."),
                                 QStringLiteral("[case…]"));
    // Ends the process itself after --help, --version or an option it does not know, so nothing
    // below runs then.
    parser.process(application);

    const EnvironmentChoice choice = chooseEnvironment(QCoreApplication::arguments());
    if (!choice.environment) {
        std::fprintf(stderr, "marvisk: %s\n", qPrintable(choice.error));
        return 2;
    }
    const QStringList documents = absoluteArguments(parser.positionalArguments());

    // Before any start-up work: a running instance takes the documents and this launch ends.
    const QString instanceName = choice.environment->kind() == MacAppEnvironment::Kind::production
        ? QStringLiteral("ai.marvisk.Marvisk")
        : QStringLiteral("ai.marvisk.Marvisk.") + choice.environment->rawValue();
    // Outlives app, which is declared later and so destroyed first. Outside production the name
    // carries the environment, so launches for different environments do not forward to each
    // other.
    SingleInstance instance(SingleInstance::defaultFolder(), instanceName);
    switch (instance.claim(documents)) {
    case SingleInstance::Role::forwarded:
        return 0;
    case SingleInstance::Role::failed:
        std::fprintf(stderr, "marvisk: another instance is running but did not answer\n");
        return 1;
    case SingleInstance::Role::primary:
        break;
    }

    // The warm-up has to be over before the constructor below, which registers the serif font.
    fontConfig.wait();
    MarviskMacApp app(*choice.environment, build.declaredFeed);
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &app, [&app](const QStringList &arguments) {
        // A later launch without documents asks for the main window; for one with documents,
        // openArguments() decides what opens.
        if (arguments.isEmpty())
            app.openWindow(kMainWindowId);
        app.openArguments(arguments);
    });
    // A signal that arrives before exec() is not lost: its byte waits in the socket until the
    // event loop reads it.
    installQuitSignals(&app);
    app.openWindow(kMainWindowId);
    app.openArguments(documents);
    const int code = application.exec();
    qCInfo(lcApp) << "quit";
    return code;
}

MarviskMacApp::MarviskMacApp(MacAppEnvironment environment, QVariant declaredFeed, QObject *parent)
    : QObject(parent)
{
    m_appOwner = makeLive(environment);
    m_app = m_appOwner.get();
    m_updater = MacUpdater::makeUpdater(declaredFeed, QCoreApplication::applicationVersion(), this);
    m_underwriting = new PEQoEDemoModel(underwritingFolder(), loginName(), this);
    m_appearanceStore = m_app->defaults();
    // Set before any window is built, so the first one already starts in the stored appearance.
    MacTheme::instance().setAppearance(
        appearanceOrDefault(m_appearanceStore->string(QString::fromLatin1(appearanceDefaultsKey))));
    MacTheme::registerSerifFont();

    connect(m_app->auth(), &AuthModel::stateChanged, this, [this] {
        if (m_app->auth()->isSignedIn() && m_mainWindow
            && m_mainWindow->isVisible())
            qCInfo(lcApp) << "signed in; main window shown";
    });
}

MarviskMacApp::~MarviskMacApp()
{
    // Top-level windows have no parent: they go before the models they show.
    delete m_settingsWindow;
    delete m_underwritingWindow;
    delete m_mainWindow;
}

AppearanceSetting MarviskMacApp::appearance() const
{
    return MacTheme::instance().appearance();
}

QString MarviskMacApp::underwritingFolder()
{
    // The generic data location leaves out the organisation and application names, so the path
    // names "Marvisk" itself and does not change with them.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Marvisk/LocalQoEDemo/v1");
}

QString MarviskMacApp::loginName()
{
    // The account of the effective user comes first; the USER variable is the fallback, and the
    // name is empty if that is not set either.
    if (const passwd *entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

void MarviskMacApp::applyTint(QWidget *window)
{
    auto tint = [window] {
        // Starts from the window's own palette, so the roles not set here keep their colours.
        QPalette p = window->palette();
        const QColor accent = MacTheme::instance().color(ThemeColor::accentStrong);
        p.setColor(QPalette::Highlight, accent);
        p.setColor(QPalette::Link, accent);
        window->setPalette(p);
    };
    tint();
    // The window is the context of the connection, so the lambda is no longer called once the
    // window is destroyed and never uses a dead pointer.
    connect(&MacTheme::instance(), &MacTheme::changed, window, tint);
}

void MarviskMacApp::buildMainWindow()
{
    auto *window = new QMainWindow;
    window->setObjectName(QStringLiteral("main-window"));
    window->setWindowTitle(QStringLiteral("Marvisk"));
    window->setMinimumSize(760, 560);
    window->resize(1180, 760);
    auto *workspace = new WorkspaceView(m_app, m_underwriting, [this](const QString &id) { openWindow(id); }, window);
    // Done before the window is first shown, so the workspace has its panel and conversation
    // factories by then.
    standardPanelViews().install(*workspace, *m_app);
    window->setCentralWidget(workspace);
    // Only the commands of the main window are kept in a member; the pointer is good for as long
    // as that window lives.
    m_commands = new MarviskCommands(m_app, m_updater, [this](const QString &id) { openWindow(id); }, window);
    applyTint(window);
    centre(window);
    m_mainWindow = window;
}

void MarviskMacApp::buildUnderwritingWindow()
{
    auto *window = new QMainWindow;
    window->setObjectName(kUnderwritingWindowId);
    window->setWindowTitle(QStringLiteral("Local underwriting"));
    window->setMinimumSize(720, 520);
    window->resize(980, 740);
    window->setCentralWidget(new PEQoEDemoView(m_underwriting, window));
    // No menu bar serves every window here: this one, like Settings, carries File, Edit and Help itself.
    new MarviskCommands(m_app, m_updater, [this](const QString &id) { openWindow(id); }, window, MenuSet::window);
    applyTint(window);
    centre(window);
    m_underwritingWindow = window;
}

void MarviskMacApp::buildSettingsWindow()
{
    auto *window = new QMainWindow;
    window->setObjectName(QStringLiteral("settings-window"));
    window->setWindowTitle(QStringLiteral("Settings"));
    window->setCentralWidget(new SettingsView(m_app, m_appearanceStore, window));
    // Sized by its content, menu bar included.
    window->layout()->setSizeConstraint(QLayout::SetFixedSize);
    new MarviskCommands(m_app, m_updater, [this](const QString &id) { openWindow(id); }, window, MenuSet::window);
    centre(window);
    m_settingsWindow = window;
}

void MarviskMacApp::openWindow(const QString &id)
{
    QWidget *window = nullptr;
    if (id == kMainWindowId) {
        if (!m_mainWindow)
            buildMainWindow();
        window = m_mainWindow;
    } else if (id == kUnderwritingWindowId) {
        if (!m_underwritingWindow)
            buildUnderwritingWindow();
        window = m_underwritingWindow;
    } else if (id == kSettingsWindowId) {
        if (!m_settingsWindow)
            buildSettingsWindow();
        window = m_settingsWindow;
    }
    if (!window)
        return;
    // Worked out before show(), which turns isVisible() true. The probe is set up ahead of show()
    // as well, so that it is there for the first paint; a main window reopened later writes
    // neither of the two lines.
    const bool firstShow = !window->isVisible() && id == kMainWindowId && !m_mainWindowShown;
    if (firstShow)
        new FirstFrameProbe(window, [] { qCInfo(lcApp) << "main window painted"; });
    window->show();
    window->raise();
    window->activateWindow();
    if (firstShow) {
        m_mainWindowShown = true;
        qCInfo(lcApp) << "main window shown";
    }
    if (id == kMainWindowId && m_app->auth()->isSignedIn())
        qCInfo(lcApp) << "signed in; main window shown";
}

namespace {

// A case is a folder, so its path often ends in "/" (shell completion, file managers);
// the extension is that of the last real component.
QString cleanLocalPath(const QUrl &url)
{
    return url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
}

} // namespace

bool MarviskMacApp::isUnderwritingDocument(const QUrl &url)
{
    const QString path = cleanLocalPath(url);
    // suffix() is what follows the last dot, so Acme.v2.MVKUNDERWRITING matches once lowered. Only
    // the name is tested, not whether the folder exists.
    return !path.isEmpty() && QFileInfo(path).suffix().toLower() == u"mvkunderwriting";
}

bool MarviskMacApp::openUnderwritingDocument(const QUrl &url)
{
    if (!isUnderwritingDocument(url))
        return false;
    qCInfo(lcApp) << "opening a case document";
    // The window and its view of the model exist before the case is opened, so the outcome has a
    // place to appear.
    openWindow(kUnderwritingWindowId);
    // Left to run: the model shows whether the case could be read.
    m_underwriting->openUnderwritingURL(QUrl::fromLocalFile(cleanLocalPath(url)));
    return true;
}

void MarviskMacApp::openArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        // Paths prepared by absoluteArguments() come through unchanged. Each argument is handled
        // alone, so one that is no case does not hold up those after it.
        const QUrl url = QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath());
        if (!openUnderwritingDocument(url))
            qCInfo(lcApp) << "ignored an argument that is no case document";
    }
}

} // namespace mvk
