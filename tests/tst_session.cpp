// A long random session of typing, pasting, deleting, cutting, undoing, picking and
// pointer moves, checked after every event against a model kept by the test: each field
// holds exactly the text the model expects (no refused character ever stays), and each
// role's picture shows the colour of its field's last complete, valid code.
//
// The session is seeded; set ONDRAVIK_SESSION_SEED to replay another one. Every failure
// names the seed and the event.

#include "FormTest.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Edit.h"
#include "vcl/Label.h"
#include "vcl/Shape.h"

#include <QClipboard>
#include <QColorDialog>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QTest>

namespace {

constexpr int EventCount = 3000;

struct Role {
    const char* field;
    const char* first; // the role's shapes, nullptr for the arrow glyph
    const char* second;
    QPoint point; // a window point that belongs to the role, for picking
};

const Role Roles[] = {
    {"EditFace", "Face1", "Face2", {40, 250}},
    {"EditArrow", nullptr, nullptr, {56, 60}},
    {"EditHLight", "HLight1", "HLight2", {20, 200}},
    {"Edit3DLight", "Light3D1", "Light3D2", {12, 12}},
    {"EditShadow", "Shadow1", "Shadow2", {92, 50}},
    {"EditDshadow", "DShadow1", "DShadow2", {100, 200}},
    {"EditTrack", "Track", nullptr, {50, 120}},
};
constexpr int RoleCount = int(std::size(Roles));

const QString HexDigits = "0123456789abcdefABCDEF";
const QString Refused = "gGxXzZqQ -#.,;!@_+";

bool IsHex(const QString& text) {
    for (QChar c : text)
        if (!HexDigits.contains(c))
            return false;
    return true;
}

// The colour a complete, valid code stands for, worked out independently of the program.
TColor ColorOfCode(const QString& code) {
    const uint rgb = code.toUInt(nullptr, 16);
    return TColor((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

// What the session decided for the next colour dialog.
struct NextAnswer {
    bool confirm = false;
    QColor color;
};

} // namespace

class TestSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void randomSession();
};

void TestSession::initTestCase() {
    Application->Initialize();
}

void TestSession::randomSession() {
    const quint32 seed = qEnvironmentVariableIsSet("ONDRAVIK_SESSION_SEED")
                             ? qEnvironmentVariable("ONDRAVIK_SESSION_SEED").toUInt()
                             : 20261215u;
    QRandomGenerator random(seed);

    TForm1 form;
    QVERIFY(CreateAndShow(form));
    NextAnswer next;
    ColorDialogAnswer answer(
        [&next](QColorDialog* dialog) {
            dialog->setCurrentColor(next.color);
            next.confirm ? dialog->accept() : dialog->reject();
        },
        1);

    TEdit* edits[RoleCount];
    QString text[RoleCount];     // what each field must hold
    TColor color[RoleCount];     // what each role's picture must show
    bool pasted[RoleCount] = {}; // the field may hold pasted characters that are no digits
    for (int r = 0; r < RoleCount; ++r) {
        edits[r] = form.findChild<TEdit*>(Roles[r].field);
        text[r] = edits[r]->Text();
        color[r] = ColorOfCode(text[r]);
    }
    auto shown = [&form](int r) -> TColor {
        if (Roles[r].first) {
            const TColor first = form.findChild<TShape*>(Roles[r].first)->BrushColor();
            if (Roles[r].second && form.findChild<TShape*>(Roles[r].second)->BrushColor() != first)
                return -1; // the two shapes of a pair disagree
            return first;
        }
        const QColor glyph =
            form.grab(QRect(Roles[r].point, QSize(1, 1))).toImage().pixelColor(0, 0);
        return glyph.red() | glyph.green() << 8 | glyph.blue() << 16;
    };
    auto randomText = [&random](int length) {
        const QString pool = HexDigits + Refused;
        QString s;
        for (int i = 0; i < length; ++i)
            s += pool.at(random.bounded(int(pool.size())));
        return s;
    };

    for (int event = 0; event < EventCount; ++event) {
        const int r = random.bounded(RoleCount);
        TEdit* edit = edits[r];
        QString& t = text[r];
        QString what;

        const int kind = random.bounded(100);
        if (kind < 75) {
            // A keyboard event at a random caret position, or over the whole text.
            edit->setFocus(Qt::MouseFocusReason);
            const bool all = random.bounded(5) == 0;
            const int caret = random.bounded(int(t.size()) + 1);
            if (all)
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier); // refused, no change
            else
                edit->SetSelStart(caret);
            auto replace = [&](const QString& inserted) {
                if (all)
                    t = inserted;
                else
                    t.insert(caret, inserted);
            };
            const int room = 6 - int(t.size()) + (all ? int(t.size()) : 0);

            if (kind < 35) {
                const QChar c = HexDigits.at(random.bounded(int(HexDigits.size())));
                what = QStringLiteral("type '%1'").arg(c);
                QTest::keyClicks(edit, QString(c));
                if (room > 0)
                    replace(QString(c));
            } else if (kind < 47) {
                const QChar c = Refused.at(random.bounded(int(Refused.size())));
                what = QStringLiteral("type refused '%1'").arg(c);
                QTest::keyClicks(edit, QString(c));
            } else if (kind < 50) {
                what = "input method commit";
                QInputMethodEvent ime;
                ime.setCommitString(QStringLiteral("色"));
                QApplication::sendEvent(edit, &ime);
            } else if (kind < 52) {
                what = "escape";
                QTest::keyClick(edit, Qt::Key_Escape);
            } else if (kind < 60) {
                const QString clip = randomText(1 + random.bounded(8));
                what = QStringLiteral("paste '%1'").arg(clip);
                QGuiApplication::clipboard()->setText(clip);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                replace(clip.left(room));
                if (!IsHex(clip.left(room)))
                    pasted[r] = true;
            } else if (kind < 66) {
                what = "backspace";
                QTest::keyClick(edit, Qt::Key_Backspace);
                if (all)
                    t.clear();
                else if (caret > 0)
                    t.remove(caret - 1, 1);
            } else if (kind < 69) {
                what = "delete";
                QTest::keyClick(edit, Qt::Key_Delete);
                if (all)
                    t.clear();
                else
                    t.remove(caret, 1);
            } else if (kind < 72) {
                what = "ctrl+x";
                QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
            } else {
                what = "ctrl+z";
                QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            }
            what += all ? " over the whole text" : QStringLiteral(" at %1").arg(caret);
        } else if (kind < 85) {
            // A pick on the role's part, confirmed or cancelled.
            const bool confirm = random.bounded(3) != 0;
            const QColor chosen = QColor::fromRgb(random.generate() & 0xFFFFFF);
            const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
            const Qt::MouseButton button = buttons[random.bounded(3)];
            what = QStringLiteral("pick %1 %2")
                       .arg(confirm ? "confirmed" : "cancelled", chosen.name());
            next = {confirm, chosen};
            const int opened = answer.Opened();
            QTest::mouseClick(&form, button, {}, Roles[r].point);
            QVERIFY2(
                answer.Opened() == opened + 1,
                qPrintable(QStringLiteral("seed %1, event %2: no dialog").arg(seed).arg(event)));
            if (confirm) {
                color[r] = chosen.red() | chosen.green() << 8 | chosen.blue() << 16;
                t = chosen.name().mid(1).toUpper();
                pasted[r] = false;
            }
        } else {
            const QPoint p(random.bounded(form.width()), random.bounded(form.height()));
            what = QStringLiteral("move to (%1,%2)").arg(p.x()).arg(p.y());
            QTest::mouseMove(&form, p);
            int highlighted = 0;
            for (TLabel* label : form.findChildren<TLabel*>()) {
                highlighted += label->Color() == TColor(0xEEEEEE);
                QVERIFY2(label->Color() == TColor(0xEEEEEE) || label->Color() == clBtnFace,
                         qPrintable(QStringLiteral("seed %1, event %2").arg(seed).arg(event)));
            }
            QVERIFY2(highlighted <= 1,
                     qPrintable(QStringLiteral("seed %1, event %2").arg(seed).arg(event)));
        }

        if (t.size() == 6 && IsHex(t))
            color[r] = ColorOfCode(t);
        if (IsHex(t))
            pasted[r] = false;

        for (int k = 0; k < RoleCount; ++k) {
            const QString where = QStringLiteral("seed %1, event %2 (%3 in %4): %5")
                                      .arg(seed)
                                      .arg(event)
                                      .arg(what, Roles[r].field, Roles[k].field);
            const QString actual = edits[k]->Text();
            QVERIFY2(actual == text[k],
                     qPrintable(where + " holds '" + actual + "', expected '" + text[k] + "'"));
            QVERIFY2(pasted[k] || IsHex(actual), qPrintable(where + " kept a refused character"));
            QVERIFY2(shown(k) == color[k],
                     qPrintable(where + QStringLiteral(" shows %1, expected %2")
                                            .arg(shown(k), 6, 16, QChar('0'))
                                            .arg(color[k], 6, 16, QChar('0'))));
        }
    }
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
