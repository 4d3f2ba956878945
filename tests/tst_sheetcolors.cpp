// The style-sheet reader: which part each form of a sheet gives, how declarations compete,
// every colour syntax it reads and the ones it names as not understood, hostile and huge
// input, and the round trips: Generate's block and the modern style sheet, read back, give
// exactly the codes they were made from.

#include "FormTest.h"
#include "SheetColors.h"
#include "StartupBlock.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Memo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

// The seven codes in the order of the fields, "-" for a part the sheet gives no colour.
QString Codes(const SheetColors& s) {
    QStringList codes;
    for (int i = 0; i < SheetColors::PartCount; ++i)
        codes << (s.found[i] ? s.codes[i] : QStringLiteral("-"));
    return codes.join(QLatin1Char(' '));
}

// The face field's declaration with a value, in a rule.
QString Face(const QString& value) {
    return QStringLiteral("body { scrollbar-face-color: %1; }").arg(value);
}

QString SvgButton(const QString& url) {
    return QStringLiteral("::-webkit-scrollbar-button { background-image: url(%1); }").arg(url);
}

QStringList RandomCodes(QRandomGenerator& random) {
    QStringList codes;
    for (int i = 0; i < SheetColors::PartCount; ++i)
        codes << QStringLiteral("%1")
                     .arg(random.bounded(0x1000000), 6, 16, QLatin1Char('0'))
                     .toUpper();
    return codes;
}

} // namespace

class TestSheetColors : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void forms_data();
    void forms();
    void cascade_data();
    void cascade();
    void webkit_data();
    void webkit();
    void colours_data();
    void colours();
    void rejected_data();
    void rejected();
    void hostile_data();
    void hostile();
    void randomBytes();
    void hugeSheet();
    void roundTripModern();
    void roundTripGenerate();

private:
    static void AddTableColumns();
    static void CheckRow();
};

void TestSheetColors::initTestCase() {
    Application->Initialize();
}

void TestSheetColors::AddTableColumns() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QStringList>("unread");
}

// With ONDRAVIK_FUZZ_SEEDS naming a folder, each table's sheets (up to the fuzzer's input
// size) are written there: tests/fuzz/corpus is made so.
static void WriteSeed(const QString& text) {
    const QString folder = qEnvironmentVariable("ONDRAVIK_FUZZ_SEEDS");
    const QByteArray bytes = text.toUtf8();
    if (folder.isEmpty() || bytes.size() > 16384)
        return;
    QFile file(
        QStringLiteral("%1/%2-%3.css")
            .arg(folder, QString::fromLatin1(QTest::currentTestFunction()))
            .arg(QString::fromUtf8(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12))));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void TestSheetColors::CheckRow() {
    QFETCH(QString, text);
    WriteSeed(text);
    QFETCH(QString, codes);
    QFETCH(QStringList, unread);
    const SheetColors read = ReadSheetColors(text);
    QCOMPARE(Codes(read), codes);
    QCOMPARE(read.unread, unread);
    QVERIFY(read.translucent.isEmpty());
}

