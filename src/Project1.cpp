// Ondravik: composes the CSS that colours a web page's scroll bars.

#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Exceptions.h"

int main() {
    try {
        Application->Initialize();
        Application->SetTitle(QStringLiteral("Ondravik"));
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
    return 0;
}
