// The seven entry fields under real key events: which characters they take, how a
// refused character is undone after it reached the field (text, caret and the double
// alert), how a complete code recolours the picture while it is typed, that a refused key
// which changed nothing leaves nothing to undo in another field, and the start-up fill.

#include "FormTest.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Edit.h"
#include "vcl/Graphics.h"
#include "vcl/Shape.h"
#include "vcl/Sound.h"

#include <QClipboard>
#include <QColorDialog>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// A window point of each role's picture that shows nothing but that role's colour.
const QHash<QString, QPoint> RolePoint = {
    {"EditFace", {30, 30}},    {"EditArrow", {56, 60}},  {"EditHLight", {20, 50}},
    {"Edit3DLight", {12, 50}}, {"EditShadow", {92, 50}}, {"EditDshadow", {100, 50}},
    {"EditTrack", {50, 120}},
};

// Closes a modal window: a colour dialog is confirmed with the given colour, any other
// dialog is rejected.
ModalAnswerer::Answer PickOrReject(const QColor& color = Qt::black) {
    return [color](QWidget* window) {
        if (auto* dialog = qobject_cast<QColorDialog*>(window)) {
            dialog->setCurrentColor(color);
            dialog->accept();
        } else if (auto* modal = qobject_cast<QDialog*>(window)) {
            modal->reject();
        }
    };
}

// Sends one step of a key script to a field: "<BS>", "<ESC>", "<HOME>", "<END>",
// "<C-x>" for Ctrl+letter, "<C-BS>", "<IME:text>" for text an input method commits, and
// anything else typed character by character.
void Send(TEdit* edit, const QString& step) {
    if (step == "<BS>") {
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (step == "<C-BS>") {
        QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
    } else if (step == "<ESC>") {
        QTest::keyClick(edit, Qt::Key_Escape);
    } else if (step == "<HOME>") {
        QTest::keyClick(edit, Qt::Key_Home);
    } else if (step == "<END>") {
        QTest::keyClick(edit, Qt::Key_End);
    } else if (step.startsWith("<C-") && step.size() == 5) {
        const int key = Qt::Key_A + (step.at(3).toUpper().unicode() - 'A');
        QTest::keyClick(edit, Qt::Key(key), Qt::ControlModifier);
    } else if (step.startsWith("<IME:")) {
        QInputMethodEvent event;
        event.setCommitString(step.mid(5).chopped(1));
        QApplication::sendEvent(edit, &event);
    } else {
        QTest::keyClicks(edit, step);
    }
}

} // namespace

class TestFields : public FormTestCase {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keys_data();
    void keys();
    void refusedKeyWithoutChangeLeavesNothingPending_data();
    void refusedKeyWithoutChangeLeavesNothingPending();
    void startupFill();

private:
    // The colour the role's picture shows, as a code.
    QString Shown(const QString& field) {
        return QColor(Pixel(RolePoint.value(field))).name().mid(1).toUpper();
    }
};

void TestFields::initTestCase() {
    Application->Initialize();
}

void TestFields::init() {
    OpenForm();
}

void TestFields::cleanup() {
    CloseForm();
}

