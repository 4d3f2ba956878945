// The cost of Save when the output area holds a huge text, on the offscreen platform.
//
//   bench_save longline [runs]   280,000 ordinary lines and then one 512 KB line
//   bench_save manylines [runs]  1,430,000 ordinary lines (the 13-line block, repeated)
//
// Each run clicks Save on the real window, answers the file dialog with a path in a fresh
// temporary folder (a new file each time), and times what follows the dialog: from its acceptance
// to the click's return, which is reading lines 2 to 10 and writing the file. One line per run:
//   save CASE run=N after_dialog_us=N click_us=N bytes=N
// The text goes in once, before the first run; filling the area is not measured.
//
//   bench_save writer [runs]     the file writer alone, the 246-byte file over each kind
//                                of target: a new file, a plain file (replaced by a new
//                                one) and a file with a second hard link (written in place
//                                behind a copy of its old content). One line per run:
//   write KIND run=N us=N

#include "DialogAnswer.h"
#include "MainWindow.h"
#include "StartupBlock.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/FileWrite.h"
#include "vcl/Memo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// `lines` lines of the block over and over, then `lastLine` characters on one more line
// when it is not zero.
QString Output(int lines, int lastLine) {
    QString text;
    text.reserve(qsizetype(lines) * 30 + lastLine + 1);
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += kBlock[i % 13];
    }
    if (lastLine > 0)
        text += QLatin1Char('\n') + QString(lastLine, QLatin1Char('x'));
    return text;
}

int Run(const char* name, int lines, int lastLine, int runs) {
    if (!ShowMainWindow())
        return 1;
    auto* memo = Form1->findChild<TMemo*>(QStringLiteral("Memo1"));
    auto* save = Form1->findChild<TButton*>(QStringLiteral("Button6"));
    if (!memo || !save)
        return 1;
    memo->setPlainText(Output(lines, lastLine));
    QCoreApplication::processEvents();

    // The same new file every run: the dialog opens preset with it, as it does for a user
    // who saves again.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("style.css"));
    for (int run = 1; run <= runs; ++run) {
        QFile::remove(path);
        DialogAnswer answer(path);
        QElapsedTimer click;
        click.start();
        QTest::mouseClick(save, Qt::LeftButton);
        const qint64 clickUs = click.nsecsElapsed() / 1000;
        const qint64 afterUs = answer.UsSinceAccepted();
        std::printf("save %s run=%d after_dialog_us=%lld click_us=%lld bytes=%lld\n", name, run,
                    static_cast<long long>(afterUs), static_cast<long long>(clickUs),
                    static_cast<long long>(QFile(path).size()));
        std::fflush(stdout);
    }

    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    Application->Run();
    return 0;
}

// Times the writer over each kind of target, a fresh target for every run.
int Writer(int runs) {
    QByteArray bytes;
    for (int i = 2; i <= 10; ++i)
        bytes += kBlock[i].toUtf8() + "\r\n";
    const QByteArray old = QByteArray("old rule\r\n").repeated(40);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("style.css"));
    const QString other = dir.filePath(QStringLiteral("other.css"));
    for (const char* kind : {"new", "replace", "inplace"}) {
        for (int run = 1; run <= runs; ++run) {
            QFile::remove(path);
            QFile::remove(other);
            if (std::strcmp(kind, "new") != 0) {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(old) != old.size())
                    return 1;
                file.close();
                if (std::strcmp(kind, "inplace") == 0 &&
                    ::link(QFile::encodeName(path).constData(),
                           QFile::encodeName(other).constData()) != 0)
                    return 1;
            }
            QElapsedTimer timer;
            timer.start();
            WriteFileContent(path, bytes);
            const qint64 us = timer.nsecsElapsed() / 1000;
            std::printf("write %s run=%d us=%lld bytes=%lld\n", kind, run,
                        static_cast<long long>(us), static_cast<long long>(QFile(path).size()));
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc >= 3 ? std::atoi(argv[2]) : 5;
    if (argc >= 2 && std::strcmp(argv[1], "longline") == 0)
        return Run("longline", 280000, 512 * 1024, runs);
    if (argc >= 2 && std::strcmp(argv[1], "manylines") == 0)
        return Run("manylines", 1430000, 0, runs);
    if (argc >= 2 && std::strcmp(argv[1], "writer") == 0)
        return Writer(runs);
    std::fprintf(stderr, "usage: %s longline|manylines|writer [runs]\n", argv[0]);
    return 2;
}
