// Picking a colour through the real colour dialog: what a confirmed choice recolours and
// writes into the field, that cancelling changes nothing, the custom colours kept for the
// run only when confirmed, and that no settings file is read or written.
//
// The program must store nothing, and Qt's dialogs write their state when the process
// ends, so the whole test runs in a child process whose HOME and XDG_CONFIG_HOME point
// at a fresh folder; the parent checks afterwards that the folder holds exactly what it
// was seeded with. The seed is a Qt settings file with custom colours, which must not be
// read either.

#include "FormTest.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Edit.h"
#include "vcl/Shape.h"

#include <QApplication>
#include <QColorDialog>
#include <QDirIterator>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const ChildFlag = "ONDRAVIK_PICKING_CHILD";
const QColor SeededCustom(0x12, 0x34, 0x56);

// Adds a colour to the custom colours with the dialog's own button, as a user does.
void AddCustom(QColorDialog* dialog, const QColor& color) {
    dialog->setCurrentColor(color);
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text().contains(QStringLiteral("Custom"))) {
            button->click();
            return;
        }
    }
    QFAIL("the dialog has no button to add a custom colour");
}

QList<QColor> CustomColors() {
    QList<QColor> colors;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        colors << QColorDialog::customColor(i);
    return colors;
}

TColor ToTColor(const QColor& c) {
    return c.red() | c.green() << 8 | c.blue() << 16;
}

} // namespace

class TestPicking : public FormTestCase {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void seededSettingsAreNotRead();
    void confirm_data();
    void confirm();
    void cancel_data();
    void cancel();
    void confirmRewritesField_data();
    void confirmRewritesField();
    void customColors();

private:
    // Every field's text and every shape's fill and the glyph's colour, to compare.
    QStringList State();
};

void TestPicking::initTestCase() {
    QVERIFY2(qEnvironmentVariableIsSet(ChildFlag), "run through main(), which sets HOME");
    Application->Initialize();
}

void TestPicking::init() {
    OpenForm();
}

void TestPicking::cleanup() {
    CloseForm();
}

QStringList TestPicking::State() {
    QStringList state;
    for (TEdit* edit : form_->findChildren<TEdit*>())
        state << edit->objectName() + "=" + edit->Text();
    for (TShape* shape : form_->findChildren<TShape*>())
        state << shape->objectName() + "=" + QString::number(shape->BrushColor(), 16);
    state << "glyph=" + QString::number(Pixel(QPoint(56, 60)), 16);
    return state;
}

// The seed must be a settings file Qt would take custom colours from, if it looked.
void TestPicking::seededSettingsAreNotRead() {
    const QString seed = qEnvironmentVariable("XDG_CONFIG_HOME") + "/QtProject.conf";
    const QSettings seeded(seed, QSettings::IniFormat);
    QCOMPARE(seeded.value("Qt/customColors/0").toUInt(), SeededCustom.rgb());

    QVERIFY(!CustomColors().contains(SeededCustom));
    ColorDialogAnswer script(InTurn({[](QColorDialog* dialog) {
        QVERIFY(!CustomColors().contains(SeededCustom));
        dialog->reject();
    }}));
    QTest::mouseClick(form_, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(script.Opened(), 1);
}

// A click on a part, confirmed with a new colour: every shape of its role takes the
// colour and its field the colour's code; nothing else changes.
void TestPicking::confirm_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("shapes");
    QTest::addColumn<QColor>("preset");

    const QColor silver(0xC0, 0xC0, 0xC0), black(0, 0, 0);
    QTest::newRow("face") << Qt::LeftButton << QPoint(30, 30) << "EditFace"
                          << QStringList{"Face1", "Face2"} << silver;
    QTest::newRow("thumb face, right button") << Qt::RightButton << QPoint(50, 250) << "EditFace"
                                              << QStringList{"Face1", "Face2"} << silver;
    QTest::newRow("arrow box beside the glyph") << Qt::LeftButton << QPoint(46, 46) << "EditFace"
                                                << QStringList{"Face1", "Face2"} << silver;
    QTest::newRow("highlight") << Qt::LeftButton << QPoint(20, 50) << "EditHLight"
                               << QStringList{"HLight1", "HLight2"} << QColor(Qt::white);
    QTest::newRow("3dlight") << Qt::LeftButton << QPoint(12, 12) << "Edit3DLight"
                             << QStringList{"Light3D1", "Light3D2"} << silver;
    QTest::newRow("shadow, middle button")
        << Qt::MiddleButton << QPoint(92, 200) << "EditShadow" << QStringList{"Shadow1", "Shadow2"}
        << QColor(0x80, 0x80, 0x80);
    QTest::newRow("thumb darkshadow") << Qt::LeftButton << QPoint(100, 200) << "EditDshadow"
                                      << QStringList{"DShadow1", "DShadow2"} << black;
    QTest::newRow("track") << Qt::LeftButton << QPoint(50, 120) << "EditTrack"
                           << QStringList{"Track"} << QColor(0xE0, 0xE0, 0xE0);
    QTest::newRow("glyph") << Qt::LeftButton << QPoint(56, 60) << "EditArrow" << QStringList{}
                           << black;
}

