// Colour codes and the conversions under them: ColorToCode / CodeToColor, the string and
// number conversions they are built on, and the text the error display makes of a message.

#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Exceptions.h"
#include "vcl/SysUtils.h"

#include <QTest>

// Compares colours with their codes in both directions, then the integer and hex conversions, and
// last the text shown for an error, each against an exact result. Qt Test calls the private slots
// as tests; a slot with the same name ending in _data runs before its test and supplies rows,
// which the test reads one at a time through QFETCH. The two conversion failure tests expect an
// EConvertError and compare its whole message. The tests share no state, so they can run in any
// order.
class TestCodes : public QObject {
    Q_OBJECT

private slots:
    void colorToCode_data();
    void colorToCode();
    void codeToColor_data();
    void codeToColor();
    void codeToColorError_data();
    void codeToColorError();
    void roundTrip();
    void strToInt_data();
    void strToInt();
    void strToIntError_data();
    void strToIntError();
    void intToHex_data();
    void intToHex();
    void errorDisplayText_data();
    void errorDisplayText();
};

// A TColor holds red in its low byte and blue in its third, while a code is written red, green,
// blue: 0x00FF8000 has red 00, green 80 and blue FF, hence 0080FF.
void TestCodes::colorToCode_data() {
    QTest::addColumn<TColor>("color");
    QTest::addColumn<QString>("code");

    QTest::newRow("silver") << TColor(0x00C0C0C0) << "C0C0C0";
    QTest::newRow("black") << TColor(0) << "000000";
    QTest::newRow("red comes first") << TColor(0x00FF8000) << "0080FF";
    QTest::newRow("single digits padded") << TColor(0x000A0B0C) << "0C0B0A";
    QTest::newRow("track fill") << TColor(14737632) << "E0E0E0";
    // A system colour is not looked up; its own low bytes are written, so the 0F lands in the red
    // place.
    QTest::newRow("system colour unresolved") << clBtnFace << "0F0000";
    QTest::newRow("clBtnText unresolved") << clBtnText << "120000";
    QTest::newRow("top byte ignored") << TColor(0x7F123456) << "563412";
    QTest::newRow("all bits set") << TColor(-1) << "FFFFFF";
}

void TestCodes::colorToCode() {
    QFETCH(TColor, color);
    QFETCH(QString, code);
    QCOMPARE(ColorToCode(color), code);
}

void TestCodes::codeToColor_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<TColor>("color");

    QTest::newRow("blue last") << "0080FF" << TColor(0x00FF8000);
    QTest::newRow("lower case") << "c0c0c0" << TColor(0x00C0C0C0);
    QTest::newRow("mixed case") << "aBcDeF" << TColor(0x00EFCDAB);
    QTest::newRow("white") << "FFFFFF" << TColor(0x00FFFFFF);
    QTest::newRow("black") << "000000" << TColor(0);
    // Six characters are read, so the zz, which would fail as hex digits, raises nothing.
    QTest::newRow("characters after the sixth unread") << "123456zz" << TColor(0x00563412);
}

void TestCodes::codeToColor() {
    QFETCH(QString, code);
    QFETCH(TColor, color);
    QCOMPARE(CodeToColor(code), color);
}

// The three pieces convert blue, green, red in that order, so the message names the first
// bad piece in that order, not the first bad character of the code.
void TestCodes::codeToColorError_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");

    // The code is cut into 12, 34 and 5G. Blue is converted with four zeros behind it, so the
    // message quotes 0x5G0000 and not the code itself.
    QTest::newRow("bad blue, converted first") << "12345G"
                                               << "'0x5G0000' is not a valid integer value";
    QTest::newRow("bad red, reached last") << "GG0000"
                                           << "'0xGG' is not a valid integer value";
    QTest::newRow("bad green") << "00GG00"
                               << "'0xGG00' is not a valid integer value";
    QTest::newRow("red and blue bad: blue named") << "GG00GG"
                                                  << "'0xGG0000' is not a valid integer value";
    QTest::newRow("pasted letters") << "zzzzzz"
                                    << "'0xzz0000' is not a valid integer value";
    // The pieces are 12, a blank with 4, and 56. Blue passes, then green fails with its two zeros
    // added, because a blank may stand before a number but not after the prefix.
    QTest::newRow("blank inside") << "12 456"
                                  << "'0x 400' is not a valid integer value";
    QTest::newRow("sign inside") << "-12345"
                                 << "'0x-1' is not a valid integer value";
}

void TestCodes::codeToColorError() {
    QFETCH(QString, code);
    QFETCH(QString, message);
    try {
        // A normal return is the failure here: QFAIL reports the colour that came back and leaves
        // the function.
        const TColor color = CodeToColor(code);
        QFAIL(qPrintable(QStringLiteral("no error, got 0x%1").arg(color, 0, 16)));
    } catch (const EConvertError& error) {
        QCOMPARE(error.Message(), message);
    }
}

