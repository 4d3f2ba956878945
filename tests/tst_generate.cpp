// Generate, Copy and the simple commands, driven through the window's real buttons, keys
// and message boxes: the CSS block byte for byte, the check for incomplete fields, the
// clipboard's text, the About and Hint boxes, and Exit.

#include "FormTest.h"
#include "StartupBlock.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Edit.h"
#include "vcl/Memo.h"
#include "vcl/Shape.h"

#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTextDocumentFragment>

namespace {

// Lines each followed by CR LF, as bytes.
QByteArray WithCrLf(const QStringList& lines) {
    // The last line gets its break too, so the lines a and b become "a\r\nb\r\n"; an empty list
    // gives no bytes.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// Everything a command could change that the user can see, to compare before and after.
struct Snapshot {
    // The texts stand in the order of kFields and the fills in the order findChildren returns
    // them, so snapshots are comparable when taken from the same form.
    QStringList texts;
    QList<TColor> fills;
    QString memo;

    explicit Snapshot(const QWidget& form) {
        // The form must hold an edit for each name in kFields and a memo named Memo1, because the
        // pointers found are used directly.
        for (const QString& field : kFields)
            texts << form.findChild<TEdit*>(field)->text();
        for (const TShape* shape : form.findChildren<TShape*>())
            fills << shape->BrushColor();
        memo = form.findChild<TMemo*>("Memo1")->toPlainText();
    }
    bool operator==(const Snapshot& other) const {
        return texts == other.texts && fills == other.fills && memo == other.memo;
    }
};

} // namespace

// Each test opens a window of its own with ShownForm(), brings it into a known state by typing or
// pasting, presses a button or key, and then reads fields, output area, clipboard or message box.
// Only the application object and the clipboard outlive a test, so a test that depends on the
// clipboard fills it first. Expected output starts from kBlock, the block for the start-up codes,
// and WithCrLf turns it into the bytes to compare. The static helpers are not slots, so Qt Test
// does not run them as tests.
class TestGenerate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void generate_data();
    void generate();
    void enterClicksGenerate_data();
    void enterClicksGenerate();
    void incompleteField_data();
    void incompleteField();
    void userTextDiscarded_data();
    void userTextDiscarded();
    void copy_data();
    void copy();
    void copyWithoutOutput();
    void copyKeepsCharacters_data();
    void copyKeepsCharacters();
    void longRunWrapsAnywhere_data();
    void longRunWrapsAnywhere();
    void pasteWithoutText_data();
    void pasteWithoutText();
    void messageCommands_data();
    void messageCommands();
    void exit_data();
    void exit();

private:
    // Pastes text over a field's whole text with Ctrl+V.
    static void Paste(TEdit* edit, const QString& text);
    static void Click(const QWidget& form, const char* button);
    static TMemo* Memo(const QWidget& form) { return form.findChild<TMemo*>("Memo1"); }
};

// Qt Test runs this once before the other slots, so the application is initialized and titled
// before the first form is made.
void TestGenerate::initTestCase() {
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Ondravik"));
}

