// The output area's last context-menu item, 从CSS读取颜色: by the mouse, the Menu key and
// Shift+F10 it reads the selection or the whole output area, leaves that text as it is,
// and puts the colours found into the fields through their own change path (the picture
// follows, each field's Undo brings its code back). Nothing found: the error box and no
// change; some parts or values not read: the hint box naming them; all seven read: no box,
// a notification for a screen reader. A large text shows the busy cursor while it is read.

#include "FormTest.h"
#include "SheetColors.h"
#include "Unit1.h"
#include "vcl/Accessible.h"
#include "vcl/Application.h"
#include "vcl/Memo.h"
#include "vcl/Shape.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTextBlock>

namespace {

const QString Caption = QStringLiteral("从CSS读取颜色");
const QStringList StartCodes = {"C0C0C0", "000000", "FFFFFF", "C0C0C0",
                                "808080", "000000", "E0E0E0"};
const QStringList Distinct = {"C04010", "123456", "F0E0D0", "3040F0", "A0B0C0", "602080", "11AA22"};

QString Modern(const QStringList& c) {
    return ModernCSS(c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
}

// What the fields hold and what the picture shows, in the order of the fields: the first
// shape of each part (the arrow's colour is read from its pixels).
struct Window {
    QStringList codes;
    QStringList fills;

    explicit Window(QWidget& form) {
        for (const QString& field : kFields)
            codes << form.findChild<TEdit*>(field)->text();
        const QImage picture = form.grab().toImage();
        for (const char* shape :
             {"Face1", "", "HLight1", "Light3D1", "Shadow1", "DShadow1", "Track"}) {
            if (!*shape) { // the arrow glyph's middle, in the Arrow box
                auto* arrow = form.findChild<QWidget*>(QStringLiteral("Arrow"));
                const QPoint middle = arrow->mapTo(&form, QPoint(12, 16));
                fills << QStringLiteral("%1")
                             .arg(picture.pixel(middle) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                             .toUpper();
                continue;
            }
            fills << ColorToCode(form.findChild<TShape*>(shape)->BrushColor());
        }
    }
};

} // namespace

class TestReadCss : public FormTestCase {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { OpenForm(); }
    void cleanup() { CloseForm(); }
    void menuItem();
    void routes_data();
    void routes();
    void nothingFound_data();
    void nothingFound();
    void hint_data();
    void hint();
    void undo();
    void selectionOnly();
    void busyCursor();

private:
    TMemo* Memo() const { return form_->findChild<TMemo*>(QStringLiteral("Memo1")); }
    void SetOutput(const QString& text) const;
    QMenu* OpenMenu(const QString& route) const;
    void ChooseItem(const QString& route) const;
    QString Notice() const;
};

void TestReadCss::initTestCase() {
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Ondravik"));
}

void TestReadCss::SetOutput(const QString& text) const {
    Memo()->setPlainText(text);
}

// Opens the output area's context menu: a right click sent to the window (Qt turns the
// press into the context-menu event), or a key with the output area focused.
QMenu* TestReadCss::OpenMenu(const QString& route) const {
    TMemo* memo = Memo();
    QWindow* window = form_->windowHandle();
    if (route == "mouse") {
        const QPoint at = memo->viewport()->mapTo(form_, QPoint(40, 30));
        QTest::mouseClick(window, Qt::RightButton, {}, at);
    } else {
        memo->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([memo] { return memo->hasFocus(); }))
            return nullptr;
        if (route == "menu key") {
            // The platform plugins turn the Menu key into this event (the end-to-end test
            // presses the key itself).
            const QPoint at = memo->viewport()->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, at,
                                    memo->viewport()->mapToGlobal(at));
            QApplication::sendEvent(memo->viewport(), &event);
        } else {
            QTest::keyClick(window, Qt::Key_F10, Qt::ShiftModifier);
        }
    }
    QMenu* menu = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    });
    return shown ? menu : nullptr;
}