// A field holding a text with the caret at the end and nothing selected, then a key
// script; the text, caret, alerts and the colour the role's picture shows afterwards.
void TestFields::keys_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("alerts");
    QTest::addColumn<TColor>("color");

    const QString F = "EditFace";
    QTest::newRow("G after 12345")
        << F << "12345"
        << "" << QStringList{"G"} << "12345" << 5 << 2 << TColor(0xC0C0C0);
    QTest::newRow("refused key in the middle")
        << F << "12345"
        << "" << QStringList{"<HOME>", "Z"} << "12345" << 1 << 2 << TColor(0xC0C0C0);
    QTest::newRow("space") << F << "123"
                           << "" << QStringList{" "} << "123" << 3 << 2 << TColor(0xC0C0C0);
    QTest::newRow("refused key over a selection")
        << F << "C0C0C0"
        << "" << QStringList{"<C-A>", "g"} << "C0C0C0" << 1 << 2 << TColor(0xC0C0C0);
    QTest::newRow("backspace keeps the colour")
        << F << "C0C0C0"
        << "" << QStringList{"<BS>"} << "C0C0C" << 5 << 0 << TColor(0xC0C0C0);
    QTest::newRow("backspace then F applies at once")
        << F << "C0C0C0"
        << "" << QStringList{"<BS>", "F"} << "C0C0CF" << 6 << 0 << TColor(0xCFC0C0);
    QTest::newRow("lower case typed and kept")
        << F << ""
        << "" << QStringList{"ab12cd"} << "ab12cd" << 6 << 0 << TColor(0xCD12AB);
    QTest::newRow("paste abcdef into an empty field")
        << F << ""
        << "abcdef" << QStringList{"<C-V>"} << "abcdef" << 6 << 0 << TColor(0xEFCDAB);
    QTest::newRow("paste that is no colour code")
        << F << ""
        << "12345Z" << QStringList{"<C-V>"} << "12345Z" << 6 << 0 << TColor(0xC0C0C0);
    QTest::newRow("paste cut to the free room")
        << F << "C0C0"
        << "123456" << QStringList{"<C-V>"} << "C0C012" << 6 << 0 << TColor(0x12C0C0);
    QTest::newRow("copy changes nothing")
        << F << "C0C0C0"
        << "" << QStringList{"<C-A>", "<C-C>"} << "C0C0C0" << 0 << 0 << TColor(0xC0C0C0);
    QTest::newRow("cut is undone")
        << F << "C0C0C0"
        << "" << QStringList{"<C-A>", "<C-X>"} << "C0C0C0" << 0 << 2 << TColor(0xC0C0C0);
    QTest::newRow("undo is undone")
        << F << "C0C0C0"
        << "" << QStringList{"<C-A>", "1", "<C-Z>"} << "1" << 0 << 2 << TColor(0xC0C0C0);
    QTest::newRow("ctrl+backspace is undone")
        << F << "C0C0C0"
        << "" << QStringList{"<C-BS>"} << "C0C0C0" << 0 << 2 << TColor(0xC0C0C0);
    QTest::newRow("x into a full field")
        << F << "C0C0C0"
        << "" << QStringList{"x"} << "C0C0C0" << 6 << 0 << TColor(0xC0C0C0);
    QTest::newRow("escape") << F << "123"
                            << "" << QStringList{"<ESC>"} << "123" << 3 << 0 << TColor(0xC0C0C0);
    QTest::newRow("input method commit")
        << F << "123"
        << "" << QStringList{"<IME:中>"} << "123" << 3 << 2 << TColor(0xC0C0C0);
    QTest::newRow("input method commit into a full field")
        << F << "C0C0C0"
        << "" << QStringList{"<IME:中>", "<BS>"} << "C0C0C" << 5 << 0 << TColor(0xC0C0C0);
    QTest::newRow("arrow code typed")
        << "EditArrow"
        << ""
        << "" << QStringList{"ff0000"} << "ff0000" << 6 << 0 << TColor(0x0000FF);
    QTest::newRow("track code finished")
        << "EditTrack"
        << "E0E0E"
        << "" << QStringList{"A"} << "E0E0EA" << 6 << 0 << TColor(0xEAE0E0);
    QTest::newRow("darkshadow refused")
        << "EditDshadow"
        << "00000"
        << "" << QStringList{"-"} << "00000" << 5 << 2 << TColor(0x000000);
}

void TestFields::keys() {
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, script);
    QFETCH(QString, after);
    QFETCH(int, caret);
    QFETCH(int, alerts);
    QFETCH(TColor, color);

    TEdit* edit = Field(field);
    edit->setFocus(Qt::MouseFocusReason);
    edit->SetText(before);
    edit->SetSelStart(int(before.size()));
    QGuiApplication::clipboard()->setText(clipboard);
    QSignalSpy changes(edit, &TEdit::OnChange);
    const int beeps = MessageBeepCount();
    const QHash<QString, QString> others = [this, field] {
        QHash<QString, QString> texts;
        for (auto it = RolePoint.cbegin(); it != RolePoint.cend(); ++it)
            if (it.key() != field)
                texts.insert(it.key(), Field(it.key())->Text());
        return texts;
    }();

    {
        ModalAnswerer watch(PickOrReject());
        for (const QString& step : script)
            Send(edit, step);
        QApplication::processEvents();
        QCOMPARE(watch.Seen(), QStringList()); // no message for any of it
    }

    QCOMPARE(edit->Text(), after);
    QCOMPARE(edit->SelStart(), caret);
    QCOMPARE(MessageBeepCount() - beeps, alerts);
    if (alerts > 0)
        QCOMPARE(LastMessageBeepType(), 0x00FFFFFFu);
    QCOMPARE(Shown(field), QColor(ColorToQColor(color)).name().mid(1).toUpper());
    if (field == "EditFace") {
        QCOMPARE(form_->findChild<TShape*>("Face1")->BrushColor(), color);
        QCOMPARE(form_->findChild<TShape*>("Face2")->BrushColor(), color);
    }
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        QCOMPARE(Field(it.key())->Text(), it.value());
    if (after == before && alerts == 0)
        QCOMPARE(changes.count(), 0); // the field never took the key
}