// The classic properties wherever old pages put them, and scrollbar-color.
void TestSheetColors::forms_data() {
    AddTableColumns();
    QTest::newRow("Generate's block")
        << kBlock.join(QStringLiteral("\r\n")) << "C0C0C0 000000 FFFFFF C0C0C0 808080 000000 E0E0E0"
        << QStringList();
    QTest::newRow("any case, -ms- prefix")
        << "BODY { SCROLLBAR-FACE-COLOR: #123456; -ms-scrollbar-arrow-color: #abcdef; "
           "Scrollbar-Highlight-Color: #010203; scrollbar-3dlight-color:#040506; "
           "-MS-scrollbar-shadow-color: #070809; scrollbar-darkshadow-color: #0A0B0C; "
           "scrollbar-track-color: #0D0E0F }"
        << "123456 ABCDEF 010203 040506 070809 0A0B0C 0D0E0F" << QStringList();
    QTest::newRow("style attribute")
        << "<html><body style=\"scrollbar-face-color: #111111; scrollbar-track-color: #222222\">"
           "<p>It's a page</p></body></html>"
        << "111111 - - - - - 222222" << QStringList();
    QTest::newRow("style element with a comment")
        << "<p>Text's { brace</p><style type=\"text/css\"><!--\nhtml { scrollbar-arrow-color: "
           "#333333 }\n--></style>"
        << "- 333333 - - - - -" << QStringList();
    QTest::newRow("bare six digits, as old pages wrote them")
        << "body { scrollbar-face-color: C0C0C0; scrollbar-track-color: 808080; "
           "scrollbar-arrow-color: 1E3456; scrollbar-shadow-color: 00FF00 }"
        << "C0C0C0 1E3456 - - 00FF00 - 808080" << QStringList();
    QTest::newRow("bare declarations without a rule")
        << "scrollbar-face-color:#ABCDEF;\nscrollbar-darkshadow-color:#000001"
        << "ABCDEF - - - - 000001 -" << QStringList();
    QTest::newRow("base colour where no face is given")
        << "body { scrollbar-base-color: #445566; scrollbar-track-color: #000001 }"
        << "445566 - - - - - 000001" << QStringList();
    QTest::newRow("base colour yields to a face, even an earlier one")
        << "body { scrollbar-face-color: #010101; scrollbar-base-color: #445566 }"
        << "010101 - - - - - -" << QStringList();
    QTest::newRow("scrollbar-color: face and track")
        << "html { scrollbar-color: #123456 rgb(1, 2, 3) }"
        << "123456 - - - - - 010203" << QStringList();
    QTest::newRow("scrollbar-color: auto keeps the earlier colours")
        << "html { scrollbar-color: red blue } html { scrollbar-color: auto }"
        << "FF0000 - - - - - 0000FF" << QStringList();
    QTest::newRow("style attribute over lines, with entities")
        << "<div title='a\nb' style=\"scrollbar-face-color: #111111;\n  scrollbar-track-color: "
           "&quot;x&quot;;\n  scrollbar-arrow-color:#222222\">"
        << "111111 222222 - - - - -" << QStringList{"\"x\""};
    QTest::newRow("an apostrophe in the page's text")
        << "<title>Tom's page</title><body style=\"scrollbar-face-color: #111111\">"
        << "111111 - - - - - -" << QStringList();
    QTest::newRow("a script's text is not read")
        << "<script>var s = \"body { scrollbar-face-color: #FF0000 }\";</script>"
           "<div style='scrollbar-track-color: #00FF00'></div>"
        << "- - - - - - 00FF00" << QStringList();
}

void TestSheetColors::forms() {
    CheckRow();
}

