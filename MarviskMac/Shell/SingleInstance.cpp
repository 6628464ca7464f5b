/*
 * Decides through a lock file which process is the primary one, and passes a later launch's
 * arguments to it over a local socket. The primary takes the lock, clears any leftover socket file
 * and listens; a process that cannot get the lock connects instead, sends one line of JSON and
 * waits for "ok". The primary answers each well-formed message and emits its arguments as a
 * signal. Both files live in the same folder, which must belong to the user alone.
 */
#include "MarviskMac/Shell/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace mvk {

Q_LOGGING_CATEGORY(lcInstance, "ai.marvisk.mac.instance")

namespace {

// lstat does not follow links, so a symbolic link to a folder is refused. Any group or other
// permission bit fails the test: mode 0700 passes, 0750 does not, since 0750 & 077 is 050.
bool isPrivateFolder(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QByteArray encodeArguments(const QStringList &arguments)
{
    // Compact JSON has no raw line breaks, because those inside strings are escaped, so the final
    // newline marks the end of the message for canReadLine.
    return QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

SingleInstance::SingleInstance(QString folder, QString name, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_name(std::move(name))
{
}

SingleInstance::~SingleInstance()
{
    // Listening stops here, before the m_lock member is destroyed and frees the lock for another
    // process.
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QString folder = cache + QStringLiteral("/marvisk-run");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Checked again because creating the folder or changing its permissions may have failed; an
    // empty result makes claim() run without forwarding.
    return isPrivateFolder(folder) ? folder : QString();
}

QString SingleInstance::socketPath() const
{
    return m_folder + u'/' + m_name + QStringLiteral(".socket");
}

QString SingleInstance::lockPath() const
{
    return m_folder + u'/' + m_name + QStringLiteral(".lock");
}

SingleInstance::Role SingleInstance::claim(const QStringList &arguments, std::chrono::milliseconds timeout)
{
    if (!isPrivateFolder(m_folder)) {
        // Without a private folder there is no safe rendezvous: run on our own.
        qCWarning(lcInstance) << "no private runtime folder; running without instance forwarding";
        return Role::primary;
    }
    m_lock = std::make_unique<QLockFile>(lockPath());
    m_lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    if (m_lock->tryLock(0)) {
        // We hold the lock, so any socket file left there is a crashed run's.
        QLocalServer::removeServer(socketPath());
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
        // A failure to listen does not change the role: this process still holds the lock, and
        // later launches cannot reach it.
        if (!m_server->listen(socketPath()))
            qCWarning(lcInstance) << "cannot listen for later launches:" << m_server->serverError();
        return Role::primary;
    }
    m_lock.reset();
    return forward(arguments, timeout) ? Role::forwarded : Role::failed;
}

bool SingleInstance::forward(const QStringList &arguments, std::chrono::milliseconds timeout)
{
    // One deadline spans all connection attempts and the wait for the reply, not each of them
    // separately.
    const QDeadlineTimer deadline(timeout);
    // The first instance may hold the lock a moment before it listens.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        // At least 1 ms is passed, as a negative timeout would wait without limit.
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(encodeArguments(arguments));
            socket.flush();
            // Three bytes are the length of "ok\n". The wait also ends on a timeout or a closed
            // connection, and the check below then fails without another attempt.
            while (socket.bytesAvailable() < 3 && socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                ;
            return socket.readAll().startsWith("ok\n");
        }
        QThread::msleep(50);
    }
    qCWarning(lcInstance) << "the running instance did not answer";
    return false;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // readyRead may arrive with only part of a message. An incomplete line stays buffered
            // until more comes, and the limit bounds how much can pile up.
            if (socket->bytesAvailable() > messageLimit) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(messageLimit);
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            if (error.error != QJsonParseError::NoError || !document.isArray()) {
                socket->abort();
                return;
            }
            QStringList arguments;
            for (const QJsonValue &value : document.array()) {
                // Entries that are not strings are skipped; the rest of the array is still
                // delivered in order.
                if (value.isString())
                    arguments.append(value.toString());
            }
            socket->write("ok\n");
            // Unlike abort(), which drops the connection at once, this lets the pending reply go
            // out before closing.
            socket->disconnectFromServer();
            Q_EMIT argumentsReceived(arguments);
        });
    }
}

} // namespace mvk
