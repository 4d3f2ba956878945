// Prints what the style-sheet reader reads from a file (UTF-8): the seven codes in the
// order face, arrow, highlight, 3D light, shadow, dark shadow, track ("-" for a part not
// given), on one line. The end-to-end tests set it beside what a browser paints.
//   sheetcolors FILE

#include "SheetColors.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const SheetColors read = ReadSheetColors(QString::fromUtf8(file.readAll()));
    QStringList codes;
    for (int i = 0; i < SheetColors::PartCount; ++i)
        codes << (read.found[i] ? read.codes[i] : QStringLiteral("-"));
    std::printf("%s\n", qPrintable(codes.join(QLatin1Char(' '))));
    return 0;
}