// A refused key that brings no change (Escape, a character into a full field) must not
// come back later: neither a code typed in another field nor a picked colour is undone,
// and nothing sounds.
void TestFields::refusedKeyWithoutChangeLeavesNothingPending_data() {
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<bool>("pick");

    QTest::newRow("escape, then typing elsewhere") << QStringList{"<ESC>"} << false;
    QTest::newRow("escape, then a pick") << QStringList{"<ESC>"} << true;
    QTest::newRow("key into a full field, then typing elsewhere") << QStringList{"x"} << false;
    QTest::newRow("key into a full field, then a pick") << QStringList{"<END>", "q"} << true;
}

void TestFields::refusedKeyWithoutChangeLeavesNothingPending() {
    QFETCH(QStringList, refused);
    QFETCH(bool, pick);

    TEdit* face = Field("EditFace");
    face->setFocus(Qt::MouseFocusReason);
    face->SetSelStart(6);
    const int beeps = MessageBeepCount();
    for (const QString& step : refused)
        Send(face, step);
    QCOMPARE(face->Text(), QString("C0C0C0"));

    TEdit* arrow = Field("EditArrow");
    if (pick) {
        ModalAnswerer watch(PickOrReject(QColor(0x11, 0x22, 0x33)));
        QTest::mouseClick(form_, Qt::LeftButton, {}, QPoint(56, 60));
        QCOMPARE(watch.Seen(), QStringList{"QColorDialog"});
        QCOMPARE(arrow->Text(), QString("112233"));
        QCOMPARE(Shown("EditArrow"), QString("112233"));
    } else {
        arrow->setFocus(Qt::MouseFocusReason);
        arrow->SetSelStart(6);
        Send(arrow, "<BS>");
        Send(arrow, "7");
        QCOMPARE(arrow->Text(), QString("000007"));
        QCOMPARE(Shown("EditArrow"), QString("000007"));
    }
    QCOMPARE(face->Text(), QString("C0C0C0"));
    QCOMPARE(MessageBeepCount(), beeps);
}

// Filling the fields at start-up raises each field's change once, applies each start-up
// colour (the thumb's darkshadow, designed as a system colour, turns black) and sounds
// nothing.
void TestFields::startupFill() {
    TForm1 fresh;
    QList<QSignalSpy*> spies;
    const QStringList names = RolePoint.keys();
    for (const QString& name : names)
        spies << new QSignalSpy(fresh.findChild<TEdit*>(name), &TEdit::OnChange);
    auto fill = [&fresh](const char* name) { return fresh.findChild<TShape*>(name)->BrushColor(); };
    QCOMPARE(fill("DShadow2"), clBtnText);
    const int beeps = MessageBeepCount();

    fresh.DoCreate();

    for (int i = 0; i < names.size(); ++i) {
        QVERIFY2(spies[i]->count() == 1, qPrintable(names[i]));
        delete spies[i];
    }
    QCOMPARE(MessageBeepCount(), beeps);
    const struct {
        const char* shape;
        TColor color;
    } expected[] = {
        {"Face1", 0xC0C0C0},   {"Face2", 0xC0C0C0},    {"HLight1", 0xFFFFFF},
        {"HLight2", 0xFFFFFF}, {"Light3D1", 0xC0C0C0}, {"Light3D2", 0xC0C0C0},
        {"Shadow1", 0x808080}, {"Shadow2", 0x808080},  {"DShadow1", 0},
        {"DShadow2", 0},       {"Track", 0xE0E0E0},
    };
    for (const auto& e : expected)
        QVERIFY2(fill(e.shape) == e.color, e.shape);
    const QStringList texts = {"C0C0C0", "000000", "FFFFFF", "C0C0C0",
                               "808080", "000000", "E0E0E0"};
    const QStringList order = {"EditFace",   "EditArrow",   "EditHLight", "Edit3DLight",
                               "EditShadow", "EditDshadow", "EditTrack"};
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(fresh.findChild<TEdit*>(order[i])->Text(), texts[i]);
    fresh.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCOMPARE(fresh.grab().toImage().pixel(56, 60) & 0xFFFFFF, QRgb(0)); // the black glyph
}

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
