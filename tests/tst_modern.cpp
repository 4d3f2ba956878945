// The style sheet for today's browsers: ModernCSS's text for given codes (exact, ASCII,
// CR LF, the Firefox guard), and the output area's context menu that offers it: Qt's
// standard items, a separator, the item, then the reading of colours from CSS last (see
// tst_readcss.cpp); choosing the item puts the text on the
// clipboard, or reports an incomplete field exactly as Generate does, and changes
// nothing else in the window.

#include "FormTest.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Edit.h"
#include "vcl/Memo.h"
#include "vcl/Shape.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

namespace {

const QString ItemCaption = QStringLiteral("复制为现代浏览器CSS");

// The style sheet with F(ace), A(rrow), H(ighlight), L(3D light), S(hadow), D(ark
// shadow) and T(rack) standing for the codes, one line per entry.
const QStringList Template = {
    "/* Scroll bars in the colours of the picture, for today's browsers */",
    "/* Chromium, Edge, Safari: every part, bevelled */",
    "::-webkit-scrollbar { width: 16px; height: 16px; background: #{T}; }",
    "::-webkit-scrollbar-corner { background: #{F}; }",
    "::-webkit-scrollbar-button:single-button { display: block; width: 16px; height: 16px; }",
    "::-webkit-scrollbar-thumb, ::-webkit-scrollbar-button {",
    "  background: #{F} no-repeat center;",
    "  border: 1px solid;",
    "  border-color: #{L} #{D} #{D} #{L};",
    "  box-shadow: inset 1px 1px #{H}, inset -1px -1px #{S};",
    "}",
    "::-webkit-scrollbar-button:vertical:decrement { background-image: "
    "url(\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='14' "
    "height='14'><path d='M3 9h8L7 5z' fill='%23{A}' shape-rendering='crispEdges'/></svg>\"); }",
    "::-webkit-scrollbar-button:vertical:increment { background-image: "
    "url(\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='14' "
    "height='14'><path d='M3 5h8L7 9z' fill='%23{A}' shape-rendering='crispEdges'/></svg>\"); }",
    "::-webkit-scrollbar-button:horizontal:decrement { background-image: "
    "url(\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='14' "
    "height='14'><path d='M9 3v8L5 7z' fill='%23{A}' shape-rendering='crispEdges'/></svg>\"); }",
    "::-webkit-scrollbar-button:horizontal:increment { background-image: "
    "url(\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='14' "
    "height='14'><path d='M5 3v8L9 7z' fill='%23{A}' shape-rendering='crispEdges'/></svg>\"); }",
    "/* Firefox: face and track only (Chromium would drop the parts above) */",
    "@supports not selector(::-webkit-scrollbar-thumb) {",
    "  * { scrollbar-color: #{F} #{T}; }",
    "}",
};

// Codes in the order face, arrow, highlight, 3D light, shadow, dark shadow, track.
QByteArray Expected(const QStringList& codes) {
    const char* keys[] = {"{F}", "{A}", "{H}", "{L}", "{S}", "{D}", "{T}"};
    QString text = Template.join("\r\n") + "\r\n";
    for (int i = 0; i < 7; ++i)
        text.replace(keys[i], codes[i]);
    return text.toUtf8();
}

// Everything the item could change that the user can see, to compare before and after.
struct Snapshot {
    QStringList texts;
    QList<TColor> fills;
    QString memo;
    QImage picture;

    explicit Snapshot(QWidget& form) {
        for (const QString& field : kFields)
            texts << form.findChild<TEdit*>(field)->text();
        for (const TShape* shape : form.findChildren<TShape*>())
            fills << shape->BrushColor();
        memo = form.findChild<TMemo*>("Memo1")->toPlainText();
        picture = form.grab(QRect(0, 0, 110, 330)).toImage();
    }
    bool operator==(const Snapshot& other) const {
        return texts == other.texts && fills == other.fills && memo == other.memo &&
               picture == other.picture;
    }
};

// The box the window showed, and where the focus was once it had gone.
struct Report {
    BoxWatcher box;
    QString focus;
};

} // namespace

class TestModern : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void text_data();
    void text();
    void contextMenu();
    void copies_data();
    void copies();
    void incompleteField_data();
    void incompleteField();

private:
    // Opens the output area's context menu with a right click and returns it.
    static QMenu* OpenMenu(TMemo* memo);
    // Chooses the item as a user does: Up from no current item goes to the last one, a
    // second Up to the item before it, Return chooses it.
    static void ChooseItem(TMemo* memo);
    static TMemo* Memo(const QWidget& form) { return form.findChild<TMemo*>("Memo1"); }
};

void TestModern::initTestCase() {
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Ondravik"));
}

QMenu* TestModern::OpenMenu(TMemo* memo) {
    // Sent to the window, as the platform delivers it: Qt turns a right press into the
    // context-menu event on the way to the widget. (The Menu key becomes that event in
    // the platform plugin, so the end-to-end test under X covers it.)
    const QPoint at = memo->viewport()->mapTo(memo->window(), QPoint(40, 30));
    QTest::mouseClick(memo->window()->windowHandle(), Qt::RightButton, {}, at);
    QMenu* menu = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    });
    return shown ? menu : nullptr;
}

void TestModern::ChooseItem(TMemo* memo) {
    QMenu* menu = OpenMenu(memo);
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Up);
    QVERIFY(menu->activeAction());
    QCOMPARE(menu->activeAction()->text(), ItemCaption);
    QTest::keyClick(menu, Qt::Key_Return);
}