void TestGenerate::Paste(TEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    // The Tab reason matters: a line edit selects its whole text when focus arrives by Tab, so
    // Ctrl+V replaces the text instead of inserting at the caret.
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

void TestGenerate::Click(const QWidget& form, const char* button) {
    auto* widget = form.findChild<TButton*>(button);
    // On a missing button this marks the test failed and returns, so the null pointer is not
    // clicked.
    QVERIFY2(widget, button);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// The line column is a zero-based index into the block, so 3 is the fourth line; -1 means that no
// field is changed and the start-up block is expected as it stands.
void TestGenerate::generate_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("start-up codes") << ""
                                    << "" << false << -1 << "";
    QTest::newRow("lower case kept") << "EditFace"
                                     << "c0c0c0" << false << 3 << "scrollbar-face-color:#c0c0c0;";
    // These letters have to be pasted, since a field undoes them when they are typed. Generate
    // writes the six characters as they are, without asking whether they form a colour.
    QTest::newRow("pasted non-hex passes")
        << "EditTrack"
        << "zzzzzz" << true << 9 << "scrollbar-track-color:#zzzzzz;";
    // Each field feeds its own line; the lines do not follow the fields' order.
    QTest::newRow("face") << "EditFace"
                          << "0A0B0C" << false << 3 << "scrollbar-face-color:#0A0B0C;";
    QTest::newRow("highlight") << "EditHLight"
                               << "1A1B1C" << false << 4 << "scrollbar-highlight-color:#1A1B1C;";
    QTest::newRow("3dlight") << "Edit3DLight"
                             << "2A2B2C" << false << 5 << "scrollbar-3dlight-color:#2A2B2C;";
    QTest::newRow("darkshadow") << "EditDshadow"
                                << "3A3B3C" << false << 6 << "scrollbar-darkshadow-color:#3A3B3C;";
    QTest::newRow("shadow") << "EditShadow"
                            << "4A4B4C" << false << 7 << "scrollbar-shadow-color:#4A4B4C;";
    QTest::newRow("arrow") << "EditArrow"
                           << "5a5b5c" << false << 8 << "scrollbar-arrow-color:#5a5b5c;";
    QTest::newRow("track") << "EditTrack"
                           << "6A6B6C" << false << 9 << "scrollbar-track-color:#6A6B6C;";
}

void TestGenerate::generate() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(int, line);
    QFETCH(QString, expected);

    const auto form = ShownForm();
    // A copy, so replacing one line leaves kBlock whole for the later rows. The other twelve lines
    // keep their start-up text, which also shows that a field does not leak into another field's
    // line.
    QStringList block = kBlock;
    if (line >= 0) {
        auto* edit = form->findChild<TEdit*>(field);
        pasted ? Paste(edit, text) : Retype(edit, text);
        QCOMPARE(edit->text(), text);
        block[line] = expected;
    }

    // Pressed twice: the block replaces the output, it is not appended.
    for (int press = 1; press <= 2; ++press) {
        Click(*form, "Button1");
        TStrings* lines = Memo(*form)->Lines();
        QCOMPARE(lines->Count(), 13);
        for (int i = 0; i < 13; ++i)
            QCOMPARE(lines->Strings(i), block[i]);
        // The line-by-line check names the line that differs; this one adds what it cannot see,
        // the CR LF after each line, including the thirteenth.
        QCOMPARE(lines->Text().toUtf8(), WithCrLf(block));
    }
}

void TestGenerate::enterClicksGenerate_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    // Qt has separate key codes for Return and for Enter on the keypad. Return is tried in each
    // field, the keypad key in one.
    for (const QString& field : kFields)
        QTest::newRow(qPrintable(field + " Return")) << field << int(Qt::Key_Return);
    QTest::newRow("EditTrack keypad Enter") << "EditTrack" << int(Qt::Key_Enter);
}

void TestGenerate::enterClicksGenerate() {
    QFETCH(QString, field);
    QFETCH(int, key);

    const auto form = ShownForm();
    auto* edit = form->findChild<TEdit*>(field);
    edit->setFocus(Qt::TabFocusReason);
    const QString before = edit->text();
    // The key goes to the edit and the button is not touched, so a block in the output shows that
    // Enter in a field triggers Generate. The field's text must come through unchanged.
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(edit->text(), before);
    QCOMPARE(Memo(*form)->Lines()->Text().toUtf8(), WithCrLf(kBlock));
}

// The shared rows must supply the columns fields, texts and focus, which the test fetches by name.
void TestGenerate::incompleteField_data() {
    IncompleteFieldRows();
}

