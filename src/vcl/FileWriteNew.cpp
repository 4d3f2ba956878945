// The new-file path of the save writer (see FileWrite.h): a file that did not exist is
// written unnamed and linked under its name once complete, or, where that cannot be, named
// first (never over a file that is there) and removed after a failure only while it is
// still the file made here.

#include "vcl/FileWriteParts.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filewrite {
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

} // namespace

bool CreateNew(const QString& fileName, const QByteArray& path, const QByteArray& finalName,
               const QByteArray& bytes) {
    if (finalName != path) {
        // Through a dangling link the file is made where the link points, never by a create
        // that would open a file someone else put there meanwhile. The link is followed once
        // by the kernel first, so that its rules for following links in shared folders
        // (protected_symlinks) decide whether this user may.
        const Descriptor probe(::open(path.constData(), O_PATH | O_CLOEXEC));
        if (probe.get() >= 0)
            return false; // the link leads to a file now
        if (errno != ENOENT)
            CannotCreate(fileName, errno);
    }
    const QByteArray name = BaseName(finalName);
    Descriptor folder(OpenFolder(Folder(finalName)));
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
                RemoveIfOurs(folder.get(), name, made, "new: remove");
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
        RemoveIfOurs(folder.get(), name, made, "new: remove");
        WriteFailed(error);
    }
    ::fsync(folder.get());
    return true;
}

} // namespace filewrite
