// What the form tests share: the main window shown for each test function, finders for
// its controls and pixels, and one way of answering the modal windows an action opens.
//
// A modal window runs its own event loop inside the click that opened it, so a test
// cannot answer it after the click returns. A ModalAnswerer polls for it on a timer while
// the test acts and hands each new one to a function; the wrappers below cover the usual
// answers (record a message box and press OK; answer a colour dialog).

#pragma once

#include "Unit1.h"
#include "vcl/Edit.h"
#include "vcl/Shape.h"

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Builds the main window, runs its creation handler and shows it; true once it is exposed.
inline bool CreateAndShow(TForm1& form) {
    form.DoCreate();
    form.Show();
    return QTest::qWaitForWindowExposed(&form);
}

// A window as the program shows it: built, created, shown and active.
inline std::unique_ptr<TForm1> ShownForm() {
    auto form = std::make_unique<TForm1>();
    form->DoCreate();
    form->Show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the window did not become active");
    return form;
}

// The seven code fields in the order face, arrow, highlight, 3D light, shadow, dark shadow,
// track.
inline const QStringList kFields = {"EditFace",   "EditArrow",   "EditHLight", "Edit3DLight",
                                    "EditShadow", "EditDshadow", "EditTrack"};

// Replaces a field's text as a user does: Tab selects it all, Backspace, then the keys.
inline void Retype(TEdit* edit, const QString& text) {
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Runs the event loop until everything posted or put on a zero timer before the call has
// been handled: markers posted and timed now come after it. True once both markers have
// run (false after 5 s).
inline bool PostedEventsHandled() {
    auto ran = std::make_shared<int>(0);
    QMetaObject::invokeMethod(
        qApp, [ran] { ++*ran; }, Qt::QueuedConnection);
    QTimer::singleShot(0, qApp, [ran] { ++*ran; });
    return QTest::qWaitFor([ran] { return *ran == 2; }, 5000);
}

// A test case with a fresh main window for every test function: its init() calls
// OpenForm() and its cleanup() CloseForm().
class FormTestCase : public QObject {
protected:
    void OpenForm() {
        form_ = new TForm1;
        QVERIFY(CreateAndShow(*form_));
    }
    void CloseForm() {
        delete form_;
        form_ = nullptr;
    }

    TEdit* Field(const QString& name) const { return form_->findChild<TEdit*>(name); }
    TShape* Shape(const QString& name) const { return form_->findChild<TShape*>(name); }
    // The colour the window shows at a point, without alpha.
    QRgb Pixel(QPoint p) const { return form_->grab().toImage().pixel(p) & 0xFFFFFF; }

    TForm1* form_ = nullptr;
};

// While it lives (and is not stopped), hands every modal window that comes up to a
// function, once per window, and notes the window's class.
class ModalAnswerer : public QObject {
public:
    using Answer = std::function<void(QWidget*)>;

    explicit ModalAnswerer(Answer answer, int interval = 5) : answer_(std::move(answer)) {
        connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Poll);
        timer_.start(interval);
    }

    void Start() { timer_.start(); }
    void Stop() { timer_.stop(); }
    // The class of each window handed over, in order.
    QStringList Seen() const { return seen_; }

private:
    void Poll() {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        answered_.removeAll(nullptr);
        if (answered_.contains(window))
            return;
        // Marked first: the answer may run the window's own event loop, or open another.
        answered_ << window;
        seen_ << QString::fromLatin1(window->metaObject()->className());
        answer_(window);
    }

    Answer answer_;
    QTimer timer_;
    QList<QPointer<QWidget>> answered_;
    QStringList seen_;
};

// While it lives, records the first message box that comes up and closes it with OK.
class BoxWatcher {
public:
    BoxWatcher() : answerer_([this](QWidget* window) { Record(window); }) {}

    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;

private:
    void Record(QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box || shown)
            return;
        shown = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        modality = box->windowModality();
        answerer_.Stop();
        box->button(QMessageBox::Ok)->click();
    }

    ModalAnswerer answerer_;
};