// Later wins whatever the form, !important wins, keywords and unreadable values leave an
// earlier colour, scoped rules count only where no unscoped rule gives the part, states
// are passed over, nested rules count with their parent's selector.
void TestSheetColors::cascade_data() {
    AddTableColumns();
    QTest::newRow("later wins: classic, then a webkit thumb")
        << "body { scrollbar-face-color: #111111 } ::-webkit-scrollbar-thumb { background: "
           "#222222 }"
        << "222222 - 222222 222222 222222 222222 -" << QStringList();
    QTest::newRow("later wins: a webkit thumb, then classic")
        << "::-webkit-scrollbar-thumb { background: #222222 } body { scrollbar-face-color: "
           "#111111; scrollbar-shadow-color: #333333 }"
        << "111111 - 222222 222222 333333 222222 -" << QStringList();
    QTest::newRow("!important beats a later plain declaration")
        << "body { scrollbar-face-color: #111111 ! IMPORTANT; scrollbar-face-color: #222222 }"
        << "111111 - - - - - -" << QStringList();
    QTest::newRow("the later of two !important")
        << "body { scrollbar-face-color: #111111 !important } html { scrollbar-face-color: "
           "#222222 !important; }"
        << "222222 - - - - - -" << QStringList();
    QTest::newRow("keywords keep the earlier colour")
        << "body { scrollbar-face-color: #111111; scrollbar-face-color: inherit; "
           "scrollbar-face-color: transparent; scrollbar-face-color: auto; scrollbar-face-color: "
           "initial }"
        << "111111 - - - - - -" << QStringList();
    QTest::newRow("a later unreadable value keeps the colour and is named")
        << "body { scrollbar-face-color: #111111; scrollbar-face-color: linear-gradient(red, "
           "blue) }"
        << "111111 - - - - - -" << QStringList{"linear-gradient(red, blue)"};
    QTest::newRow("an earlier unreadable value is not named")
        << "body { scrollbar-face-color: linear-gradient(red, blue); scrollbar-face-color: "
           "#111111 }"
        << "111111 - - - - - -" << QStringList();
    QTest::newRow("unscoped beats a later scoped rule")
        << "::-webkit-scrollbar-track { background: #111111 } .dark::-webkit-scrollbar-track { "
           "background: #222222 } #id::-webkit-scrollbar-track { background: #333333 } "
           "[data-x]::-webkit-scrollbar-track { background: #444444 }"
        << "- - - - - - 111111" << QStringList();
    QTest::newRow("type, * and :root are unscoped")
        << "html::-webkit-scrollbar-track { background: #010101 } .x::-webkit-scrollbar-thumb { "
           "background: #020202 } *::-webkit-scrollbar-thumb { background: #030303 } "
           ":root { scrollbar-arrow-color: #040404 } .x { scrollbar-arrow-color: #050505 }"
        << "030303 040404 030303 030303 030303 030303 010101" << QStringList();
    QTest::newRow("a library that styles only scoped elements is still read")
        << ".has-scrollbar::-webkit-scrollbar-thumb { background-color: #DFDFDF } "
           ".has-scrollbar::-webkit-scrollbar-track { background: #EEEEEE }"
        << "DFDFDF - DFDFDF DFDFDF DFDFDF DFDFDF EEEEEE" << QStringList();
    QTest::newRow("classic properties scoped and unscoped")
        << "body { scrollbar-face-color: #222222 } .x { scrollbar-face-color: #111111; "
           "scrollbar-track-color: #333333 }"
        << "222222 - - - - - 333333" << QStringList();
    QTest::newRow("states are passed over")
        << "::-webkit-scrollbar-thumb { background: #111111 } ::-webkit-scrollbar-thumb:hover { "
           "background: #222222 } ::-webkit-scrollbar-thumb:window-inactive { background: #333333 "
           "} ::-webkit-scrollbar-track:active { background: #444444 } body:hover { "
           "scrollbar-track-color: #555555 }"
        << "111111 - 111111 111111 111111 111111 -" << QStringList();
    QTest::newRow("nested: with & and without, the parent's scope")
        << "::-webkit-scrollbar-thumb { background: #444444 } .x { &::-webkit-scrollbar-thumb { "
           "background: #333333 } ::-webkit-scrollbar-track { background: #555555 } } "
           "body { & ::-webkit-scrollbar-button { background: #666666 } }"
        << "444444 - 444444 444444 444444 444444 555555" << QStringList();
    QTest::newRow("nested: a parent's state")
        << "::-webkit-scrollbar-thumb { background: #111111 } body:hover { "
           "&::-webkit-scrollbar-thumb { background: #222222 } }"
        << "111111 - 111111 111111 111111 111111 -" << QStringList();
    QTest::newRow("nested inside @media and @supports")
        << "@media screen { @supports (color: red) { html { scrollbar-face-color: #121212 } } } "
           "@font-face { scrollbar-track-color: #FFFFFF }"
        << "121212 - - - - - -" << QStringList();
    QTest::newRow("nothing inside a skipped at-rule counts")
        << "@font-face { x { } scrollbar-face-color: #FF0000; } @keyframes k { from { "
           "scrollbar-face-color: #00FF00 } } body { scrollbar-track-color: #123456 }"
        << "- - - - - - 123456" << QStringList();
    QTest::newRow("var() with the last declaration, and a fallback")
        << ":root { --a: #123456; --a: #654321 } .x { --r: 10 } body { scrollbar-face-color: "
           "var(--a); scrollbar-track-color: var(--missing, #0000FF); scrollbar-arrow-color: "
           "rgb(var(--r), 20, 30) }"
        << "654321 0A141E - - - - 0000FF" << QStringList();
}

void TestSheetColors::cascade() {
    CheckRow();
}

