// Ondravik: composes the CSS that colours a web page's scroll bars.

#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Exceptions.h"

#include <QGuiApplication>
#include <QIcon>

int main() {
    try {
        // Who the program is to the desktop: the name its settings and D-Bus services would
        // go by, the desktop entry that gives its task bar icon and name, and its window icon.
        QGuiApplication::setApplicationName(QStringLiteral("ondravik"));
        QGuiApplication::setDesktopFileName(QStringLiteral("ondravik"));
        Application->Initialize();
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON.ico")));
        Application->SetTitle(QStringLiteral("Ondravik"));
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
    return 0;
}
