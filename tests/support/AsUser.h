#pragma once
// Runs a piece of a test as another user, in a forked child of the test process: the
// child drops to the user and group (with no supplementary group but the one given), runs
// the piece and hands back the text it returns. Needs root.

#include <QByteArray>
#include <QString>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

inline QString AsUser(uid_t uid, gid_t gid, gid_t group, const std::function<QString()>& piece) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("<no fork>");
    if (child == 0) {
        ::close(pipe[0]);
        QByteArray result;
        if (::setgroups(1, &group) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            result = "<cannot become the user>";
        else
            result = piece().toUtf8();
        for (qsizetype done = 0; done < result.size();) {
            const ssize_t n =
                ::write(pipe[1], result.constData() + done, size_t(result.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    QByteArray result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            break;
        result.append(buffer, n);
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("<the child ended with status %1>").arg(status);
    return QString::fromUtf8(result);
}