// The ::-webkit-scrollbar parts: face, track, the arrow of the button's picture and the
// bevel on the thumb's two outer rings.
void TestSheetColors::webkit_data() {
    AddTableColumns();
    QTest::newRow("the program's own modern style sheet")
        << ModernCSS("C04010", "123456", "F0E0D0", "3040F0", "A0B0C0", "602080", "11AA22")
        << "C04010 123456 F0E0D0 3040F0 A0B0C0 602080 11AA22" << QStringList();
    QTest::newRow("face: the thumb before the button")
        << "::-webkit-scrollbar-button { background-color: #222222 } ::-webkit-scrollbar-thumb { "
           "background-color: #111111 }"
        << "111111 - 111111 111111 111111 111111 -" << QStringList();
    QTest::newRow("face: the button where no thumb is styled")
        << "::-webkit-scrollbar-button { background: #222222 }"
        << "222222 - 222222 222222 222222 222222 -" << QStringList();
    QTest::newRow("track: the piece before the track before the bar")
        << "::-webkit-scrollbar { background: #333333 } ::-webkit-scrollbar-track-piece { "
           "background: #111111 } ::-webkit-scrollbar-track { background: #222222 }"
        << "- - - - - - 111111" << QStringList();
    QTest::newRow("track: the track before the bar")
        << "::-webkit-scrollbar-track { background: #222222 } ::-webkit-scrollbar { background: "
           "#333333 }"
        << "- - - - - - 222222" << QStringList();
    QTest::newRow("arrow: the last filled shape")
        << SvgButton("\"data:image/svg+xml,<svg><path fill='red'/><rect "
                     "fill='%230000FF'/><path fill='none' stroke='lime'/></svg>\"")
        << "- 0000FF - - - - -" << QStringList();
    QTest::newRow("arrow: %-encoded, the stroke where nothing is filled")
        << SvgButton("'data:image/svg+xml,%3Csvg%3E%3Cpath%20fill%3D%22none%22%20stroke%3D%22%"
                     "2300FF00%22%2F%3E%3C%2Fsvg%3E'")
        << "- 00FF00 - - - - -" << QStringList();
    QTest::newRow("arrow: base64, unquoted")
        << SvgButton(QStringLiteral("data:image/svg+xml;base64,") +
                     QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><path d='M0 0h2v2z' "
                                "fill='#0000FF'/></svg>")
                         .toBase64())
        << "- 0000FF - - - - -" << QStringList();
    QTest::newRow("arrow: a fill inherited from a group")
        << SvgButton("\"data:image/svg+xml,<svg><g fill='%23123456'><path/></g></svg>\"")
        << "- 123456 - - - - -" << QStringList();
    QTest::newRow("arrow: a fill in a style attribute")
        << SvgButton("\"data:image/svg+xml,<svg><path style='fill: rgb(1,2,3)'/></svg>\"")
        << "- 010203 - - - - -" << QStringList();
    QTest::newRow("arrow: black where no fill is said, the last button rule")
        << SvgButton("\"data:image/svg+xml,<svg><path fill='red'/></svg>\"") +
               "::-webkit-scrollbar-button:vertical { background: url(\"data:image/svg+xml,"
               "<svg><path d='M0 0'/></svg>\") }"
        << "- 000000 - - - - -" << QStringList();
    QTest::newRow("bevel: a 2 px border covers both rings")
        << "::-webkit-scrollbar-thumb { background: #C0C0C0; border: 2px solid; border-color: "
           "#111111 #222222 #333333 #444444 }"
        << "C0C0C0 - 444444 444444 222222 222222 -" << QStringList();
    QTest::newRow("bevel: a 1 px border, the background inside")
        << "::-webkit-scrollbar-thumb { background: #C0C0C0; border: 1px solid #101010; "
           "border-left-color: #FFFFFF }"
        << "C0C0C0 - C0C0C0 FFFFFF C0C0C0 101010 -" << QStringList();
    QTest::newRow("bevel: inset shadows, offsets and spread, the first on top")
        << "::-webkit-scrollbar-thumb { background: #C0C0C0; box-shadow: inset 0 0 0 1px "
           "#101010, inset 1px 1px 0 1px #FFFFFF, inset -2px 0 #808080 }"
        << "C0C0C0 - FFFFFF 101010 808080 101010 -" << QStringList();
    QTest::newRow("bevel: the four-shadow bevel of a retro library")
        << "::-webkit-scrollbar-thumb { background-color: silver; box-shadow: inset -1px -1px "
           "#0a0a0a, inset 1px 1px #fff, inset -2px -2px grey, inset 2px 2px #dfdfdf; }"
        << "C0C0C0 - DFDFDF FFFFFF 808080 0A0A0A -" << QStringList();
    QTest::newRow("bevel: blurred and outer shadows are no bevel")
        << "::-webkit-scrollbar-thumb { background: #C0C0C0; box-shadow: inset 2px 2px 3px "
           "#FF0000, 0 0 0 2px #00FF00, inset 1px 1px #0000FF }"
        << "C0C0C0 - C0C0C0 0000FF C0C0C0 C0C0C0 -" << QStringList();
    QTest::newRow("bevel: border and shadows mixed")
        << "::-webkit-scrollbar-thumb { background: #C0C0C0; border-style: solid; "
           "border-width: 1px 1px 1px 2px; border-color: #111111; border-right-color: #222222; "
           "box-shadow: inset -1px -1px #333333, inset 1px 1px #444444 }"
        << "C0C0C0 - 111111 111111 333333 222222 -" << QStringList();
    QTest::newRow("bevel: a shaded border style is not read")
        << "::-webkit-scrollbar-thumb { background: #C0C0C0; border: 2px outset #C0C0C0 }"
        << "C0C0C0 - - - - - -" << QStringList{"2px outset #C0C0C0"};
}

