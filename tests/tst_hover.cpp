// Which part of the picture the pointer is over: the label it highlights while moving,
// and which part's colour a mouse release picks, including presses held with the left
// button (which keep every event for the part they went down on) and the right and
// middle buttons (which hold nothing).

#include "FormTest.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Edit.h"
#include "vcl/Label.h"

#include <QTest>

namespace {

const QStringList Labels = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7"};

// Each role's field with a colour that tells the roles apart.
const QList<QPair<QString, QString>> RoleCodes = {
    {"EditFace", "102030"},    {"EditArrow", "405060"},  {"EditHLight", "708090"},
    {"Edit3DLight", "A0B0C0"}, {"EditShadow", "D0E0F0"}, {"EditDshadow", "123456"},
    {"EditTrack", "654321"},
};

} // namespace

class TestHover : public FormTestCase {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hover_data();
    void hover();
    void highlightShowsOnScreen();
    void pick_data();
    void pick();
    void leftDragKeepsHighlight_data();
    void leftDragKeepsHighlight();

private:
    // The highlighted label's name, "" when none; fails when more than one is highlighted
    // or a label shows any colour but the two.
    QString Highlighted();
};

void TestHover::initTestCase() {
    Application->Initialize();
}

void TestHover::init() {
    OpenForm();
    // Start every case from outside the window, so the first move is a real move.
    QCursor::setPos(form_->mapToGlobal(QPoint(-50, -50)));
    QApplication::processEvents();
}

void TestHover::cleanup() {
    CloseForm();
}

QString TestHover::Highlighted() {
    QString found;
    for (const QString& name : Labels) {
        const TColor color = form_->findChild<TLabel*>(name)->Color();
        if (color == TColor(0xEEEEEE)) {
            if (!found.isEmpty())
                return QStringLiteral("%1 and %2").arg(found, name);
            found = name;
        } else if (color != clBtnFace) {
            return name + QStringLiteral(" shows 0x") + QString::number(color, 16);
        }
    }
    return found;
}

// The pointer moves from one window point to another; the label highlighted after the
// second move. A move over a label, field, button or the output area changes nothing,
// so the highlight of the first point stays.
void TestHover::hover_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("label");

    const QPoint background(110, 120);
    const QPoint darkshadow(100, 50);
    QTest::newRow("3dlight outer band") << background << QPoint(12, 12) << "Label4";
    QTest::newRow("darkshadow right band") << background << darkshadow << "Label6";
    QTest::newRow("inside the triangle") << background << QPoint(56, 64) << "Label2";
    QTest::newRow("arrow box outside the triangle") << background << QPoint(46, 46) << "Label1";
    QTest::newRow("arrow box right of the triangle") << background << QPoint(66, 50) << "Label1";
    QTest::newRow("track between the blocks") << background << QPoint(50, 120) << "Label7";
    QTest::newRow("face") << background << QPoint(30, 30) << "Label1";
    QTest::newRow("highlight band") << background << QPoint(20, 50) << "Label3";
    QTest::newRow("shadow band") << background << QPoint(92, 50) << "Label5";
    // The pointer owns a rectangle's whole box: one pixel more than is drawn.
    QTest::newRow("face's last box column") << background << QPoint(88, 50) << "Label1";
    QTest::newRow("past face's box") << background << QPoint(89, 50) << "Label5";
    QTest::newRow("darkshadow's last box column") << background << QPoint(104, 50) << "Label6";
    QTest::newRow("darkshadow's last box row") << background << QPoint(50, 105) << "Label6";
    QTest::newRow("track's first own row") << background << QPoint(50, 106) << "Label7";
    QTest::newRow("track's last own row") << background << QPoint(50, 136) << "Label7";
    QTest::newRow("track outline") << background << QPoint(7, 50) << "Label7";
    QTest::newRow("thumb 3dlight") << background << QPoint(12, 200) << "Label4";
    QTest::newRow("thumb highlight") << background << QPoint(20, 200) << "Label3";
    QTest::newRow("thumb face") << background << QPoint(50, 250) << "Label1";
    QTest::newRow("thumb shadow") << background << QPoint(92, 200) << "Label5";
    QTest::newRow("thumb darkshadow") << background << QPoint(100, 200) << "Label6";
    QTest::newRow("gap, first column") << darkshadow << QPoint(105, 50) << "";
    QTest::newRow("gap, last column") << darkshadow << QPoint(115, 100) << "";
    QTest::newRow("below the picture") << darkshadow << QPoint(50, 334) << "";
    QTest::newRow("over a label") << darkshadow << QPoint(150, 15) << "Label6";
    QTest::newRow("over a field") << QPoint(12, 12) << QPoint(200, 15) << "Label4";
    QTest::newRow("over a button") << QPoint(56, 64) << QPoint(350, 20) << "Label2";
    QTest::newRow("over the output area") << QPoint(50, 120) << QPoint(250, 250) << "Label7";
    QTest::newRow("from a label to the face") << QPoint(150, 15) << QPoint(30, 30) << "Label1";
}

void TestHover::hover() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, label);

    QCOMPARE(Highlighted(), QString()); // none at start-up
    QTest::mouseMove(form_, from);
    QTest::mouseMove(form_, to);
    QCOMPARE(Highlighted(), label);
}

