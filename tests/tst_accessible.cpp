// What assistive technology sees of the main window, through Qt's accessibility
// interfaces (the ones its AT-SPI bridge serves): every field labelled by its label and
// described, the picture's parts as named push buttons whose Press does what a click
// does, the window as a window, and the object at a point the one the mouse would reach.

#include "FormTest.h"
#include "Unit1.h"
#include "vcl/Accessible.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/GraphicControl.h"
#include "vcl/Memo.h"

#include <QAccessible>
#include <QColorDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

const QString CodeFormat = QStringLiteral("六位十六进制颜色代码，红色在前（RRGGBB）");

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QStringList Names(const QList<QPair<QAccessibleInterface*, QAccessible::Relation>>& relations) {
    QStringList names;
    for (const auto& relation : relations)
        names << relation.first->object()->objectName();
    return names;
}

TColor ToTColor(const QColor& c) {
    return c.red() | c.green() << 8 | c.blue() << 16;
}

// Each field with the label beside it and the role both are named after.
const struct {
    const char* row;
    const char* field;
    const char* label;
    const char* role;
} FieldRoles[] = {
    {"face", "EditFace", "Label1", "表面颜色"},
    {"arrow", "EditArrow", "Label2", "箭头颜色"},
    {"highlight", "EditHLight", "Label3", "高亮颜色"},
    {"3dlight", "Edit3DLight", "Label4", "高亮颜色2"},
    {"shadow", "EditShadow", "Label5", "阴影颜色"},
    {"darkshadow", "EditDshadow", "Label6", "阴影颜色2"},
    {"track", "EditTrack", "Label7", "滑道颜色"},
};

// Seven different codes, one for each field in kFields' order, so that a preset from the
// wrong role shows.
const QStringList DistinctCodes = {"102030", "405060", "708090", "A0B0C0",
                                   "D0E0F0", "123456", "654321"};

} // namespace

class TestAccessible : public FormTestCase {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { OpenForm(); }
    void cleanup() { CloseForm(); }

    void window();
    void fields_data();
    void fields();
    void captionWords_data();
    void captionWords();
    void shortcutCaption();
    void dropDown_data();
    void dropDown();
    void generateAnnounced();
    void menuItemEveryOpening();
    void renamedControls_data();
    void renamedControls();
    void parts_data();
    void parts();
    void pressWhileModal();
    void pressQueuedBehindAnother();
    void objectAtPoint_data();
    void objectAtPoint();

private:
    QAccessibleInterface* Part(const QString& name) const {
        return Accessible(form_->findChild<TGraphicControl*>(name));
    }
    void SetDistinctCodes() const {
        for (int i = 0; i < kFields.size(); ++i)
            Field(kFields[i])->SetText(DistinctCodes[i]);
    }
};

void TestAccessible::initTestCase() {
    Application->Initialize();
}

// A window, not a filler, under its title; its children are all the controls.
void TestAccessible::window() {
    QAccessibleInterface* iface = Accessible(form_);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), QString("Ondravik"));
    QCOMPARE(iface->childCount(), form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
}

// Each field is labelled by the label beside it, named after it, and described.
void TestAccessible::fields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");

    for (const auto& f : FieldRoles)
        QTest::newRow(f.row) << f.field << f.label << f.role;
}

void TestAccessible::fields() {
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, name);

    QAccessibleInterface* iface = Accessible(Field(field));
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), CodeFormat);
    QCOMPARE(Names(iface->relations(QAccessible::Label)), QStringList{label});
    auto* caption = form_->findChild<QWidget*>(label);
    QCOMPARE(Names(Accessible(caption)->relations(QAccessible::Labelled)), QStringList{field});
    // The caption has no mnemonic, so being a buddy adds no shortcut.
    QVERIFY(!static_cast<QLabel*>(caption)->text().contains('&'));
    // The label is named as the field, without the colon and "#" it shows.
    QCOMPARE(Accessible(caption)->text(QAccessible::Name), name);
    QVERIFY(static_cast<QLabel*>(caption)->text().endsWith('#'));

    // The whole code is one run of text attributes, asked from any offset: Orca builds
    // the spoken line from the runs.
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 6);
    for (int offset = 0; offset <= 6; ++offset) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 6);
    }
    // Each character's rectangle is where the field draws it: its middle is nearest to
    // the caret positions on either side of it.
    TEdit* edit = Field(field);
    for (int offset = 0; offset < 6; ++offset) {
        const QRect rect = text->characterRect(offset);
        QVERIFY(!rect.isEmpty());
        const int at = edit->cursorPositionAt(edit->mapFromGlobal(rect.center()));
        QVERIFY2(at == offset || at == offset + 1,
                 qPrintable(QString("character %1 placed at caret %2").arg(offset).arg(at)));
    }
}

