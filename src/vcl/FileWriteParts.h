#pragma once
// What the paths of the save writer share (see FileWrite.h for the whole rule). Every
// function that returns int returns 0 or an errno.

#include "vcl/FileWrite.h"

#include <sys/stat.h>

namespace filewrite {

QString Cause(int error);
[[noreturn]] void CannotCreate(const QString& fileName, const QString& cause);
[[noreturn]] void CannotCreate(const QString& fileName, int error);
// restoreError: 0 when the old content is back in place; kept: where it is kept otherwise.
[[noreturn]] void WriteFailed(int error, int restoreError = 0, const QByteArray& kept = {});

// Why a file of this type is refused: "it is a named pipe, not a regular file", ...
QString NotRegular(mode_t mode);

// Asks the test seam whether the step may run: 0, or the error it is to fail with.
int Step(const char* step);

// Closes a descriptor when it goes out of scope, unless Close() was called and checked.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void Reset(int fd);
    int get() const { return fd_; }
    // 0, or the error of close() (a network file system reports late write errors there).
    int Close(const char* step);

private:
    int fd_;
};

QByteArray Folder(const QByteArray& path);
QByteArray BaseName(const QByteArray& path);
// The folder that holds path, open for the *at calls and for fsync: -1 and errno set.
int OpenFolder(const QByteArray& folder);

// Writes bytes from offset 0, in pieces; *reached tells how far the file was written.
int WriteFromStart(int fd, const QByteArray& bytes, qint64* reached, const char* step);
// Copies the first size bytes of from into to from offset 0, a piece at a time (never the
// whole file in memory); *copied tells how many there were (fewer when from is shorter).
int CopyFromStart(int from, int to, qint64 size, qint64* copied, const char* step);
// fsync, where a file system that cannot sync (EINVAL) counts as done.
int Sync(int fd, const char* step);

// An unnamed regular file in the folder (O_TMPFILE), or -1 with errno; NoUnnamedFiles(errno)
// tells that the file system makes none.
int OpenUnnamed(int folder, mode_t mode, const char* step);
bool NoUnnamedFiles(int error);
// Gives the unnamed file fd the name in folder; EEXIST when the name is taken.
int LinkUnnamed(int fd, int folder, const QByteArray& name, const char* step);
// A name for a file beside base that fits the folder's limit on names: prefix, as much of
// base as fits, suffix, then tagLength random letters and digits.
QByteArray NameBeside(int folder, const QByteArray& prefix, const QByteArray& base,
                      const QByteArray& suffix, int tagLength);
// Removes name from folder only while it is the file made (same device and inode): the
// name is first moved to a private one, then compared, then removed or put back. Another's
// file put under the name at any moment is never removed. Seam steps: step, and step with
// ", moved aside" once the name was moved.
int RemoveIfOurs(int folder, const QByteArray& name, const struct stat& made, const char* step);

// Whether the process holds a capability (CAP_SYS_ADMIN, ...) in its effective set.
bool HasCapability(int capability);

// The flags of chattr, 0 where the file system has none.
unsigned InodeFlags(int fd);

// Writes a file that did not exist at finalName, which path (the name the user gave) leads
// to (FileWriteNew.cpp); false, with nothing made, when a file turned up there meanwhile.
bool CreateNew(const QString& fileName, const QByteArray& path, const QByteArray& finalName,
               const QByteArray& bytes);
// Replaces the existing file old (at finalName); false, with nothing changed, when a new
// file cannot carry what the old one is; raises when writing the new file fails.
bool ReplaceWhole(const QByteArray& finalName, const struct stat& old, unsigned flags,
                  const QByteArray& bytes);
// Writes the new bytes into the existing file itself, behind a complete copy of the old.
void OverwriteInPlace(const QString& fileName, const QByteArray& path, const QByteArray& finalName,
                      const QByteArray& bytes);

} // namespace filewrite