void TestHover::highlightShowsOnScreen() {
    const QPoint label6(175, 138); // between the "2" and the "#"
    const QRgb neutral = QApplication::palette().color(QPalette::Window).rgb();
    QCOMPARE(form_->grab().toImage().pixel(label6), neutral);
    QTest::mouseMove(form_, QPoint(100, 50));
    QCOMPARE(form_->grab().toImage().pixel(label6) & 0xFFFFFF, QRgb(0xEEEEEE));
    QTest::mouseMove(form_, QPoint(110, 50));
    QCOMPARE(form_->grab().toImage().pixel(label6), neutral);
}

// A press at one point and a release at another; the role whose colour the dialog is
// opened for, "" when none opens. The left button stays with the part it went down on;
// the others pick the part under the release.
void TestHover::pick_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QString>("field");

    const QPoint face(30, 30), track(50, 120), glyph(56, 64), background(110, 120);
    QTest::newRow("left click on the face") << Qt::LeftButton << face << face << "EditFace";
    QTest::newRow("left from face to track") << Qt::LeftButton << face << track << "EditFace";
    QTest::newRow("right from face to track") << Qt::RightButton << face << track << "EditTrack";
    QTest::newRow("middle from face to glyph") << Qt::MiddleButton << face << glyph << "EditArrow";
    QTest::newRow("right click on the glyph") << Qt::RightButton << glyph << glyph << "EditArrow";
    QTest::newRow("left from glyph out of the box")
        << Qt::LeftButton << glyph << track << "EditFace";
    QTest::newRow("left from glyph beside it in the box")
        << Qt::LeftButton << glyph << QPoint(46, 46) << "EditFace";
    QTest::newRow("left from 3dlight to glyph")
        << Qt::LeftButton << QPoint(12, 12) << glyph << "Edit3DLight";
    QTest::newRow("left from thumb darkshadow out of the window")
        << Qt::LeftButton << QPoint(100, 200) << QPoint(-20, 400) << "EditDshadow";
    QTest::newRow("left from background to face") << Qt::LeftButton << background << face << "";
    QTest::newRow("right from background to darkshadow")
        << Qt::RightButton << background << QPoint(100, 50) << "EditDshadow";
    QTest::newRow("left from face to background")
        << Qt::LeftButton << face << background << "EditFace";
    QTest::newRow("right release over a label") << Qt::RightButton << face << QPoint(150, 15) << "";
}

void TestHover::pick() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QString, field);

    for (const auto& [name, code] : RoleCodes)
        Field(name)->SetText(code);
    const QColor marker(0x0A, 0x0B, 0x0C);
    ColorDialogAnswer answer(Confirm(marker));

    QTest::mousePress(form_, button, {}, press);
    QTest::mouseMove(form_, (press + release) / 2);
    QTest::mouseRelease(form_, button, {}, release);
    QVERIFY(PostedEventsHandled()); // a dialog opened by a posted release would be up by now

    QStringList changed;
    for (const auto& [name, code] : RoleCodes) {
        if (Field(name)->Text() != code)
            changed << name;
    }
    if (field.isEmpty()) {
        QCOMPARE(answer.Opened(), 0);
        QCOMPARE(changed, QStringList());
        return;
    }
    QCOMPARE(answer.Opened(), 1);
    QCOMPARE(changed, QStringList{field});
    QCOMPARE(Field(field)->Text(), QString("0A0B0C"));
    const QString preset = answer.Preset().name().mid(1).toUpper();
    for (const auto& [name, code] : RoleCodes)
        if (name == field)
            QCOMPARE(preset, code);
}

// While the left button is held after going down on a part, every move goes to that
// part: the highlight stays with it (in the Arrow box the triangle still decides), and a
// press on the background keeps every label plain.
void TestHover::leftDragKeepsHighlight_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("from the face")
        << QPoint(30, 30)
        << QList<QPoint>{{100, 50}, {50, 120}, {56, 64}, {200, 15}, {110, 120}, {-5, -5}}
        << QStringList{"Label1", "Label1", "Label1", "Label1", "Label1", "Label1"};
    QTest::newRow("from the track")
        << QPoint(50, 120) << QList<QPoint>{{30, 30}, {100, 200}, {400, 300}}
        << QStringList{"Label7", "Label7", "Label7"};
    QTest::newRow("from the glyph")
        << QPoint(56, 64) << QList<QPoint>{{100, 50}, {56, 60}, {50, 250}, {57, 50}}
        << QStringList{"Label1", "Label2", "Label1", "Label2"};
    QTest::newRow("from the background")
        << QPoint(110, 120) << QList<QPoint>{{30, 30}, {56, 64}, {100, 200}}
        << QStringList{"", "", ""};
}

void TestHover::leftDragKeepsHighlight() {
    QFETCH(QPoint, press);
    QFETCH(QList<QPoint>, moves);
    QFETCH(QStringList, labels);

    QTest::mouseMove(form_, press);
    QTest::mousePress(form_, Qt::LeftButton, {}, press);
    for (int i = 0; i < moves.size(); ++i) {
        QTest::mouseMove(form_, moves[i]);
        QVERIFY2(Highlighted() == labels[i],
                 qPrintable(QStringLiteral("after move %1: %2").arg(i).arg(Highlighted())));
    }
    // Released over the window background, so no dialog opens and the next move is free.
    {
        ColorDialogAnswer answer(Confirm(Qt::black));
        QTest::mouseRelease(form_, Qt::LeftButton, {}, QPoint(110, 120));
    }
    QTest::mouseMove(form_, QPoint(100, 50));
    QCOMPARE(Highlighted(), QString("Label6"));
}

QTEST_MAIN(TestHover)
#include "tst_hover.moc"