// A caption's words: what ends it on screen goes, a closing bracket stays.
void TestAccessible::captionWords_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("words");

    QTest::newRow("colon and hash") << "表面颜色： #"
                                    << "表面颜色";
    QTest::newRow("blanks and hash") << "高亮颜色2  #"
                                     << "高亮颜色2";
    QTest::newRow("closing bracket") << "HTML(H)："
                                     << "HTML(H)";
    QTest::newRow("plain") << "滑道"
                           << "滑道";
    QTest::newRow("nothing but marks") << "： #"
                                       << "";
}

void TestAccessible::captionWords() {
    QFETCH(QString, caption);
    QFETCH(QString, words);
    QCOMPARE(CaptionWords(caption), words);
}

// Any line edit, as in Qt's own dialogs, is named by its caption's words, without the
// "&" that marks the caption's shortcut.
void TestAccessible::shortcutCaption() {
    QWidget parent;
    auto* edit = new QLineEdit(&parent);
    auto* label = new QLabel(QStringLiteral("&HTML:"), &parent);
    label->setBuddy(edit);
    QCOMPARE(Accessible(edit)->text(QAccessible::Name), QString("HTML"));
    label->setText(QStringLiteral("R&&D (&R)："));
    QCOMPARE(Accessible(edit)->text(QAccessible::Name), QString("R&D (R)"));
}

// Alt+Down in a field opens the colour dialog of its part, preset with its colour and
// described by the part's colour; a cancelled dialog leaves the code, a confirmed one
// applies as a click on the part does.
void TestAccessible::dropDown_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("role");

    for (const auto& f : FieldRoles)
        QTest::newRow(f.row) << f.field << f.role;
}

void TestAccessible::dropDown() {
    QFETCH(QString, field);
    QFETCH(QString, role);

    SetDistinctCodes();
    const QString code = DistinctCodes[kFields.indexOf(field)];
    TEdit* edit = Field(field);
    edit->setFocus(Qt::TabFocusReason);

    QStringList descriptions;
    const QColor chosen(0x1A, 0x2B, 0x3C);
    const ColorStep cancel = Cancel();
    const ColorStep confirm = Confirm(chosen);
    ColorDialogAnswer script(InTurn({
        [&](QColorDialog* dialog) {
            descriptions << dialog->accessibleDescription();
            cancel(dialog);
        },
        confirm,
    }));
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    QTRY_COMPARE(script.Opened(), 1);
    QCOMPARE(script.Preset(), QColor("#" + code));
    QCOMPARE(descriptions, QStringList{"选择" + role});
    QCOMPARE(edit->Text(), code);

    // A plain Down, or Alt with another key, opens nothing.
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier | Qt::ControlModifier);
    QCOMPARE(script.Opened(), 1);

    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    QTRY_COMPARE(script.Opened(), 2);
    QCOMPARE(edit->Text(), QString("1A2B3C"));
}

// Generate tells a screen reader what it did, as a notification; nothing of it shows on
// screen. (That it is said at each Generate, Orca's hearing of it, is checked by the
// Orca test.)
void TestAccessible::generateAnnounced() {
    auto* generate = form_->findChild<TButton*>("Button1");
    generate->click();
    generate->click();
    const QList<TNotice*> notices = form_->findChildren<TNotice*>();
    QCOMPARE(notices.size(), 1);
    TNotice* notice = notices.first();
    QVERIFY(notice->isVisible());
    QVERIFY(notice->geometry().isEmpty());
    QVERIFY(notice->testAttribute(Qt::WA_TransparentForMouseEvents));
    QAccessibleInterface* iface = Accessible(notice);
    QCOMPARE(iface->role(), QAccessible::Notification);
    QCOMPARE(iface->text(QAccessible::Name), QString("CSS代码已生成，共13行"));
}

