#pragma once
// The real main window as the entry point builds it, shown: the start of every benchmark
// that measures the window at work.

#include "Unit1.h"
#include "vcl/Application.h"

#include <QTest>

// False when the window was never exposed.
inline bool ShowMainWindow() {
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Ondravik"));
    Application->CreateForm(Form1);
    Form1->Show();
    return QTest::qWaitForWindowExposed(Form1);
}
