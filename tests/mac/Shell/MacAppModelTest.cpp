/*
 * Checks how MacAppModel carries a whole session: start, refresh, navigation, the palette and the
 * teardown at sign-out. The fixture installs factories that fill the per-deal rows with test
 * models, which write their reset and release to a shared log. A ProbeModel also sends a request
 * whose path names its deal and row. The tests therefore read the teardown order from the log, and
 * the order and number of refreshes from the server's request list. Released models are deleted
 * later, so a test that looks for their deletion first sends the DeferredDelete events by hand.
 */
#include "fixtures/ShellFixture.h"
#include "fixtures/FakeCitedPageModel.h"
#include "MarviskMac/Shell/ConversationListModelBase.h"
#include "MarviskMac/Shell/ConversationModelBase.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/DocumentsModelBase.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Shell/NavigationHistory.h"
#include "MarviskMac/Shell/PaletteModel.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>
#include <QEvent>
#include <QFile>
#include <qcorosignal.h>

namespace mvk {
namespace {

using standin::ScriptedResponse;
using Log = std::shared_ptr<QStringList>;

// Holds a probe's request back until the test opens it.
class Gate : public QObject
{
    Q_OBJECT
public:
    bool isOpen = false;
    void open()
    {
        // Set before the signal goes out. A fetch that arrives afterwards sees the flag and does
        // not wait for a signal that has already passed.
        isOpen = true;
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();
};

// A test-only model for any row: its refresh sends one request ("/api/deals/<deal>-<row>")
// through the shared loader; its reset and its release are written to a log.
class ProbeModel : public ConversationListModelBase
{
    Q_OBJECT
public:
    // The row decides what a second refresh does during a load: documents return at once, the
    // other rows join the running one. The refresh test relies on both. The loader is a child
    // object and is deleted with the probe.
    ProbeModel(MacAppModel &app, PerDealRow row, const QString &dealId, Log log)
        : ConversationListModelBase(dealId), m_api(app.apiClient()), m_row(row), m_log(std::move(log)),
          m_loader(new ModelLoader(app.auth(),
                                   row == PerDealRow::documents ? ModelLoader::WhileLoading::returnAtOnce
                                                                : ModelLoader::WhileLoading::join,
                                   this))
    {
    }
    // The name can still be built here, because the members and the base class outlive the
    // destructor's body.
    ~ProbeModel() override { m_log->append(QStringLiteral("release ") + name()); }

    QString name() const { return QString::fromLatin1(perDealRowName(m_row)) + QLatin1Char(' ') + dealId(); }
    // Must give the same path as the endpoint built in fetch(). If the two differ, scripted
    // answers are not used and the request counts look for the wrong path.
    static QString pathFor(PerDealRow row, const QString &dealId)
    {
        return QStringLiteral("/api/deals/") + dealId + QLatin1Char('-') + QString::fromLatin1(perDealRowName(row));
    }

    void resetForSessionEnd() override
    {
        // Logged before the loader is reset and before onReset runs, so the log keeps the order of
        // the walk even when the hook makes the app model create more probes.
        m_log->append(QStringLiteral("reset ") + name());
        m_loader->reset();
        if (onReset)
            onReset();
    }
    QCoro::Task<void> refresh() override
    {
        // After holdNextLoad() the count starts at 0. The call that starts the load makes it 1 and
        // its request stays held; the next call makes it 2, meets the running load and only then
        // opens the gate. If no second call comes, the first load stays held.
        ++refreshCalls;
        QCoro::Task<void> load = m_loader->load<QByteArray>([this](LoadTicket t) { return fetch(std::move(t)); },
                                                            [this](QByteArray) { loaded = true; },
                                                            [this](std::exception_ptr) { failed = true; });
        // With a gate, the first load is held until a second call has met it in flight.
        if (gate && refreshCalls == 2)
            gate->open();
        return load;
    }
    bool hasLoaded() const override { return loaded; }
    bool hasErrorMessage() const override { return failed; }
    bool isNotLoaded() const override { return notLoaded; }
    const QList<Conversation> &conversations() const override { return list; }

    bool loaded = false;
    bool failed = false;
    // A finished load sets loaded or failed but leaves this flag alone, so a test that needs it
    // changed sets it by hand.
    bool notLoaded = true;
    QList<Conversation> list;
    std::function<void()> onReset; // what a view does on the reset's change signals

