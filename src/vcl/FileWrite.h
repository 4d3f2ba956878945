#pragma once
// Giving a file the user named a whole new content, without changing what the file is and
// without ever losing what it held: not when a write fails, not under a file-size limit,
// not when the program is killed at any instant, and not beside another user's files.

#include <QByteArray>
#include <QString>

// Makes bytes the whole content of the file fileName, creating it (mode 0666 less the
// umask) when there is none.
//  - A new file is written unnamed (O_TMPFILE) and linked under its name only once it is
//    complete and on disk, so a failure or a crash leaves no name, and nothing is ever
//    removed by name. Where the file system cannot make unnamed files, the file is created
//    under its name, and after a failure removed only while that name is still the very
//    file this save created (same device and inode, looked up through the folder).
//  - A symbolic link stays a link and the file it leads to takes the bytes; when that file
//    does not exist it is created where the link points, as the link names it.
//  - An existing file keeps its owner, group, mode, extended attributes (user attributes,
//    access lists), its inode flags (chattr: nodump, noatime and the like) and its other
//    hard links. A complete new file, written unnamed and given all of that, is linked
//    under a temporary name that fits the folder's name limit whatever the file's own name,
//    and renamed over the old one in one step (path "replace", FileWriteReplace.cpp).
//  - What a new file cannot carry (other hard links, an owner the user may not give, an
//    attribute the user may not set) keeps the file where it is (path "in place",
//    FileWriteInPlace.cpp): a complete copy of the old content is first written and
//    linked beside it ("<name>~", or "<name>~XXXXXX" when that is taken; in the temporary
//    folder when the file's own folder takes no new file), then the new bytes overwrite
//    the file, which is cut to its new length only once they are on disk, and the copy
//    is removed once the new content is complete on disk. At every instant the file holds
//    its old content, its new content, or the old content is whole in that copy.
//  - A file marked immutable or append-only, and anything but a regular file (a folder, a
//    named pipe, a device, a socket) is refused and never opened for writing.
//  - A file-size limit (RLIMIT_FSIZE) makes the write fail with EFBIG: the signal it raises
//    (SIGXFSZ, which would end the program) is ignored while the writer runs.
// Raises EFCreateError "Cannot create file <fileName>: <cause>" when nothing was written and
// EWriteError "Stream write error: <cause>" when writing failed, the cause being the
// system's text for the failing call. In both cases the file holds its old content (or,
// when it did not exist, still does not) and nothing is left beside it; only when even
// putting the old bytes back failed, the message adds "; the old content could not be put
// back (<cause>) and is kept in <copy>", and that copy stays.
void WriteFileContent(const QString& fileName, const QByteArray& bytes);

// For the tests: a seam in front of every step that changes something on disk.
namespace FileWriteSeam {
// Called with the step's name ("replace: write", "in place: backup link", ...) before it
// runs; returns 0 to let it run, or an error number to make it fail as if the system had
// returned that. Null in the program.
extern int (*beforeStep)(const char* step);
// The most bytes one write call passes on (smaller in tests, to stop between two writes).
extern qint64 writePiece;
} // namespace FileWriteSeam
