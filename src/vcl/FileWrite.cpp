#include "vcl/FileWrite.h"

#include "vcl/Exceptions.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Every path is opened through the name the user gave, so that the kernel's own checks on
// following links (protected_symlinks) apply as they do to any other program. The links
// are also read here, only to learn which name the file finally has: the folder where a
// new copy can be made, and the name to remove again after a failed creation.

namespace {

QString Cause(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void CannotCreate(const QString& fileName, const QString& cause) {
    throw EFCreateError(QStringLiteral("Cannot create file %1: %2").arg(fileName, cause));
}

[[noreturn]] void CannotCreate(const QString& fileName, int error) {
    CannotCreate(fileName, Cause(error));
}

// restoreError: 0 when the old content is back in place.
[[noreturn]] void WriteFailed(int error, int restoreError = 0) {
    QString message = QStringLiteral("Stream write error: %1").arg(Cause(error));
    if (restoreError)
        message +=
            QStringLiteral("; the old content could not be put back: %1").arg(Cause(restoreError));
    throw EWriteError(message);
}

QString NotRegular(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a regular file");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a regular file");
    return QStringLiteral("it is not a regular file");
}

// What an open descriptor leads to, refused unless it is a regular file.
struct stat RegularFile(const QString& fileName, int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        CannotCreate(fileName, errno);
    if (!S_ISREG(st.st_mode))
        CannotCreate(fileName, NotRegular(st.st_mode));
    return st;
}

// Closes a descriptor when it goes out of scope, unless Close() was called and checked.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // 0, or the error of close() (a network file system reports late write errors there).
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

QByteArray Folder(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray BaseName(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// The name the file finally has once every symbolic link on the way is followed: path
// itself when it is no link. The name need not exist (a dangling link). 0 or an errno.
int FinalName(const QByteArray& path, QByteArray* name) {
    QByteArray current = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        if (::lstat(current.constData(), &st) != 0) {
            if (errno != ENOENT)
                return errno;
            *name = current; // a file to be created; a missing folder shows when creating it
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            *name = current;
            return 0;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.constData(), target, sizeof target);
        if (length < 0)
            return errno;
        if (size_t(length) >= sizeof target)
            return ENAMETOOLONG;
        const QByteArray next(target, length);
        // A relative target counts from the link's own folder, exactly as the kernel takes
        // it: the folder part is left for the kernel to resolve, never tidied up here.
        current = next.startsWith('/') ? next : Folder(current) + '/' + next;
    }
    return ELOOP;
}

// Writes bytes from offset 0; *reached tells how far the file was written. 0 or an errno.
int WriteFromStart(int fd, const QByteArray& bytes, qint64* reached) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
        *reached = done;
    }
    return 0;
}

// The first size bytes of the file (fewer if it is shorter). 0 or an errno.
int ReadFromStart(int fd, qint64 size, QByteArray* bytes) {
    bytes->resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes->data() + done, size_t(size - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        done += n;
    }
    bytes->truncate(done);
    return 0;
}

