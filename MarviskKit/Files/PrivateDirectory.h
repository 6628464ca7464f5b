#pragma once
// The user's private working directory: exports, downloads, upload bodies and temporary
// copies of deal files go here, never into the shared temporary folder.
//
// It lives under the runtime location (falling back to the cache location), is mode 0700
// and must belong to the user; files inside are created exclusively with mode 0600,
// folders with 0700. Folders made by createFolder carry the id of the running instance in
// their name, and each instance holds a lock for its id, so removeStale never touches what
// another running instance (or this one) still uses. Clean-up never follows a symbolic link.
//
// Main thread or any thread: the functions keep no state but the instance lock.
#include <QFile>
#include <QString>

#include <memory>

namespace mvk {

class PrivateDirectory
{
public:
    // The directory, created on first use and checked on every call (a real directory, owned
    // by the user, no access for others). Throws FileError.
    static QString root();

    // A fixed folder inside the root (one level, e.g. "downloads"), created 0700 and checked
    // like the root. Throws FileError.
    static QString folder(const QString &name);

    // The disk-backed sibling of the root, for what may be too large for the runtime
    // location (a size-capped tmpfs): "<cache location>/private-disk", checked like the root.
    static QString diskRoot();
    // A fixed folder inside diskRoot, created 0700 and checked like the root.
    static QString diskFolder(const QString &name);

    // A new, uniquely named folder "<prefix><instance>-<uuid>" inside `parent` (the root when
    // empty), mode 0700. Throws FileError.
    static QString createFolder(const QString &prefix, const QString &parent = {});

    // Creates `name` in `dir`, failing if anything (a file, a link) already has that name;
    // mode 0600, opened for writing. `name` must be a plain base name. Throws FileError.
    static std::unique_ptr<QFile> createFileExclusive(const QString &dir, const QString &name);

    // Removes the entries of `parent` (the root when empty) whose names begin with `prefix`
    // and that no running instance holds. Links are removed, never followed. Returns how many
    // entries were removed; failures are skipped.
    static int removeStale(const QString &prefix, const QString &parent = {});

    // Removes a folder and everything in it without following links. Returns false when
    // something could not be removed.
    static bool removeTree(const QString &path);

    // This process's instance id (holds its lock from the first call on).
    static QString instanceId();

    // True for a name that stays a single entry of its folder: not empty, not "." or "..",
    // no "/", no NUL or other control character.
    static bool isSafeBaseName(const QString &name);
};

} // namespace mvk
