// The main window: its fixed layout control by control, the window's own settings, the
// keyboard's way through it, the state it starts in, and how an error escaping a handler
// is shown while the window carries on.

#include "FormTest.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Edit.h"
#include "vcl/Exceptions.h"
#include "vcl/Handler.h"
#include "vcl/Label.h"
#include "vcl/Memo.h"
#include "vcl/PaintBox.h"
#include "vcl/Shape.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QTest>

namespace {

// The window's controls in creation order, which is also the drawing order of the graphic
// ones. Captions are those of labels and buttons; maxLength applies to entry fields.
struct Control {
    const char* name;
    const char* className;
    QRect geometry;
    const char* caption;
    int maxLength;
};

const Control Controls[] = {
    {"Track", "TShape", {7, 8, 98, 321}, nullptr, -1},
    {"DShadow1", "TShape", {8, 9, 97, 97}, nullptr, -1},
    {"Light3D1", "TShape", {8, 9, 89, 89}, nullptr, -1},
    {"Shadow1", "TShape", {16, 17, 81, 81}, nullptr, -1},
    {"HLight1", "TShape", {16, 17, 73, 73}, nullptr, -1},
    {"Face1", "TShape", {24, 25, 65, 65}, nullptr, -1},
    {"DShadow2", "TShape", {8, 137, 97, 193}, nullptr, -1},
    {"Light3D2", "TShape", {8, 137, 89, 185}, nullptr, -1},
    {"Shadow2", "TShape", {16, 145, 81, 177}, nullptr, -1},
    {"HLight2", "TShape", {16, 145, 73, 169}, nullptr, -1},
    {"Face2", "TShape", {24, 153, 65, 161}, nullptr, -1},
    {"Arrow", "TPaintBox", {44, 44, 24, 24}, nullptr, -1},
    {"Label1", "TLabel", {116, 12, 72, 12}, "表面颜色： #", -1},
    {"Label2", "TLabel", {116, 36, 72, 12}, "箭头颜色： #", -1},
    {"Label3", "TLabel", {116, 60, 72, 12}, "高亮颜色： #", -1},
    {"Label4", "TLabel", {116, 84, 72, 12}, "高亮颜色2  #", -1},
    {"Label5", "TLabel", {116, 108, 72, 12}, "阴影颜色： #", -1},
    {"Label6", "TLabel", {116, 132, 72, 12}, "阴影颜色2  #", -1},
    {"Label7", "TLabel", {116, 156, 72, 12}, "滑道颜色： #", -1},
    {"Memo1", "TMemo", {112, 181, 305, 148}, nullptr, -1},
    {"EditFace", "TEdit", {188, 8, 101, 20}, nullptr, 6},
    {"EditArrow", "TEdit", {188, 32, 101, 20}, nullptr, 6},
    {"EditHLight", "TEdit", {188, 56, 101, 20}, nullptr, 6},
    {"Edit3DLight", "TEdit", {188, 80, 101, 20}, nullptr, 6},
    {"EditShadow", "TEdit", {188, 104, 101, 20}, nullptr, 6},
    {"EditDshadow", "TEdit", {188, 128, 101, 20}, nullptr, 6},
    {"EditTrack", "TEdit", {188, 152, 101, 20}, nullptr, 6},
    {"Button1", "TButton", {317, 8, 99, 25}, "生成CSS代码", -1},
    {"Button2", "TButton", {317, 148, 99, 25}, "退 出 程 序", -1},
    {"Button3", "TButton", {317, 92, 99, 25}, "关于本程序", -1},
    {"Button4", "TButton", {317, 120, 99, 25}, "提 示 信 息", -1},
    {"Button5", "TButton", {317, 36, 99, 25}, "复 制 代 码", -1},
    {"Button6", "TButton", {317, 64, 99, 25}, "存为CSS文件", -1},
};

// The Song-style faces the window font "宋体" may be mapped to on this system.
const QStringList SongFaces = {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")};

// A handler of some other window that fails halfway, as a save to a bad place does.
class FailingHandler : public QObject {
public:
    explicit FailingHandler(QString message) : message_(std::move(message)) {}
    void Run(TObject*) {
        reached = true;
        throw EFCreateError(message_);
        finished = true; // never runs: the error leaves the handler here
    }
    bool reached = false;
    bool finished = false;

private:
    QString message_;
};

} // namespace

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void creationOrder();
    void designedFills_data();
    void designedFills();
    void buttonsAndOutputArea();
    void windowSettings();
    void font_data();
    void font();
    void tabOrder_data();
    void tabOrder();
    void startupCodes_data();
    void startupCodes();
    void startupFocus();
    void firstClickBeforeActivation_data();
    void firstClickBeforeActivation();
    void windowIcon();
    void errorDisplay_data();
    void errorDisplay();
};