void TestSheetColors::webkit() {
    CheckRow();
}

// Every colour syntax, through the face property; a transparency dropped is named.
void TestSheetColors::colours_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("translucent");
    const struct {
        const char* value;
        const char* code;
        bool translucent;
    } rows[] = {
        {"#abc", "AABBCC", false},
        {"#abcd", "AABBCC", true},
        {"#a1b2c3", "A1B2C3", false},
        {"#a1b2c3d4", "A1B2C3", true},
        {"#a1b2c3ff", "A1B2C3", false},
        {"rgb(255, 0, 128)", "FF0080", false},
        {"rgb(100%, 50%, 0%)", "FF8000", false},
        {"rgb(255 128 0 / 50%)", "FF8000", true},
        {"rgba(0, 0, 0, 0.5)", "000000", true},
        {"RGBA(0, 0, 0, 1)", "000000", false},
        {"rgb(127.5, 0.5, 0.49)", "800100", false},
        {"rgb(300, -5, 1e2)", "FF0064", false},
        {"hsl(0, 100%, 50%)", "FF0000", false},
        {"hsl(120deg 100% 25%)", "008000", false},
        {"hsla(240, 100%, 50%, .25)", "0000FF", true},
        {"hsl(0.5turn 100% 50%)", "00FFFF", false},
        {"hsl(-300 100% 50% / 1)", "FFFF00", false},
        {"rebeccapurple", "663399", false},
        {"ReD", "FF0000", false},
        {"\\72 ed", "FF0000", false},
        {"#\\61 bc", "AABBCC", false},
        {"#123456/* a comment */", "123456", false},
        {"ButtonFace", "C0C0C0", false},
        {"ThreeDFace", "C0C0C0", false},
        {"ButtonHighlight", "FFFFFF", false},
        {"ThreeDHighlight", "FFFFFF", false},
        {"ThreeDLightShadow", "C0C0C0", false},
        {"ButtonShadow", "808080", false},
        {"ThreeDShadow", "808080", false},
        {"ThreeDDarkShadow", "000000", false},
        {"ButtonText", "000000", false},
    };
    for (const auto& row : rows)
        QTest::newRow(row.value) << row.value << row.code << row.translucent;
}

void TestSheetColors::colours() {
    QFETCH(QString, value);
    QFETCH(QString, code);
    QFETCH(bool, translucent);
    WriteSeed(Face(value));
    const SheetColors read = ReadSheetColors(Face(value));
    QCOMPARE(Codes(read), code + QStringLiteral(" - - - - - -"));
    QVERIFY(read.unread.isEmpty());
    QCOMPARE(read.translucent, translucent ? QStringList{value} : QStringList());
    QCOMPARE(read.TransparencyDropped(), translucent);
}

