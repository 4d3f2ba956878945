// The in-place path of the save writer (see FileWrite.h): the file stays the very same
// file, and a complete copy of its old content stands beside it while it is overwritten.

#include "vcl/FileWriteParts.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filewrite {
namespace {

// The complete copy of the old content, with a name, on disk.
class Backup {
public:
    // Writes the copy into the file's own folder, or into the temporary folder when that
    // one takes no new file. Raises when no copy can be made: nothing was changed then.
    Backup(const QByteArray& finalName, const QByteArray& old, const struct stat& oldStat) {
        int error = Make(Folder(finalName), BaseName(finalName), old, oldStat);
        if (error == EACCES || error == EPERM || error == EROFS) {
            const QByteArray temp = QFile::encodeName(QDir::tempPath());
            error = Make(temp, BaseName(finalName), old, oldStat);
        }
        if (error)
            WriteFailed(error);
    }
    ~Backup() {
        if (!keep_)
            RemoveIfSame(folder_.get(), name_, made_, "in place: remove backup");
    }
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    // Where the copy is, to be named to the user; it stays there from now on.
    QByteArray Keep() {
        keep_ = true;
        return path_;
    }

private:
    int Make(const QByteArray& folderName, const QByteArray& base, const QByteArray& old,
             const struct stat& oldStat) {
        name_.clear();
        keep_ = true;
        folder_.Reset(OpenFolder(folderName));
        if (folder_.get() < 0)
            return errno;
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
        // The copy belongs to the file's owner where the user may give it (root); else it
        // stays the user's, readable by the user alone.
        if (::fchown(copy.get(), oldStat.st_uid, oldStat.st_gid) == 0)
            ::fchmod(copy.get(), oldStat.st_mode & 0666);

        qint64 reached = 0;
        int error = WriteFromStart(copy.get(), old, &reached, "in place: backup write");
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
        if (!error)
            error = copy.Close("in place: backup close");
        if (!error)
            error = Sync(folder_.get(), "in place: backup sync folder");
        if (error == EBADF)
            error = 0; // a folder the user may search but not read cannot be synced
        if (error) {
            if (!keep_)
                RemoveIfSame(folder_.get(), name_, made_, "in place: remove backup");
            keep_ = true;
            name_.clear();
            return error;
        }
        path_ = folderName + (folderName.endsWith('/') ? "" : "/") + name_;
        return 0;
    }

    Descriptor folder_;
    QByteArray name_;
    QByteArray path_;
    struct stat made_ {};
    bool keep_ = true;
};

// Puts the old bytes back and gives the file its old length again.
int Restore(int fd, const QByteArray& old) {
    qint64 restored = 0;
    int error = WriteFromStart(fd, old, &restored, "in place: restore write");
    if (!error && (error = Step("in place: restore truncate")) == 0 &&
        ::ftruncate(fd, off_t(old.size())) != 0)
        error = errno;
    if (!error)
        error = Sync(fd, "in place: restore sync");
    return error;
}

} // namespace

void OverwriteInPlace(const QString& fileName, const QByteArray& path, const QByteArray& finalName,
                      const QByteArray& bytes) {
    if (const int injected = Step("in place: open"))
        CannotCreate(fileName, injected);
    Descriptor file(::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        CannotCreate(fileName, errno);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        CannotCreate(fileName, errno);
    if (!S_ISREG(st.st_mode)) // it changed since it was looked at
        CannotCreate(fileName, NotRegular(st.st_mode));
    const qint64 oldSize = st.st_size;
    const qint64 newSize = bytes.size();

    // A file-size limit the new content passes fails the save before anything is written.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        quint64(newSize) > quint64(limit.rlim_cur))
        WriteFailed(EFBIG);

    QByteArray old;
    if (const int error = ReadFromStart(file.get(), oldSize, &old))
        CannotCreate(fileName, error);
    Backup backup(finalName, old, st);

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
            restoreError = Restore(file.get(), old);
        if (restoreError)
            WriteFailed(error, restoreError, backup.Keep());
        WriteFailed(error); // the copy goes: the file holds the old bytes again
    }
    // The new content is complete and on disk: the copy goes (the Backup's destructor).
}

} // namespace filewrite
