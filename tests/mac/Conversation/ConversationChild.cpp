// A client process that asks one question and is killed while it waits for the answer:
// the durability test's other half. Arguments: API base address, settings file, deal id,
// question; the bearer token comes in MARVISK_TEST_TOKEN.
#include "MarviskKit/Session/AuthService.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/UserDefaults.h"
#include "support/MemoryTokenStore.h"
#include "support/NoVoiceTurns.h"

#include <QCoreApplication>

namespace {

QCoro::Task<void> ask(mvk::AuthModel *auth, mvk::ConversationModel *model, QString question)
{
    co_await auth->restoreSession();
    model->setDraft(std::move(question));
    co_await model->sendDraft();
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    auto tokens = std::make_shared<mvk::test::MemoryTokenStore>();
    tokens->stored = qEnvironmentVariable("MARVISK_TEST_TOKEN");
    auto api = std::make_shared<mvk::APIClient>(QUrl(args[1]));
    auto service = std::make_shared<mvk::AuthService>(api, tokens, std::make_shared<mvk::test::NoVoiceTurns>());
    mvk::AuthModel auth(service);
    auto defaults = std::make_shared<mvk::UserDefaults>(args[2]);
    mvk::PendingTurnStore store(QStringLiteral("local"), defaults);
    mvk::ConversationModel model(args[3], api, std::make_shared<mvk::SSEClient>(), &auth, &store);
    QCoro::Task<void> question = ask(&auth, &model, args[4]);
    return app.exec();
}
