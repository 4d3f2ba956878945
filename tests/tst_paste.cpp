// Pastes users make into the real window: a field takes only the first line of a text,
// whatever way the text comes (keys, the context menu, a drop, an input method, a text set
// from outside), as one undo step with the live colour and the check of Generate following;
// a clipboard whose owner gives no formats is asked once and nothing more; a large paste
// into the output area shows the busy cursor while it runs.

#include "FormTest.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Edit.h"
#include "vcl/Memo.h"
#include "vcl/Shape.h"
#include "vcl/Sound.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

// The ways a text reaches a field.
enum class Route { CtrlV, ShiftInsert, MenuPaste, Drop, InputMethod, SetText };

// Sends text to the field by one route. Pastes go through the clipboard.
void Bring(TEdit* edit, Route route, const QString& text) {
    switch (route) {
    case Route::CtrlV:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::ShiftInsert:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Route::MenuPaste: {
        QGuiApplication::clipboard()->setText(text);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                edit->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(edit, &event);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().startsWith("&Paste"))
                paste = action;
        QVERIFY(paste);
        paste->trigger();
        menu->close();
        break;
    }
    case Route::Drop: {
        QMimeData data;
        data.setText(text);
        const QPoint at(edit->width() - 2, edit->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        break;
    }
    case Route::InputMethod: {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(edit, &event);
        break;
    }
    case Route::SetText:
        // What an assistive technology's "set text" does.
        edit->setText(text);
        break;
    }
}

// A clipboard owner as the X11 plugin presents one, counting the questions put to it. A
// silent owner offers no formats (its answer never came) and every question would wait.
// Like the plugin it asks for the formats until it got a non-empty list, then remembers
// them, and asks for data only in a format the owner offers.
class CountingSource : public QMimeData {
public:
    explicit CountingSource(QStringList formats) : formats_(std::move(formats)) {}
    QStringList formats() const override {
        if (!known_) {
            ++questions;
            known_ = !formats_.isEmpty();
        }
        return known_ ? formats_ : QStringList();
    }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }
    mutable int questions = 0;

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        if (!formats().contains(format))
            return {};
        ++questions;
        return QByteArray("C0C0C0");
    }

private:
    QStringList formats_;
    mutable bool known_ = false;
};

} // namespace

Q_DECLARE_METATYPE(Route)

class TestPaste : public FormTestCase {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstLineOnly_data();
    void firstLineOnly();
    void pasteIsOneUndoStep_data();
    void pasteIsOneUndoStep();
    void firstLineAppliesAndGenerateChecksIt();
    void silentOwnerAskedOnce_data();
    void silentOwnerAskedOnce();
    void contextMenuAsksOnce_data();
    void contextMenuAsksOnce();
    void contextMenuAsQt_data();
    void contextMenuAsQt();
    void busyCursorWhileLargePaste_data();
    void busyCursorWhileLargePaste();

private:
    TEdit* Face() const { return Field(QStringLiteral("EditFace")); }
    TMemo* Memo() const { return form_->findChild<TMemo*>(QStringLiteral("Memo1")); }
};

void TestPaste::initTestCase() {
    Application->Initialize();
}

void TestPaste::init() {
    OpenForm();
}

void TestPaste::cleanup() {
    CloseForm();
}

void TestPaste::firstLineOnly_data() {
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    const struct {
        const char* name;
        QString text;
        QString field;
    } texts[] = {
        {"LF", "C0\nC0C", "C0"},
        {"CR LF", "FF\r\n00FF", "FF"},
        {"CR", "AB\rCD", "AB"},
        {"U+2028", QString("12") + QChar(0x2028) + "34", "12"},
        {"U+2029", QString("1234") + QChar(0x2029), "1234"},
        {"break first", "\nABCDEF", ""},
        {"longer than the room", "ABCDEF12\n34", "ABCDEF"},
        {"one line", "A1B2C3", "A1B2C3"},
    };
    const struct {
        const char* name;
        Route route;
    } routes[] = {
        {"Ctrl+V", Route::CtrlV},
        {"Shift+Insert", Route::ShiftInsert},
        {"menu Paste", Route::MenuPaste},
        {"drop", Route::Drop},
        {"input method", Route::InputMethod},
        {"set text", Route::SetText},
    };
    for (const auto& r : routes)
        for (const auto& t : texts)
            QTest::addRow("%s, %s", r.name, t.name) << r.route << t.text << t.field;
}

