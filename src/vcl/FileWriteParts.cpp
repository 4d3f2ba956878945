// What the paths of the save writer share (see FileWriteParts.h): the test seam, the
// messages, descriptors and names, and the unnamed-file calls.

#include "vcl/FileWriteParts.h"

#include "vcl/Exceptions.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace filewrite
