// Megabyte pastes into the output area, and Copy and Save of what they brought, on the
// offscreen platform.
//
//   bench_paste ours|plain MB lines|line [runs]
//
// The clipboard holds MB megabytes of text: short CSS lines (lines) or one line of
// hexadecimal digits without a break (line). Each run pastes it with Ctrl+V into the empty
// area, timed until the area has handled the key and painted; then copies and saves it.
//
// ours is the real window: its output area, its Copy button (the whole output to the
// clipboard) and its Save button, the file dialog answered with a new file and timed from
// its acceptance. plain is a QPlainTextEdit of the same size and font with Qt's settings
// (word wrapping) for short lines, wrapping anywhere for the long line (with word wrapping
// Qt lays a megabyte run out in about a minute); its Copy is toPlainText() put on the
// clipboard, its Save the same file dialog, answered alike, then toPlainText() written to
// the file as UTF-8, timed from the dialog's acceptance too.
//
// plain also times its own selectAll() and copy(), the steps of the Copy button (for ours,
// select_copy_us is copy_us).
//
// One line per run:  run=N paste_us=N copy_us=N select_copy_us=N save_us=N chars=N

#include "DialogAnswer.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

QString Text(int megabytes, bool oneLine) {
    const qsizetype size = qsizetype(megabytes) << 20;
    QString text;
    text.reserve(size);
    if (oneLine) {
        const char digits[] = "0123456789ABCDEF";
        for (qsizetype i = 0; i < size; ++i)
            text += QLatin1Char(digits[(i * 7) % 16]);
        return text;
    }
    const QLatin1String lines[] = {
        QLatin1String("scrollbar-face-color:#C0C0C0;\n"),
        QLatin1String("scrollbar-highlight-color:#FFFFFF;\n"),
        QLatin1String("scrollbar-track-color:#E0E0E0;\n"),
    };
    for (int i = 0; text.size() < size; ++i)
        text += lines[i % 3];
    text.truncate(size);
    return text;
}

// Times one step until its effects are handled and the area painted.
qint64 Timed(QPlainTextEdit* area, const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    area->viewport()->repaint();
    return timer.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ours|plain MB lines|line [runs]\n", argv[0]);
        return 2;
    }
    const bool ours = std::strcmp(argv[1], "ours") == 0;
    const int megabytes = std::atoi(argv[2]);
    const bool oneLine = std::strcmp(argv[3], "line") == 0;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 3;

    Application->Initialize();
    Application->SetTitle(QStringLiteral("Ondravik"));
    QPlainTextEdit* area = nullptr;
    TButton* copy = nullptr;
    TButton* save = nullptr;
    std::unique_ptr<QPlainTextEdit> plain;
    if (ours) {
        Application->CreateForm(Form1);
        Form1->Show();
        if (!QTest::qWaitForWindowExposed(Form1))
            return 1;
        area = Form1->findChild<TMemo*>(QStringLiteral("Memo1"));
        copy = Form1->findChild<TButton*>(QStringLiteral("Button5"));
        save = Form1->findChild<TButton*>(QStringLiteral("Button6"));
    } else {
        plain = std::make_unique<QPlainTextEdit>();
        QFont font(QStringLiteral("AR PL UMing CN"));
        font.setPixelSize(12);
        plain->setFont(font);
        plain->resize(305, 148);
        plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (oneLine)
            plain->setWordWrapMode(QTextOption::WrapAnywhere);
        plain->show();
        if (!QTest::qWaitForWindowExposed(plain.get()))
            return 1;
        area = plain.get();
    }

    const QString text = Text(megabytes, oneLine);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("style.css"));
    for (int run = 1; run <= runs; ++run) {
        area->clear();
        QGuiApplication::clipboard()->setText(text);
        area->setFocus();
        QCoreApplication::processEvents();

        const qint64 pasteUs =
            Timed(area, [area] { QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier); });
        const qint64 copyUs = Timed(area, [&] {
            if (ours)
                QTest::mouseClick(copy, Qt::LeftButton);
            else
                QGuiApplication::clipboard()->setText(area->toPlainText());
        });
        // The plain widget's own select-all and copy, the same steps as the Copy button's.
        qint64 selectCopyUs = copyUs;
        if (!ours) {
            area->moveCursor(QTextCursor::End);
            QCoreApplication::processEvents();
            selectCopyUs = Timed(area, [area] {
                area->selectAll();
                area->copy();
            });
        }
        QFile::remove(path);
        qint64 saveUs = 0;
        if (ours) {
            DialogAnswer answer(path);
            QTest::mouseClick(save, Qt::LeftButton);
            saveUs = answer.UsSinceAccepted();
        } else {
            // A plain program's Save asks for the name with the same dialog, then writes.
            DialogAnswer answer(path);
            QFileDialog dialog(area);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            if (dialog.exec() == QDialog::Accepted) {
                QFile file(dialog.selectedFiles().value(0));
                if (file.open(QIODevice::WriteOnly))
                    file.write(area->toPlainText().toUtf8());
            }
            saveUs = answer.UsSinceAccepted();
        }
        std::printf("run=%d paste_us=%lld copy_us=%lld select_copy_us=%lld save_us=%lld "
                    "chars=%lld\n",
                    run, static_cast<long long>(pasteUs), static_cast<long long>(copyUs),
                    static_cast<long long>(selectCopyUs), static_cast<long long>(saveUs),
                    static_cast<long long>(area->document()->characterCount()));
        std::fflush(stdout);
    }
    return 0;
}
