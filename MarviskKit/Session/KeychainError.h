#pragma once
// The error of the keychain stores: a code and a sentence. Codes of the desktop keyring
// are QtKeychain's error numbers; the stores' own refusals use the two fixed codes below.
#include <QString>

#include <exception>

namespace mvk {

class KeychainError : public std::exception
{
public:
    // A stored item that cannot be read back as what it should hold.
    static constexpr int decodeFailed = -26275;
    // Another item already occupies the place.
    static constexpr int duplicateItem = -25299;

    KeychainError(int code, QString description);

    int code() const { return m_code; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_code;
    QString m_description;
    QByteArray m_what;
};

} // namespace mvk
