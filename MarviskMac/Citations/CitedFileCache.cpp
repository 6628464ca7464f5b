/*
 * Keeps bytes in a hash and their order of use in a key list. Both must hold the same keys,
 * because eviction takes the list's front key and removes it from the hash.
 */
#include "MarviskMac/Citations/CitedFileCache.h"

namespace mvk {

std::optional<QByteArray> CitedFileCache::cachedFile(const QString &key)
{
    const auto found = m_storage.constFind(key);
    if (found == m_storage.cend())
        return std::nullopt;
    QByteArray bytes = *found;
    touch(key);
    return bytes;
}

void CitedFileCache::storeFile(const QByteArray &data, const QString &key)
{
    if (data.size() > m_fileByteLimit)
        return;
    m_storage.insert(key, data);
    touch(key);
    while (m_keys.size() > kEntryLimit)
        m_storage.remove(m_keys.takeFirst());
}

void CitedFileCache::removeAll()
{
    m_keys.clear();
    m_storage.clear();
}

void CitedFileCache::touch(const QString &key)
{
    // Removing the key first keeps it in the list once, so the list's size equals the number of
    // stored files.
    m_keys.removeAll(key);
    m_keys.append(key);
}

} // namespace mvk