void TestWindow::initTestCase() {
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Ondravik"));
}

void TestWindow::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("maxLength");

    for (const Control& c : Controls)
        QTest::newRow(c.name) << c.name << c.className << c.geometry
                              << (c.caption ? QString::fromUtf8(c.caption) : QString())
                              << c.maxLength;
}

void TestWindow::layout() {
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(int, maxLength);

    const auto form = ShownForm();
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->parentWidget(), form.get());
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->isVisible());

    if (auto* label = qobject_cast<TLabel*>(control))
        QCOMPARE(label->text().toUtf8(), caption.toUtf8());
    if (auto* button = qobject_cast<TButton*>(control))
        QCOMPARE(button->text().toUtf8(), caption.toUtf8());
    if (auto* edit = qobject_cast<TEdit*>(control))
        QCOMPARE(edit->maxLength(), maxLength);
}

// Later graphic controls are drawn over earlier ones and take the pointer first, so the
// order of creation is part of the layout.
void TestWindow::creationOrder() {
    TForm1 form;
    QStringList expected, actual;
    for (const Control& c : Controls)
        expected << QString::fromLatin1(c.name);
    const QSet<QString> names(expected.cbegin(), expected.cend());
    for (QObject* child : form.children())
        if (child->isWidgetType() && names.contains(child->objectName()))
            actual << child->objectName();
    QCOMPARE(actual, expected);
}

// The fills and outlines as designed, before the creation handler recolours the picture.
void TestWindow::designedFills_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<TColor>("fill");
    QTest::addColumn<bool>("outlined");

    QTest::newRow("Track") << "Track" << TColor(0xE0E0E0) << true;
    QTest::newRow("DShadow1") << "DShadow1" << clBlack << false;
    QTest::newRow("Light3D1") << "Light3D1" << clSilver << false;
    QTest::newRow("Shadow1") << "Shadow1" << clGray << false;
    QTest::newRow("HLight1") << "HLight1" << clWhite << false;
    QTest::newRow("Face1") << "Face1" << clSilver << false;
    QTest::newRow("DShadow2") << "DShadow2" << clBtnText << false;
    QTest::newRow("Light3D2") << "Light3D2" << clSilver << false;
    QTest::newRow("Shadow2") << "Shadow2" << clGray << false;
    QTest::newRow("HLight2") << "HLight2" << clWhite << false;
    QTest::newRow("Face2") << "Face2" << clSilver << false;
}

void TestWindow::designedFills() {
    QFETCH(QString, name);
    QFETCH(TColor, fill);
    QFETCH(bool, outlined);

    TForm1 form;
    auto* shape = form.findChild<TShape*>(name);
    QVERIFY(shape);
    QCOMPARE(shape->BrushColor(), fill);
    QCOMPARE(shape->PenStyle(), outlined ? TShape::psSolid : TShape::psClear);
}