// Up from no current item goes to the last, Return chooses it.
void TestReadCss::ChooseItem(const QString& route) const {
    QMenu* menu = OpenMenu(route);
    QVERIFY2(menu, qPrintable(route + ": no menu"));
    QTest::keyClick(menu, Qt::Key_Up);
    QVERIFY(menu->activeAction());
    QCOMPARE(menu->activeAction()->text(), Caption);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

QString TestReadCss::Notice() const {
    auto* notice = form_->findChild<TNotice*>(QString(), Qt::FindDirectChildrenOnly);
    return notice && notice->isVisible() ? notice->accessibleName() : QString();
}

// The item comes last, right after the one for today's browsers, and is enabled.
void TestReadCss::menuItem() {
    QMenu* menu = OpenMenu("mouse");
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    QVERIFY(actions.size() >= 3);
    QCOMPARE(actions.last()->text(), Caption);
    QVERIFY(actions.last()->isEnabled());
    QCOMPARE(actions[actions.size() - 2]->text(), QStringLiteral("复制为现代浏览器CSS"));
    menu->close();
}

void TestReadCss::routes_data() {
    QTest::addColumn<QString>("route");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("Menu key") << "menu key";
    QTest::newRow("Shift+F10") << "shift+F10";
}

// All seven read: the fields take the codes, the picture follows, the text stays, no box
// comes up and a screen reader is told how many colours were read.
void TestReadCss::routes() {
    QFETCH(QString, route);
    const QString css = Modern(Distinct);
    SetOutput(css);
    const QString text = Memo()->toPlainText();
    QCOMPARE(Window(*form_).codes, StartCodes);
    BoxWatcher box;
    ChooseItem(route);
    QVERIFY(PostedEventsHandled());
    const Window after(*form_);
    QCOMPARE(after.codes, Distinct);
    QCOMPARE(after.fills, Distinct);
    QCOMPARE(Memo()->toPlainText(), text);
    QVERIFY(!box.shown);
    QCOMPARE(Notice(), QStringLiteral("已从CSS读取颜色，共7种"));
}

void TestReadCss::nothingFound_data() {
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty output") << ""
                                  << "没有在CSS中找到滚动条颜色。";
    QTest::newRow("no scroll-bar rule") << "body { color: #FF0000; background: #00FF00 }"
                                        << "没有在CSS中找到滚动条颜色。";
    QTest::newRow("only values not understood")
        << "html { scrollbar-face-color: oklch(50% 0.1 20) }"
        << "没有在CSS中找到滚动条颜色。\n无法识别的值：\noklch(50% 0.1 20)";
}

// Nothing found: the error box, and nothing changes.
void TestReadCss::nothingFound() {
    QFETCH(QString, css);
    QFETCH(QString, message);
    SetOutput(css);
    const Window before(*form_);
    BoxWatcher box;
    ChooseItem("mouse");
    QTRY_VERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("错误"));
    QCOMPARE(box.text, message);
    QCOMPARE(box.icon, QMessageBox::Critical);
    const Window after(*form_);
    QCOMPARE(after.codes, before.codes);
    QCOMPARE(after.fills, before.fills);
    QCOMPARE(Memo()->toPlainText(), css);
    QCOMPARE(Notice(), QString());
}

void TestReadCss::hint_data() {
    QTest::addColumn<QString>("css");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("message");
    QTest::newRow("face and track only")
        << "* { scrollbar-color: #102030 #405060 }"
        << QStringList{"102030", "000000", "FFFFFF", "C0C0C0", "808080", "000000", "405060"}
        << "已从CSS读取2种颜色。\n保持原值：箭头颜色、高亮颜色、高亮颜色2、阴影颜色、阴影颜色2";
    QTest::newRow("all seven, a later value not understood")
        << Modern(Distinct) + "::-webkit-scrollbar-track { background: linear-gradient(red, "
                              "blue) }"
        << Distinct << "已从CSS读取7种颜色。\n无法识别的值：\nlinear-gradient(red, blue)";
    QTest::newRow("a transparency dropped, a part kept")
        << "body { scrollbar-face-color: rgba(16, 32, 48, 0.5); scrollbar-arrow-color: #010203; "
           "scrollbar-highlight-color: #040506; scrollbar-3dlight-color: #070809; "
           "scrollbar-shadow-color: #0A0B0C; scrollbar-darkshadow-color: #0D0E0F }"
        << QStringList{"102030", "010203", "040506", "070809", "0A0B0C", "0D0E0F", "E0E0E0"}
        << "已从CSS读取6种颜色。\n保持原值：滑道颜色\n已忽略透明度：\nrgba(16, 32, 48, 0.5)";
}

