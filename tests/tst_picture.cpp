// The picture of the scroll bar as it is drawn: every band of both bevelled blocks, the
// rule that an outline-less rectangle leaves its last column and row to what lies under
// it, the track between the blocks with its outline, the arrow glyph, and how the picture
// follows a colour change, repainting only the parts of the changed role.

#include "FormTest.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Edit.h"
#include "vcl/GraphicControl.h"
#include "vcl/Label.h"
#include "vcl/PaintBox.h"
#include "vcl/Shape.h"

#include <QHash>
#include <QPaintEvent>
#include <QTest>

namespace {

// The role codes set in the distinct-colour tests: no two alike, and none equal to a
// start-up colour, so every pixel tells which role painted it.
const QHash<QString, QString> DistinctCodes = {
    {"EditFace", "102030"},    {"EditArrow", "405060"},  {"EditHLight", "708090"},
    {"Edit3DLight", "A0B0C0"}, {"EditShadow", "D0E0F0"}, {"EditDshadow", "123456"},
    {"EditTrack", "654321"},
};

// Counts the paint events each watched widget receives.
class PaintCounter : public QObject {
public:
    void Watch(QWidget* widget) { widget->installEventFilter(this); }
    void Reset() { counts_.clear(); }
    int Count(const QString& name) const { return counts_.value(name); }
    QStringList Painted() const {
        QStringList names = counts_.keys();
        names.sort();
        return names;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++counts_[watched->objectName()];
        return false;
    }

private:
    QHash<QString, int> counts_;
};

} // namespace

class TestPicture : public FormTestCase {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startupPixels_data();
    void startupPixels();
    void bandsFollowTheirRole_data();
    void bandsFollowTheirRole();
    void pickRecoloursPicture();
    void partialCodeKeepsPicture();
    void changeRepaintsOnlyItsRole_data();
    void changeRepaintsOnlyItsRole();
};

void TestPicture::initTestCase() {
    Application->Initialize();
}

void TestPicture::init() {
    OpenForm();
}

void TestPicture::cleanup() {
    CloseForm();
}

// Window points and the colour drawn there right after start-up.
void TestPicture::startupPixels_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRgb>("rgb");

    const QRgb black = 0x000000, silver = 0xC0C0C0, gray = 0x808080, white = 0xFFFFFF,
               track = 0xE0E0E0;
    // The arrow button, from outside in.
    QTest::newRow("button 3dlight left band") << QPoint(8, 50) << silver;
    QTest::newRow("button 3dlight top band") << QPoint(50, 9) << silver;
    QTest::newRow("button highlight left band") << QPoint(16, 50) << white;
    QTest::newRow("button highlight top band") << QPoint(50, 24) << white;
    QTest::newRow("button face") << QPoint(30, 30) << silver;
    QTest::newRow("button shadow right band") << QPoint(88, 50) << gray;
    QTest::newRow("button shadow bottom band") << QPoint(50, 96) << gray;
    QTest::newRow("button darkshadow right band") << QPoint(96, 50) << black;
    QTest::newRow("button darkshadow bottom band") << QPoint(50, 104) << black;
    // The thumb, designed with a system colour for its dark shadow: black after start-up.
    QTest::newRow("thumb 3dlight left band") << QPoint(15, 200) << silver;
    QTest::newRow("thumb highlight top band") << QPoint(50, 152) << white;
    QTest::newRow("thumb face") << QPoint(50, 250) << silver;
    QTest::newRow("thumb shadow bottom band") << QPoint(50, 313) << gray;
    QTest::newRow("thumb darkshadow right band") << QPoint(100, 200) << black;
    QTest::newRow("thumb darkshadow bottom band") << QPoint(50, 328) << black;
    // The track: its fill between the blocks, its outline on three sides.
    QTest::newRow("gap first row") << QPoint(50, 105) << track;
    QTest::newRow("gap last row") << QPoint(50, 136) << track;
    QTest::newRow("gap left end") << QPoint(8, 120) << track;
    QTest::newRow("track outline top") << QPoint(50, 8) << black;
    QTest::newRow("track outline left") << QPoint(7, 50) << black;
    QTest::newRow("track outline left in the gap") << QPoint(7, 120) << black;
    QTest::newRow("track outline right") << QPoint(104, 50) << black;
    QTest::newRow("track outline right in the gap") << QPoint(104, 120) << black;
    // The glyph, apex (56,44), base corners (44,68) and (68,68).
    QTest::newRow("glyph inside") << QPoint(56, 64) << black;
    QTest::newRow("glyph near apex") << QPoint(56, 46) << black;
    QTest::newRow("beside glyph, face shows") << QPoint(46, 46) << silver;
    QTest::newRow("right of glyph, face shows") << QPoint(66, 50) << silver;
    // Outside the picture.
    QTest::newRow("window background") << QPoint(110, 120) << QRgb(0xFFFFFFFF);
}

