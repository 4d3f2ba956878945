// What the tests of Save share: a recorder and answerer of the modal windows an action
// opens (the file dialog, the boxes after it), the start-up output and the file it saves,
// small file helpers, and running one test function of the same binary in a child process
// (a fresh environment, a resource limit, another user).
//
// A child is this binary run again with the test function's name and TST_SAVE_CHILD set;
// the function sees InChild() and plays the child's part.

#pragma once

#include "Files.h"
#include "FormTest.h"
#include "StartupBlock.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <cstring>
#include <functional>

// What the test saw of one modal window.
struct Modal {
    QString kind; // "file dialog", "message box" or the class name
    QString title;
    QString text;                                 // message boxes
    QMessageBox::Icon icon = QMessageBox::NoIcon; // message boxes
    QString preset;                               // file dialogs: directory + name field
    QString nameField;                            // file dialogs: the name field as it opened
    QStringList filters;                          // file dialogs
};

// Deals with the modal windows that an action opens, one step per window in the order in
// which they appear. Every window is recorded first; one that no step expects is closed,
// and so is one that a step left open, so that a test fails instead of hanging.
class Modals : public QObject {
public:
    using Step = std::function<void(QWidget*)>;

    explicit Modals(QList<Step> steps)
        : steps_(std::move(steps)), answerer_([this](QWidget* window) { Take(window); }, 10) {
        answerer_.Stop();
    }

    // Watches for modal windows while an action runs.
    void Start() { answerer_.Start(); }
    void Stop() { answerer_.Stop(); }

    QList<Modal> seen;
    QStringList problems;

private:
    void Take(QWidget* window) {
        seen.append(Describe(window));
        // The step runs outside the answerer's timer slot, so that the timer goes on firing
        // and catches a window the step itself opens (a question on top of the dialog).
        QMetaObject::invokeMethod(
            this, [this, guard = QPointer<QWidget>(window)] { Handle(guard); },
            Qt::QueuedConnection);
    }

    void Handle(const QPointer<QWidget>& window) {
        if (window && steps_.isEmpty())
            problems << QStringLiteral("unexpected %1 \"%2\"")
                            .arg(QString::fromLatin1(window->metaObject()->className()),
                                 window->windowTitle());
        else if (window)
            steps_.takeFirst()(window);
        if (window && window->isVisible()) {
            problems << QStringLiteral("%1 stayed open")
                            .arg(QString::fromLatin1(window->metaObject()->className()));
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            else
                window->close();
        }
    }

    static Modal Describe(QWidget* window) {
        Modal modal;
        modal.kind = QString::fromLatin1(window->metaObject()->className());
        modal.title = window->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            modal.kind = QStringLiteral("message box");
            modal.text = box->text();
            modal.icon = box->icon();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
            modal.kind = QStringLiteral("file dialog");
            modal.nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            if (!modal.nameField.isEmpty())
                modal.preset = dialog->directory().filePath(modal.nameField);
            modal.filters = dialog->nameFilters();
        }
        return modal;
    }

    QList<Step> steps_;
    ModalAnswerer answerer_;
};

// Types a name into the file dialog's name field, as a user does, and presses Enter.
inline Modals::Step TypeFileName(const QString& name) {
    return [name](QWidget* window) {
        auto* edit = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return;
        // The dialog follows what is typed only in a focused name field, as it is on a
        // desktop; the offscreen platform does not activate the dialog by itself.
        QApplication::setActiveWindow(window);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // A character beyond ASCII comes as a key event that carries its text, as a
        // keyboard layout delivers it (QTest::keyClicks takes ASCII only).
        for (const QChar c : name) {
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
        // The completion list would take the Enter key for itself.
        if (edit->completer() && edit->completer()->popup()->isVisible())
            edit->completer()->popup()->hide();
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

inline Modals::Step PressEnter() {
    return [](QWidget* window) { QTest::keyClick(window, Qt::Key_Return); };
}

inline Modals::Step PressEscape() {
    return [](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); };
}

inline Modals::Step PressOk() {
    return [](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr)
            QTest::mouseClick(ok, Qt::LeftButton);
    };
}

// The file saved from the unedited start-up output, written out by hand.
inline const QByteArray kStartupFile = "BODY {\r\n"
                                       "scrollbar-face-color:#C0C0C0;\r\n"
                                       "scrollbar-highlight-color:#FFFFFF;\r\n"
                                       "scrollbar-3dlight-color:#C0C0C0;\r\n"
                                       "scrollbar-darkshadow-color:#000000;\r\n"
                                       "scrollbar-shadow-color:#808080;\r\n"
                                       "scrollbar-arrow-color:#000000;\r\n"
                                       "scrollbar-track-color:#E0E0E0;\r\n"
                                       "}\r\n";

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QString ModalsReport(const Modals& modals) {
    QStringList lines = modals.problems;
    for (const Modal& modal : modals.seen)
        lines << QStringLiteral("%1 \"%2\": %3").arg(modal.kind, modal.title, modal.text);
    return lines.join(QStringLiteral("; "));
}

// The system's own text for an error number, as the error display shows it.
inline QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

inline bool InChild() {
    return qEnvironmentVariableIsSet("TST_SAVE_CHILD");
}

// Runs one test function (with its data row) of this binary in a child process.
struct ChildRun {
    int exitCode = -1;
    QString output;
};

// wrapper: a program and its arguments that start the binary (for example as another
// user); binary: the test program to run, this one by default.
inline ChildRun RunChild(const QString& function, const QProcessEnvironment& environment,
                         const QStringList& wrapper = {}, QString binary = {}) {
    if (binary.isEmpty())
        binary = QCoreApplication::applicationFilePath();
    QProcess child;
    QProcessEnvironment env = environment;
    env.insert(QStringLiteral("TST_SAVE_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    child.setProcessEnvironment(env);
    // A folder the child's user can reach: the one that holds the binary.
    child.setWorkingDirectory(QFileInfo(binary).absolutePath());
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (wrapper.isEmpty())
        child.start(binary, {function});
    else
        child.start(wrapper.first(), wrapper.mid(1) + QStringList{binary, function});
    ChildRun run;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        run.output = QStringLiteral("child did not finish\n");
    }
    // The child's own verdict, without the platform's warnings, which would crowd it out
    // of the parent's message.
    const QStringList lines = QString::fromLocal8Bit(child.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (!line.startsWith(QLatin1String("QWARN")) &&
            !line.startsWith(QLatin1String("QStandardPaths")))
            run.output += line + QLatin1Char('\n');
    if (child.exitStatus() == QProcess::NormalExit)
        run.exitCode = child.exitCode();
    return run;
}
