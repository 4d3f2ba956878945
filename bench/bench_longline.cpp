// The cost of one long line in the output area, on the offscreen platform.
//
//   bench_longline ours|bare|anywhere [kb] [keys] [nbsp]
//
// ours is the window's real output area; bare is a plain QPlainTextEdit of the same size,
// font and settings (lines wrap at word boundaries, a longer word anywhere); anywhere is
// that plain QPlainTextEdit wrapping anywhere. The clipboard
// holds one line of KB kilobytes (default 1024) of hexadecimal digits without a break. It
// is pasted with Ctrl+V into the empty area (with nbsp, every eighth character is a
// no-break space, which gives no line-break opportunity either), timed until the area has been laid
// out and painted; then KEYS keys (default 9) are typed at its end, each timed to its repaint. One
// line per step:  paste_us=N  /  key_us=N

#include "vcl/Memo.h"
#include "vcl/Menus.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

// Sends one key press and waits until the area has handled it and painted the result.
qint64 TimedKey(QPlainTextEdit* edit, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(edit, key, modifiers);
    QCoreApplication::processEvents();
    edit->viewport()->repaint();
    return timer.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* const mode = argc > 1 ? argv[1] : "ours";
    const bool ours = std::strcmp(mode, "ours") == 0;
    const int kb = argc > 2 ? std::atoi(argv[2]) : 1024;
    const int keys = argc > 3 ? std::atoi(argv[3]) : 9;
    const bool nbsp = argc > 4 && std::strcmp(argv[4], "nbsp") == 0;

    QFont font(QStringLiteral("AR PL UMing CN"));
    font.setPixelSize(12);
    QPlainTextEdit* edit = nullptr;
    if (ours) {
        edit = new TMemo;
    } else {
        edit = new QPlainTextEdit;
        edit->setWordWrapMode(std::strcmp(mode, "anywhere") == 0
                                  ? QTextOption::WrapAnywhere
                                  : QTextOption::WrapAtWordBoundaryOrAnywhere);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    edit->setFont(font);
    edit->resize(305, 148);
    edit->show();
    if (!QTest::qWaitForWindowExposed(edit))
        return 1;
    edit->setFocus();

    QString line;
    line.reserve(kb * 1024);
    const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < kb * 1024; ++i)
        line += nbsp && i % 8 == 7 ? QChar(0x00A0) : QChar(QLatin1Char(digits[(i * 7) % 16]));
    QGuiApplication::clipboard()->setText(line);

    std::printf("paste_us=%lld\n", TimedKey(edit, Qt::Key_V, Qt::ControlModifier));
    std::fflush(stdout);
    for (int i = 0; i < keys; ++i) {
        std::printf("key_us=%lld\n", TimedKey(edit, Qt::Key_A, Qt::NoModifier));
        std::fflush(stdout);
    }
    delete edit;
    return 0;
}
