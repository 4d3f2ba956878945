// The replace path of the save writer (see FileWrite.h): a complete new file, given
// everything that makes the old one what it is, renamed over it in one step.

#include "vcl/FileWriteParts.h"

#include <QList>

#include <cerrno>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace filewrite {
namespace {

// The flags chattr sets that a new file can be given; append-only and immutable files are
// refused before this path, and the file system's own bookkeeping flags (extents, inline
// data, encryption, verity) are not the user's to carry.
constexpr unsigned kCarried = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                              FS_NOATIME_FL | FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL |
                              FS_NOCOW_FL | FS_PROJINHERIT_FL | FS_DAX_FL;
// Flags a user sets that a new file could not carry: such a file is written in place.
constexpr unsigned kUncarried = FS_ENCRYPT_FL | FS_VERITY_FL | FS_CASEFOLD_FL;

// The names of the extended attributes, from a list call that fills buffer; false when
// the list cannot be read.
template <typename List> bool AttributeNames(List list, QList<QByteArray>* names) {
    names->clear();
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        QByteArray buffer(size, '\0');
        const ssize_t got = list(buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == ERANGE)
            continue; // grew meanwhile
        if (got < 0)
            return false;
        for (const QByteArray& name : buffer.left(got).split('\0'))
            if (!name.isEmpty())
                names->append(name);
        return true;
    }
    return false;
}

// Gives the new file every extended attribute of the old one (user attributes, access
// lists, labels) and no other. False when one cannot be set or taken away.
bool CopyAttributes(const QByteArray& oldName, int temp) {
    QList<QByteArray> names;
    if (!AttributeNames([&](char* b, size_t n) { return ::llistxattr(oldName.constData(), b, n); },
                        &names))
        return false;
    for (const QByteArray& name : names) {
        const ssize_t size = ::lgetxattr(oldName.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        QByteArray value(size, '\0');
        const ssize_t got =
            ::lgetxattr(oldName.constData(), name.constData(), value.data(), size_t(size));
        if (got != size)
            return false;
        if (Step("replace: set attribute") ||
            ::fsetxattr(temp, name.constData(), value.constData(), size_t(size), 0) != 0)
            return false;
    }
    // A folder's default access list, or a label the system gives every new file, may
    // have given the new file an attribute the old one lacks.
    QList<QByteArray> made;
    if (!AttributeNames([&](char* b, size_t n) { return ::flistxattr(temp, b, n); }, &made))
        return false;
    for (const QByteArray& name : made)
        if (!names.contains(name) && ::fremovexattr(temp, name.constData()) != 0)
            return false;
    return true;
}

// Gives the new file the old one's carried inode flags. False when it cannot.
bool CopyFlags(int temp, unsigned oldFlags) {
    const unsigned want = oldFlags & kCarried;
    int flags = 0;
    if (::ioctl(temp, FS_IOC_GETFLAGS, &flags) != 0)
        return want == 0; // no flags here, none wanted
    if ((unsigned(flags) & kCarried) == want)
        return true;
    flags = int((unsigned(flags) & ~kCarried) | want);
    if (Step("replace: set flags") || ::ioctl(temp, FS_IOC_SETFLAGS, &flags) != 0)
        return false;
    return (InodeFlags(temp) & kCarried) == want;
}

} // namespace

bool ReplaceWhole(const QByteArray& finalName, const struct stat& old, unsigned flags,
                  const QByteArray& bytes) {
    // Another hard link would keep the old text; a rename cannot keep the inode.
    if (old.st_nlink != 1 || (flags & kUncarried))
        return false;
    // Only a process that may read trusted attributes (trusted.*) sees all of a file's
    // attributes; any other cannot know that the new file carries everything the old one
    // has, and keeps the old one.
    if (!HasCapability(CAP_SYS_ADMIN))
        return false;
    struct stat named {};
    if (::lstat(finalName.constData(), &named) != 0 || named.st_dev != old.st_dev ||
        named.st_ino != old.st_ino)
        return false;
    const QByteArray name = BaseName(finalName);
    const Descriptor folder(OpenFolder(Folder(finalName)));
    if (folder.get() < 0)
        return false;

    // Unnamed until complete: a failure or a crash while writing leaves nothing beside.
    Descriptor temp(OpenUnnamed(folder.get(), 0600, "replace: create unnamed"));
    QByteArray tempName; // set once the new file has a name
    struct stat made {};
    struct Remover {
        int folder;
        const QByteArray& name;
        const struct stat& made;
        ~Remover() {
            if (!name.isEmpty())
                RemoveIfOurs(folder, name, made, "replace: remove");
        }
    } remover{folder.get(), tempName, made};
    const bool unnamed = temp.get() >= 0;
    if (!unnamed) {
        if (!NoUnnamedFiles(errno))
            return false; // a folder the user may not create files in: write in place
        for (int tries = 0; tries < 10 && temp.get() < 0; ++tries) {
            const QByteArray candidate = NameBeside(folder.get(), ".", name, ".", 6);
            if (Step("replace: create"))
                return false;
            temp.Reset(::openat(folder.get(), candidate.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (temp.get() >= 0 && ::fstat(temp.get(), &made) == 0)
                tempName = candidate;
            else if (temp.get() < 0 && errno != EEXIST)
                return false;
        }
        if (temp.get() < 0 || tempName.isEmpty())
            return false;
    }

    // The new file takes the old one's owner and group where the user may give them (root,
    // or a group the user belongs to). A change of owner clears set-id bits and capabilities,
    // and so does writing the content: the mode and the attributes come after both.
    if (::fstat(temp.get(), &made) != 0)
        return false;
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(temp.get(), old.st_uid, old.st_gid) != 0)
        return false;
    // The flags before the content: some (no copy-on-write) take only on an empty file.
    if (!CopyFlags(temp.get(), flags))
        return false;

    qint64 reached = 0;
    int error = WriteFromStart(temp.get(), bytes, &reached, "replace: write");
    if (error)
        WriteFailed(error); // the new file goes; the old one is untouched
    if (::fchmod(temp.get(), old.st_mode & 07777) != 0 || !CopyAttributes(finalName, temp.get()))
        return false;
    // Set-id bits the user may not set are dropped silently; an access list sets the mode.
    if (::fstat(temp.get(), &made) != 0 || made.st_uid != old.st_uid || made.st_gid != old.st_gid ||
        (made.st_mode & 07777) != (old.st_mode & 07777))
        return false;
    if ((error = Sync(temp.get(), "replace: sync")))
        WriteFailed(error);
    if (unnamed) {
        // A name that fits the folder's limit whatever the file's own name.
        for (int tries = 0; tries < 10 && tempName.isEmpty(); ++tries) {
            const QByteArray candidate = NameBeside(folder.get(), ".", name, ".", 6);
            error = LinkUnnamed(temp.get(), folder.get(), candidate, "replace: link");
            if (!error) {
                tempName = candidate;
                if (::fstat(temp.get(), &made) != 0)
                    return false;
            } else if (error != EEXIST) {
                return false;
            }
        }
        if (tempName.isEmpty())
            return false;
    }
    if ((error = temp.Close("replace: close")))
        WriteFailed(error);
    if (Step("replace: rename") ||
        ::renameat(folder.get(), tempName.constData(), folder.get(), name.constData()) != 0)
        return false; // a sticky folder, a file mounted on its own: write in place
    tempName.clear(); // the new file is the file now: nothing to remove

    // Make the rename itself durable; the content already is, so a failure here is no loss.
    if (!Step("replace: sync folder"))
        ::fsync(folder.get());
    return true;
}

} // namespace filewrite