void TestWindow::buttonsAndOutputArea() {
    const auto form = ShownForm();

    // Generate alone is the default button.
    QStringList defaults;
    QList<TButton*> buttons = form->findChildren<TButton*>();
    for (TButton* button : buttons)
        if (button->isDefault())
            defaults << button->objectName();
    QCOMPARE(defaults, QStringList{"Button1"});

    // Top to bottom on screen: Generate, Copy, Save, About, Hint, Exit.
    std::sort(buttons.begin(), buttons.end(),
              [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    QStringList onScreen;
    for (TButton* button : buttons)
        onScreen << button->objectName();
    QCOMPARE(onScreen,
             (QStringList{"Button1", "Button5", "Button6", "Button3", "Button4", "Button2"}));

    auto* memo = form->findChild<TMemo*>("Memo1");
    QVERIFY(memo);
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(memo->Lines()->Count(), 0);
    QVERIFY(!memo->isReadOnly());
    QVERIFY(memo->lineWrapMode() != QPlainTextEdit::NoWrap);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestWindow::windowSettings() {
    const auto form = ShownForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("Ondravik"));
    QCOMPARE(form->size(), QSize(423, 338));
    // Fixed: the border cannot be dragged to another size.
    QCOMPARE(form->minimumSize(), QSize(423, 338));
    QCOMPARE(form->maximumSize(), QSize(423, 338));
    // Centred on the desktop, give or take the frame, which is not known before the window
    // is first shown.
    const QPoint offset = form->geometry().center() - form->screen()->virtualGeometry().center();
    const QSize frame = form->frameGeometry().size() - form->size();
    QVERIFY2(qAbs(offset.x()) <= frame.width() / 2 + 1 &&
                 qAbs(offset.y()) <= frame.height() / 2 + 1,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
}

void TestWindow::font_data() {
    QTest::addColumn<QString>("name");
    for (const Control& c : Controls)
        if (QByteArray(c.className) == "TLabel" || QByteArray(c.className) == "TEdit" ||
            QByteArray(c.className) == "TButton" || QByteArray(c.className) == "TMemo")
            QTest::newRow(c.name) << c.name;
}

// The window font is a 12-pixel Song face for every control; at that size each label's
// caption fills its 72-pixel box exactly.
void TestWindow::font() {
    QFETCH(QString, name);
    const auto form = ShownForm();
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control);

    const QFontInfo info(control->font());
    QVERIFY2(SongFaces.contains(info.family()), qPrintable(info.family()));
    QCOMPARE(info.pixelSize(), 12);
    QCOMPARE(QFontMetrics(control->font()).height(), 12);

    if (auto* label = qobject_cast<TLabel*>(control))
        QCOMPARE(QFontMetrics(label->font()).horizontalAdvance(label->text()), 72);
}

void TestWindow::tabOrder_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");

    const QStringList chain = {"EditFace",   "EditArrow",   "EditHLight", "Edit3DLight",
                               "EditShadow", "EditDshadow", "EditTrack",  "Button1",
                               "Button5",    "Button6",     "Button3",    "Button4",
                               "Button2",    "Memo1",       "EditFace"};
    for (int i = 0; i + 1 < chain.size(); ++i)
        QTest::newRow(qPrintable(chain[i] + " Tab"))
            << chain[i] << int(Qt::Key_Tab) << chain[i + 1];
    QTest::newRow("EditFace Shift+Tab") << "EditFace" << int(Qt::Key_Backtab) << "Memo1";
    QTest::newRow("Memo1 Shift+Tab") << "Memo1" << int(Qt::Key_Backtab) << "Button2";
    QTest::newRow("Button1 Shift+Tab") << "Button1" << int(Qt::Key_Backtab) << "EditTrack";
}

// Walks the real tab chain with key events; a field reached this way has its whole text
// selected, and the output area hands Tab on instead of typing it.
void TestWindow::tabOrder() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);

    const auto form = ShownForm();
    auto* start = form->findChild<QWidget*>(from);
    QVERIFY(start);
    start->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), start);
    const QString memoBefore = form->findChild<TMemo*>("Memo1")->toPlainText();

    QTest::keyClick(start, Qt::Key(key),
                    key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);

    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    if (auto* edit = qobject_cast<TEdit*>(QApplication::focusWidget())) {
        QVERIFY(!edit->text().isEmpty());
        QCOMPARE(edit->selectedText(), edit->text());
    }
    QCOMPARE(form->findChild<TMemo*>("Memo1")->toPlainText(), memoBefore);
}

void TestWindow::startupCodes_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("code");

    QTest::newRow("face") << "EditFace"
                          << "C0C0C0";
    QTest::newRow("arrow") << "EditArrow"
                           << "000000";
    QTest::newRow("highlight") << "EditHLight"
                               << "FFFFFF";
    QTest::newRow("3dlight") << "Edit3DLight"
                             << "C0C0C0";
    QTest::newRow("shadow") << "EditShadow"
                            << "808080";
    QTest::newRow("darkshadow") << "EditDshadow"
                                << "000000";
    QTest::newRow("track") << "EditTrack"
                           << "E0E0E0";
}

void TestWindow::startupCodes() {
    QFETCH(QString, field);
    QFETCH(QString, code);

    TForm1 form;
    auto* edit = form.findChild<TEdit*>(field);
    QVERIFY(edit);
    QCOMPARE(edit->text(), QString()); // the layout leaves the fields empty
    form.DoCreate();
    QCOMPARE(edit->text(), code);
}