void TestPicture::startupPixels() {
    QFETCH(QPoint, point);
    QFETCH(QRgb, rgb);
    if (rgb == 0xFFFFFFFF) // the window's own background colour
        rgb = QApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFF;
    QCOMPARE(QString::number(Pixel(point), 16), QString::number(rgb, 16));
}

// With seven distinct colours every band shows its own role's colour, and the last
// column and row of each outline-less rectangle show what lies beneath it.
void TestPicture::bandsFollowTheirRole_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("field");

    QTest::newRow("3dlight outer left edge") << QPoint(8, 50) << "Edit3DLight";
    QTest::newRow("3dlight inner left edge") << QPoint(15, 50) << "Edit3DLight";
    QTest::newRow("3dlight top") << QPoint(50, 16) << "Edit3DLight";
    QTest::newRow("3dlight corner") << QPoint(8, 9) << "Edit3DLight";
    QTest::newRow("highlight left") << QPoint(23, 50) << "EditHLight";
    QTest::newRow("highlight top") << QPoint(50, 17) << "EditHLight";
    QTest::newRow("face") << QPoint(24, 25) << "EditFace";
    QTest::newRow("face last drawn column") << QPoint(87, 50) << "EditFace";
    QTest::newRow("face last drawn row") << QPoint(50, 88) << "EditFace";
    QTest::newRow("face's last box column shows shadow") << QPoint(88, 50) << "EditShadow";
    QTest::newRow("face's last box row shows shadow") << QPoint(50, 89) << "EditShadow";
    QTest::newRow("shadow inner right") << QPoint(95, 50) << "EditShadow";
    QTest::newRow("shadow's last box column shows darkshadow") << QPoint(96, 50) << "EditDshadow";
    QTest::newRow("darkshadow bottom") << QPoint(50, 97) << "EditDshadow";
    QTest::newRow("darkshadow's last drawn column") << QPoint(103, 50) << "EditDshadow";
    QTest::newRow("darkshadow's last box row shows track") << QPoint(50, 105) << "EditTrack";
    QTest::newRow("track in the gap") << QPoint(60, 130) << "EditTrack";
    QTest::newRow("thumb 3dlight top") << QPoint(50, 137) << "Edit3DLight";
    QTest::newRow("thumb highlight left") << QPoint(20, 200) << "EditHLight";
    QTest::newRow("thumb face") << QPoint(80, 300) << "EditFace";
    QTest::newRow("thumb face's last box row shows shadow") << QPoint(50, 313) << "EditShadow";
    QTest::newRow("thumb darkshadow right") << QPoint(99, 200) << "EditDshadow";
    QTest::newRow("thumb darkshadow bottom") << QPoint(50, 321) << "EditDshadow";
    QTest::newRow("glyph") << QPoint(56, 60) << "EditArrow";
    QTest::newRow("glyph base row") << QPoint(56, 67) << "EditArrow";
    QTest::newRow("arrow box beside glyph") << QPoint(45, 47) << "EditFace";
}

void TestPicture::bandsFollowTheirRole() {
    QFETCH(QPoint, point);
    QFETCH(QString, field);
    for (auto it = DistinctCodes.cbegin(); it != DistinctCodes.cend(); ++it)
        Field(it.key())->SetText(it.value());
    QCOMPARE(QString::number(Pixel(point), 16).rightJustified(6, '0').toUpper(),
             DistinctCodes.value(field));
    // The outline stays black whatever the track's colour.
    QCOMPARE(Pixel(QPoint(7, 120)), QRgb(0));
    QCOMPARE(Pixel(QPoint(60, 8)), QRgb(0));
}

