/*
 * Checks the cache of cited files: eviction order, the size limit for one file, and hits that
 * share the stored bytes. The key list runs from least to most recently used, and both a hit and a
 * store move a key to its end, so the order of calls decides what is evicted.
 */
#include "MarviskMac/Citations/CitedFileCache.h"

#include <gtest/gtest.h>

using namespace mvk;

TEST(CitedFileCacheTest, EvictsTheLeastRecentlyUsed)
{
    CitedFileCache cache;
    for (const char *key : {"A", "B", "C", "D"})
        cache.storeFile(QByteArray(key), QString::fromLatin1(key));
    // This hit turns A, B, C, D into B, C, D, A, so storing a fifth file evicts B and not A.
    ASSERT_TRUE(cache.cachedFile(QStringLiteral("A")));
    cache.storeFile("E", QStringLiteral("E"));
    EXPECT_EQ(cache.keys(), (QStringList{"C", "D", "A", "E"}));
    EXPECT_FALSE(cache.cachedFile(QStringLiteral("B")));

    // A miss changes nothing; storing a held key replaces it without evicting.
    EXPECT_FALSE(cache.cachedFile(QStringLiteral("Z")));
    EXPECT_EQ(cache.keys(), (QStringList{"C", "D", "A", "E"}));
    cache.storeFile("C2", QStringLiteral("C"));
    EXPECT_EQ(cache.keys(), (QStringList{"D", "A", "E", "C"}));
    EXPECT_EQ(cache.cachedFile(QStringLiteral("C")), QByteArray("C2"));

    // An empty file is still an entry and differs from a miss, which returns no value.
    cache.storeFile(QByteArray(), QStringLiteral("empty"));
    EXPECT_EQ(cache.cachedFile(QStringLiteral("empty")), QByteArray());
    cache.removeAll();
    EXPECT_TRUE(cache.keys().isEmpty());
    EXPECT_FALSE(cache.cachedFile(QStringLiteral("empty")));
}

TEST(CitedFileCacheTest, LimitIsInclusiveAndAnOversizedFileLeavesTheOlderEntry)
{
    CitedFileCache cache(10);
    cache.storeFile("old", QStringLiteral("k"));
    cache.storeFile(QByteArray(11, 'x'), QStringLiteral("k"));
    EXPECT_EQ(cache.cachedFile(QStringLiteral("k")), QByteArray("old"));
    cache.storeFile(QByteArray(10, 'y'), QStringLiteral("k"));
    EXPECT_EQ(cache.cachedFile(QStringLiteral("k")), QByteArray(10, 'y'));
}

TEST(CitedFileCacheTest, FiftyMebibyteHitSharesTheBytes)
{
    CitedFileCache cache;
    EXPECT_EQ(cache.fileByteLimit(), 52'428'800);
    const QByteArray file(52'428'800, 'p');
    cache.storeFile(file, QStringLiteral("d1/f9"));
    const auto hit = cache.cachedFile(QStringLiteral("d1/f9"));
    ASSERT_TRUE(hit);
    // Equal data pointers show that no copy was made. Use constData here, because data would
    // detach a shared array.
    EXPECT_EQ(hit->constData(), file.constData());
    cache.storeFile(QByteArray(52'428'801, 'q'), QStringLiteral("d1/f10"));
    EXPECT_EQ(cache.keys(), QStringList{QStringLiteral("d1/f9")});
}