    // Holds the next load's request until a second call has met it in flight.
    void holdNextLoad()
    {
        gate = std::make_shared<Gate>();
        refreshCalls = 0;
    }

private:
    // Reads everything it needs of `this` before its first suspension.
    QCoro::Task<QByteArray> fetch(LoadTicket ticket)
    {
        // The session's end can delete the probe while this coroutine is suspended. After the
        // first co_await it therefore uses nothing but locals and the ticket, which live in the
        // coroutine's own frame.
        const auto api = m_api;
        const QString token = m_loader->requireToken();
        const Endpoint endpoint = Endpoint::deal(dealId() + QLatin1Char('-') + perDealRowName(m_row));
        // The local copy keeps the gate alive during the wait, even if the probe is deleted or
        // given a new gate meanwhile. Without a gate, or with an open one, the request goes out at
        // once.
        if (const auto held = gate; held && !held->isOpen)
            co_await qCoro(held.get(), &Gate::opened);
        co_return co_await api->sendBytes(endpoint, HTTPMethod::get, std::nullopt, token, {}, ticket.token);
    }
    std::shared_ptr<Gate> gate;
    int refreshCalls = 0;
    std::shared_ptr<APIClient> m_api;
    PerDealRow m_row;
    Log m_log;
    ModelLoader *m_loader;
};

// Records the files handed to a documents model.
class ProbeDocuments : public DocumentsModelBase
{
    Q_OBJECT
public:
    using DocumentsModelBase::DocumentsModelBase;
    void resetForSessionEnd() override {}
    void enqueueUploads(const QList<QUrl> &urls) override { queued += urls; }
    QList<QUrl> queued;
};

// A conversation model without a server: tests set session and sending directly to put it in the
// middle of a turn. While sending is true it keeps its session, whatever it is asked to open.
class ProbeConversation : public ConversationModelBase
{
    Q_OBJECT
public:
    ProbeConversation(const QString &dealId, Log log) : ConversationModelBase(dealId), m_log(std::move(log)) {}
    ~ProbeConversation() override { m_log->append(QStringLiteral("release conversations ") + dealId()); }

    std::optional<QString> sessionId() const override { return session; }
    bool hasLoadedHistory() const override { return historyLoaded; }
    bool isSending() const override { return sending; }
    void requestComposerFocus() override { ++focusRequests; }
    void startNewConversation() override
    {
        // A refused call is not counted, so newConversations tells how many really began.
        if (sending)
            return;
        session.reset();
        historyLoaded = true;
        ++newConversations;
    }
    // While a turn is being sent the request is dropped without an error and the task still
    // completes, so the caller has to read sessionId() to learn which conversation is shown.
    QCoro::Task<void> openConversation(QString sessionId) override
    {
        if (!sending) {
            session = sessionId;
            historyLoaded = true;
        }
        co_return;
    }
    void setOnTurnSettled(std::function<void()> handler) override { onTurnSettled = std::move(handler); }
    void resetForSessionEnd() override
    {
        m_log->append(QStringLiteral("reset conversations ") + dealId());
        // Drops the handler, so a turn that settles after the session's end reaches nobody.
        // Calling the empty function directly would throw, so a test must call it before the
        // sign-out.
        onTurnSettled = nullptr;
    }

    std::optional<QString> session;
    bool historyLoaded = false;
    bool sending = false;
    int focusRequests = 0;
    int newConversations = 0;
    std::function<void()> onTurnSettled;

private:
    Log m_log;
};

struct AppFixture : test::ShellFixture
{
    // Shared by pointer because the models write to it in their destructors. The app model belongs
    // to the base fixture and is destroyed after this member, and the copies held by the factories
    // and models keep the list alive until then.
    Log log = std::make_shared<QStringList>();
    QStringList dealIds;

