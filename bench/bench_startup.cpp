// Ondravik's start-up, measured: the entry point's steps, ending once the window has been
// drawn for the first time (see FirstPaint.h). The shipped program has no such switch.

#include "FirstPaint.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Exceptions.h"

#include <QGuiApplication>

int main() {
    try {
        QGuiApplication::setApplicationName(QStringLiteral("ondravik"));
        Application->Initialize();
        Application->SetTitle(QStringLiteral("Ondravik"));
        Application->CreateForm(Form1);
        QuitAfterFirstPaint(Form1);
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
    return 0;
}