// Values the reader does not read: the part stays unfound and the value is named as written.
void TestSheetColors::rejected_data() {
    QTest::addColumn<QString>("value");
    for (const char* value :
         {"oklch(70% 0.1 200)", "lab(50% 40 30)", "color-mix(in srgb, red, blue)",
          "linear-gradient(red, blue)", "currentColor", "\"#FF0000\"", "var(--undefined)",
          "rgb(1, 2)", "rgb(1, 2, 3, 4, 5)", "#12345", "#GGGGGG", "calc(1)", "red blue",
          "notacolour"})
        QTest::newRow(value) << value;
}

void TestSheetColors::rejected() {
    QFETCH(QString, value);
    WriteSeed(Face(value));
    const SheetColors read = ReadSheetColors(Face(value));
    QCOMPARE(read.FoundCount(), 0);
    QCOMPARE(read.unread, QStringList{value});
}

// Input no sheet holds: each is read without a crash, a hang or unbounded memory, and a
// rule after the damage still counts.
void TestSheetColors::hostile_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("face");
    const QString rule = QStringLiteral("\n</style><style>body { scrollbar-face-color: #123456 }");
    const int deep = 100000;
    QTest::newRow("100,000 open braces") << QString(deep, u'{') + rule << "123456";
    QTest::newRow("100,000 braces, balanced")
        << QString(deep, u'{') + QString(deep, u'}') + "body { scrollbar-face-color: #123456 }"
        << "123456";
    QTest::newRow("100,000 closing braces") << QString(deep, u'}') + rule << "123456";
    QTest::newRow("100,000 open parentheses") << "a { b: " + QString(deep, u'(') + rule << "123456";
    QTest::newRow("100,000 nested :is(")
        << QStringLiteral(":is(").repeated(deep) + rule << "123456";
    QTest::newRow("100,000 nested var() fallbacks")
        << "body { scrollbar-face-color: " + QStringLiteral("var(--x, ").repeated(deep) + "red" +
               QString(deep, u')') + "}"
        << "-";
    // Nesting is read to a bounded depth; deeper blocks are passed over whole.
    QTest::newRow("a declaration 10 rules deep")
        << QStringLiteral("a { ").repeated(10) + "scrollbar-face-color: #123456" +
               QStringLiteral(" }").repeated(10)
        << "123456";
    QTest::newRow("a declaration 100 rules deep")
        << QStringLiteral("a { ").repeated(100) + "scrollbar-face-color: #123456" +
               QStringLiteral(" }").repeated(100)
        << "-";
    QString laughs = QStringLiteral(":root { --a0: red; ");
    for (int i = 1; i <= 40; ++i)
        laughs += QStringLiteral("--a%1: var(--a%2) var(--a%2); ").arg(i).arg(i - 1);
    QTest::newRow("custom properties doubling 40 times")
        << laughs + "} body { scrollbar-face-color: var(--a40) }"
        << "-";
    QTest::newRow("100,000 nested SVG groups")
        << SvgButton("\"data:image/svg+xml," + QStringLiteral("<g>").repeated(deep) +
                     "<path fill='%23000001'/>\"") +
               "body { scrollbar-face-color: #123456 }"
        << "123456";
    for (const char* open : {"/* ", "a { b: \"", "a { b: url(", "a { b: url(\"", "<div title='"})
        QTest::newRow(qPrintable(QStringLiteral("unterminated %1").arg(open)))
            << "body { scrollbar-face-color: #123456 } " + QLatin1String(open) +
                   QStringLiteral("x{};").repeated(deep)
            << "123456";
    QTest::newRow("NUL, CR, lone surrogates")
        << QStringLiteral("body {\r scrollbar-face-color:") + QChar(0) + QChar(0xD800) +
               QStringLiteral(" #123456 }\r\n") + QChar(0xDC00) +
               "html { scrollbar-face-color: #654321"
        << "654321";
}

void TestSheetColors::hostile() {
    QFETCH(QString, text);
    QFETCH(QString, face);
    WriteSeed(text);
    const SheetColors read = ReadSheetColors(text);
    QCOMPARE(read.found[SheetColors::Face] ? read.codes[SheetColors::Face] : QStringLiteral("-"),
             face);
    QVERIFY(read.unread.size() <= SheetColors::MaxValues);
    for (const QString& value : read.unread)
        QVERIFY(value.size() <= SheetColors::MaxValueLength);
}