// fsync, where a file system that cannot sync (EINVAL) counts as done. 0 or an errno.
int Sync(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

// A new file that did not exist before: created through the user's name, written, and
// removed again if anything fails. False when a file of that name turned up meanwhile.
bool CreateNew(const QString& fileName, const QByteArray& path, const QByteArray& finalName,
               const QByteArray& bytes) {
    // Through a dangling link only a plain O_CREAT creates the file the link points to.
    const bool viaLink = finalName != path;
    const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (viaLink ? 0 : O_EXCL);
    Descriptor file(::open(path.constData(), flags, 0666));
    if (file.get() < 0) {
        if (errno == EEXIST)
            return false;
        CannotCreate(fileName, errno);
    }
    const struct stat st = RegularFile(fileName, file.get());
    if (viaLink && st.st_size != 0)
        return false; // not ours: another program created it since we looked

    qint64 reached = 0;
    int error = WriteFromStart(file.get(), bytes, &reached);
    if (!error)
        error = Sync(file.get());
    if (!error)
        error = file.Close();
    if (error) {
        ::unlink(finalName.constData());
        WriteFailed(error);
    }
    return true;
}

// Replaces the existing file old (at finalName) by a complete new file renamed over it,
// provided the new file can be given everything that makes the old one what it is. False,
// with nothing changed, when it cannot; raises when writing the new file fails.
bool ReplaceWhole(const QByteArray& finalName, const struct stat& old, const QByteArray& bytes) {
    // Another hard link would keep the old text; a rename cannot keep the inode.
    if (old.st_nlink != 1)
        return false;
    struct stat named {};
    if (::lstat(finalName.constData(), &named) != 0 || named.st_dev != old.st_dev ||
        named.st_ino != old.st_ino)
        return false;
    // Access lists, security labels and capabilities live in extended attributes, which a
    // new file would not carry.
    const ssize_t attributes = ::llistxattr(finalName.constData(), nullptr, 0);
    if (attributes > 0 || (attributes < 0 && errno != ENOTSUP))
        return false;

    QByteArray tempName = Folder(finalName) + "/." + BaseName(finalName) + ".XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return false; // a folder the user may not create files in: write in place
    Descriptor temp(fd);
    struct Remover {
        const QByteArray& name;
        bool armed = true;
        ~Remover() {
            if (armed)
                ::unlink(name.constData());
        }
    } remover{tempName};

    // The new file takes the old one's owner and group where the user may give them (root,
    // or a group the user belongs to), then its mode: a change of owner clears set-id bits.
    struct stat made {};
    if (::fstat(temp.get(), &made) != 0)
        return false;
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(temp.get(), old.st_uid, old.st_gid) != 0)
        return false;
    if (::fchmod(temp.get(), old.st_mode & 07777) != 0 || ::fstat(temp.get(), &made) != 0)
        return false;
    // Set-id bits the user may not set are dropped silently; a folder's default access list
    // gives the new file attributes the old one lacks.
    if (made.st_uid != old.st_uid || made.st_gid != old.st_gid ||
        (made.st_mode & 07777) != (old.st_mode & 07777) || ::flistxattr(temp.get(), nullptr, 0) > 0)
        return false;

    qint64 reached = 0;
    int error = WriteFromStart(temp.get(), bytes, &reached);
    if (!error)
        error = Sync(temp.get());
    if (!error)
        error = temp.Close();
    if (error)
        WriteFailed(error); // the remover takes the new file away; the old one is untouched
    if (::rename(tempName.constData(), finalName.constData()) != 0)
        return false; // a sticky folder, a file mounted on its own: write in place
    remover.armed = false;

    // Make the rename itself durable; the content already is, so a failure here is no loss.
    const int folder = ::open(Folder(finalName).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// Puts the kept old bytes back over what the new ones overwrote and gives the file its old
// length again. 0 or an errno.
int Restore(int fd, const QByteArray& kept, qint64 reached, qint64 oldSize) {
    qint64 restored = 0;
    int error = WriteFromStart(fd, kept.left(std::min<qint64>(reached, kept.size())), &restored);
    if (!error && ::ftruncate(fd, off_t(oldSize)) != 0)
        error = errno;
    if (!error)
        error = Sync(fd);
    return error;
}

// Writes the new bytes into the existing file itself, so that it stays the same file.
void OverwriteInPlace(const QString& fileName, const QByteArray& path, const QByteArray& bytes) {
    Descriptor file(::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        CannotCreate(fileName, errno);
    const struct stat st = RegularFile(fileName, file.get());
    const qint64 oldSize = st.st_size;
    const qint64 newSize = bytes.size();

    // Only the bytes the new ones cover are overwritten before the end; anything beyond
    // stays in the file until the final cut.
    QByteArray kept;
    if (const int error = ReadFromStart(file.get(), std::min(oldSize, newSize), &kept))
        CannotCreate(fileName, error);

    // Reserve the room first where the file system can: a full disk then shows before a
    // single old byte is touched.
    if (newSize > oldSize && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, off_t(newSize)) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
        const int error = errno;
        const int restoreError = Restore(file.get(), kept, 0, oldSize);
        WriteFailed(error, restoreError);
    }

    qint64 reached = 0;
    int error = WriteFromStart(file.get(), bytes, &reached);
    if (!error)
        error = Sync(file.get());
    if (!error && oldSize > newSize && ::ftruncate(file.get(), off_t(newSize)) != 0)
        error = errno;
    if (error) {
        const int restoreError = Restore(file.get(), kept, reached, oldSize);
        WriteFailed(error, restoreError);
    }
    // The new content is complete and on disk; only the cut's record may still be pending.
    if (oldSize > newSize)
        error = Sync(file.get());
    if (const int closeError = file.Close(); !error)
        error = closeError;
    if (error)
        WriteFailed(error);
}

} // namespace

void WriteFileContent(const QString& fileName, const QByteArray& bytes) {
    const QByteArray path = QFile::encodeName(fileName);
    // A second round only when a file turned up under the name between look and create.
    for (int round = 0; round < 3; ++round) {
        QByteArray finalName;
        if (const int error = FinalName(path, &finalName))
            CannotCreate(fileName, error);

        struct stat old {};
        if (::stat(path.constData(), &old) != 0) {
            if (errno != ENOENT)
                CannotCreate(fileName, errno);
            if (CreateNew(fileName, path, finalName, bytes))
                return;
            continue;
        }
        // Never opened for writing: a named pipe would block or feed a reader, a device
        // would take the bytes.
        if (!S_ISREG(old.st_mode))
            CannotCreate(fileName, NotRegular(old.st_mode));
        if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
            CannotCreate(fileName, errno);
        if (!ReplaceWhole(finalName, old, bytes))
            OverwriteInPlace(fileName, path, bytes);
        return;
    }
    CannotCreate(fileName, EEXIST);
}
