// Memory over repeated actions on the real window, offscreen.
//
//   bench_memory [rounds]
//
// Each round (default 2,000): Generate; a pick on the face part, its colour dialog
// confirmed with a new colour; About, dismissed; a paste into the output area and Ctrl+Z.
// Modal windows are answered by a timer as they open. Prints the resident memory (VmRSS)
// every 100 rounds:  round=N rss_kb=N, and at the end how many dialogs were answered.

#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Memo.h"
#include "vcl/Menus.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Ondravik"));

    TForm1 form;
    form.DoCreate();
    form.Show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    int colour = 0, boxes = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, &app, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QColorDialog*>(window)) {
            dialog->setCurrentColor(QColor::fromRgb(0x102030 + (colour++ % 200) * 0x010101));
            dialog->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(window)) {
            box->accept();
            ++boxes;
        }
    });
    answerer.start(1);

    auto* generate = form.findChild<TButton*>(QStringLiteral("Button1"));
    auto* about = form.findChild<TButton*>(QStringLiteral("Button3"));
    auto* memo = form.findChild<TMemo*>(QStringLiteral("Memo1"));
    for (int round = 1; round <= rounds; ++round) {
        QTest::mouseClick(generate, Qt::LeftButton);
        form.Face1MouseUp(nullptr, mbLeft, 0, 5, 5);
        QTest::mouseClick(about, Qt::LeftButton);
        QGuiApplication::clipboard()->setText(QStringLiteral("/* pasted %1 */").arg(round));
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        if (round == 1 || round % 100 == 0) {
            std::printf("round=%d rss_kb=%ld\n", round, ResidentKb());
            std::fflush(stdout);
        }
    }
    // Every round's pick and About were answered: the dialogs really opened.
    std::printf("picks=%d boxes=%d\n", colour, boxes);
    return colour == rounds && boxes == rounds ? 0 : 1;
}
