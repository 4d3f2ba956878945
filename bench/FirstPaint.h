#pragma once
// Ends a start-up benchmark once its window has been drawn for the first time.
//
// The filter sees the first paint event of any widget of the window; the report and the
// quit are queued behind it, so they run after that paint pass has been flushed to the
// window. The report is one line on standard output:
//   first_paint_us=N rss_kb=N anon_kb=N
// first_paint_us is the wall time since ONDRAVIK_BENCH_T0 (seconds since the epoch, as
// a shell's $EPOCHREALTIME taken just before exec), or -1 without it; rss_kb is VmRSS of
// /proc/self/status and anon_kb the Anonymous total of /proc/self/smaps_rollup.

#include <QWidget>

void QuitAfterFirstPaint(QWidget* window);