// The output area's own menu items are valid objects at every opening of its context
// menu, not only the first (Qt keeps one interface per action, tied to the menu that first
// showed it).
void TestAccessible::menuItemEveryOpening() {
    auto* memo = form_->findChild<TMemo*>("Memo1");
    for (int opening = 1; opening <= 3; ++opening) {
        const QPoint at = memo->viewport()->mapTo(form_, QPoint(40, 30));
        QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, at);
        QPointer<QMenu> menu;
        QVERIFY(QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        }));
        QAccessibleInterface* iface = Accessible(menu);
        const QString captions[] = {"复制为现代浏览器CSS", "从CSS读取颜色"};
        for (int i = 0; i < 2; ++i) {
            QAccessibleInterface* item = iface->child(iface->childCount() - 2 + i);
            QVERIFY2(item && item->isValid(), qPrintable(QString("opening %1").arg(opening)));
            QCOMPARE(item->text(QAccessible::Name), captions[i]);
        }
        menu->close();
        QTRY_VERIFY(menu.isNull()); // a closed menu deletes itself
    }
}

// Letter-spaced captions are named without their blanks, and the output area is named;
// what the window shows stays as it was.
void TestAccessible::renamedControls_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");

    QTest::newRow("copy") << "Button5"
                          << "复制代码"
                          << "复 制 代 码";
    QTest::newRow("hint") << "Button4"
                          << "提示信息"
                          << "提 示 信 息";
    QTest::newRow("exit") << "Button2"
                          << "退出程序"
                          << "退 出 程 序";
    QTest::newRow("generate") << "Button1"
                              << "生成CSS代码"
                              << "生成CSS代码";
    QTest::newRow("output") << "Memo1"
                            << "生成的CSS代码"
                            << "";
}

void TestAccessible::renamedControls() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, caption);

    auto* widget = form_->findChild<QWidget*>(control);
    QCOMPARE(Accessible(widget)->text(QAccessible::Name), name);
    QCOMPARE(widget->property("text").toString(), caption);
}

// Every part is a push button named by block and role that stays out of the Tab chain;
// its Press opens the colour dialog preset with its role's colour, at a point where a
// click reaches it, and a confirmed colour goes where a click's would.
void TestAccessible::parts_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("shapes");

    QTest::newRow("track") << "Track"
                           << "滑道"
                           << "滑道颜色"
                           << "EditTrack" << QStringList{"Track"};
    const struct {
        const char* suffix;
        const char* name;
        const char* role;
        const char* field;
        const char* shape;
    } bands[] = {
        {"DShadow", "外阴影边", "阴影颜色2", "EditDshadow", "DShadow"},
        {"Light3D", "外高亮边", "高亮颜色2", "Edit3DLight", "Light3D"},
        {"Shadow", "阴影边", "阴影颜色", "EditShadow", "Shadow"},
        {"HLight", "高亮边", "高亮颜色", "EditHLight", "HLight"},
        {"Face", "表面", "表面颜色", "EditFace", "Face"},
    };
    for (const char* block : {"1", "2"}) {
        const QString owner = block == QString("1") ? "箭头按钮的" : "滑块的";
        for (const auto& band : bands) {
            const QString part = band.suffix + QString(block);
            QTest::newRow(qPrintable(part))
                << part << owner + band.name << band.role << band.field
                << QStringList{band.shape + QString("1"), band.shape + QString("2")};
        }
    }
    QTest::newRow("arrow") << "Arrow"
                           << "箭头按钮上的箭头"
                           << "箭头颜色"
                           << "EditArrow" << QStringList{};
}

