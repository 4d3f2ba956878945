#pragma once
// The string and number conversions of the class library.

#include <QString>

// Reads a decimal integer, or a hexadecimal one written with a "$", "0x" or "0X" prefix
// (digits in either case), with optional leading blanks and sign. Raises EConvertError
// "'<text>' is not a valid integer value" for anything else or for a 32-bit overflow.
int StrToInt(const QString& text);

// Upper-case hexadecimal digits of value, padded with zeros to at least digits places.
QString IntToHex(int value, int digits);
