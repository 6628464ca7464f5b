#pragma once
// The demo server's token signing key, kept between runs so a sign-in the client keeps in its
// keyring stays valid after the server restarts. Servers built in tests never use it: they
// keep the fresh random key each server makes for itself.
#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace mvk::standin {

class SigningKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace signingkey {

inline constexpr int kKeyBytes = 32;

// Where marvisk-standin keeps its key: "signing-key" in its own data folder
// (~/.local/share/marvisk-standin by default).
QString defaultPath();

// A fresh key from the system's random source.
QByteArray generate();

// Reads the key at `path`, or creates it (folder 0700, file 0600, created exclusively) when
// there is none. Refuses a key file or folder that is a symbolic link, is not the user's, or
// that others may read or write, and a file that is not a key of the expected length.
// Throws SigningKeyError with a sentence for the user.
QByteArray loadOrCreate(const QString &path);

} // namespace signingkey
} // namespace mvk::standin