void TestCodes::roundTrip() {
    // Every byte value in every position, and colours with the top byte set.
    for (int byte = 0; byte < 256; ++byte) {
        for (const int shift : {0, 8, 16, 24}) {
            // The cast comes before the shift because 128 or more shifted by 24 does not fit a
            // signed int. Byte 0x80 at shift 24 gives 0x80030201, whose code is 010203.
            const TColor c = TColor(quint32(byte) << shift | 0x00030201u);
            // A code has no room for the top byte, so it is masked off the original before
            // comparing: 0x80030201 has to come back as 0x030201.
            if (CodeToColor(ColorToCode(c)) != (c & 0xFFFFFF))
                QFAIL(qPrintable(QStringLiteral("0x%1 via %2 gives 0x%3")
                                     .arg(quint32(c), 8, 16, QLatin1Char('0'))
                                     .arg(ColorToCode(c))
                                     .arg(CodeToColor(ColorToCode(c)), 0, 16)));
        }
    }
}

void TestCodes::strToInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("decimal") << "1234" << 1234;
    QTest::newRow("0x prefix") << "0xC0" << 0xC0;
    QTest::newRow("0X prefix") << "0Xc0" << 0xC0;
    QTest::newRow("dollar prefix") << "$E0E0E0" << 0xE0E0E0;
    QTest::newRow("hex digits either case") << "0xaBcD00" << 0xABCD00;
    QTest::newRow("leading zeros") << "0x00000F" << 15;
    QTest::newRow("leading blanks") << "  42" << 42;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("negative hex") << "-0x10" << -16;
    QTest::newRow("largest int") << "2147483647" << 2147483647;
    // The literal 2147483648 does not fit an int, and a cell must have its column's type, so the
    // value is cast from its bit pattern.
    QTest::newRow("smallest int") << "-2147483648" << int(0x80000000u);
    // Hex digits may fill the sign bit, so eight Fs give -1, whereas the decimal 2147483648 is
    // refused as an overflow.
    QTest::newRow("hex uses all 32 bits") << "0xFFFFFFFF" << -1;
    QTest::newRow("zero") << "0" << 0;
}

void TestCodes::strToInt() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(StrToInt(text), value);
}

// A text is refused as a whole: 12a does not yield 12, and an empty text does not yield 0.
void TestCodes::strToIntError_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("prefix alone") << "0x";
    QTest::newRow("dollar alone") << "$";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("hex digit in decimal") << "12a";
    QTest::newRow("trailing blank") << "12 ";
    QTest::newRow("blank after prefix") << "0x 1";
    QTest::newRow("decimal overflow") << "2147483648";
    QTest::newRow("negative overflow") << "-2147483649";
    // Nine hex digits with a leading 1 need 33 bits, one more than an int has.
    QTest::newRow("hex overflow") << "0x100000000";
    QTest::newRow("letter beyond F") << "0xG";
    QTest::newRow("full-width digit") << "１";
}

void TestCodes::strToIntError() {
    QFETCH(QString, text);
    try {
        const int value = StrToInt(text);
        QFAIL(qPrintable(QStringLiteral("no error, got %1").arg(value)));
    } catch (const EConvertError& error) {
        // The message quotes the text unchanged, so the blank in "12 " stays inside the quotes.
        QCOMPARE(error.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

// The digits argument is a minimum width: 10 with width 2 is padded to 0A, while 0x1234 with width
// 2 keeps all four digits.
void TestCodes::intToHex_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("hex");

    QTest::newRow("zero padded") << 0 << 2 << "00";
    QTest::newRow("one digit padded") << 10 << 2 << "0A";
    QTest::newRow("upper case") << 0xAB << 2 << "AB";
    QTest::newRow("more digits than asked") << 0x1234 << 2 << "1234";
    QTest::newRow("wider padding") << 0xAB << 6 << "0000AB";
    QTest::newRow("negative as 32 bits") << -1 << 2 << "FFFFFFFF";
}

void TestCodes::intToHex() {
    QFETCH(int, value);
    QFETCH(int, digits);
    QFETCH(QString, hex);
    QCOMPARE(IntToHex(value, digits), hex);
}

// A "." is added when the last character codes above "." (a Chinese character by its lead
// byte, which is always above it), never after "." or a character coded below it.
void TestCodes::errorDisplayText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letter") << "Stream write error"
                            << "Stream write error.";
    QTest::newRow("path") << "Cannot create file /tmp/x.css"
                          << "Cannot create file /tmp/x.css.";
    QTest::newRow("ends in dot") << "Done."
                                 << "Done.";
    QTest::newRow("ends in slash, just above dot") << "/tmp/"
                                                   << "/tmp/.";
    QTest::newRow("ends in digit") << "error 5"
                                   << "error 5.";
    QTest::newRow("ends in dash, just below dot") << "a-"
                                                  << "a-";
    QTest::newRow("ends in comma") << "a,"
                                   << "a,";
    QTest::newRow("ends in blank") << "a "
                                   << "a ";
    QTest::newRow("ends in exclamation mark") << "Stop!"
                                              << "Stop!";
    QTest::newRow("ends in line feed") << "a\n"
                                       << "a\n";
    QTest::newRow("ends in Chinese character") << "无法创建文件"
                                               << "无法创建文件.";
    // The Chinese full stop ends a sentence but is not ".", so the dot is still added.
    QTest::newRow("ends in Chinese full stop") << "错误。"
                                               << "错误。.";
    QTest::newRow("single dot") << "."
                                << ".";
}

void TestCodes::errorDisplayText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorDisplayText(message), shown);
}

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is declared
// in a .cpp file.
QTEST_MAIN(TestCodes)
#include "tst_codes.moc"
