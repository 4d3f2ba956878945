#pragma once
// Giving a file the user named a whole new content, without changing what the file is and
// without ever losing what it held.

#include <QByteArray>
#include <QString>

// Makes bytes the whole content of the file fileName, creating it (mode 0666 less the
// umask) when there is none.
//  - A symbolic link stays a link and the file it leads to takes the bytes; when that file
//    does not exist it is created where the link points, as the link names it.
//  - An existing file keeps its owner, group, mode, extended attributes and its other hard
//    links. A complete new file is renamed over it, in one step, only when the new file
//    carries all of that; otherwise the file is overwritten in place: the bytes about to
//    be overwritten are kept in memory and written back if anything fails, and the file is
//    cut to its new length only once the new bytes are on disk.
//  - Anything but a regular file (a folder, a named pipe, a device, a socket) is refused
//    and never opened for writing.
// Raises EFCreateError "Cannot create file <fileName>: <cause>" when nothing was written and
// EWriteError "Stream write error: <cause>" when writing failed, the cause being the
// system's text for the failing call. In both cases the file holds its old content (or,
// when it did not exist, still does not) and nothing is left beside it.
void WriteFileContent(const QString& fileName, const QByteArray& bytes);