void TestPicking::confirm() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, point);
    QFETCH(QString, field);
    QFETCH(QStringList, shapes);
    QFETCH(QColor, preset);

    const QStringList before = State();
    const QColor chosen(0x1A, 0x2B, 0x3C);
    ColorDialogAnswer script(InTurn({Confirm(chosen)}));
    QTest::mouseClick(form_, button, {}, point);

    QCOMPARE(script.Opened(), 1);
    QCOMPARE(script.Preset(), preset);
    QCOMPARE(Field(field)->Text(), QString("1A2B3C"));
    QCOMPARE(Field(field)->Text(), ColorToCode(ToTColor(chosen)));
    for (const QString& shape : shapes)
        QCOMPARE(Shape(shape)->BrushColor(), ToTColor(chosen));
    if (field == "EditArrow")
        QCOMPARE(Pixel(QPoint(56, 60)), chosen.rgb() & 0xFFFFFF);
    else
        QCOMPARE(Pixel(point), chosen.rgb() & 0xFFFFFF);

    // Nothing but the role's field, shapes and (for the arrow) glyph changed.
    const QStringList after = State();
    for (int i = 0; i < before.size(); ++i) {
        const QString name = before[i].section('=', 0, 0);
        const bool own =
            name == field || shapes.contains(name) || (name == "glyph" && field == "EditArrow");
        if (!own)
            QCOMPARE(after[i], before[i]);
    }
}

// Cancelling leaves every field, fill and the glyph as they were, after any colour was
// tried in the dialog.
void TestPicking::cancel_data() {
    QTest::addColumn<QPoint>("point");

    QTest::newRow("face") << QPoint(30, 30);
    QTest::newRow("glyph") << QPoint(56, 60);
    QTest::newRow("track") << QPoint(50, 120);
    QTest::newRow("thumb darkshadow") << QPoint(100, 200);
}

void TestPicking::cancel() {
    QFETCH(QPoint, point);
    Field("EditArrow")->SetText("405060");
    const QStringList before = State();
    ColorDialogAnswer script(InTurn({Cancel(QColor(0x99, 0x00, 0x99))}));
    QTest::mouseClick(form_, Qt::LeftButton, {}, point);
    QCOMPARE(script.Opened(), 1);
    QCOMPARE(State(), before);
}

// Confirming the colour a part already has still writes its code into the field.
void TestPicking::confirmRewritesField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rewritten");

    QTest::newRow("lower case code") << "EditFace" << QPoint(30, 30) << "c0c0c0"
                                     << "C0C0C0";
    QTest::newRow("incomplete code") << "EditFace" << QPoint(30, 30) << "C0C"
                                     << "C0C0C0";
    QTest::newRow("empty field") << "EditTrack" << QPoint(50, 120) << ""
                                 << "E0E0E0";
    QTest::newRow("arrow, incomplete") << "EditArrow" << QPoint(56, 60) << "00"
                                       << "000000";
    QTest::newRow("not a code") << "EditShadow" << QPoint(92, 50) << "12345Z"
                                << "808080";
}

