/*
 * Watches all events of the application until the given window or a widget inside it gets a paint
 * event, then queues a single call that takes the time, reads the memory figures, prints them and
 * ends the event loop. The filter is a child of the window and is deleted with it.
 */
#include "FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The number after "key:" in a /proc file of "key: value kB" lines, or -1.
long long ProcField(const char* path, const std::string& key) {
    std::ifstream file(path);
    // The colon keeps a longer field name from matching; atoll skips the blanks and stops at the
    // unit, so "VmRSS:  5120 kB" gives 5120. An unreadable file yields no lines and so -1.
    for (std::string line; std::getline(file, line);)
        if (line.compare(0, key.size() + 1, key + ':') == 0)
            return std::atoll(line.c_str() + key.size() + 1);
    return -1;
}

long long MicrosecondsSinceT0() {
    const char* t0 = std::getenv("ONDRAVIK_BENCH_T0");
    if (!t0 || !*t0)
        return -1;
    const double start = std::strtod(t0, nullptr);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double seconds = std::chrono::duration<double>(now).count();
    return static_cast<long long>((seconds - start) * 1e6);
}

class FirstPaintFilter : public QObject {
public:
    explicit FirstPaintFilter(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            // Set before queueing, so paints that arrive ahead of the queued call cannot cause a
            // second report.
            seen_ = true;
            QMetaObject::invokeMethod(this, &FirstPaintFilter::ReportAndQuit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void ReportAndQuit() {
        // Taken first, so reading /proc is not counted.
        const long long elapsed = MicrosecondsSinceT0();
        std::printf("first_paint_us=%lld rss_kb=%lld anon_kb=%lld\n", elapsed,
                    ProcField("/proc/self/status", "VmRSS"),
                    ProcField("/proc/self/smaps_rollup", "Anonymous"));
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    QWidget* window_;
    bool seen_ = false;
};

} // namespace

void QuitAfterFirstPaint(QWidget* window) {
    QCoreApplication::instance()->installEventFilter(new FirstPaintFilter(window));
}