void TestAccessible::parts() {
    QFETCH(QString, part);
    QFETCH(QString, name);
    QFETCH(QString, role);
    QFETCH(QString, field);
    QFETCH(QStringList, shapes);

    SetDistinctCodes();

    auto* control = form_->findChild<TGraphicControl*>(part);
    QAccessibleInterface* iface = Accessible(control);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), "打开颜色对话框，选择" + role);
    QVERIFY(!iface->state().focusable);
    QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    // Every point of the area the part reports reaches the part, the middle where a
    // screen reader clicks included.
    const QRect reported = iface->rect();
    const QRect area(form_->mapFromGlobal(reported.topLeft()), reported.size());
    QVERIFY(!area.isEmpty());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (form_->ControlAt(QPoint(x, y)) != control)
                QFAIL(
                    qPrintable(QString("point %1,%2 of the area is not the part's").arg(x).arg(y)));
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    QPoint released(-1000, -1000);
    connect(control, &TGraphicControl::OnMouseUp, this,
            [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
                released = {X, Y};
            });
    const QColor chosen(0x1A, 0x2B, 0x3C);
    ColorDialogAnswer script(InTurn({Confirm(chosen)}));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(script.Opened(), 0); // the press runs once the request has been answered
    QTRY_COMPARE(script.Opened(), 1);

    QCOMPARE(script.Preset(), QColor("#" + DistinctCodes[kFields.indexOf(field)]));
    QCOMPARE(form_->ControlAt(control->pos() + released), control);
    QCOMPARE(Field(field)->Text(), QString("1A2B3C"));
    for (const QString& shape : shapes)
        QCOMPARE(Shape(shape)->BrushColor(), ToTColor(chosen));
    if (shapes.isEmpty())
        QCOMPARE(Pixel(QPoint(56, 60)), chosen.rgb() & 0xFFFFFF);
}

// A press that comes while a modal window is up is dropped, as a click would be.
void TestAccessible::pressWhileModal() {
    QAccessibleActionInterface* face = Part("Face1")->actionInterface();
    ColorDialogAnswer script([face, first = true](QColorDialog* dialog) mutable {
        if (first)
            face->doAction(QAccessibleActionInterface::pressAction());
        first = false;
        // Posted after the press, so the press has been handled when the dialog closes.
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    });
    Part("Track")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(script.Opened(), 1);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(script.Preset(), QColor(0xE0, 0xE0, 0xE0));
    QVERIFY(PostedEventsHandled()); // a second press would have been handled by now
    QCOMPARE(script.Opened(), 1);
}

// Two presses asked for at once: the first opens the dialog, and the second, which
// comes round while that dialog is up, is dropped.
void TestAccessible::pressQueuedBehindAnother() {
    ColorDialogAnswer script([](QColorDialog* dialog) {
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    });
    Part("HLight2")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Part("Shadow1")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(script.Opened(), 1);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(script.Preset(), QColor(Qt::white));
    QVERIFY(PostedEventsHandled()); // a second press would have been handled by now
    QCOMPARE(script.Opened(), 1);
}

// The object at a point of the window is what the mouse reaches there: the topmost part
// of the picture, a field, a label, or nothing over the bare window.
void TestAccessible::objectAtPoint_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("object");

    QTest::newRow("3dlight band") << QPoint(12, 12) << "Light3D1";
    QTest::newRow("darkshadow band") << QPoint(100, 50) << "DShadow1";
    QTest::newRow("highlight band") << QPoint(20, 50) << "HLight1";
    QTest::newRow("shadow band") << QPoint(92, 50) << "Shadow1";
    QTest::newRow("face") << QPoint(30, 30) << "Face1";
    QTest::newRow("arrow box") << QPoint(46, 46) << "Arrow";
    QTest::newRow("between the blocks") << QPoint(50, 120) << "Track";
    QTest::newRow("thumb face") << QPoint(50, 250) << "Face2";
    QTest::newRow("thumb darkshadow") << QPoint(100, 200) << "DShadow2";
    QTest::newRow("label") << QPoint(150, 18) << "Label1";
    QTest::newRow("field") << QPoint(238, 18) << "EditFace";
    QTest::newRow("output area") << QPoint(200, 250) << "Memo1";
    QTest::newRow("gap") << QPoint(110, 50) << "";
}

void TestAccessible::objectAtPoint() {
    QFETCH(QPoint, point);
    QFETCH(QString, object);

    const QPoint global = form_->mapToGlobal(point);
    QAccessibleInterface* found = Accessible(form_)->childAt(global.x(), global.y());
    QCOMPARE(found ? found->object()->objectName() : QString(), object);
}

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
