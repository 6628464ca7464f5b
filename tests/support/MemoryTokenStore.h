#pragma once
// A token store in memory: for the failure paths a real keyring will not produce on
// demand (no keyring: save refused; a refused delete; a locked collection: read fails),
// and wherever a test counts how often the keyring was asked.
#include "MarviskKit/Session/KeychainError.h"
#include "MarviskKit/Session/TokenStoring.h"

#include <QPromise>
#include <qcorofuture.h>

#include <memory>

namespace mvk::test {

class MemoryTokenStore : public TokenStoring
{
public:
    std::optional<QString> stored;
    bool refuseSave = false;
    bool refuseDelete = false;
    int saves = 0;
    int reads = 0;
    int deletes = 0;
    // While set, a read waits until the test finishes this promise, then answers with what
    // was stored when it began: a keyring that is slow to unlock.
    std::shared_ptr<QPromise<void>> readHold;

    QCoro::Task<bool> saveToken(QString token) override
    {
        ++saves;
        stored.reset();
        if (refuseSave)
            throw KeychainError(5, QStringLiteral("Keychain save failed with status 5"));
        stored = std::move(token);
        co_return true;
    }
    QCoro::Task<std::optional<QString>> retrieveToken() override
    {
        ++reads;
        // A copy: QCoro's co_return moves from any lvalue it is handed, members included.
        std::optional<QString> copy = stored;
        if (const std::shared_ptr<QPromise<void>> hold = readHold)
            co_await hold->future();
        co_return copy;
    }
    QCoro::Task<bool> deleteToken() override
    {
        ++deletes;
        if (refuseDelete)
            co_return false;
        stored.reset();
        co_return true;
    }
};

} // namespace mvk::test
