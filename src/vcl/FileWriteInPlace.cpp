// The in-place path of the save writer (see FileWrite.h): the file stays the very same
// file, and a complete copy of its old content stands beside it while it is overwritten.

#include "vcl/FileWriteParts.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace filewrite {
namespace {

// Why a folder takes no copy, beside the errors of the system.
constexpr int kCannotSync = -1; // opened only as a path: a copy there may not outlive a crash
constexpr int kInMemory = -2;   // a file system that a restart empties

constexpr char kCapabilities[] = "security.capability";

// The folder for the copy when the file's own folder takes none: the user's cache
// ($XDG_CACHE_HOME, else ~/.cache where there is one), else /var/tmp; folders that a restart
// keeps, unlike /tmp on many systems.
QByteArray TemporaryFolder() {
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (cache.startsWith('/'))
        return cache;
    const QByteArray home = qgetenv("HOME");
    struct stat st {};
    if (home.startsWith('/') && ::stat((home + "/.cache").constData(), &st) == 0 &&
        S_ISDIR(st.st_mode))
        return home + "/.cache";
    return QByteArrayLiteral("/var/tmp");
}

// The complete copy of the old content, with a name, on disk, readable by its owner alone.
class Backup {
public:
    // Copies the file's first size bytes beside it, or into the temporary folder when its own
    // folder takes no new file or cannot be synced. Raises when no copy can be made: nothing
    // was changed then.
    Backup(const QString& fileName, const QByteArray& finalName, int file,
           const struct stat& oldStat) {
        int error = Make(Folder(finalName), BaseName(finalName), file, oldStat, false);
        if (error == EACCES || error == EPERM || error == EROFS || error == kCannotSync) {
            const QByteArray temp = TemporaryFolder();
            error = Make(temp, BaseName(finalName), file, oldStat, true);
            if (error)
                CannotCreate(fileName, QStringLiteral("no copy of its old content can be kept in "
                                                      "the temporary folder %1: %2")
                                           .arg(QFile::decodeName(temp), Why(error)));
        }
        if (error)
            WriteFailed(error);
    }
    ~Backup() {
        if (!keep_)
            RemoveIfOurs(folder_.get(), name_, made_, "in place: remove backup");
    }
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    // The copy, open for reading, and how long it is.
    int Reader() const { return reader_.get(); }
    qint64 Size() const { return size_; }
    // Where the copy is, to be named to the user; it stays there from now on.
    QByteArray Keep() {
        keep_ = true;
        return path_;
    }

private:
    QString Why(int error) const {
        if (error == kInMemory)
            return QStringLiteral("it is a file system in memory (%1), which a restart empties")
                .arg(memoryKind_);
        if (error == kCannotSync)
            return QStringLiteral("it may be written but not read, so it cannot be synced");
        return Cause(error);
    }