    AppFixture()
    {
        for (const auto &deal : server.workspace().deals)
            dealIds.append(deal.id);
        // The factories are installed before the app is started, so the models that a start
        // creates are already the test ones.
        MacAppModel &a = makeApp();
        for (int i = 0; i < kPerDealRowCount; ++i) {
            const auto row = static_cast<PerDealRow>(i);
            if (row == PerDealRow::conversations) {
                a.setPerDealFactory(row, [l = log](MacAppModel &self, const QString &id) {
                    auto *model = new ProbeConversation(id, l);
                    // The handler is stored inside the model that it names. Holding that model and
                    // the app by QPointer, which turns null on deletion, makes a late call do
                    // nothing instead of touching a deleted object.
                    QPointer<MacAppModel> app(&self);
                    QPointer<ProbeConversation> weak(model);
                    model->setOnTurnSettled([app, weak, id] {
                        if (app && weak)
                            app->conversationTurnSettled(id, weak);
                    });
                    return model;
                });
            } else {
                a.setPerDealFactory(row, [row, l = log](MacAppModel &self, const QString &id) {
                    return new ProbeModel(self, row, id, l);
                });
            }
        }
    }
    // The token must be in place before start(), which reads it once and does not look again on a
    // later call.
    void startSignedIn()
    {
        storeValidToken();
        test::run(app->start());
        ASSERT_EQ(app->auth()->state().kind(), AuthModel::State::Kind::signedIn);
    }
    // Creates the model when the deal has none yet, as perDealModel does. For the conversations
    // row the cast gives null, but the conversation model has been created all the same.
    ProbeModel *probe(PerDealRow row, const QString &dealId)
    {
        return qobject_cast<ProbeModel *>(app->perDealModel(row, dealId));
    }
    ProbeConversation *conversation(const QString &dealId)
    {
        return qobject_cast<ProbeConversation *>(app->conversationModel(dealId));
    }
    // The body {} is enough, since a probe takes whatever bytes arrive and only notes that the
    // load succeeded.
    void answerProbes(const QString &dealId)
    {
        for (int i = 0; i < kPerDealRowCount; ++i)
            server.setResponse("GET", ProbeModel::pathFor(static_cast<PerDealRow>(i), dealId),
                               ScriptedResponse::json(200, "{}"));
    }
};

TEST(MacAppModel, ReadingPaneWidthComesFromTheDefaults)
{
    struct Case
    {
        std::optional<double> stored;
        std::optional<double> width;
    };
    // Zero and negative widths count as not set. Zero has to, because UserDefaults also returns
    // 0.0 for a key that is missing. The value is stored before makeApp(), so the model finds it
    // when it is built.
    for (const Case &c : {Case{std::nullopt, std::nullopt}, Case{0.0, std::nullopt}, Case{-4.0, std::nullopt},
                          Case{512.5, 512.5}}) {
        test::ShellFixture f;
        if (c.stored)
            f.defaults->setValue(MacAppModel::kReadingPaneWidthKey, *c.stored);
        EXPECT_EQ(f.makeApp().readingPaneWidth(), c.width);
        EXPECT_TRUE(f.server.requests().isEmpty()); // construction sends nothing
    }
}

TEST(MacAppModel, StartRunsOnceAndASignedInStartRestoresTheLastDeal)
{
    {
        AppFixture f;
        // The second deal is used because the first one would be selected even if the remembered
        // id were ignored.
        const QString last = f.dealIds.at(1);
        f.defaults->setValue(MacAppModel::kLastDealKey, last);
        f.startSignedIn();
        EXPECT_EQ(f.app->deals()->selectedDealID(), last);
        EXPECT_TRUE(f.app->isExpanded(last));
        EXPECT_EQ(f.requestedPaths(), (QStringList{"/api/deals/", "/api/auth/me-hybrid"}));
        EXPECT_TRUE(f.authService->currentUser());

        test::run(f.app->start());
        // Still the two requests of the first start, and the count of one token read below shows
        // that the second call did not go to the token store either.
        EXPECT_EQ(f.server.requests().size(), 2);
        EXPECT_EQ(f.tokens->reads, 1);
    }
    {
        // A remembered deal that is no longer listed gives way to the first one, which is stored.
        AppFixture f;
        f.defaults->setValue(MacAppModel::kLastDealKey, QStringLiteral("gone"));
        f.startSignedIn();
        EXPECT_EQ(f.app->deals()->selectedDealID(), f.dealIds.first());
        EXPECT_EQ(f.defaults->string(MacAppModel::kLastDealKey), f.dealIds.first());
    }
    {
        // Without a stored token the start ends signed out and sends nothing.
        AppFixture f;
        test::run(f.app->start());
        EXPECT_EQ(f.app->auth()->state(), AuthModel::State::signedOut());
        EXPECT_TRUE(f.server.requests().isEmpty());
        EXPECT_TRUE(f.app->hasStarted());
    }
}

TEST(MacAppModel, SignOutWalksTheEndOfSessionChecklistInOrder)
{
    AppFixture f;
    f.startSignedIn();
    const QString a = f.dealIds.at(0);
    const QString b = f.dealIds.at(1);
    // Two deals in every row, b created first so the row's own order shows.
    QList<QPointer<PerDealModel>> models;
    for (PerDealRow row : kReleaseOrder) {
        for (const QString &id : {b, a})
            models.append(f.app->perDealModel(row, id));
    }
    // These two view settings are moved away from plain defaults, because the end of the test
    // expects them to survive the sign-out.
    f.app->setSidebarVisible(false);
    f.app->setReadingPaneWidth(480.0);
    f.app->insertExpanded(b);
    // Two visits and two opened panels leave something to clear in the history, its position, the
    // current panel, the reading panel and lastOpened. Without them those checks could pass with
    // no teardown at all.
    f.app->navigation()->visit({a, std::nullopt, false});
    f.app->navigation()->visit({b, QStringLiteral("s"), false});
    f.app->panel()->openPanel(PanelView::documents);
    f.app->panel()->openPanel(PanelView::memo);
    f.app->openPalette();
    ASSERT_TRUE(f.app->palette()->isPresented());
    ASSERT_TRUE(f.defaults->contains(MacAppModel::kLastDealKey));
    f.log->clear();

    // The teardown runs inside this call. The checks up to sendPostedEvents hold before the event
    // loop has turned, when the models are out of their rows but not yet deleted.
    f.app->auth()->signOut();

    // 1–14: resets, panels first, conversations last, each row in its own order.
    QStringList expected;
    // Resetting and releasing follow two separate tables. Within a row both go in order of
    // creation, which is b before a here, the reverse of the deal list.
    for (PerDealRow row : kSessionEndResetOrder) {
        for (const QString &id : {b, a})
            expected.append(QStringLiteral("reset %1 %2").arg(QString::fromLatin1(perDealRowName(row)), id));
    }
    EXPECT_EQ(*f.log, expected);
    // 15: deals; 16: every row empty; 17–19; 22; 23.
    EXPECT_TRUE(f.app->deals()->deals().isEmpty());
    EXPECT_FALSE(f.app->deals()->selectedDealID());
    for (PerDealRow row : kReleaseOrder)
        EXPECT_TRUE(f.app->perDealModels(row).isEmpty()) << perDealRowName(row);
    EXPECT_TRUE(f.app->expandedDealIDs().isEmpty());
    EXPECT_TRUE(f.app->navigation()->entries().isEmpty());
    EXPECT_EQ(f.app->navigation()->position(), -1);
    EXPECT_FALSE(f.app->panel()->current());
    EXPECT_FALSE(f.app->panel()->reading());
    EXPECT_EQ(f.app->panel()->lastOpened(), PanelView::overview);
    EXPECT_FALSE(f.app->palette()->isPresented());
    EXPECT_TRUE(f.app->palette()->source().isEmpty());
    EXPECT_FALSE(f.defaults->contains(MacAppModel::kLastDealKey));
    // The file is read directly, since the key must be gone from the disk too and not just from
    // the copy in memory.
    QFile settings(f.defaults->path());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("lastDealID"));
    // Released in declaration order once the event loop runs.
    f.log->clear();
    // This call delivers the pending deletions without running the rest of the event loop, so the
    // log receives the releases and nothing else in between.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList released;
    for (PerDealRow row : kReleaseOrder) {
        for (const QString &id : {b, a})
            released.append(QStringLiteral("release %1 %2").arg(QString::fromLatin1(perDealRowName(row)), id));
    }
    EXPECT_EQ(*f.log, released);
    for (const auto &model : models)
        EXPECT_FALSE(model);
    // What survives: the view settings, hasStarted, the signed-out state.
    EXPECT_FALSE(f.app->isSidebarVisible());
    EXPECT_EQ(f.app->readingPaneWidth(), 480.0);
    EXPECT_EQ(f.app->auth()->state(), AuthModel::State::signedOut());
    // The start flag outlives the session: calling start() after a sign-out does not run it again,
    // so the number of requests stays the same.
    const auto before = f.server.requests().size();
    test::run(f.app->start());
    EXPECT_EQ(f.server.requests().size(), before);
}

TEST(MacAppModel, NoRequestStartedBeforeTheSignOutIsStillOutAfterIt)
{
    // The cache purge leaves connections alone, so the session's end itself must close what
    // its models sent: each reset cancels its load.
    AppFixture f;
    f.startSignedIn();
    const QString a = f.dealIds.at(0);
    std::vector<QCoro::Task<void>> loads;
    QStringList paths;
    // A few rows: the session opens at most six connections to one host at a time.
    for (PerDealRow row : kReleaseOrder) {
        ProbeModel *probe = f.probe(row, a);
        // The conversations row gives null here and is skipped. Stopping at four stays under the
        // limit of six connections, so no request waits in a queue for its turn and the wait below
        // can end.
        if (!probe || paths.size() == 4)
            continue;
        ScriptedResponse slow = ScriptedResponse::json(200, "{}");
        // Far longer than the test waits, so a connection that closes soon after the sign-out was
        // closed by the cancelled load and not by a finished answer.
        slow.delay = std::chrono::seconds(60);
        f.server.setResponse("GET", ProbeModel::pathFor(row, a), slow);
        paths.append(ProbeModel::pathFor(row, a));
        // The task has started by now. It is kept so that it can be run to its end after the
        // sign-out.
        loads.push_back(probe->refresh());
    }
    ASSERT_FALSE(paths.isEmpty());
    QStringList closed;
    QObject::connect(&f.server, &standin::StandinServer::connectionClosed,
                     [&closed](const QByteArray &path) { closed.append(QString::fromUtf8(path)); });
    // Sign-out must wait until the server has received these requests. One that had not arrived
    // would have no connection whose closing could be seen.
    ASSERT_TRUE(test::spinUntil([&] {
        return std::all_of(paths.cbegin(), paths.cend(),
                           [&](const QString &p) { return !f.server.requestsTo(p).isEmpty(); });
    }));

    f.app->auth()->signOut();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(test::spinUntil([&] {
        return std::all_of(paths.cbegin(), paths.cend(), [&](const QString &p) { return closed.contains(p); });
    }, 1000)) << closed.join(QLatin1Char(' ')).toStdString();
    // The probes have been deleted by this time, yet their tasks must still come to an end. This
    // works because fetch() keeps what it needs in its own frame.
    for (QCoro::Task<void> &load : loads)
        test::run(std::move(load));
}

TEST(MacAppModel, ModelsCreatedWhileTheTeardownRunsAreReleasedWithTheRest)
{
    // A view redrawing on a reset's signal may ask the row being walked for more models.
    AppFixture f;
    f.startSignedIn();
    QList<QPointer<PerDealModel>> created;
    // The hook adds 64 models to the very row that is being walked, enough to make a growing
    // container move its elements. A walk over the live list could then lose its place.
    f.probe(PerDealRow::conversationLists, f.dealIds.at(0))->onReset = [&] {
        for (int i = 0; i < 64; ++i)
            created.append(f.app->perDealModel(PerDealRow::conversationLists, QStringLiteral("drawn-%1").arg(i)));
    };
    created.append(f.probe(PerDealRow::conversationLists, f.dealIds.at(1))); // walked after the first
    f.log->clear();
    f.app->auth()->signOut();
    // The second model was in the row before the walk began, so it must be reset exactly once:
    // neither skipped nor repeated because the row grew under the walk.
    EXPECT_EQ(f.log->count(QStringLiteral("reset conversationLists ") + f.dealIds.at(1)), 1);
    EXPECT_TRUE(f.app->perDealModels(PerDealRow::conversationLists).isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The list holds that second model and the 64 drawn ones, and none of them may outlive the
    // session that created them.
    for (const auto &model : created)
        EXPECT_FALSE(model);
}

TEST(MacAppModel, RefreshRequestsInTheFixedOrderOnlyWhatExistsAndWasLoaded)
{
    AppFixture f;
    f.startSignedIn();
    const QString selected = f.dealIds.at(0);
    const QString other = f.dealIds.at(1);
    const QString folded = f.dealIds.at(2);
    f.answerProbes(selected);
    f.answerProbes(other);
    ASSERT_EQ(f.app->deals()->selectedDealID(), selected);

    // Conversation lists: of the expanded deals only, those that exist.
    f.app->insertExpanded(other);
    f.app->insertExpanded(folded); // expanded, but no list model
    // The other deal's list is created before the selected deal's, but the selected deal is
    // expected first below, so the requests do not follow the order of creation.
    f.probe(PerDealRow::conversationLists, other);
    f.probe(PerDealRow::conversationLists, selected);
    f.probe(PerDealRow::documents, other); // another deal's panels are never refreshed
    // Marks the selected deal's models in the refresh table as loaded, so that whichever flag a
    // step asks about, its condition holds and its request is expected.
    for (const RefreshStep &step : kRefreshOrder) {
        ProbeModel *model = f.probe(step.row, selected);
        model->loaded = true;
        model->notLoaded = false;
    }
    f.conversation(selected); // conversations are never refreshed

    f.server.clearRequests();
    test::run(f.app->refreshLoadedPanels());
    // The deals come first, then the lists of the expanded deals, then the selected deal's panels
    // in the order of the table.
    QStringList expected{QStringLiteral("/api/deals/"), ProbeModel::pathFor(PerDealRow::conversationLists, selected),
                         ProbeModel::pathFor(PerDealRow::conversationLists, other)};
    for (const RefreshStep &step : kRefreshOrder)
        expected.append(ProbeModel::pathFor(step.row, selected));
    EXPECT_EQ(f.requestedPaths(), expected);

    // Each row's condition: a plan never loaded, a memo whose last load failed, statements
    // not loaded and comps that failed.
    auto *plan = f.probe(PerDealRow::plan, selected);
    // A plan that has never loaded is left out, while the memo below is requested although loaded
    // is false, because its failed load is worth another try.
    plan->loaded = false;
    auto *memo = f.probe(PerDealRow::memo, selected);
    memo->loaded = false;
    memo->failed = true;
    f.probe(PerDealRow::statements, selected)->notLoaded = true;
    f.probe(PerDealRow::comps, selected)->notLoaded = false;
    // An approvals load in flight is joined, not repeated; a documents load in flight is skipped.
    f.probe(PerDealRow::approvals, selected)->holdNextLoad();
    f.probe(PerDealRow::documents, selected)->holdNextLoad();
    // This call starts the load and leaves its request held at the gate. The refresh further down
    // makes the second call, which meets the load and opens the gate; the documents probe works
    // the same way.
    QCoro::Task<void> approvals = f.probe(PerDealRow::approvals, selected)->refresh();
    QCoro::Task<void> documents = f.probe(PerDealRow::documents, selected)->refresh();
    // The two held requests have not been sent yet, so clearing the list here does not lose them.
    // They show up afterwards with a count of exactly 1.
    f.server.clearRequests();
    test::run(f.app->refreshLoadedPanels());
    test::run(std::move(approvals));
    test::run(std::move(documents));
    const QStringList paths = f.requestedPaths();
    EXPECT_EQ(paths.count(ProbeModel::pathFor(PerDealRow::approvals, selected)), 1);
    EXPECT_EQ(paths.count(ProbeModel::pathFor(PerDealRow::documents, selected)), 1);
    EXPECT_FALSE(paths.contains(ProbeModel::pathFor(PerDealRow::plan, selected)));
    EXPECT_TRUE(paths.contains(ProbeModel::pathFor(PerDealRow::memo, selected)));
    EXPECT_FALSE(paths.contains(ProbeModel::pathFor(PerDealRow::statements, selected)));
    EXPECT_TRUE(paths.contains(ProbeModel::pathFor(PerDealRow::comps, selected)));

    // Signed out: nothing is requested.
    f.app->auth()->signOut();
    f.server.clearRequests();
    test::run(f.app->refreshLoadedPanels());
    EXPECT_TRUE(f.server.requests().isEmpty());
}

TEST(MacAppModel, AnUnauthorisedDealsLoadDuringRefreshEndsTheSessionAndNothingFollows)
{
    AppFixture f;
    f.startSignedIn();
    const QString selected = f.dealIds.at(0);
    f.answerProbes(selected);
    // Gives the session's end a model to release, which the last check then finds gone.
    f.probe(PerDealRow::documents, selected);
    f.server.setResponse("GET", QStringLiteral("/api/deals/"), ScriptedResponse::error(401, QStringLiteral("expired")));
    f.server.clearRequests();
    test::run(f.app->refreshLoadedPanels());
    // The 401 ends the session in the middle of the refresh, so the refresh must stop after the
    // deals load and not go on to models that have already been released.
    EXPECT_EQ(f.requestedPaths(), QStringList{"/api/deals/"});
    EXPECT_EQ(f.app->auth()->state(), AuthModel::State::failed(AuthModel::kSessionExpired));
    EXPECT_TRUE(f.app->perDealModels(PerDealRow::documents).isEmpty());
}

TEST(MacAppModel, BackAndForwardRefuseStaleOrSendingTargets)
{
    AppFixture f;
    f.startSignedIn();
    const QString a = f.dealIds.at(0);
    const QString b = f.dealIds.at(1);
    NavigationHistory *history = f.app->navigation();

    test::run(f.app->showConversation(a, QStringLiteral("a1")));
    test::run(f.app->showConversation(b, QStringLiteral("b1")));
    ASSERT_EQ(history->entries().size(), 2);

    // The target deal's conversation is sending a turn of another session: refused.
    f.conversation(a)->session = QStringLiteral("a2");
    f.conversation(a)->sending = true;
    test::run(f.app->navigateBack());
    EXPECT_EQ(history->position(), 1);
    EXPECT_EQ(f.app->deals()->selectedDealID(), b);
    // Back to the session being sent is allowed.
    f.conversation(a)->session = QStringLiteral("a1");
    test::run(f.app->navigateBack());
    EXPECT_EQ(history->position(), 0);
    EXPECT_EQ(f.app->deals()->selectedDealID(), a);
    f.conversation(a)->sending = false;

    // A deal that disappeared from the list: refused, the position stays.
    auto &deals = f.server.workspace().deals;
    // The deal is removed at the server and the list is loaded again. Since a is selected at this
    // point, losing b does not move the selection.
    deals.erase(std::remove_if(deals.begin(), deals.end(), [&](const auto &d) { return d.id == b; }), deals.end());
    test::run(f.app->deals()->loadDeals());
    // The entry for b is still in the history, which is why forwardTarget() can be dereferenced.
    // It is refused for its missing deal and not removed.
    EXPECT_FALSE(f.app->canNavigate(*history->forwardTarget()));
    test::run(f.app->navigateForward());
    EXPECT_EQ(history->position(), 0);
    EXPECT_EQ(f.app->deals()->selectedDealID(), a);
}

TEST(MacAppModel, NewConversationAndShowConversationRespectATurnBeingSent)
{
    AppFixture f;
    f.startSignedIn();
    const QString a = f.dealIds.at(0);
    NavigationHistory *history = f.app->navigation();

    test::run(f.app->showConversation(a, QStringLiteral("a1")));
    ProbeConversation *conversation = f.conversation(a);
    conversation->sending = true;

    f.app->newConversation();
    // While a turn is being sent, asking for a new conversation puts the focus in the composer and
    // does nothing more.
    EXPECT_EQ(history->entries().size(), 1); // no entry while sending
    EXPECT_EQ(conversation->focusRequests, 1);
    EXPECT_EQ(conversation->session, QStringLiteral("a1"));

    test::run(f.app->showConversation(a, QStringLiteral("a9")));
    // The conversation stays with a1 although a9 was asked for, and the history must record what
    // is really shown. An entry for a9 would later lead back to a place the user never saw.
    EXPECT_EQ(history->currentEntry()->sessionId, QStringLiteral("a1")); // its own session is recorded
    EXPECT_EQ(conversation->session, QStringLiteral("a1"));

    conversation->sending = false;
    f.app->newConversation();
    // The third field sets this entry apart from a plain visit to the deal, which is recorded as
    // {a, nullopt, false}.
    EXPECT_EQ(history->currentEntry(), (NavigationEntry{a, std::nullopt, true}));
    EXPECT_EQ(conversation->newConversations, 1);

    // Without a selected deal nothing happens.
    f.app->deals()->setSelectedDealID(std::nullopt);
    const auto count = history->entries().size();
    f.app->newConversation();
    EXPECT_EQ(history->entries().size(), count);
}

TEST(MacAppModel, LookupsSelectionAndPaletteEntryPoints)
{
    AppFixture f;
    f.startSignedIn();
    const QString a = f.dealIds.at(0);
    const QString b = f.dealIds.at(1);
    // Asking twice gives the same object, so a row holds one model for a deal and callers share
    // its state.
    EXPECT_EQ(f.app->perDealModel(PerDealRow::documents, a), f.app->perDealModel(PerDealRow::documents, a));
    EXPECT_NE(f.app->perDealModel(PerDealRow::documents, a), f.app->perDealModel(PerDealRow::documents, b));

    // showDeal with the selected deal only expands it; another deal closes the panels.
    f.app->panel()->openPanel(PanelView::risks);
    // The key is removed so that the check below can show that showing the already selected deal
    // does not write it again.
    f.defaults->remove(MacAppModel::kLastDealKey);
    f.app->removeExpanded(a);
    f.app->showDeal(a);
    EXPECT_TRUE(f.app->isExpanded(a));
    EXPECT_EQ(f.app->panel()->current(), PanelView::risks);
    EXPECT_FALSE(f.defaults->contains(MacAppModel::kLastDealKey));
    f.app->showDeal(b);
    EXPECT_FALSE(f.app->panel()->current());
    EXPECT_EQ(f.defaults->string(MacAppModel::kLastDealKey), b);

    // The palette: a deal entry records the place, shows the deal and visits it.
    f.app->openPalette();
    ASSERT_TRUE(f.app->palette()->isPresented());
    const auto items = f.app->palette()->source();
    // The item is looked up by what it does, so the test does not depend on its title or its place
    // in the list.
    const auto dealItem = std::find_if(items.cbegin(), items.cend(), [&](const PaletteItem &item) {
        return item.kind == PaletteItem::Kind(PaletteItem::OpenDeal{a});
    });
    ASSERT_NE(dealItem, items.cend());
    test::run(f.app->performPaletteItem(*dealItem));
    EXPECT_FALSE(f.app->palette()->isPresented());
    EXPECT_EQ(f.app->deals()->selectedDealID(), a);
    EXPECT_EQ(f.app->navigation()->currentEntry(), (NavigationEntry{a, std::nullopt, false}));
    // The other fields of this hand-made item are empty, so performing it can depend on its kind
    // alone.
    test::run(f.app->performPaletteItem(PaletteItem{PaletteItem::ShowPanel{PanelView::lbo}, {}, {}, {}, {}}));
    EXPECT_EQ(f.app->panel()->reading(), PanelView::lbo);

    // Files need a signed-in session, a listed selected deal and at least one file; the
    // deal's documents model takes them.
    f.app->setPerDealFactory(PerDealRow::documents,
                             [](MacAppModel &, const QString &id) { return new ProbeDocuments(id); });
    // The third deal is used because it has no documents model yet. The first two already hold a
    // ProbeModel, and a factory set later does not replace a model that exists.
    const QString c = f.dealIds.at(2);
    f.app->showDeal(c);
    // An empty list of files must not even open the documents panel.
    f.app->importFiles({});
    EXPECT_FALSE(f.app->panel()->current());
    const QList<QUrl> files{QUrl::fromLocalFile(f.dir.filePath(QStringLiteral("cim.pdf")))};
    f.app->importFiles(files);
    EXPECT_EQ(f.app->panel()->current(), PanelView::documents);
    EXPECT_EQ(f.app->perDealModelAs<ProbeDocuments>(PerDealRow::documents, c)->queued, files);
    f.app->panel()->closePanel();
    f.app->addDocuments();
    EXPECT_TRUE(f.app->isFileImporterPresented());

    // Signed out: no selected-deal models, no palette.
    f.app->auth()->signOut();
    EXPECT_EQ(f.app->selectedDealModel(PerDealRow::dcf), nullptr);
    // The lookup above gave null, and this shows that asking while signed out did not create a
    // model on the way.
    EXPECT_TRUE(f.app->perDealModels(PerDealRow::dcf).isEmpty());
    f.app->openPalette();
    EXPECT_FALSE(f.app->palette()->isPresented());
}

TEST(MacAppModel, ASettledTurnRefreshesTheListOnlyOfTheDealsCurrentConversation)
{
    AppFixture f;
    f.startSignedIn();
    const QString a = f.dealIds.at(0);
    f.answerProbes(a);
    // Creating the conversation through the app makes it the deal's current one, which is the
    // condition for its settled turn to refresh the list.
    ProbeConversation *first = f.conversation(a);
    f.server.clearRequests();
    first->onTurnSettled();
    // The refresh it started runs on its own; joining its load waits for it.
    test::run(f.probe(PerDealRow::conversationLists, a)->refresh());
    // One request, although the list was refreshed twice: the handler started the load and the
    // test's own call joined it.
    EXPECT_EQ(f.requestedPaths(), QStringList{ProbeModel::pathFor(PerDealRow::conversationLists, a)});

    // A model that is no longer the deal's one, or a signed-out session: nothing.
    f.server.clearRequests();
    // It has the same deal id but was not made by the app, so the app must compare the object
    // itself. Matching the id alone would let it start a refresh.
    ProbeConversation stray(a, f.log);
    f.app->conversationTurnSettled(a, &stray);
    f.app->auth()->signOut();
    // The pointer can still be used after the sign-out, because the model is deleted later, when
    // the event loop gets to it.
    f.app->conversationTurnSettled(a, first);
    // existingPerDealModel() looks without creating. Calling perDealModel() here would make the
    // very model whose absence is being checked.
    EXPECT_FALSE(f.app->existingPerDealModel(PerDealRow::conversationLists, a));
    EXPECT_TRUE(f.server.requests().isEmpty());
}

TEST(MacAppModel, OpenedSourcesReachTheCitedPageModelOnlyWithASelectedDeal)
{
    AppFixture f;
    f.startSignedIn();
    PanelModel *panel = f.app->panel();
    panel->openSource(SourceSelection{}, std::nullopt); // no model yet: nothing to reach
    panel->closePanel();

    auto *cited = new test::FakeCitedPageModel;
    f.app->setCitedPageModel(cited);
    // The app model becomes the parent and so the owner, which is why the test does not delete the
    // object.
    EXPECT_EQ(cited->parent(), f.app.get());
    AgentRuntimeCitation citation;
    citation.documentId = QStringLiteral("d1");
    const SourceSelection selection{{citation}};
    const QString a = f.dealIds.at(0);
    f.app->deals()->setSelectedDealID(a);
    panel->openSource(selection, std::nullopt);
    ASSERT_EQ(cited->shownSelections.size(), 1);
    EXPECT_EQ(cited->shownSelections.first(), std::make_pair(selection, a));
    panel->closePanel();
    // One clear and not two: the panel was also closed earlier, but that was before this model was
    // attached.
    EXPECT_EQ(cited->clears, 1);

    f.app->deals()->setSelectedDealID(std::nullopt);
    panel->openSource(selection, std::nullopt);
    // Without a selected deal there is no id to pass along, so opening the same source again
    // leaves the count at 1.
    EXPECT_EQ(cited->shownSelections.size(), 1);
}

} // namespace
} // namespace mvk

#include "MacAppModelTest.moc"