void TestPicking::confirmRewritesField() {
    QFETCH(QString, field);
    QFETCH(QPoint, point);
    QFETCH(QString, text);
    QFETCH(QString, rewritten);

    Field(field)->SetText(text);
    const QColor current = QColor(Pixel(point));
    ColorDialogAnswer script(InTurn({[](QColorDialog* dialog) { dialog->accept(); }}));
    QTest::mouseClick(form_, Qt::LeftButton, {}, point);
    QCOMPARE(script.Opened(), 1);
    QCOMPARE(script.Preset(), current);
    QCOMPARE(Field(field)->Text(), rewritten);
    QCOMPARE(QColor(Pixel(point)), current);
}

// Custom colours defined in a cancelled opening are gone at the next one; those of a
// confirmed opening are offered at every later one, including after a cancelled one.
void TestPicking::customColors() {
    const QColor lost(0x11, 0x22, 0x33), kept(0x44, 0x55, 0x66);
    QList<QList<QColor>> seen;
    // Each opening notes the custom colours it offers, may define one, then ends.
    auto opening = [&seen](const QColor& define, bool confirm) -> ColorStep {
        return [&seen, define, confirm](QColorDialog* dialog) {
            seen << CustomColors();
            if (define.isValid())
                AddCustom(dialog, define);
            confirm ? dialog->accept() : dialog->reject();
        };
    };
    ColorDialogAnswer script(InTurn({
        opening(lost, false),
        opening(kept, true),
        opening(lost, false),
        opening(QColor(), false),
        opening(QColor(), true),
    }));
    const QPoint parts[] = {{30, 30}, {56, 60}, {50, 120}, {100, 200}, {12, 12}};
    for (const QPoint& part : parts)
        QTest::mouseClick(form_, Qt::LeftButton, {}, part);
    QCOMPARE(script.Opened(), 5);

    QVERIFY(!seen[0].contains(lost) && !seen[0].contains(kept));
    QVERIFY(!seen[1].contains(lost)); // the cancelled definition is gone
    for (int i = 2; i < 5; ++i) {
        QVERIFY2(seen[i].contains(kept), qPrintable(QString("opening %1").arg(i + 1)));
        QVERIFY2(!seen[i].contains(lost), qPrintable(QString("opening %1").arg(i + 1)));
    }
    // The second opening, for the glyph, confirmed the colour it had just defined.
    QCOMPARE(Field("EditArrow")->Text(), QString("445566"));
}

// Runs the tests in a child process with a fresh HOME, then checks the folder.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(ChildFlag)) {
        QApplication app(argc, argv);
        TestPicking test;
        QTEST_SET_MAIN_SOURCE_PATH
        return QTest::qExec(&test, argc, argv);
    }

    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QString config = home.path() + "/config";
    const QString seed = config + "/QtProject.conf";
    {
        QDir().mkpath(config);
        QSettings settings(seed, QSettings::IniFormat);
        // Qt's colour dialog keeps each custom colour under its own key.
        for (int i = 0; i < 16; ++i)
            settings.setValue(QStringLiteral("Qt/customColors/%1").arg(i),
                              i == 0 ? SeededCustom.rgb() : QColor(Qt::green).rgb());
    }
    auto listing = [&home] {
        QStringList files;
        QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            files << info.filePath() + " " + QString::number(info.size()) + " " +
                         info.lastModified().toString(Qt::ISODateWithMs);
        }
        files.sort();
        return files;
    };
    const QStringList before = listing();

    setenv("HOME", qPrintable(home.path()), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(config), 1);
    setenv(ChildFlag, "1", 1);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const int result = WIFEXITED(status) ? WEXITSTATUS(status) : 1;

    const QStringList after = listing();
    if (after != before) {
        std::printf("FAIL!  : files appeared or changed in the fresh HOME:\n  before: %s\n  "
                    "after:  %s\n",
                    qPrintable(before.join(", ")), qPrintable(after.join(", ")));
        return 1;
    }
    std::printf("PASS   : nothing was written under the fresh HOME (%s)\n",
                qPrintable(before.join(", ")));
    return result;
}

#include "tst_picking.moc"