void TestModern::text_data() {
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("start-up codes")
        << QStringList{"C0C0C0", "000000", "FFFFFF", "C0C0C0", "808080", "000000", "E0E0E0"};
    // Seven distinct colours show that each code lands in its own places.
    QTest::newRow("seven distinct")
        << QStringList{"C04010", "123456", "F0E0D0", "3040F0", "A0B0C0", "602080", "11AA22"};
    // Written as Generate writes them: the case kept, the characters not examined.
    QTest::newRow("lower case kept")
        << QStringList{"c04010", "12345a", "f0e0d0", "3040f0", "a0b0c0", "602080", "11aa22"};
    QTest::newRow("pasted non-hex passes")
        << QStringList{"C0C0C0", "000000", "FFFFFF", "C0C0C0", "808080", "000000", "zzzzzz"};
}

void TestModern::text() {
    QFETCH(QStringList, codes);

    const QString css =
        ModernCSS(codes[0], codes[1], codes[2], codes[3], codes[4], codes[5], codes[6]);
    const QByteArray bytes = css.toUtf8();
    QCOMPARE(bytes, Expected(codes));

    for (const char byte : bytes)
        QVERIFY2(static_cast<unsigned char>(byte) < 0x80, "not ASCII");
    // Every line ends in CR LF, the last one included.
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    // The standard property stands only inside the guard that Chromium skips.
    QCOMPARE(bytes.count("scrollbar-color"), 1);
    const qsizetype guard = bytes.indexOf("@supports not selector(::-webkit-scrollbar-thumb) {");
    QVERIFY(guard >= 0);
    QVERIFY(bytes.indexOf("scrollbar-color") > guard);
}

// Qt's standard items stay, in their order; the item comes after a separator, followed
// only by the reading of colours.
void TestModern::contextMenu() {
    const auto form = ShownForm();
    TMemo* memo = Memo(*form);
    const std::unique_ptr<QMenu> standard(memo->createStandardContextMenu());
    QMenu* menu = OpenMenu(memo);
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    const QList<QAction*> standardActions = standard->actions();
    QCOMPARE(actions.size(), standardActions.size() + 3);
    for (int i = 0; i < standardActions.size(); ++i) {
        QCOMPARE(actions[i]->text(), standardActions[i]->text());
        QCOMPARE(actions[i]->isSeparator(), standardActions[i]->isSeparator());
    }
    QVERIFY(actions[actions.size() - 3]->isSeparator());
    QCOMPARE(actions[actions.size() - 2]->text(), ItemCaption);
    QVERIFY(actions[actions.size() - 2]->isEnabled());
    QCOMPARE(actions.last()->text(), QStringLiteral("从CSS读取颜色"));
    menu->close();
}

void TestModern::copies_data() {
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("generatedBefore");

    const QStringList distinct = {"C04010", "123456", "F0E0D0", "3040F0",
                                  "A0B0C0", "602080", "11AA22"};
    QTest::newRow("start-up codes, empty output")
        << QStringList{"C0C0C0", "000000", "FFFFFF", "C0C0C0", "808080", "000000", "E0E0E0"}
        << false;
    QTest::newRow("typed codes, after Generate") << distinct << true;
    QTest::newRow("lower case as typed")
        << QStringList{"c04010", "123456", "f0e0d0", "3040f0", "a0b0c0", "602080", "11aa22"}
        << true;
}

// The item puts the style sheet for the fields' codes on the clipboard and leaves the
// window as it was: the output area keeps the classic block.
void TestModern::copies() {
    QFETCH(QStringList, codes);
    QFETCH(bool, generatedBefore);

    const auto form = ShownForm();
    for (int i = 0; i < 7; ++i) {
        auto* edit = form->findChild<TEdit*>(kFields[i]);
        if (edit->text() != codes[i])
            Retype(edit, codes[i]);
        QCOMPARE(edit->text(), codes[i]);
    }
    if (generatedBefore)
        QTest::mouseClick(form->findChild<TButton*>("Button1"), Qt::LeftButton);
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    const Snapshot before(*form);

    ChooseItem(Memo(*form));
    // Fields' order above, the function's below: face, arrow, highlight, 3D light, shadow,
    // dark shadow, track in both.
    QTRY_COMPARE(QGuiApplication::clipboard()->text().toUtf8(), Expected(codes));
    QVERIFY(Snapshot(*form) == before);
}

void TestModern::incompleteField_data() {
    IncompleteFieldRows();
}

// An incomplete field is reported by the very box Generate shows, with the focus put in
// the same field, and nothing else happens: no clipboard text, the window unchanged.
void TestModern::incompleteField() {
    QFETCH(QString, focus);

    const auto form = ShownForm();
    MakeIncomplete(*form);
    auto* away = form->findChild<TButton*>("Button6");

    Report generate;
    QTest::mouseClick(form->findChild<TButton*>("Button1"), Qt::LeftButton);
    QVERIFY(generate.box.shown);
    generate.focus = form->focusWidget() ? form->focusWidget()->objectName() : QString();

    away->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    const Snapshot before(*form);
    Report item;
    ChooseItem(Memo(*form));
    QTRY_VERIFY(item.box.shown);
    item.focus = form->focusWidget() ? form->focusWidget()->objectName() : QString();

    VERIFY_BOX(item.box, "错误", kIncompleteText, QMessageBox::Critical);
    QCOMPARE(item.box.title, generate.box.title);
    QCOMPARE(item.box.text, generate.box.text);
    QCOMPARE(item.focus, focus);
    QCOMPARE(item.focus, generate.focus);

    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    QVERIFY(Snapshot(*form) == before);
}

QTEST_MAIN(TestModern)
#include "tst_modern.moc"