// Random bytes, and random mixtures of the pieces sheets are made of: every code read is
// six upper-case hex digits and the lists stay bounded.
void TestSheetColors::randomBytes() {
    QRandomGenerator random(22);
    const char* pieces[] = {"{",
                            "}",
                            "(",
                            ")",
                            "[",
                            "]",
                            ";",
                            ":",
                            ",",
                            "/*",
                            "*/",
                            "\"",
                            "'",
                            "\\",
                            "<",
                            ">",
                            "<style>",
                            "</style>",
                            "<!--",
                            "-->",
                            "url(",
                            "var(",
                            "--x",
                            "#abc",
                            "rgb(",
                            "hsl(",
                            "!important",
                            "&",
                            "::-webkit-scrollbar-thumb",
                            "scrollbar-face-color",
                            "background",
                            "box-shadow",
                            "inset",
                            "1px",
                            " ",
                            "\n",
                            "data:image/svg+xml,<svg>"};
    const QRegularExpression code(QStringLiteral("^[0-9A-F]{6}$"));
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = random.bounded(1, 400);
        for (int i = 0; i < length; ++i) {
            if (round % 2)
                text += QChar(char16_t(random.bounded(0x10000)));
            else
                text += QLatin1String(pieces[random.bounded(int(std::size(pieces)))]);
        }
        const SheetColors read = ReadSheetColors(text);
        for (int i = 0; i < SheetColors::PartCount; ++i)
            if (read.found[i])
                QVERIFY2(code.match(read.codes[i]).hasMatch(), qPrintable(read.codes[i]));
        QVERIFY(read.unread.size() <= SheetColors::MaxValues);
    }
}

// A 10 MB sheet whose scroll-bar rule is its last line is read to its end.
void TestSheetColors::hugeSheet() {
    QString text;
    text.reserve(10 << 20);
    for (int i = 0; text.size() < (10 << 20); ++i)
        text += QStringLiteral(".c%1 > a:hover { color: #%2; background: url(x.png) }\n")
                    .arg(i)
                    .arg(i % 0x1000000, 6, 16, QLatin1Char('0'));
    text += QStringLiteral("::-webkit-scrollbar-thumb { background: #ABCDEF }");
    const SheetColors read = ReadSheetColors(text);
    QCOMPARE(Codes(read), QStringLiteral("ABCDEF - ABCDEF ABCDEF ABCDEF ABCDEF -"));
}

// The modern style sheet for any seven codes gives them back.
void TestSheetColors::roundTripModern() {
    QRandomGenerator random(2222);
    for (int round = 0; round < 500; ++round) {
        const QStringList codes = RandomCodes(random);
        const QString css =
            ModernCSS(codes[0], codes[1], codes[2], codes[3], codes[4], codes[5], codes[6]);
        if (round == 0)
            WriteSeed(css);
        const SheetColors read = ReadSheetColors(css);
        QCOMPARE(Codes(read), codes.join(QLatin1Char(' ')));
        QVERIFY(read.unread.isEmpty());
        QVERIFY(read.translucent.isEmpty());
    }
}

// Generate's block, from the real window's fields and button, gives the codes back.
void TestSheetColors::roundTripGenerate() {
    const auto form = ShownForm();
    auto* memo = form->findChild<TMemo*>(QStringLiteral("Memo1"));
    auto* generate = form->findChild<TButton*>(QStringLiteral("Button1"));
    QRandomGenerator random(2223);
    for (int round = 0; round < 200; ++round) {
        const QStringList codes = RandomCodes(random);
        for (int i = 0; i < SheetColors::PartCount; ++i)
            form->findChild<TEdit*>(kFields[i])->SetText(codes[i]);
        generate->click();
        if (round == 0)
            WriteSeed(memo->toPlainText());
        const SheetColors read = ReadSheetColors(memo->toPlainText());
        QCOMPARE(Codes(read), codes.join(QLatin1Char(' ')));
        QVERIFY(read.unread.isEmpty());
    }
}

QTEST_MAIN(TestSheetColors)
#include "tst_sheetcolors.moc"
