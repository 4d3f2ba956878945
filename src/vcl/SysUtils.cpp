/*
 * Converts between text and 32-bit integers. Parsing skips blanks, sign and prefix in that order,
 * then accumulates digits in 64 bits; rejected input is reported with the caller's whole text.
 */
#include "vcl/SysUtils.h"

#include "vcl/Exceptions.h"

namespace {

[[noreturn]] void RaiseNotAnInteger(const QString& text) {
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

int StrToInt(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');

    unsigned base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Catches empty or blank text and a bare sign or prefix, such as "-" or "$".
    if (i == n)
        RaiseNotAnInteger(text);

    // Hexadecimal literals may use all 32 bits (0xFFFFFFFF is -1); decimal ones may not.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (; i < n; ++i) {
        const int digit = HexDigit(text[i]);
        // HexDigit accepts A to F whatever the base, so the base comparison rejects "1A" as
        // decimal.
        if (digit < 0 || unsigned(digit) >= base)
            RaiseNotAnInteger(text);
        value = value * base + unsigned(digit);
        // Checking after each digit keeps value within 32 bits before the next multiplication, so
        // 64 bits cannot overflow.
        if (value > limit)
            RaiseNotAnInteger(text);
    }
    const auto bits = static_cast<quint32>(value);
    // Negating unsigned avoids signed overflow: "-2147483648" gives 0x80000000, which negates to
    // itself.
    return static_cast<int>(negative ? 0u - bits : bits);
}

QString IntToHex(int value, int digits) {
    // The unsigned cast turns -1 into "FFFFFFFF".
    return QString::number(static_cast<quint32>(value), 16)
        .toUpper()
        .rightJustified(digits, QLatin1Char('0'));
}
