#pragma once
// Fetched files kept in memory, so a cited PDF shown again or a file just shown and then
// opened needs no second download: at most four files, each no larger than a byte limit,
// the least recently used forgotten first. Bytes are shared (QByteArray's implicit
// sharing), never copied, when they go in or come out. Main thread of the owning model.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace mvk {

class CitedFileCache
{
public:
    static constexpr qint64 kDefaultFileByteLimit = 52'428'800; // 50 MiB
    static constexpr qsizetype kEntryLimit = 4;

    explicit CitedFileCache(qint64 fileByteLimit = kDefaultFileByteLimit) : m_fileByteLimit(fileByteLimit) {}

    qint64 fileByteLimit() const { return m_fileByteLimit; }
    // Least recently used first.
    const QStringList &keys() const { return m_keys; }

    // A hit makes the key the most recently used; a miss changes nothing.
    std::optional<QByteArray> cachedFile(const QString &key);
    // A file above the limit is not stored and leaves an entry under the same key alone.
    void storeFile(const QByteArray &data, const QString &key);
    void removeAll();

private:
    void touch(const QString &key);

    qint64 m_fileByteLimit;
    QStringList m_keys;
    QHash<QString, QByteArray> m_storage;
};

} // namespace mvk
