#include "vcl/FileWrite.h"

#include "vcl/FileWriteParts.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

// Every existing file is opened through the name the user gave, so that the kernel's own
// checks on following links (protected_symlinks) apply as they do to any other program.
// The links are also read here, to learn which name the file finally has: the folder where
// a new copy can be made, the name it takes, and where a dangling link's file is made.

using namespace filewrite;

namespace {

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

// False when the name may lead to another file than the one meant. File names are carried as
// text: a name that is not valid UTF-8 reads as text with U+FFFD in place of each byte that
// is not, and that text written back as UTF-8 names another file (or none). So a name that
// holds U+FFFD is taken only where no other name in its folder reads as the same text.
bool NameLeadsBack(const QString& fileName) {
    if (!fileName.contains(QChar::ReplacementCharacter))
        return true;
    const QStringList parts = fileName.split(QLatin1Char('/'));
    QString folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.contains(QChar::ReplacementCharacter)) {
            const QByteArray bytes = QFile::encodeName(part);
            const QByteArray where = i == 0             ? QByteArrayLiteral(".")
                                     : folder.isEmpty() ? QByteArrayLiteral("/")
                                                        : QFile::encodeName(folder);
            DIR* dir = ::opendir(where.constData());
            if (!dir)
                return errno == ENOENT || errno == ENOTDIR; // the save names that cause itself
            bool alone = true;
            while (const dirent* entry = ::readdir(dir)) {
                const QByteArray name(entry->d_name);
                if (name != bytes && QFile::decodeName(name) == part) {
                    alone = false;
                    break;
                }
            }
            ::closedir(dir);
            if (!alone)
                return false;
        }
        folder = i == 0 ? part : folder + QLatin1Char('/') + part;
    }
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
    if (!NameLeadsBack(fileName))
        CannotCreate(fileName, QStringLiteral("its name is not valid UTF-8"));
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
        // Immutable and append-only show without opening the file, so also for a file the
        // user may write but not read.
        struct statx attributes {};
        const bool marked = ::statx(AT_FDCWD, path.constData(), 0, 0, &attributes) == 0;
        const auto markedAs = [&](unsigned attribute, unsigned flag, unsigned flags) {
            return (marked && (attributes.stx_attributes_mask & attribute) &&
                    (attributes.stx_attributes & attribute)) ||
                   (flags & flag);
        };
        // The inode flags, read through a descriptor that writes nothing; unknown when the
        // user may not read the file.
        unsigned flags = 0;
        bool flagsKnown = false;
        {
            const Descriptor reader(
                ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            struct stat st {};
            if (reader.get() >= 0 && ::fstat(reader.get(), &st) == 0 && st.st_ino == old.st_ino &&
                st.st_dev == old.st_dev) {
                flags = InodeFlags(reader.get());
                flagsKnown = true;
            }
        }
        if (markedAs(STATX_ATTR_IMMUTABLE, FS_IMMUTABLE_FL, flags))
            CannotCreate(fileName, QStringLiteral("it is marked immutable"));
        if (markedAs(STATX_ATTR_APPEND, FS_APPEND_FL, flags))
            CannotCreate(fileName, QStringLiteral("it is marked append-only"));
        if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
            CannotCreate(fileName, errno);
        // A new file cannot be given flags that are not known: the file stays where it is.
        if (!flagsKnown || !ReplaceWhole(finalName, old, flags, bytes))
            OverwriteInPlace(fileName, path, finalName, bytes);
        return;
    }
    CannotCreate(fileName, EEXIST);
}