// The field, empty, takes the text's first line by every route, and never holds a break.
void TestPaste::firstLineOnly() {
    QFETCH(Route, route);
    QFETCH(QString, text);
    QFETCH(QString, field);

    TEdit* edit = Face();
    edit->setFocus(Qt::MouseFocusReason);
    edit->SetText(QString());
    QSignalSpy changes(edit, &TEdit::OnChange);
    const int beeps = MessageBeepCount();
    Bring(edit, route, text);
    QCOMPARE(edit->Text(), field);
    QCOMPARE(MessageBeepCount(), beeps); // a paste of any text sounds nothing
    if (route != Route::SetText)         // a text set from outside may report its cut as well
        QCOMPARE(changes.count(), field.isEmpty() ? 0 : 1);
}

void TestPaste::pasteIsOneUndoStep_data() {
    QTest::addColumn<Route>("route");
    QTest::newRow("Ctrl+V") << Route::CtrlV;
    QTest::newRow("menu Paste") << Route::MenuPaste;
}

// Undo takes back the paste of a first line and nothing typed before it; redo brings it
// back; typing after the paste is a step of its own.
void TestPaste::pasteIsOneUndoStep() {
    QFETCH(Route, route);

    TEdit* edit = Face();
    edit->setFocus(Qt::MouseFocusReason);
    edit->SetText(QString());
    QTest::keyClicks(edit, "12");
    Bring(edit, route, "34\n56");
    QCOMPARE(edit->Text(), "1234");
    QTest::keyClicks(edit, "5");
    QCOMPARE(edit->Text(), "12345");
    edit->undo();
    QCOMPARE(edit->Text(), "1234");
    edit->undo();
    QCOMPARE(edit->Text(), "12");
    edit->redo();
    QCOMPARE(edit->Text(), "1234");

    // Over a selection: undo gives back the selected text, and only that.
    edit->selectAll();
    Bring(edit, route, "AB\r\nCD");
    QCOMPARE(edit->Text(), "AB");
    edit->undo();
    QCOMPARE(edit->Text(), "1234");
}

// The issue users met: a pasted "C0\nC0C" counted as a complete code. Its first line is
// incomplete, so Generate reports it; a complete first line recolours the picture at once.
void TestPaste::firstLineAppliesAndGenerateChecksIt() {
    TEdit* edit = Face();
    edit->setFocus(Qt::TabFocusReason);
    Bring(edit, Route::CtrlV, "FF0000\r\n00FF00");
    QCOMPARE(edit->Text(), "FF0000");
    QCOMPARE(Shape("Face1")->BrushColor(), TColor(0x0000FF));
    QCOMPARE(Shape("Face2")->BrushColor(), TColor(0x0000FF));

    edit->selectAll();
    Bring(edit, Route::CtrlV, "C0\nC0C");
    QCOMPARE(edit->Text(), "C0");
    QCOMPARE(Shape("Face1")->BrushColor(), TColor(0x0000FF)); // an incomplete code keeps it
    BoxWatcher box;
    QTest::mouseClick(form_->findChild<TButton*>("Button1"), Qt::LeftButton);
    QTRY_VERIFY(box.shown);
    QCOMPARE(box.title, "错误");
    QCOMPARE(Memo()->toPlainText(), QString());
    QCOMPARE(form_->focusWidget(), edit);
}

void TestPaste::silentOwnerAskedOnce_data() {
    QTest::addColumn<bool>("field");
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("pasted");

    // A silent owner's empty list of formats: one question, then nothing more.
    QTest::newRow("field, silent owner") << true << QStringList() << 1 << "";
    QTest::newRow("output, silent owner") << false << QStringList() << 1 << "";
    // A live owner with text: its formats (remembered by the platform) and one read.
    QTest::newRow("field, text") << true << QStringList{"text/plain"} << 2 << "C0C0C0";
    QTest::newRow("output, text") << false << QStringList{"text/plain"} << 2 << "C0C0C0";
    QTest::newRow("field, a picture") << true << QStringList{"image/png"} << 1 << "";
}