void TestGenerate::incompleteField() {
    QFETCH(QStringList, fields);
    QFETCH(QStringList, texts);
    QFETCH(QString, focus);

    const auto form = ShownForm();
    MakeIncomplete(*form);
    // Taken before the click, so that the later comparison shows that a refused Generate leaves
    // the output area alone.
    const QString output = Memo(*form)->toPlainText();

    // The watcher must exist before the click, because a modal box holds up the click until it is
    // closed.
    BoxWatcher box;
    Click(*form, "Button1");
    VERIFY_BOX(box, "错误", kIncompleteText, QMessageBox::Critical);

    QVERIFY(form->focusWidget());
    // After the box closes, the focus must be on the field the row names, so the user can go on
    // typing there.
    QCOMPARE(form->focusWidget()->objectName(), focus);
    QCOMPARE(Memo(*form)->toPlainText(), output);
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(form->findChild<TEdit*>(fields[i])->text(), texts[i]);
}

void TestGenerate::userTextDiscarded_data() {
    QTest::addColumn<bool>("generatedBefore");
    QTest::newRow("typed into an empty output") << false;
    QTest::newRow("typed after a block") << true;
}

void TestGenerate::userTextDiscarded() {
    QFETCH(bool, generatedBefore);

    const auto form = ShownForm();
    if (generatedBefore)
        Click(*form, "Button1");
    TMemo* memo = Memo(*form);
    memo->setFocus(Qt::MouseFocusReason);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "my notes");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "more");
    // Makes sure that the typing arrived; without it the test would also pass if the output area
    // had taken no keys.
    QVERIFY(memo->toPlainText().contains("my notes"));

    Click(*form, "Button1");
    QCOMPARE(memo->Lines()->Count(), 13);
    QCOMPARE(memo->Lines()->Text().toUtf8(), WithCrLf(kBlock));
}

void TestGenerate::copy_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("clipboard");

    // An empty typed text means that the block is left as generated. In the next row the comment
    // follows the block's last line break and gets none of its own, since Copy adds no break at
    // the end.
    QTest::newRow("generated block") << "" << WithCrLf(kBlock);
    QTest::newRow("edited after Generate: taken as it stands")
        << "/* mine */" << WithCrLf(kBlock) + "/* mine */";
}

// Copy puts the whole output on the clipboard, lines ended by CR LF, and leaves it all
// selected in the output area.
void TestGenerate::copy() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, clipboard);

    const auto form = ShownForm();
    Click(*form, "Button1");
    TMemo* memo = Memo(*form);
    if (!typed.isEmpty()) {
        memo->setFocus(Qt::MouseFocusReason);
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, typed);
    }
    // Overwrites whatever an earlier row left on the clipboard, so an expected text found later
    // can only come from this click.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));

    Click(*form, "Button5");
    QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), clipboard);

    const QTextCursor cursor = memo->textCursor();
    QCOMPARE(cursor.selectionStart(), 0);
    // characterCount includes the document's closing paragraph mark: for "ab" it is 3, while the
    // last cursor position is 2.
    QCOMPARE(cursor.selectionEnd(), memo->document()->characterCount() - 1);
    QCOMPARE(cursor.selection().toPlainText(), memo->toPlainText());
}

// With nothing to copy the clipboard keeps what it had.
void TestGenerate::copyWithoutOutput() {
    const auto form = ShownForm();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    Click(*form, "Button5");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    // Confirms that the output was empty, the condition this test rests on, and that Copy put
    // nothing into it.
    QCOMPARE(Memo(*form)->toPlainText(), QString());
}

