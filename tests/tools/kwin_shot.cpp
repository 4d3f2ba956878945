// Takes a picture of part of a KWin desktop through KWin's ScreenShot2 interface.
//
// Usage: kwin_shot X Y WIDTH HEIGHT OUT.png, on the session bus of the KWin to ask. KWin
// writes the raw image into a pipe it is handed and describes it in its answer. It answers
// only a program whose desktop entry (Exec naming this very binary) lists
// org.kde.KWin.ScreenShot2 among its X-KDE-DBUS-Restricted-Interfaces; a binary of our own
// is named by no other entry, as an interpreter would be.
#include <QCoreApplication>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: kwin_shot X Y WIDTH HEIGHT OUT.png\n");
        return 2;
    }
    const int x = atoi(argv[1]), y = atoi(argv[2]);
    const uint width = uint(atoi(argv[3])), height = uint(atoi(argv[4]));
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        std::perror("kwin_shot: pipe");
        return 1;
    }
    QDBusInterface screenShot(QStringLiteral("org.kde.KWin"),
                              QStringLiteral("/org/kde/KWin/ScreenShot2"),
                              QStringLiteral("org.kde.KWin.ScreenShot2"));
    screenShot.setTimeout(10000);
    const QVariantMap options{{QStringLiteral("native-resolution"), true}};
    const QDBusReply<QVariantMap> reply =
        screenShot.call(QStringLiteral("CaptureArea"), x, y, width, height, options,
                        QVariant::fromValue(QDBusUnixFileDescriptor(pipeEnds[1])));
    close(pipeEnds[1]);
    if (!reply.isValid()) {
        std::fprintf(stderr, "kwin_shot: %s\n", qPrintable(reply.error().message()));
        return 1;
    }
    // KWin writes the picture once it has answered and has painted a frame, and closes its
    // end when done.
    QByteArray data;
    char buffer[65536];
    for (;;) {
        // KWin sends the picture with its next frame: 10 s without a byte is an error.
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (poll(&readable, 1, 10000) == 0) {
            std::fprintf(stderr, "kwin_shot: the picture did not arrive within 10 s\n");
            return 1;
        }
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0)
            data.append(buffer, n);
        else if (n == 0)
            break;
        else if (errno != EINTR) {
            std::perror("kwin_shot: read");
            return 1;
        }
    }
    const QVariantMap info = reply.value();
    const int w = info.value(QStringLiteral("width")).toInt();
    const int h = info.value(QStringLiteral("height")).toInt();
    const int stride = info.value(QStringLiteral("stride")).toInt();
    const auto format = QImage::Format(info.value(QStringLiteral("format")).toInt());
    if (w <= 0 || h <= 0 || data.size() < qsizetype(stride) * h) {
        std::fprintf(stderr, "kwin_shot: %lld bytes for a %dx%d picture\n",
                     static_cast<long long>(data.size()), w, h);
        return 1;
    }
    const QImage image(reinterpret_cast<const uchar*>(data.constData()), w, h, stride, format);
    if (!image.convertToFormat(QImage::Format_RGB32).save(QString::fromLocal8Bit(argv[5]), "PNG")) {
        std::fprintf(stderr, "kwin_shot: cannot write %s\n", argv[5]);
        return 1;
    }
    return 0;
}