// Some parts found, or a value not read: the fields change first, then the hint box names
// the parts kept and the values not understood.
void TestReadCss::hint() {
    QFETCH(QString, css);
    QFETCH(QStringList, codes);
    QFETCH(QString, message);
    SetOutput(css);
    const QString textBefore = Memo()->toPlainText();
    QStringList codesAtBox;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QString title, text;
    ModalAnswerer answer([&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box)
            return;
        codesAtBox = Window(*form_).codes;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    ChooseItem("mouse");
    QTRY_VERIFY(!title.isEmpty());
    QCOMPARE(title, QStringLiteral("提示"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(text, message);
    QCOMPARE(codesAtBox, codes);
    const Window after(*form_);
    QCOMPARE(after.codes, codes);
    QCOMPARE(after.fills, codes);
    QCOMPARE(Memo()->toPlainText(), textBefore);
}

// Each field's own Undo, from its context menu, brings its earlier code back and the
// picture follows; the other fields keep the codes read.
void TestReadCss::undo() {
    SetOutput(Modern(Distinct));
    ChooseItem("mouse");
    QCOMPARE(Window(*form_).codes, Distinct);
    const QString undoText = QCoreApplication::translate("QLineEdit", "&Undo");
    for (int i = 0; i < kFields.size(); ++i) {
        TEdit* edit = Field(kFields[i]);
        QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {},
                          edit->mapTo(form_, QPoint(10, 5)));
        QMenu* menu = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        }));
        QAction* undo = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().section(QLatin1Char('\t'), 0, 0) == undoText)
                undo = action;
        QVERIFY2(undo && undo->isEnabled(), qPrintable(kFields[i]));
        undo->trigger();
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        const Window after(*form_);
        QStringList expected = StartCodes.mid(0, i + 1) + Distinct.mid(i + 1);
        QCOMPARE(after.codes, expected);
        QCOMPARE(after.fills, expected);
    }
}

// With a selection, only the selected text is read; the selection and the text stay.
void TestReadCss::selectionOnly() {
    const QString first = QStringLiteral("body { scrollbar-face-color: #111111 }\n");
    const QString second = QStringLiteral("body { scrollbar-track-color: #222222 }\n");
    SetOutput(first + second);
    QTextCursor cursor = Memo()->textCursor();
    cursor.setPosition(int(first.size()));
    cursor.setPosition(int(first.size() + second.size()), QTextCursor::KeepAnchor);
    Memo()->setTextCursor(cursor);
    BoxWatcher box;
    // The Menu key keeps the selection where a right click could move the caret.
    ChooseItem("menu key");
    QTRY_VERIFY(box.shown);
    QCOMPARE(Window(*form_).codes,
             (QStringList{"C0C0C0", "000000", "FFFFFF", "C0C0C0", "808080", "000000", "222222"}));
    QCOMPARE(Memo()->textCursor().selectedText(), second.trimmed() + QChar::ParagraphSeparator);
    QCOMPARE(Memo()->toPlainText(), first + second);
}

// A read of a large text shows the busy cursor until the fields have their codes; none is
// forced before or after, nor while a small one is read.
void TestReadCss::busyCursor() {
    for (const bool large : {false, true}) {
        const QString filler =
            large ? QStringLiteral("p { color: #FFFFFF }\n").repeated(110000) : QString();
        QStringList codes = StartCodes;
        codes[6] = large ? QStringLiteral("222222") : QStringLiteral("111111");
        SetOutput(filler + Modern(codes));
        QList<int> shapes; // the forced cursor as the track field changes, -1 for none
        const auto connection =
            connect(Field("EditTrack"), &QLineEdit::textChanged, this, [&shapes] {
                const QCursor* cursor = QGuiApplication::overrideCursor();
                shapes << (cursor ? int(cursor->shape()) : -1);
            });
        ChooseItem("mouse");
        disconnect(connection);
        QCOMPARE(shapes, QList<int>{large ? int(Qt::WaitCursor) : -1});
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
}

QTEST_MAIN(TestReadCss)
#include "tst_readcss.moc"