// Under X11 each question to an owner that does not answer waits for Qt's time-out: a paste
// puts no question after an empty list of formats, and reads a text once. A paste that
// brings nothing leaves a selection as it was.
void TestPaste::silentOwnerAskedOnce() {
    QFETCH(bool, field);
    QFETCH(QStringList, formats);
    QFETCH(int, questions);
    QFETCH(QString, pasted);

    QWidget* target = field ? static_cast<QWidget*>(Face()) : Memo();
    target->setFocus(Qt::TabFocusReason);
    if (field)
        Face()->SetText("123");
    else
        Memo()->setPlainText("123");
    auto* source = new CountingSource(formats);
    QGuiApplication::clipboard()->setMimeData(source);
    if (field) {
        Face()->selectAll();
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Face()->Text(), pasted.isEmpty() ? QString("123") : pasted);
    } else {
        Memo()->moveCursor(QTextCursor::End);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Memo()->toPlainText(), "123" + pasted);
    }
    QCOMPARE(source->questions, questions);
}

void TestPaste::contextMenuAsksOnce_data() {
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("pasteEnabled");

    QTest::newRow("silent owner") << QStringList() << 1 << false;
    QTest::newRow("text") << QStringList{"text/plain"} << 2 << true;
    QTest::newRow("a picture") << QStringList{"image/png"} << 1 << false;
}

// A field's context menu decides whether Paste is enabled with the questions a paste asks:
// an owner that does not answer holds the menu for one time-out, not one per question.
void TestPaste::contextMenuAsksOnce() {
    QFETCH(QStringList, formats);
    QFETCH(int, questions);
    QFETCH(bool, pasteEnabled);

    Face()->setFocus(Qt::TabFocusReason);
    auto* source = new CountingSource(formats);
    QGuiApplication::clipboard()->setMimeData(source);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            Face()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(Face(), &event);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith("&Paste"))
            paste = action;
    menu->close();
    QVERIFY(paste);
    QCOMPARE(paste->isEnabled(), pasteEnabled);
    QCOMPARE(source->questions, questions);
}

void TestPaste::contextMenuAsQt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("clipboard");

    QTest::newRow("empty field, empty clipboard") << "" << 0 << 0 << false << "";
    QTest::newRow("caret, text to paste") << "C0C0C0" << 3 << 0 << false << "123";
    QTest::newRow("part selected, typed") << "C0C0" << 1 << 2 << true << "123";
    QTest::newRow("all selected") << "C0C0C0" << 0 << 6 << false << "123";
}

// The field's menu is QLineEdit's own, item for item: texts with their shortcuts, icons,
// separators and states.
void TestPaste::contextMenuAsQt() {
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(bool, typed);
    QFETCH(QString, clipboard);

    QLineEdit plain(form_);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(Face()), &plain}) {
        edit->setText(text);
        if (typed)
            QTest::keyClicks(edit, "0");
        edit->setSelection(selectionStart, selectionLength);
    }
    if (clipboard.isEmpty())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(clipboard);

    const auto items = [](QMenu* menu) {
        QStringList shown;
        for (const QAction* action : menu->actions())
            shown << (action->isSeparator() ? QStringLiteral("-")
                                            : QStringLiteral("%1 enabled=%2 icon=%3")
                                                  .arg(action->text())
                                                  .arg(action->isEnabled())
                                                  .arg(action->icon().name()));
        delete menu;
        return shown;
    };
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            Face()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(Face(), &event);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QCOMPARE(menu->objectName(), QStringLiteral("qt_edit_menu"));
    QCOMPARE(items(menu), items(plain.createStandardContextMenu()));
}

void TestPaste::busyCursorWhileLargePaste_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("busy");
    QTest::newRow("a few lines") << QString("BODY {\n}\n").repeated(10) << false;
    QTest::newRow("a megabyte of short lines")
        << QString("scrollbar-color:#C0C0C0;\n").repeated(40000) << true;
    QTest::newRow("one line of a megabyte") << QString(1 << 20, QLatin1Char('a')) << true;
}

// While a large paste is laid into the output area the busy cursor is shown; before and
// after, no cursor is forced.
void TestPaste::busyCursorWhileLargePaste() {
    QFETCH(QString, text);
    QFETCH(bool, busy);

    TMemo* memo = Memo();
    memo->setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->setText(text);
    QList<int> shapes; // the forced cursor at each change of the text, -1 for none
    connect(memo->document(), &QTextDocument::contentsChange, this, [&shapes] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapes << (cursor ? int(cursor->shape()) : -1);
    });
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText().size(), text.size());
    QVERIFY(!shapes.isEmpty());
    for (int shape : shapes)
        QCOMPARE(shape, busy ? int(Qt::WaitCursor) : -1);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestPaste)
#include "tst_paste.moc"
