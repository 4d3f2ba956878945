// What the paths of the save writer share (see FileWriteParts.h): the test seam, the
// messages, descriptors and names, and the unnamed-file calls.

#include "vcl/FileWriteParts.h"

#include "vcl/Exceptions.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

int CopyFromStart(int from, int to, qint64 size, qint64* copied, const char* step) {
    std::vector<char> buffer(size_t(std::clamp<qint64>(size, 1, FileWriteSeam::writePiece)));
    qint64 done = 0;
    *copied = 0;
    while (done < size) {
        const qint64 want = std::min<qint64>(size - done, qint64(buffer.size()));
        const ssize_t got = ::pread(from, buffer.data(), size_t(want), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break; // shorter than it was: the copy is what there is
        for (ssize_t written = 0; written < got;) {
            if (const int injected = Step(step))
                return injected;
            const ssize_t n =
                ::pwrite(to, buffer.data() + written, size_t(got - written), off_t(done + written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : EIO;
            written += n;
        }
        done += got;
        *copied = done;
    }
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

namespace {

// Renames from to to in folder unless to exists.
int MoveNoReplace(int folder, const QByteArray& from, const QByteArray& to) {
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without RENAME_NOREPLACE: a hard link never replaces a name either.
    if (::linkat(folder, from.constData(), folder, to.constData(), 0) != 0)
        return errno;
    ::unlinkat(folder, from.constData(), 0);
    return 0;
}

} // namespace

int RemoveIfOurs(int folder, const QByteArray& name, const struct stat& made, const char* step) {
    if (const int injected = Step(step))
        return injected;
    // Moved aside first, under a private name no one else uses: what is compared below is
    // then what is removed, whoever renames what under the name meanwhile.
    QByteArray aside;
    for (int tries = 0; tries < 10 && aside.isEmpty(); ++tries) {
        const QByteArray candidate = NameBeside(folder, ".", name, ".", 6);
        if (::renameat2(folder, name.constData(), folder, candidate.constData(),
                        RENAME_NOREPLACE) == 0)
            aside = candidate;
        else if (errno == EINVAL || errno == ENOSYS) {
            // Without RENAME_NOREPLACE: the private name is random, and a link cannot stand
            // in (its name would be removed after it, by name again).
            if (::renameat(folder, name.constData(), folder, candidate.constData()) != 0)
                return errno;
            aside = candidate;
        } else if (errno != EEXIST)
            return errno;
    }
    if (aside.isEmpty())
        return EEXIST;
    int error = Step((QByteArray(step) + ", moved aside").constData());
    struct stat now {};
    if (!error && ::fstatat(folder, aside.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        error = errno;
    if (!error && (now.st_dev != made.st_dev || now.st_ino != made.st_ino))
        error = EEXIST; // someone else's: not ours to remove
    if (!error && ::unlinkat(folder, aside.constData(), 0) != 0)
        error = errno;
    // Back under its name; should the name be taken again meanwhile, what it holds stays
    // and this file keeps the private name.
    if (error)
        MoveNoReplace(folder, aside, name);
    return error;
}

bool HasCapability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[capability / 32].effective >> (capability % 32)) & 1u;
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
