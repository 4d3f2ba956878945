#pragma once
// Giving a file the user named a whole new content, without changing what the file is and
// without ever losing what it held: not when a write fails, not under a file-size limit,
// not when the program is killed at any instant, and not beside another user's files.

#include <QByteArray>
#include <QString>

// Makes bytes the whole content of the file fileName, creating it (mode 0666 less the
// umask) when there is none.
//  - A new file is written unnamed (O_TMPFILE) and linked under its name only once it is
//    complete and on disk, so a failure or a crash leaves no name. Where the file system
//    cannot make unnamed files, it is created under its name (never over a file that is
//    there). A name the writer made goes again only while it is that file: it is moved to a
//    private name first, then compared (device and inode), then removed or put back.
//  - A symbolic link stays a link and the file it leads to takes the bytes; when that file
//    does not exist it is made where the link points, as the link names it.
//  - An existing file keeps its owner, group, mode (set-id bits included), extended
//    attributes (user and trusted attributes, access lists, file capabilities), its inode
//    flags (chattr: nodump, noatime and the like) and its other hard links. A complete new
//    file, given all of that (the mode and attributes after its content, whose writing
//    would clear them), is linked under a temporary name that fits the folder's name limit
//    and renamed over the old one in one step (path "replace", FileWriteReplace.cpp), by a
//    process that sees every attribute (CAP_SYS_ADMIN) and every flag.
//  - Otherwise the file stays where it is (path "in place", FileWriteInPlace.cpp): a
//    complete copy of the old content (mode 0600) is first written and linked beside it
//    ("<name>~", or "<name>~XXXXXX" when that is taken), or, when that folder takes no new
//    file or cannot be synced, in the temporary folder ($XDG_CACHE_HOME, else ~/.cache,
//    else /var/tmp; never one in memory); then the new bytes overwrite the file, which is
//    cut to its new length only once they are on disk, set-id bits and capabilities the
//    write cleared are given back, and the copy goes. At every instant the file holds its
//    old content, its new content, or the old content is whole in that copy. Refused
//    before a byte changes: a file the user may write but not read, or one whose set-id
//    bits or capabilities the user could not give back.
//  - A file marked immutable or append-only, and anything but a regular file (a folder, a
//    named pipe, a device, a socket) is refused and never opened for writing.
//  - A name that holds U+FFFD where its folder holds another name that reads the same (a
//    name that is not valid UTF-8) is refused: that text leads to another file.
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