void TestGenerate::copyKeepsCharacters_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QByteArray>("clipboard");

    // The literal is split after \xA0 because b is itself a hex digit and would be read as part of
    // the escape. The row with the line separator is split for the same reason.
    QTest::newRow("no-break space") << QString::fromUtf8("a\u00A0b")
                                    << QByteArray("a\xC2\xA0"
                                                  "b");
    // U+2028 must stay a character of its line. toPlainText would turn it into a line feed, and a
    // no-break space into a space, so neither would survive a copy made from that text.
    QTest::newRow("line separator inside a line") << QString::fromUtf8("a\u2028b\nc")
                                                  << QByteArray("a\xE2\x80\xA8"
                                                                "b\r\nc");
    QTest::newRow("CJK and an emoji")
        << QString::fromUtf8("滚动条\n颜色 😀") << QByteArray("滚动条\r\n颜色 😀");
    // The three breaks stay three: two empty lines in front are kept, and the closing break is
    // neither dropped nor doubled.
    QTest::newRow("empty lines and a closing break")
        << QString::fromUtf8("\n\nx\n") << QByteArray("\r\n\r\nx\r\n");
    QTest::newRow("tabs and trailing spaces")
        << QString::fromUtf8("\t a  \nb ") << QByteArray("\t a  \r\nb ");
}

// Copy takes the output's characters exactly as they stand; only line breaks become CR LF.
void TestGenerate::copyKeepsCharacters() {
    QFETCH(QString, pasted);
    QFETCH(QByteArray, clipboard);

    const auto form = ShownForm();
    TMemo* memo = Memo(*form);
    QGuiApplication::clipboard()->setText(pasted);
    memo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    // The paste left the same text on the clipboard, so without this line a Copy that did nothing
    // would pass.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));

    Click(*form, "Button5");
    QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), clipboard);

    // Ctrl+C in the area (and its menu's Copy) keeps the characters too, with the plain
    // line breaks every text widget copies.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(),
             QByteArray(clipboard).replace("\r\n", "\n"));
}

// What counts is the longest stretch without a place to break, not the length of the line. In the
// rows with joining characters the digits come in groups of 7, and 700 groups of 8 characters make
// one run of 5600 only if the joiner is not taken as a break.
void TestGenerate::longRunWrapsAnywhere_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("anywhere");

    const QString run(5000, QLatin1Char('a'));
    QTest::newRow("ordinary lines") << "BODY {\nscrollbar-face-color:#C0C0C0;\n}" << false;
    // The line has 10000 characters, yet no stretch is longer than the four letters of a word, so
    // word wrap stays.
    QTest::newRow("a long line of short words") << QString("word ").repeated(2000) << false;
    // The test later types a b in front, which makes the run 4096 long, and word wrap must still
    // hold at that length.
    QTest::newRow("a run of 4095, one key typed into it")
        << QString(4095, QLatin1Char('a')) << false;
    QTest::newRow("a run of 5000") << run << true;
    QTest::newRow("a run of 5000 among lines") << "x\n" + run + " y\nz" << true;
    // Characters that give no line-break opportunity join a run as letters do.
    for (const char16_t glue : {u'\u00A0', u'\u202F', u'\u2007', u'\u2060', u'\u2011'})
        QTest::addRow("a run of 5600 joined by U+%04X", unsigned(glue))
            << (QString("1234567") + QChar(glue)).repeated(700) << true;
    // A line may break between two ideographs, so 5000 of them in a row form no long run.
    QTest::newRow("5000 ideographs, each a break") << QString(5000, QChar(0x6EDA)) << false;
    // Each group is ab, a no-break space and cd, a run of five characters that the ordinary space
    // ends.
    QTest::newRow("short words after no-break spaces")
        << (QString("ab") + QChar(0x00A0) + "cd ").repeated(2000) << false;
}