    int Make(const QByteArray& folderName, const QByteArray& base, int file,
             const struct stat& oldStat, bool temporary) {
        name_.clear();
        keep_ = true;
        folder_.Reset(OpenFolder(folderName));
        if (folder_.get() < 0)
            return errno;
        // A folder the user may write but not list opens only as a path, and cannot be
        // synced: the copy's name might not outlive a crash.
        if (::fcntl(folder_.get(), F_GETFL) & O_PATH)
            return kCannotSync;
        // The file's own folder may be in memory, the file with it; a copy in another
        // folder must outlive a restart.
        struct statfs fs {};
        if (temporary && ::fstatfs(folder_.get(), &fs) == 0 &&
            (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC)) {
            memoryKind_ =
                fs.f_type == TMPFS_MAGIC ? QStringLiteral("tmpfs") : QStringLiteral("ramfs");
            return kInMemory;
        }
        Descriptor copy(OpenUnnamed(folder_.get(), 0600, "in place: backup create unnamed"));
        const bool unnamed = copy.get() >= 0;
        if (!unnamed && !NoUnnamedFiles(errno))
            return errno;
        for (int tries = 0; tries < 10 && name_.isEmpty(); ++tries) {
            // "<name>~" where it is free, else "<name>~" and six random letters.
            const QByteArray candidate = NameBeside(folder_.get(), "", base, "~", tries ? 6 : 0);
            if (unnamed) {
                // The copy gets its name only once it is complete, below.
                name_ = candidate;
                break;
            }
            if (const int injected = Step("in place: backup create"))
                return injected;
            copy.Reset(::openat(folder_.get(), candidate.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (copy.get() >= 0)
                name_ = candidate;
            else if (errno != EEXIST)
                return errno;
        }
        if (name_.isEmpty())
            return EEXIST;
        if (::fstat(copy.get(), &made_) != 0)
            return errno;
        keep_ = unnamed; // nothing to remove until it has a name
        // The copy belongs to the file's owner where the user may give it (root); its mode
        // stays 0600 wherever it stands, so that it is never more readable than the file.
        if (::fchown(copy.get(), oldStat.st_uid, oldStat.st_gid) != 0) {
            // It stays the user's.
        }

        int error =
            CopyFromStart(file, copy.get(), oldStat.st_size, &size_, "in place: backup write");
        if (!error)
            error = Sync(copy.get(), "in place: backup sync");
        if (!error && unnamed) {
            for (int tries = 1; tries < 10; ++tries) {
                error = LinkUnnamed(copy.get(), folder_.get(), name_, "in place: backup link");
                if (error != EEXIST)
                    break;
                name_ = NameBeside(folder_.get(), "", base, "~", 6);
            }
            if (!error && ::fstat(copy.get(), &made_) != 0)
                error = errno;
            keep_ = error != 0;
        }
        // Read back from a descriptor of its own, should the old bytes have to go back.
        if (!error) {
            reader_.Reset(::fcntl(copy.get(), F_DUPFD_CLOEXEC, 0));
            if (reader_.get() < 0)
                error = errno;
        }
        if (!error)
            error = copy.Close("in place: backup close");
        if (!error)
            error = Sync(folder_.get(), "in place: backup sync folder");
        if (error) {
            if (!keep_)
                RemoveIfOurs(folder_.get(), name_, made_, "in place: remove backup");
            keep_ = true;
            name_.clear();
            reader_.Reset(-1);
            return error;
        }
        path_ = folderName + (folderName.endsWith('/') ? "" : "/") + name_;
        return 0;
    }

    Descriptor folder_;
    Descriptor reader_;
    QByteArray name_;
    QByteArray path_;
    QString memoryKind_;
    struct stat made_ {};
    qint64 size_ = 0;
    bool keep_ = true;
};

bool InGroup(gid_t group) {
    if (::getegid() == group)
        return true;
    std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(int(groups.size()), groups.data());
    for (int i = 0; i < count; ++i)
        if (groups[size_t(i)] == group)
            return true;
    return false;
}

// What a write clears and the writer must give back: set-id bits (unless the process may
// keep them) and file capabilities.
struct ClearedByWrite {
    mode_t mode = 0;
    QByteArray capabilities; // empty: none
};

// Why what a write clears could not be given back, or an empty text.
QString CannotGiveBack(int fd, const struct stat& st, ClearedByWrite* cleared) {
    cleared->mode = st.st_mode & 07777;
    const bool setId = (st.st_mode & S_ISUID) || ((st.st_mode & S_ISGID) && (st.st_mode & S_IXGRP));
    if (setId && !HasCapability(CAP_FSETID)) {
        const bool mayChmod = ::geteuid() == st.st_uid || HasCapability(CAP_FOWNER);
        // A chmod by someone outside the file's group drops set-group-id silently.
        if (!mayChmod || ((st.st_mode & S_ISGID) && !InGroup(st.st_gid)))
            return QStringLiteral("its set-user-id or set-group-id bit would be lost");
    }
    const ssize_t size = ::fgetxattr(fd, kCapabilities, nullptr, 0);
    if (size > 0) {
        cleared->capabilities.resize(size);
        if (::fgetxattr(fd, kCapabilities, cleared->capabilities.data(), size_t(size)) != size ||
            !HasCapability(CAP_SETFCAP))
            return QStringLiteral("its file capabilities would be lost");
    }
    return {};
}

// Gives the file back what the write cleared, and checks that it has it.
int GiveBack(int fd, const ClearedByWrite& cleared) {
    if (const int injected = Step("in place: give back mode"))
        return injected;
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return errno;
    bool changed = false;
    if ((now.st_mode & 07777) != cleared.mode) {
        if (::fchmod(fd, cleared.mode) != 0)
            return errno;
        changed = true;
    }
    if (!cleared.capabilities.isEmpty()) {
        QByteArray current(cleared.capabilities.size(), '\0');
        if (::fgetxattr(fd, kCapabilities, current.data(), size_t(current.size())) !=
                current.size() ||
            current != cleared.capabilities) {
            if (::fsetxattr(fd, kCapabilities, cleared.capabilities.constData(),
                            size_t(cleared.capabilities.size()), 0) != 0)
                return errno;
            changed = true;
        }
    }
    if (::fstat(fd, &now) != 0)
        return errno;
    if ((now.st_mode & 07777) != cleared.mode)
        return EPERM;
    return changed ? Sync(fd, "in place: sync mode") : 0;
}

// Puts the old bytes back from the copy and gives the file its old length again.
int Restore(int fd, const Backup& backup, const ClearedByWrite& cleared) {
    qint64 restored = 0;
    int error =
        CopyFromStart(backup.Reader(), fd, backup.Size(), &restored, "in place: restore write");
    if (!error && restored != backup.Size())
        error = EIO;
    if (!error && (error = Step("in place: restore truncate")) == 0 &&
        ::ftruncate(fd, off_t(backup.Size())) != 0)
        error = errno;
    if (!error)
        error = Sync(fd, "in place: restore sync");
    if (!error)
        error = GiveBack(fd, cleared);
    return error;
}

} // namespace

void OverwriteInPlace(const QString& fileName, const QByteArray& path, const QByteArray& finalName,
                      const QByteArray& bytes) {
    if (const int injected = Step("in place: open"))
        CannotCreate(fileName, injected);
    Descriptor file(::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == EACCES && ::faccessat(AT_FDCWD, path.constData(), R_OK, AT_EACCESS) != 0 &&
            ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0)
            CannotCreate(fileName, QStringLiteral("it can be written but not read, so no copy of "
                                                  "its old content can be kept"));
        CannotCreate(fileName, errno);
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        CannotCreate(fileName, errno);
    if (!S_ISREG(st.st_mode)) // it changed since it was looked at
        CannotCreate(fileName, NotRegular(st.st_mode));
    const qint64 oldSize = st.st_size;
    const qint64 newSize = bytes.size();

    // A write clears set-id bits and file capabilities: refused when they could not be
    // given back afterwards.
    ClearedByWrite cleared;
    const QString lost = CannotGiveBack(file.get(), st, &cleared);
    if (!lost.isEmpty())
        CannotCreate(fileName, lost);

    // A file-size limit the new content passes fails the save before anything is written.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        quint64(newSize) > quint64(limit.rlim_cur))
        WriteFailed(EFBIG);

    Backup backup(fileName, finalName, file.get(), st);

    // Reserve the room first where the file system can: a full disk then shows before a
    // single old byte is touched.
    if (newSize > oldSize) {
        int error = Step("in place: reserve");
        if (!error && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, off_t(newSize)) != 0)
            error = errno;
        if (error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO) {
            // KEEP_SIZE leaves the length; the blocks it got go again with the old length.
            if (::ftruncate(file.get(), off_t(oldSize)) != 0) {
                // Only reserved blocks beyond the length: the content is the old one.
            }
            WriteFailed(error);
        }
    }