// What every box of the program is, checked on a box BoxWatcher recorded: shown, with this
// title, text and icon, an OK button only, and application-modal.
#define VERIFY_BOX(box, boxTitle, boxText, boxIcon)                                                \
    do {                                                                                           \
        QVERIFY((box).shown);                                                                      \
        QCOMPARE((box).title, QString(boxTitle));                                                  \
        QCOMPARE((box).text, QString(boxText));                                                    \
        QCOMPARE((box).icon, boxIcon);                                                             \
        QCOMPARE((box).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));                    \
        QCOMPARE((box).modality, Qt::ApplicationModal);                                            \
    } while (false)

// The box that reports a field without a complete code.
inline const QString kIncompleteText =
    QStringLiteral("还有颜色代码未正确输入，\n请填写或选择正确的颜色值。");

// The cases of a field without a complete code, for every command that checks the fields
// first: the fields retyped (in this order), whether Generate ran before, and the field
// that must get the focus.
inline void IncompleteFieldRows() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("generatedBefore");
    QTest::addColumn<QString>("focus");

    QTest::newRow("shadow short, track empty") << QStringList{"EditShadow", "EditTrack"}
                                               << QStringList{"80808", ""} << true << "EditShadow";
    QTest::newRow("track empty, shadow short: the earlier field wins")
        << QStringList{"EditTrack", "EditShadow"} << QStringList{"", "80808"} << true
        << "EditShadow";
    QTest::newRow("face empty") << QStringList{"EditFace"} << QStringList{""} << true << "EditFace";
    QTest::newRow("face empty, no output yet")
        << QStringList{"EditFace"} << QStringList{""} << false << "EditFace";
    QTest::newRow("last field one short")
        << QStringList{"EditTrack"} << QStringList{"E0E0E"} << true << "EditTrack";
    QTest::newRow("arrow short, no output yet")
        << QStringList{"EditArrow"} << QStringList{"0"} << false << "EditArrow";
}

// Brings a shown form into the state of an IncompleteFieldRows() row, the focus on a
// button away from every field.
inline void MakeIncomplete(QWidget& form) {
    QFETCH(QStringList, fields);
    QFETCH(QStringList, texts);
    QFETCH(bool, generatedBefore);
    if (generatedBefore)
        QTest::mouseClick(form.findChild<QAbstractButton*>("Button1"), Qt::LeftButton);
    for (int i = 0; i < fields.size(); ++i)
        Retype(form.findChild<TEdit*>(fields[i]), texts[i]);
    form.findChild<QAbstractButton*>("Button6")->setFocus();
}

// What to do with one opening of a colour dialog.
using ColorStep = std::function<void(QColorDialog*)>;

// Sets the colour and confirms it.
inline ColorStep Confirm(const QColor& color) {
    return [color](QColorDialog* dialog) {
        dialog->setCurrentColor(color);
        dialog->accept();
    };
}

// Tries a colour, then cancels.
inline ColorStep Cancel(const QColor& color = Qt::magenta) {
    return [color](QColorDialog* dialog) {
        dialog->setCurrentColor(color);
        dialog->reject();
    };
}

// One step per opening, in order; an opening beyond them is cancelled as it stands.
inline ColorStep InTurn(QList<ColorStep> steps) {
    auto next = std::make_shared<qsizetype>(0);
    return [steps = std::move(steps), next](QColorDialog* dialog) {
        if (*next < steps.size())
            steps[(*next)++](dialog);
        else
            dialog->reject();
    };
}

// While it lives, answers every colour dialog that comes up with the step, after noting
// the colour it opened with. Other modal windows are left alone.
class ColorDialogAnswer {
public:
    explicit ColorDialogAnswer(ColorStep step, int interval = 5)
        : step_(std::move(step)), answerer_([this](QWidget* window) { Answer(window); }, interval) {
    }

    int Opened() const { return int(presets_.size()); }
    QColor Preset(int i = 0) const { return presets_.value(i); }

private:
    void Answer(QWidget* window) {
        auto* dialog = qobject_cast<QColorDialog*>(window);
        if (!dialog)
            return;
        presets_ << dialog->currentColor();
        step_(dialog);
    }

    ColorStep step_;
    QList<QColor> presets_;
    ModalAnswerer answerer_;
};
