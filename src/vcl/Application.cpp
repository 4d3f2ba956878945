#include "vcl/Application.h"

#include "vcl/Accessible.h"
#include "vcl/Exceptions.h"
#include "vcl/Form.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Last resort: an error that escaped a Qt event handler without passing through Guard
// (a handler of the layer's own) is shown instead of unwinding through Qt.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        bool result = false;
        Application->Guard([&] { result = QApplication::notify(receiver, event); });
        return result;
    }
};

// Qt's colour and file dialogs keep their state (custom colours, last folder, view mode)
// in a QtProject settings file. The program stores nothing, so every settings path
// points below a character device, where no folder or file can ever be created.
void StoreNoSettings() {
    const QString nowhere = QStringLiteral("/dev/null/") + QCoreApplication::applicationName();
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (auto scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}

// A window blocked by a modal box or dialog that the desktop activates anyway (sway does
// on a click into it, and raises it over the box) hands the activation on to the modal
// window, which comes back to the front with the keyboard. The request counts as the
// answer to the user's click, so desktops that let a window ask for activation grant it.
void KeepModalWindowInFront(QWindow* focused) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!focused || !modal || focused == modal || !modal->isVisible())
        return;
    for (QWindow* w = focused; w; w = w->transientParent())
        if (w == modal)
            return; // a window of the modal one's own (a menu, a tool tip)
    modal->raise();
    modal->requestActivate();
    // Under KWin only the newest activation request counts, and when KWin has activated the
    // blocked window itself (a press on its title bar) requests of Qt's own for that window
    // may follow ours and void it: the modal window asks again once those have gone by.
    for (int delay : {0, 100, 400})
        QTimer::singleShot(delay, modal, [modal] {
            if (QGuiApplication::focusWindow() != modal &&
                QGuiApplication::modalWindow() == modal && modal->isVisible())
                modal->requestActivate();
        });
}

// Qt keeps the argument vector for the application's lifetime.
int argc = 1;
QByteArray programName;
char platformOption[] = "-platform";
QByteArray platformName;
char* argv[] = {nullptr, nullptr, nullptr, nullptr};

} // namespace

// Never destroyed. The process may end inside Qt through exit() (the X11 plugin calls it
// when the display goes away), and a static destructor run then would tear down windows
// on a display that is gone. A normal end releases everything at the end of Run.
TApplication* const Application = new TApplication;

TApplication::TApplication() = default;
TApplication::~TApplication() {
    Terminate();
}

// Qt 6.4's Wayland plugin can deadlock while it tears itself down: the display's
// destructor waits for its event thread, which waits in wl_display_read_events for a read
// the main thread prepared and never finished, and the process never ends (on a busy
// machine more often). By then the windows are gone and nothing is owed to the
// compositor, so on Wayland a normal end stops the process here instead.
[[noreturn]] static void EndWithoutPlatformTeardown() {
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check(); // the check the sanitizer runs at exit, which _Exit skips
#endif
    std::_Exit(0);
}

void TApplication::Terminate() {
    // Forms go before the Qt application object; both go while Qt's own globals still
    // live, before main returns.
    while (!forms_.empty()) {
        delete forms_.back();
        forms_.pop_back();
    }
    mainForm_ = nullptr;
    if (qtApplication_ && QGuiApplication::platformName() == QLatin1String("wayland"))
        EndWithoutPlatformTeardown();
    qtApplication_.reset();
}

void TApplication::Initialize() {
    StoreNoSettings();
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The program takes no notice of its command line, so Qt gets none either: only the
    // platform the program chooses itself.
    if (!QCoreApplication::instance()) {
        programName = QCoreApplication::applicationName().toLocal8Bit();
        argv[0] = programName.data();
        platformName = PlatformFor(QProcessEnvironment::systemEnvironment()).toLatin1();
        if (!platformName.isEmpty()) {
            argv[argc++] = platformOption;
            argv[argc++] = platformName.data();
        }
        qtApplication_ = std::make_unique<GuardedApplication>(argc, argv);
    }
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, KeepModalWindowInFront);

    // Qt's own texts (the colour and file dialogs, the standard buttons, the context menus)
    // in the user's language, as the platform's dialogs would be. The program's own texts
    // are Chinese whatever the language and are not translated.
    auto* qtTexts = new QTranslator(QCoreApplication::instance());
    if (qtTexts->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;

    // The window font is a 12-pixel Song face; map its names to the one we install.
    const QStringList song = {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                              QStringLiteral("Noto Serif CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), song);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), song);

    // What a screen reader sees of the forms and controls, before any of them is built.
    InstallAccessibleInterfaces();
}

// Qt 6.4 runs on Wayland wherever the session is a Wayland one. Under GNOME Shell that
// costs what a user sees most: mutter draws no title bar for Wayland clients, and Qt's
// fallback bar offers minimise and maximise whatever the window allows (the fixed window
// maximises, a box minimises and leaves the window it blocks unreachable); mutter is not
// told a box is modal, so the box is placed anywhere and the window it blocks is not
// dimmed; and Qt cannot tell a screen reader where its controls lie on the screen. Through
// Xwayland the same session gives the desktop's own title bar (only a close button on a
// window that cannot be resized), boxes attached over the window they block, the clipboard
// shared with Wayland programs, the bell as the desktop's alert, and screen positions. So
// there the program asks for X11, with Wayland as the fallback should Xwayland be missing.
// A platform the user names in QT_QPA_PLATFORM always wins.
QString PlatformFor(const QProcessEnvironment& environment) {
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    if (environment.value(QStringLiteral("XDG_SESSION_TYPE")) != QLatin1String("wayland") ||
        environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return {};
    const auto desktops = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"))
                              .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& desktop : desktops)
        if (desktop.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("xcb;wayland");
    return {};
}

// The title captions the error display only. It is not Qt's application display name:
// Qt would append that to the caption of every window, the message boxes' included.
void TApplication::SetTitle(const QString& title) {
    title_ = title;
}

void TApplication::Adopt(QWidget* form) {
    forms_.emplace_back(form);
    if (!mainForm_)
        mainForm_ = form;
}

void TApplication::Run() {
    if (auto* form = qobject_cast<TForm*>(mainForm_))
        form->Show();
    QApplication::exec();
    Terminate();
}

int TApplication::MessageBox(const QString& text, const QString& caption, int flags) {
    QWidget* parent = QApplication::activeWindow();
    if (!parent && mainForm_ && mainForm_->isVisible())
        parent = mainForm_;
    QMessageBox box((flags & 0xF0) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon,
                    caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // Screen readers speak an alert's description with its title. Without one, Orca 48
    // falls back to labels of three or more blank-separated words, which leaves out a
    // message written without blanks (Chinese).
    box.setAccessibleDescription(text);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return IDOK;
}

QString ErrorDisplayText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void TApplication::ShowException(const QString& message) {
    MessageBox(ErrorDisplayText(message), title_, MB_ICONERROR);
}

void TApplication::ShowException(const Exception& error) {
    ShowException(error.Message());
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            ShowException(e);
        } catch (const std::exception& e) {
            ShowException(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            ShowException(QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // Showing the error failed as well (out of memory); there is nothing left to do.
    }
}
