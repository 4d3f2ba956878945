#pragma once
// The application object: start-up, the main window, the message loop, message boxes
// and the error display. The desktop rules it keeps (Application.cpp):
//  - settings kept off the disk: every QSettings path of Qt's own dialogs points where no
//    file can be created, and native dialogs are off;
//  - a modal window stays in front: when the desktop activates a window a modal one
//    blocks, the modal window asks for the activation back, again after 100 and 400 ms,
//    since under KWin only the newest activation request counts;
//  - the quick end on Wayland: once the forms are gone the process ends without tearing
//    down Qt's Wayland plugin, whose teardown can deadlock in Qt 6.4;
//  - X11 under GNOME: in a GNOME Wayland session Qt is asked for xcb first, Wayland second
//    (PlatformFor), unless the user names a platform;
//  - the window font: "宋体" and "SimSun" map to an installed Song-style face;
//  - Qt's own texts (dialogs, standard buttons, context menus) in the user's language,
//    through Qt's translations; the program's own texts are not translated.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>
#include <vector>

class Exception;
class QApplication;
class QProcessEnvironment;

// Flags of MessageBox.
constexpr int MB_OK = 0x00;
constexpr int MB_ICONERROR = 0x10;
constexpr int IDOK = 1;

class TApplication {
public:
    TApplication();
    ~TApplication();

    // Prepares the platform: creates the Qt application object unless one exists (tests
    // create their own), maps the window font to an installed Song-style font, stops
    // Qt's dialogs from keeping any settings file (the program stores nothing), and
    // installs what screen readers see of the forms and controls (vcl/Accessible.h).
    void Initialize();

    const QString& Title() const { return title_; }
    void SetTitle(const QString& title);

    // Creates a form; the first form created becomes the main window. The form's
    // creation handler runs before this returns.
    template <class Form> void CreateForm(Form*& reference) {
        reference = new Form();
        Adopt(reference);
        reference->DoCreate();
    }

    QWidget* MainForm() const { return mainForm_; }

    // Shows the main window centred on the desktop and runs the message loop until the
    // main window has closed; then the forms and the Qt application object are released.
    void Run();

    // A modal message box with an OK button; flags MB_ICONERROR adds the error icon.
    // Input to the program's windows is blocked until it is dismissed.
    int MessageBox(const QString& text, const QString& caption, int flags);

    // The error display: the error's message (with "." appended unless it already ends
    // in "." or a character below it), captioned with the title, with the error icon.
    void ShowException(const Exception& error);
    void ShowException(const QString& message);

    // Runs one event handler. An error it raises is shown by the error display and
    // reported with false; the caller carries on.
    template <class Body> bool Guard(Body&& body) noexcept {
        try {
            body();
            return true;
        } catch (...) {
            HandleException(std::current_exception());
            return false;
        }
    }

private:
    void Adopt(QWidget* form);
    void Terminate();
    void HandleException(std::exception_ptr error) noexcept;

    std::unique_ptr<QApplication> qtApplication_;
    std::vector<QPointer<QWidget>> forms_;
    QWidget* mainForm_ = nullptr;
    QString title_;
};

extern TApplication* const Application;

// The Qt platform plugins the program asks for in this environment, in Qt's "-platform"
// form (first choice first); empty to leave the choice to Qt.
QString PlatformFor(const QProcessEnvironment& environment);

// The text the error display shows for an error message.
QString ErrorDisplayText(const QString& message);
