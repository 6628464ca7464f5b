// The private per-user directory: modes, ownership checks, exclusive files and a clean-up
// that neither follows links nor touches what a running instance holds.
#include "MarviskKit/Files/FileError.h"
#include "MarviskKit/Files/PrivateDirectory.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using mvk::FileError;
using mvk::PrivateDirectory;

namespace {

// lstat() describes a link itself, not its target. The mask drops the file type but keeps the
// setuid, setgid and sticky bits, so a stray one fails the comparison too. If lstat() fails, the
// zeroed struct gives mode 0, which matches none of the expected modes.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Creates or truncates the file. The QFile closes on return, so the bytes are written out before
// the caller looks. A failed ASSERT leaves this helper only; the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(PrivateDirectoryTest, RootIsPrivateAndOurs)
{
    const QString root = PrivateDirectory::root();
    EXPECT_EQ(root, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/marvisk"));
    EXPECT_EQ(modeOf(root), 0700u);

    ::chmod(QFile::encodeName(root).constData(), 0755); // loosened by someone: tightened again
    // Called for its effect: the directory exists already, and root() must correct its mode on a
    // later call too, not just when creating it.
    PrivateDirectory::root();
    EXPECT_EQ(modeOf(root), 0700u);

    // A link in its place is refused, not followed.
    QTemporaryDir elsewhere;
    // QFile::link() does not replace an existing entry, so the directory has to go first. This
    // takes everything under the root with it.
    ASSERT_TRUE(QDir(root).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), root));
    EXPECT_THROW(PrivateDirectory::root(), FileError);
    // Removes the link, not the directory it points to. Left in place, it would make the next
    // root() throw as well.
    QFile::remove(root);
    EXPECT_NO_THROW(PrivateDirectory::root());
}

TEST(PrivateDirectoryTest, FilesAreCreatedExclusively)
{
    const QString folder = PrivateDirectory::createFolder(QStringLiteral("mvk-test-"));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("mvk-test-") + PrivateDirectory::instanceId()));
    // The same prefix in the same instance must still give a new folder, so the name needs more
    // than the prefix and the instance id.
    EXPECT_NE(PrivateDirectory::createFolder(QStringLiteral("mvk-test-")), folder);

    auto file = PrivateDirectory::createFileExclusive(folder, QStringLiteral("body.bin"));
    file->write("data");
    file->close();
    EXPECT_EQ(modeOf(folder + QStringLiteral("/body.bin")), 0600u);
    EXPECT_THROW(PrivateDirectory::createFileExclusive(folder, QStringLiteral("body.bin")), FileError);

    // A planted link is never written through.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("victim"));
    // The content is compared after the refused create: opening through the link with truncation
    // would have emptied this file.
    writeFile(target, "keep");
    ASSERT_TRUE(QFile::link(target, folder + QStringLiteral("/link")));
    EXPECT_THROW(PrivateDirectory::createFileExclusive(folder, QStringLiteral("link")), FileError);
    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "keep");

    // Names that are empty, stand for a directory, lead into another one or hold a control
    // character are refused, so a file cannot land outside `folder`.
    for (const QString &bad : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                               QStringLiteral("a\nb")})
        EXPECT_THROW(PrivateDirectory::createFileExclusive(folder, bad), FileError) << bad.toStdString();
}

TEST(PrivateDirectoryTest, CleanUpSkipsHeldFoldersAndNeverFollowsLinks)
{
    const QString root = PrivateDirectory::root();
    const QString mine = PrivateDirectory::createFolder(QStringLiteral("mvk-cited-"));

    // A crashed instance: its id has no live lock.
    const QString dead = root + QStringLiteral("/mvk-cited-0123456789abcdef0123456789abcdef-1");
    // The name is the prefix, an instance id of 32 hex digits and a counter. The id in it is what
    // ties a folder to a lock file.
    ASSERT_TRUE(QDir().mkpath(dead));
    writeFile(dead + QStringLiteral("/export.pdf"));
    // Another running instance holds its lock.
    const QString otherId = QStringLiteral("fedcba9876543210fedcba9876543210");
    // QLockFile creates no directories, so `.instances` must exist by now. The lock is held by
    // this process under another id, which stands in for a second running instance.
    QLockFile otherLock(root + QStringLiteral("/.instances/") + otherId + QStringLiteral(".lock"));
    ASSERT_TRUE(otherLock.tryLock(0));
    const QString held = root + QStringLiteral("/mvk-cited-") + otherId + QStringLiteral("-2");
    ASSERT_TRUE(QDir().mkpath(held));
    // Links: one named like an export, one inside a stale folder; their targets must survive.
    QTemporaryDir outside;
    writeFile(outside.filePath(QStringLiteral("precious")));
    ASSERT_TRUE(QFile::link(outside.path(), root + QStringLiteral("/mvk-cited-link")));
    ASSERT_TRUE(QFile::link(outside.path(), dead + QStringLiteral("/into-outside")));
    const QString unrelated = root + QStringLiteral("/downloads");
    ASSERT_TRUE(QDir().mkpath(unrelated));

    // The two are `dead` and the link `mvk-cited-link`; the link inside `dead` goes with its
    // folder and is not counted. The count is exact, so another stale entry with this prefix under
    // the root would raise it.
    EXPECT_EQ(PrivateDirectory::removeStale(QStringLiteral("mvk-cited-")), 2);
    EXPECT_FALSE(QFileInfo::exists(dead));
    // isSymLink() looks at the entry itself, where exists() would follow the link to its target.
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("/mvk-cited-link")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(unrelated));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("precious"))));

    otherLock.unlock(); // that instance ended: its folder goes on the next clean-up
    // Only `held` is left to remove: `mine` still belongs to this running instance, and the first
    // call took the rest.
    EXPECT_EQ(PrivateDirectory::removeStale(QStringLiteral("mvk-cited-")), 1);
    EXPECT_FALSE(QFileInfo::exists(held));
}