// Lines wrap at word boundaries, except while a very long run without a break stands in
// the area: then it wraps anywhere, until that run is gone.
void TestGenerate::longRunWrapsAnywhere() {
    QFETCH(QString, pasted);
    QFETCH(bool, anywhere);

    const auto form = ShownForm();
    TMemo* memo = Memo(*form);
    QGuiApplication::clipboard()->setText(pasted);
    memo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    // toPlainText gives a no-break space as a space.
    QCOMPARE(memo->toPlainText(), QString(pasted).replace(QChar(0x00A0), u' '));
    QCOMPARE(memo->wordWrapMode(),
             anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);

    // Typing a key into a short line keeps the mode; undoing the paste restores word wrap.
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_B);
    QCOMPARE(memo->wordWrapMode(),
             anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The first undo takes back the typed b and the second the paste. The mode must follow the
    // text back and not stay at WrapAnywhere once it has been set.
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(memo->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TestGenerate::pasteWithoutText_data() {
    QTest::addColumn<QStringList>("formats"); // what the clipboard holds; none: empty
    QTest::addColumn<QString>("pasted");

    QTest::newRow("empty clipboard") << QStringList() << "";
    QTest::newRow("a picture only") << QStringList{"image/png"} << "";
    // Here the clipboard does offer a text format, but with nothing in it, which is a different
    // case from having no text format at all.
    QTest::newRow("an empty text") << QStringList{"text/plain"} << "";
    QTest::newRow("a text beside a picture") << QStringList{"image/png", "text/plain"} << "x";
}

// A paste into the output area that brings no text changes nothing; the program carries on.
void TestGenerate::pasteWithoutText() {
    QFETCH(QStringList, formats);
    QFETCH(QString, pasted);

    const auto form = ShownForm();
    Click(*form, "Button1");
    TMemo* memo = Memo(*form);
    const QString before = memo->toPlainText();
    if (formats.isEmpty()) {
        QGuiApplication::clipboard()->clear();
    } else {
        // The clipboard takes ownership of the object in setMimeData, so it is not deleted here.
        auto* data = new QMimeData;
        for (const QString& format : formats)
            data->setData(format, format == "text/plain" ? pasted.toUtf8() : "\x89PNG\r\n");
        QGuiApplication::clipboard()->setMimeData(data);
    }
    memo->setFocus(Qt::MouseFocusReason);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    // Shift+Insert is the second paste shortcut. Both keys are pressed, so the text x must arrive
    // twice and the output end in xx.
    QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(memo->toPlainText(), before + pasted + pasted);
}

void TestGenerate::messageCommands_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    QTest::newRow("About") << "Button3"
                           << "关于"
                           << "     Ondravik     \n"
                              "     仿老外的一个程序，汉化不如重写一个了。     \n"
                              "\n"
                              "     制作者：Kesmo\n"
                              "     kesmo@example.com";
    QTest::newRow("Hint")
        << "Button4"
        << "提示"
        << "可点击滚动条示意图的部位进行颜色选择，也可直接在输入框内输入十六进制颜色值。";
}

// About and Hint show a modal box without an icon and change nothing.
void TestGenerate::messageCommands() {
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, text);

    const auto form = ShownForm();
    // The field and the output are first moved away from their start-up state, so a command that
    // reset the form would show up in the snapshot.
    Retype(form->findChild<TEdit*>("EditShadow"), "123abc");
    Click(*form, "Button1");
    const Snapshot before(*form);

    BoxWatcher box;
    Click(*form, qPrintable(button));
    VERIFY_BOX(box, title, text, QMessageBox::NoIcon);

    // The second snapshot is taken after the box has closed and covers the texts, the fills and
    // the output in one comparison.
    QVERIFY(Snapshot(*form) == before);
    QVERIFY(form->isVisible());
}

void TestGenerate::exit_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("click") << false;
    QTest::newRow("Enter on the focused button") << true;
}

void TestGenerate::exit() {
    QFETCH(bool, byKey);

    const auto form = ShownForm();
    auto* exitButton = form->findChild<TButton*>("Button2");
    if (byKey) {
        // The button needs the focus first, so that Return acts on it as it would for a user who
        // tabbed there.
        exitButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(exitButton, Qt::Key_Return);
    } else {
        QTest::mouseClick(exitButton, Qt::LeftButton);
    }
    // Nothing waits between the event and this check, so the window must be hidden by the time the
    // click or key press returns. The form object still exists and can be asked.
    QVERIFY(!form->isVisible());
}

// The generated main() also accepts a test name, with a row after a colon, such as copy:"generated
// block", to run a single case.
QTEST_MAIN(TestGenerate)
#include "tst_generate.moc"
