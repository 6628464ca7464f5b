#pragma once
// The kit's one road to the desktop keyring (the Secret Service through QtKeychain).
// Every job runs with QtKeychain's plaintext fallback switched off: a secret that the
// keyring cannot hold is not stored at all.
#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <qcorotask.h>

#include <qt6keychain/keychain.h>

namespace mvk {

Q_DECLARE_LOGGING_CATEGORY(lcKeychain)

struct KeychainResult
{
    QKeychain::Error error = QKeychain::NoError;
    QByteArray data; // the item's bytes, for a successful read

    bool ok() const { return error == QKeychain::NoError; }
    bool notFound() const { return error == QKeychain::EntryNotFound; }
};

namespace keychain {

// Each call runs one QtKeychain job and awaits its `finished` signal; none throws.
QCoro::Task<KeychainResult> read(QString service, QString account);
QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray data);
QCoro::Task<KeychainResult> remove(QString service, QString account);

} // namespace keychain
} // namespace mvk