void TestPicture::pickRecoloursPicture() {
    ColorDialogAnswer answer(
        InTurn({Confirm(QColor(0x12, 0x34, 0x56)), Confirm(QColor(0xAB, 0xCD, 0xEF))}));
    QTest::mouseClick(form_, Qt::LeftButton, {}, QPoint(100, 200)); // thumb's darkshadow
    QCOMPARE(Pixel(QPoint(100, 50)), QRgb(0x123456));
    QCOMPARE(Pixel(QPoint(100, 200)), QRgb(0x123456));
    QCOMPARE(Field("EditDshadow")->Text(), QString("123456"));

    QTest::mouseClick(form_, Qt::LeftButton, {}, QPoint(56, 60)); // the glyph
    QCOMPARE(Pixel(QPoint(56, 60)), QRgb(0xABCDEF));
    QCOMPARE(Pixel(QPoint(46, 46)), QRgb(0xC0C0C0)); // the face beside it is untouched
    QCOMPARE(Field("EditArrow")->Text(), QString("ABCDEF"));
}

void TestPicture::partialCodeKeepsPicture() {
    Field("EditFace")->SetText("FF00");
    QCOMPARE(Pixel(QPoint(30, 30)), QRgb(0xC0C0C0));
    Field("EditFace")->SetText("FF0080");
    QCOMPARE(Pixel(QPoint(30, 30)), QRgb(0xFF0080));
    QCOMPARE(Pixel(QPoint(50, 250)), QRgb(0xFF0080));
}

// A colour change repaints the boxes of its role's parts and nothing else: no label, no
// other field or button, and no part of the picture outside those boxes.
void TestPicture::changeRepaintsOnlyItsRole_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QStringList>("untouched");

    const QStringList lowerBlock = {"DShadow2", "Light3D2", "Shadow2", "HLight2", "Face2"};
    QTest::newRow("face") << "EditFace"
                          << "102030" << QStringList{"Face1", "Face2", "Arrow"} << QStringList{};
    QTest::newRow("arrow") << "EditArrow"
                           << "405060" << QStringList{"Arrow"} << lowerBlock;
    QTest::newRow("highlight") << "EditHLight"
                               << "708090" << QStringList{"HLight1", "HLight2"} << QStringList{};
    QTest::newRow("track") << "EditTrack"
                           << "654321" << QStringList{"Track"} << QStringList{};
    QTest::newRow("darkshadow") << "EditDshadow"
                                << "123456" << QStringList{"DShadow1", "DShadow2"} << QStringList{};
    QTest::newRow("shadow") << "EditShadow"
                            << "D0E0F0" << QStringList{"Shadow1", "Shadow2"} << QStringList{};
}

void TestPicture::changeRepaintsOnlyItsRole() {
    QFETCH(QString, field);
    QFETCH(QString, code);
    QFETCH(QStringList, parts);
    QFETCH(QStringList, untouched);

    PaintCounter counter;
    QRegion changed; // the boxes of the changed parts, in window coordinates
    for (QWidget* child : form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        counter.Watch(child);
        if (parts.contains(child->objectName()))
            changed += child->geometry();
    }
    // Paint events can only tell what is in a box once the region they cover is known.
    struct RegionFilter : QObject {
        QRegion painted;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && qobject_cast<TGraphicControl*>(widget))
                painted += static_cast<QPaintEvent*>(event)->region().translated(widget->pos());
            return false;
        }
    } regions;
    for (QWidget* child : form_->findChildren<TGraphicControl*>())
        child->installEventFilter(&regions);

    QApplication::processEvents(); // the first full paint, and anything still pending
    counter.Reset();
    regions.painted = QRegion();

    form_->findChild<TEdit*>(field)->SetText(code);
    QApplication::processEvents();

    for (const QString& part : parts)
        QVERIFY2(counter.Count(part) > 0, qPrintable(part + " was not repainted"));
    for (const QString& name : untouched)
        QVERIFY2(counter.Count(name) == 0, qPrintable(name + " was repainted"));
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(counter.Count(QStringLiteral("Label%1").arg(i)), 0);
    for (const QString& name : counter.Painted()) {
        QVERIFY2(!name.startsWith("Button") && name != "Memo1",
                 qPrintable(name + " was repainted"));
        // The focused field may blink its caret meanwhile.
        const bool blinking = form_->findChild<QWidget*>(name) == QApplication::focusWidget();
        QVERIFY2(!name.startsWith("Edit") || name == field || blinking,
                 qPrintable(name + " was repainted"));
    }
    QVERIFY2(!regions.painted.isEmpty() && (regions.painted - changed).isEmpty(),
             "a part of the picture outside the changed role's boxes was repainted");
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
