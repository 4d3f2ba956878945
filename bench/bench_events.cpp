// The cost of Ondravik's two ways of changing a colour, once the window is up on the
// offscreen platform:
//   type  six hexadecimal digits typed into EditFace over its selected code, each key
//         followed by the repaint it causes;
//   pick  the steps a confirmed colour pick takes after its dialog: both Face fills set,
//         then the field's text, and the repaint.
// "bench_events ours" measures the real window; "bench_events bare" measures the same key
// events (and, for pick, the same text assignment) on a bare QLineEdit in a plain window
// of the same size and font: the floor. Each step runs once to warm up and once measured;
// under callgrind each measured step is dumped on its own (callgrind.h client requests),
// named after the step.
// "ours" then reports which widgets repaint when a colour changes and the area they
// cover, as lines "repaint STEP widgets=A,B,... area=N outside=N window=N", where
// outside is what was painted beyond the boxes of the role's two rectangles and field.

#include "MainWindow.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Edit.h"
#include "vcl/Shape.h"

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRegion>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <cstring>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

void Settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Six digits into a focused field whose whole text is selected, as a user types them.
void TypeCode(QLineEdit* field, const char* digits) {
    field->selectAll();
    for (const char* d = digits; *d; ++d) {
        QTest::keyClick(field, *d);
        Settle();
    }
}

// Collects the paint events of one window: which widgets painted, and the union of the
// painted regions in window coordinates.
long long Area(const QRegion& region) {
    long long area = 0;
    for (const QRect& r : region)
        area += static_cast<long long>(r.width()) * r.height();
    return area;
}

class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

    void Reset() {
        widgets_.clear();
        region_ = QRegion();
    }

    // `role` lists the widgets a colour change has to redraw; outside=N is the painted
    // area that lies beyond their boxes.
    void Report(const char* step, std::initializer_list<QWidget*> role) const {
        QRegion expected;
        for (QWidget* widget : role)
            expected += widget->geometry();
        std::printf("repaint %s widgets=%s area=%lld outside=%lld window=%d\n", step,
                    qPrintable(widgets_.join(QLatin1Char(','))), Area(region_),
                    Area(region_.subtracted(expected)), window_->width() * window_->height());
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != window_)
            return false;
        const QString name = widget->objectName().isEmpty() ? widget->metaObject()->className()
                                                            : widget->objectName();
        if (!widgets_.contains(name))
            widgets_.append(name);
        const QRegion painted = static_cast<QPaintEvent*>(event)->region();
        region_ += painted.translated(widget->mapTo(window_, QPoint()));
        return false;
    }

private:
    QWidget* window_;
    QStringList widgets_;
    QRegion region_;
};

int Ours() {
    if (!ShowMainWindow())
        return 1;
    Settle();
    auto* field = Form1->findChild<TEdit*>(QStringLiteral("EditFace"));
    auto* face1 = Form1->findChild<TShape*>(QStringLiteral("Face1"));
    auto* face2 = Form1->findChild<TShape*>(QStringLiteral("Face2"));
    if (!field || !face1 || !face2)
        return 1;
    field->setFocus();
    Settle();

    const auto pick = [&](TColor color) {
        face1->SetBrushColor(color);
        face2->SetBrushColor(color);
        field->SetText(ColorToCode(face1->BrushColor()));
        Settle();
    };

    TypeCode(field, "123456");
    CALLGRIND_ZERO_STATS;
    TypeCode(field, "336699");
    CALLGRIND_DUMP_STATS_AT("type");

    pick(0x102030);
    CALLGRIND_ZERO_STATS;
    pick(0x996633);
    CALLGRIND_DUMP_STATS_AT("pick");

    PaintRecorder recorder(Form1);
    recorder.Reset();
    pick(0x405060);
    recorder.Report("pick", {face1, face2, field});

    field->selectAll();
    for (const char* d = "12345"; *d; ++d) {
        QTest::keyClick(field, *d);
        Settle();
    }
    recorder.Reset();
    QTest::keyClick(field, '6');
    Settle();
    recorder.Report("last-digit", {face1, face2, field});

    // End the way the program ends: through the message loop, which releases the window.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    Application->Run();
    return 0;
}

int Bare(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("AR PL UMing CN")});
    QWidget window;
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    font.setStyleStrategy(QFont::NoAntialias);
    window.setFont(font);
    window.setFixedSize(423, 338);
    auto* field = new QLineEdit(&window);
    field->setGeometry(188, 8, 101, 20);
    field->setMaxLength(6);
    field->setText(QStringLiteral("C0C0C0"));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    field->setFocus();
    Settle();

    TypeCode(field, "123456");
    CALLGRIND_ZERO_STATS;
    TypeCode(field, "336699");
    CALLGRIND_DUMP_STATS_AT("type");

    field->setText(QStringLiteral("302010"));
    Settle();
    CALLGRIND_ZERO_STATS;
    field->setText(QStringLiteral("336699"));
    Settle();
    CALLGRIND_DUMP_STATS_AT("pick");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "ours") == 0)
        return Ours();
    if (argc == 2 && std::strcmp(argv[1], "bare") == 0)
        return Bare(argc, argv);
    std::fprintf(stderr, "usage: %s ours|bare\n", argv[0]);
    return 2;
}
