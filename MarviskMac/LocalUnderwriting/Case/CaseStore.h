#pragma once
// The workspace directory of local underwriting: one "{identifier}.json" record per case
// and the "last-case" marker. Writes are atomic; created folders are owner-only.
#include "MarviskMac/LocalUnderwriting/Case/CaseFile.h"

#include <QString>

#include <optional>

namespace mvk {

// Lower-case hexadecimal text of a digest.
QString sha256Hex(const QByteArray &digest);

class CaseStore
{
public:
    explicit CaseStore(QString directory);
    const QString &directory() const { return m_directory; }

    // SHA-256 over the cleaned path (links kept), one zero byte and the room's sorted JSON.
    static QString caseIdentifier(const QString &path, const PEDataRoom &room);

    bool hasCase(const QString &identifier) const;
    // Throws FileSystemError or DecodingError.
    CaseFile readCase(const QString &identifier) const;
    // Throws FileSystemError.
    void storeCase(const CaseFile &caseFile, const QString &identifier) const;

    // The marker's identifier; nothing when there is no marker. Throws CorruptFileError
    // for anything but 64 lower-case hexadecimal characters, FileSystemError when unreadable.
    std::optional<QString> readLastCase() const;
    void writeLastCase(const QString &identifier) const;

private:
    void writeAtomically(const QString &fileName, const QByteArray &bytes) const;
    QString m_directory;
};

} // namespace mvk