void TestWindow::startupFocus() {
    const auto form = ShownForm();
    auto* face = form->findChild<TEdit*>("EditFace");
    QCOMPARE(QApplication::focusWidget(), face);
    QCOMPARE(face->selectedText(), QStringLiteral("C0C0C0"));

    // Fields without the focus show no selection.
    for (TEdit* other : form->findChildren<TEdit*>())
        if (other != face)
            QVERIFY2(!other->hasSelectedText(), qPrintable(other->objectName()));

    QTest::keyClick(face, Qt::Key_5);
    QCOMPARE(face->text(), QStringLiteral("5"));
}

// A desktop may deliver the click that activates a new window before the activation
// itself: the click still decides where the focus goes, and a field keeps the caret the
// click put at the end of its text instead of being selected by the first focus.
void TestWindow::firstClickBeforeActivation_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("output area") << "Memo1";
    QTest::newRow("another field") << "EditArrow";
    QTest::newRow("the first field") << "EditFace";
}

void TestWindow::firstClickBeforeActivation() {
    QFETCH(QString, control);
    TForm1 form;
    form.DoCreate();
    form.Show(); // the platform's activation is still queued
    if (form.isActiveWindow())
        QSKIP("this platform activates a window as it is shown");
    auto* target = form.findChild<QWidget*>(control);
    QVERIFY(target);
    const QPoint point(target->width() - 4, target->height() / 2);
    // Delivered as the platform's own input, ahead of the queued activation.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
    QVERIFY(!form.isActiveWindow());
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), target);
    if (auto* edit = qobject_cast<TEdit*>(target)) {
        QVERIFY(!edit->hasSelectedText());
        QCOMPARE(edit->cursorPosition(), int(edit->text().size()));
    }
}

// The icon main() gives the program's windows (the desktop's view of it is checked end to
// end): a 32-pixel image of a few colours.
void TestWindow::windowIcon() {
    const QIcon icon(QStringLiteral(":/MAINICON.ico"));
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));

    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() >= 4 && colours.size() <= 16,
             qPrintable(QString::number(colours.size())));
}

void TestWindow::errorDisplay_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("full stop added") << "Cannot create file /nonexistent/a.css"
                                     << "Cannot create file /nonexistent/a.css.";
    QTest::newRow("full stop kept") << "Stream write error."
                                    << "Stream write error.";
    QTest::newRow("below the full stop") << "Stream write error,"
                                         << "Stream write error,";
    QTest::newRow("Chinese") << "无法创建文件"
                             << "无法创建文件.";
    QTest::newRow("empty") << ""
                           << "";
}

// An error escaping a handler is shown with the title as caption and the error icon; the
// handler's remaining steps are skipped and the window goes on taking input.
void TestWindow::errorDisplay() {
    QFETCH(QString, message);
    QFETCH(QString, shown);

    const auto form = ShownForm();
    auto* failing = new TButton(form.get());
    failing->setGeometry(0, 0, 10, 10);
    failing->show();
    FailingHandler handler(message);
    connect(failing, &TButton::OnClick, &handler, Handler(&handler, &FailingHandler::Run));

    {
        BoxWatcher box;
        QTest::mouseClick(failing, Qt::LeftButton);
        QVERIFY(box.shown);
        QCOMPARE(box.text, shown);
        QCOMPARE(box.title, QStringLiteral("Ondravik"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.modality, Qt::ApplicationModal);
    }
    QVERIFY(handler.reached);
    QVERIFY(!handler.finished);

    // The next action works: typing into a field, then Generate. (The offscreen platform
    // gives the activation back to no window when a box closes; a desktop would.)
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    auto* track = form->findChild<TEdit*>("EditTrack");
    track->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(track, "a1b2c3");
    QCOMPARE(track->text(), QStringLiteral("a1b2c3"));
    QTest::mouseClick(form->findChild<TButton*>("Button1"), Qt::LeftButton);
    auto* memo = form->findChild<TMemo*>("Memo1");
    QCOMPARE(memo->Lines()->Count(), 13);
    QCOMPARE(memo->Lines()->Strings(9), QStringLiteral("scrollbar-track-color:#a1b2c3;"));

    // And the same failure can be shown again.
    BoxWatcher again;
    QTest::mouseClick(failing, Qt::LeftButton);
    QVERIFY(again.shown);
    QCOMPARE(again.text, shown);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
