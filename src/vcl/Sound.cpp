#include "vcl/Sound.h"

#include <QApplication>

namespace {
int beepCount = 0;
unsigned lastType = 0;
} // namespace

void MessageBeep(unsigned type) {
    ++beepCount;
    lastType = type;
    QApplication::beep();
}

int MessageBeepCount() { return beepCount; }

unsigned LastMessageBeepType() { return lastType; }
