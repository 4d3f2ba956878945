#include "vcl/FileWrite.h"

#include "vcl/Exceptions.h"
#include "vcl/FileWriteParts.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

// Every path is opened through the name the user gave, so that the kernel's own checks on
// following links (protected_symlinks) apply as they do to any other program. The links
// are also read here, only to learn which name the file finally has: the folder where a
// new copy can be made, and the name it takes.

namespace FileWriteSeam {
int (*beforeStep)(const char* step) = nullptr;
qint64 writePiece = qint64(1) << 20;
} // namespace FileWriteSeam

namespace filewrite {

QString Cause(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

void CannotCreate(const QString& fileName, const QString& cause) {
    throw EFCreateError(QStringLiteral("Cannot create file %1: %2").arg(fileName, cause));
}

void CannotCreate(const QString& fileName, int error) {
    CannotCreate(fileName, Cause(error));
}

void WriteFailed(int error, int restoreError, const QByteArray& kept) {
    QString message = QStringLiteral("Stream write error: %1").arg(Cause(error));
    if (restoreError && !kept.isEmpty())
        message += QStringLiteral("; the old content could not be put back (%1) and is kept in %2")
                       .arg(Cause(restoreError), QFile::decodeName(kept));
    else if (restoreError)
        message +=
            QStringLiteral("; the old content could not be put back: %1").arg(Cause(restoreError));
    throw EWriteError(message);
}

int Step(const char* step) {
    return FileWriteSeam::beforeStep ? FileWriteSeam::beforeStep(step) : 0;
}

Descriptor::~Descriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

void Descriptor::Reset(int fd) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

int Descriptor::Close(const char* step) {
    const int fd = fd_;
    fd_ = -1;
    const int injected = Step(step);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    return injected ? injected : closed;
}

QByteArray Folder(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray BaseName(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

int OpenFolder(const QByteArray& folder) {
    int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder the user may search but not list still serves the *at calls.
    if (fd < 0 && errno == EACCES)
        fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

int WriteFromStart(int fd, const QByteArray& bytes, qint64* reached, const char* step) {
    qint64 done = 0;
    while (done < bytes.size()) {
        if (const int injected = Step(step))
            return injected;
        const qint64 piece = std::min<qint64>(bytes.size() - done, FileWriteSeam::writePiece);
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(piece), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
        *reached = done;
    }
    return 0;
}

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

int Sync(int fd, const char* step) {
    if (const int injected = Step(step))
        return injected;
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

int OpenUnnamed(int folder, mode_t mode, const char* step) {
    if (const int injected = Step(step)) {
        errno = injected;
        return -1;
    }
    return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

bool NoUnnamedFiles(int error) {
    // EISDIR: a kernel that does not know O_TMPFILE takes it for O_DIRECTORY.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

int LinkUnnamed(int fd, int folder, const QByteArray& name, const char* step) {
    if (const int injected = Step(step))
        return injected;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    // Without /proc only the descriptor itself can be linked (which needs a capability).
    if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0)
        return errno;
    return ::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

QByteArray NameBeside(int folder, const QByteArray& prefix, const QByteArray& base,
                      const QByteArray& suffix, int tagLength) {
    long limit = ::fpathconf(folder, _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray tag;
    unsigned char random[32] = {};
    if (tagLength > 0 && ::getrandom(random, sizeof random, 0) < tagLength) {
        for (unsigned char& c : random)
            c = static_cast<unsigned char>(std::rand());
    }
    for (int i = 0; i < tagLength; ++i)
        tag += kLetters[random[i] % (sizeof kLetters - 1)];
    const qsizetype room = limit - prefix.size() - suffix.size() - tag.size();
    QByteArray kept = base.left(std::max<qsizetype>(room, 0));
    // Never cut a character of a multi-byte encoding in two.
    if (kept.size() < base.size())
        while (!kept.isEmpty() && (uchar(base[kept.size()]) & 0xC0) == 0x80)
            kept.chop(1);
    return prefix + kept + suffix + tag;
}

int RemoveIfSame(int folder, const QByteArray& name, const struct stat& made, const char* step) {
    if (const int injected = Step(step))
        return injected;
    struct stat now {};
    if (::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (now.st_dev != made.st_dev || now.st_ino != made.st_ino)
        return EEXIST; // someone else's now: not ours to remove
    return ::unlinkat(folder, name.constData(), 0) == 0 ? 0 : errno;
}

unsigned InodeFlags(int fd) {
    int flags = 0;
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 ? unsigned(flags) : 0u;
}

} // namespace filewrite

using namespace filewrite;

QString filewrite::NotRegular(mode_t mode) {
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

namespace {

// What an open descriptor leads to, refused unless it is a regular file.
struct stat RegularFile(const QString& fileName, int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        CannotCreate(fileName, errno);
    if (!S_ISREG(st.st_mode))
        CannotCreate(fileName, NotRegular(st.st_mode));
    return st;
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

// Writes, syncs and closes a new file; 0 or an errno.
int WriteWhole(Descriptor& file, const QByteArray& bytes, bool close) {
    qint64 reached = 0;
    int error = WriteFromStart(file.get(), bytes, &reached, "new: write");
    if (!error)
        error = Sync(file.get(), "new: sync");
    if (!error && close)
        error = file.Close("new: close");
    return error;
}

// A new file created through a dangling link, as the link names it: only a plain O_CREAT
// through the link does that. After a failure it is removed only while the name the link
// leads to is still this file. False when a file turned up there meanwhile.
bool CreateThroughLink(const QString& fileName, const QByteArray& path, const QByteArray& finalName,
                       const QByteArray& bytes) {
    if (const int injected = Step("new: create"))
        CannotCreate(fileName, injected);
    Descriptor file(::open(path.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    if (file.get() < 0)
        CannotCreate(fileName, errno);
    const struct stat made = RegularFile(fileName, file.get());
    if (made.st_size != 0)
        return false; // not ours: another program created it since we looked
    if (const int error = WriteWhole(file, bytes, true)) {
        const Descriptor folder(OpenFolder(Folder(finalName)));
        if (folder.get() >= 0)
            RemoveIfSame(folder.get(), BaseName(finalName), made, "new: remove");
        WriteFailed(error);
    }
    return true;
}

// A new file that did not exist before. False when a file of that name turned up meanwhile.
bool CreateNew(const QString& fileName, const QByteArray& path, const QByteArray& finalName,
               const QByteArray& bytes) {
    if (finalName != path)
        return CreateThroughLink(fileName, path, finalName, bytes);
    const QByteArray name = BaseName(path);
    Descriptor folder(OpenFolder(Folder(path)));
    if (folder.get() < 0)
        CannotCreate(fileName, errno);
    Descriptor file(OpenUnnamed(folder.get(), 0666, "new: create unnamed"));
    if (file.get() >= 0) {
        // Nothing has a name until the content is complete: a failure leaves nothing.
        if (const int error = WriteWhole(file, bytes, false))
            WriteFailed(error);
        if (const int error = LinkUnnamed(file.get(), folder.get(), name, "new: link")) {
            if (error == EEXIST)
                return false;
            CannotCreate(fileName, error);
        }
        struct stat made {};
        const bool known = ::fstat(file.get(), &made) == 0;
        const int error = file.Close("new: close");
        if (error) {
            // The name holds the complete, synced content; a late error of close still
            // leaves it unknown, so the name goes, while it is still this file.
            if (known)
                RemoveIfSame(folder.get(), name, made, "new: remove");
            WriteFailed(error);
        }
        ::fsync(folder.get());
        return true;
    }
    if (!NoUnnamedFiles(errno))
        CannotCreate(fileName, errno);

    // A file system without unnamed files: the name comes first, and after a failure goes
    // only while it is still the file made here.
    if (const int injected = Step("new: create"))
        CannotCreate(fileName, injected);
    file.Reset(::openat(folder.get(), name.constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        if (errno == EEXIST)
            return false;
        CannotCreate(fileName, errno);
    }
    const struct stat made = RegularFile(fileName, file.get());
    if (const int error = WriteWhole(file, bytes, true)) {
        RemoveIfSame(folder.get(), name, made, "new: remove");
        WriteFailed(error);
    }
    ::fsync(folder.get());
    return true;
}

// Ignores SIGXFSZ while the writer runs: a write past a file-size limit then fails with
// EFBIG, which the writer handles, instead of ending the program half-way.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        saved_ = ::sigaction(SIGXFSZ, &ignore, &old_) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (saved_)
            ::sigaction(SIGXFSZ, &old_, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction old_ {};
    bool saved_ = false;
};

} // namespace

void WriteFileContent(const QString& fileName, const QByteArray& bytes) {
    const FileSizeSignalIgnored noSignal;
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
        // The inode flags, read through a descriptor that writes nothing.
        unsigned flags = 0;
        {
            const Descriptor reader(
                ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            struct stat st {};
            if (reader.get() >= 0 && ::fstat(reader.get(), &st) == 0 && st.st_ino == old.st_ino &&
                st.st_dev == old.st_dev)
                flags = InodeFlags(reader.get());
        }
        if (flags & FS_IMMUTABLE_FL)
            CannotCreate(fileName, QStringLiteral("it is marked immutable"));
        if (flags & FS_APPEND_FL)
            CannotCreate(fileName, QStringLiteral("it is marked append-only"));
        if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
            CannotCreate(fileName, errno);
        if (!ReplaceWhole(finalName, old, flags, bytes))
            OverwriteInPlace(fileName, path, finalName, bytes);
        return;
    }
    CannotCreate(fileName, EEXIST);
}
