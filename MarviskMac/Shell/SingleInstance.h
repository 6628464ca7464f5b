#pragma once
// One running instance per user session: the first launch holds a lock and listens on a
// local socket in the user's private runtime folder; a later launch forwards its arguments
// there and exits before doing any start-up work of its own.
#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>

class QLocalServer;
class QLockFile;

namespace mvk {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        primary,   // this process runs the application
        forwarded, // another instance runs and took the arguments
        failed,    // another instance holds the lock but could not be reached
    };

    // `name` keeps test instances apart; the folder is the user's private runtime folder.
    explicit SingleInstance(QString folder, QString name = QStringLiteral("ai.marvisk.Marvisk"),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // The user's runtime folder when it is private to them, else a private folder under
    // their cache folder; never the shared temporary folder. Empty when neither is usable.
    static QString defaultFolder();

    // Claims the instance, or hands `arguments` to the one that has it.
    Role claim(const QStringList &arguments, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    QString socketPath() const;
    QString lockPath() const;

    // The largest message a primary instance reads from a later launch.
    static constexpr qint64 messageLimit = 64 * 1024;

Q_SIGNALS:
    // A later launch's arguments (already absolute paths where they named files).
    void argumentsReceived(const QStringList &arguments);

private:
    void onNewConnection();
    bool forward(const QStringList &arguments, std::chrono::milliseconds timeout);

    QString m_folder;
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace mvk