    qint64 reached = 0;
    int error = WriteFromStart(file.get(), bytes, &reached, "in place: write");
    if (!error)
        error = Sync(file.get(), "in place: sync");
    if (!error && oldSize > newSize) {
        error = Step("in place: truncate");
        if (!error && ::ftruncate(file.get(), off_t(newSize)) != 0)
            error = errno;
        if (!error)
            error = Sync(file.get(), "in place: sync cut");
    }
    if (!error)
        error = GiveBack(file.get(), cleared);
    if (!error)
        error = file.Close("in place: close");
    if (error) {
        // After a failed close the file is opened again to put the old bytes back.
        int restoreError = 0;
        if (file.get() < 0) {
            struct stat again {};
            file.Reset(::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
            if (file.get() < 0)
                restoreError = errno;
            else if (::fstat(file.get(), &again) != 0 || again.st_ino != st.st_ino ||
                     again.st_dev != st.st_dev)
                restoreError = ESTALE;
        }
        if (!restoreError)
            restoreError = Restore(file.get(), backup, cleared);
        if (restoreError)
            WriteFailed(error, restoreError, backup.Keep());
        WriteFailed(error); // the copy goes: the file holds the old bytes again
    }
    // The new content is complete and on disk: the copy goes (the Backup's destructor).
}

} // namespace filewrite
