// marvisk-standin: the local stand-in workspace server with its sample data, for the demo
// and for trying the client without the hosted workspace.
#include "standin/SigningKeyFile.h"
#include "standin/StandinServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Reads the options, gives the server its signing key, starts listening, prints how to connect and
// then runs the event loop until the program quits. The exit code is 2 for a bad port and 1 when
// the key or the listening fails.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("marvisk-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in workspace server on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (0 picks a free one)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption sampleOption(QStringLiteral("sample"),
                                          QStringLiteral("Serve the sample workspace (the default)."));
    parser.addOption(portOption);
    parser.addOption(sampleOption);
    // Handles --help and unknown options itself by ending the program, so the code below sees only
    // options that parsed.
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The range is checked on the wider type, before the cast to quint16: 70000 would otherwise
    // wrap round to 4464. Text such as "abc" or "-1" clears ok.
    if (!ok || port > 65535) {
        std::fprintf(stderr, "marvisk-standin: --port takes a number from 0 to 65535\n");
        return 2;
    }

    mvk::standin::StandinServer server;
    try {
        // Done before listen, so no request can arrive while the key is still unset.
        server.setSigningKey(mvk::standin::signingkey::loadOrCreate(mvk::standin::signingkey::defaultPath()));
    } catch (const mvk::standin::SigningKeyError &error) {
        std::fprintf(stderr, "marvisk-standin: %s\n", error.what());
        return 1;
    }
    if (!server.listen(quint16(port))) {
        std::fprintf(stderr, "marvisk-standin: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    const mvk::standin::SampleUser &user = server.workspace().users.first();
    // The address is asked of the server after listen, since with port 0 the real number isn't
    // known before.
    std::printf("Marvisk stand-in server listening on %s\n", qPrintable(server.baseUrl().toString()));
    std::printf("Sign in with: %s / %s\n", qPrintable(user.email), qPrintable(user.password));
    std::printf("WebSocket echo on %s\n", qPrintable(server.webSocketUrl().toString()));
    // Output to a pipe is buffered in blocks, and exec doesn't return while the server runs, so
    // without the flush a parent process could wait for these lines in vain.
    std::fflush(stdout);
    return app.exec();
}
