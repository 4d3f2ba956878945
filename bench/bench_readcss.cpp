// Reading the colours back from a large style sheet, set beside pasting the same sheet into
// the output area, on the offscreen platform.
//
//   bench_readcss MB [runs]
//
// The sheet is MB megabytes of ordinary rules (selectors, colours, pictures, none about
// scroll bars) whose last line is a rule giving all seven scroll-bar colours. Each run, in
// the real window: the sheet is pasted with Ctrl+V into the empty output area, timed until
// the area has handled the key and painted; then the output area's 从CSS读取颜色 is chosen,
// timed until the fields and the picture have their codes and the window is painted; then
// ReadSheetColors() alone is timed on the same text.
//
// One line per run:  run=N paste_us=N read_us=N reader_us=N chars=N found=N

#include "MainWindow.h"
#include "SheetColors.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Edit.h"
#include "vcl/Memo.h"
#include "vcl/Menus.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const Codes[] = {"C04010", "123456", "F0E0D0", "3040F0", "A0B0C0", "602080", "11AA22"};

QString Sheet(int megabytes) {
    const qsizetype size = qsizetype(megabytes) << 20;
    QString text;
    text.reserve(size + 400);
    for (int i = 0; text.size() < size; ++i)
        text += QStringLiteral(".c%1 > a:hover, #n%1 { color: #%2; background: url(i%1.png) "
                               "no-repeat; border: 1px solid rgb(%3, 20, 30) }\n")
                    .arg(i)
                    .arg(i % 0x1000000, 6, 16, QLatin1Char('0'))
                    .arg(i % 256);
    text += QStringLiteral("html { scrollbar-face-color: #%1; scrollbar-arrow-color: #%2; "
                           "scrollbar-highlight-color: #%3; scrollbar-3dlight-color: #%4; "
                           "scrollbar-shadow-color: #%5; scrollbar-darkshadow-color: #%6; "
                           "scrollbar-track-color: #%7 }\n")
                .arg(Codes[0], Codes[1], Codes[2], Codes[3], Codes[4], Codes[5], Codes[6]);
    return text;
}

qint64 Timed(QWidget* painted, const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    painted->repaint();
    return timer.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MB [runs]\n", argv[0]);
        return 2;
    }
    const int megabytes = std::atoi(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;

    if (!ShowMainWindow())
        return 1;
    auto* area = Form1->findChild<TMemo*>(QStringLiteral("Memo1"));
    TMenuItem* read = nullptr;
    for (TMenuItem* item : Form1->findChildren<TMenuItem*>())
        if (item->text() == QStringLiteral("从CSS读取颜色"))
            read = item;
    auto* face = Form1->findChild<TEdit*>(QStringLiteral("EditFace"));
    if (!area || !read || !face)
        return 1;

    const QString text = Sheet(megabytes);
    for (int run = 1; run <= runs; ++run) {
        area->clear();
        face->SetText(QStringLiteral("C0C0C0"));
        QGuiApplication::clipboard()->setText(text);
        area->setFocus();
        QCoreApplication::processEvents();

        const qint64 pasteUs =
            Timed(area, [area] { QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier); });
        const qint64 readUs = Timed(Form1, [read] { read->trigger(); });
        if (face->Text() != QLatin1String(Codes[0]))
            return 1;
        const QString css = area->Text();
        QElapsedTimer timer;
        timer.start();
        const SheetColors colors = ReadSheetColors(css);
        const qint64 readerUs = timer.nsecsElapsed() / 1000;
        std::printf("run=%d paste_us=%lld read_us=%lld reader_us=%lld chars=%lld found=%d\n", run,
                    static_cast<long long>(pasteUs), static_cast<long long>(readUs),
                    static_cast<long long>(readerUs), static_cast<long long>(text.size()),
                    colors.FoundCount());
        std::fflush(stdout);
    }
    return 0;
}
