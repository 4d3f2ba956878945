// libFuzzer target of the style-sheet reader: any bytes, read as the clipboard brings them
// (UTF-8), or as raw UTF-16 code units (lone surrogates, NULs) when the first byte is odd.
// Beyond what the sanitizers catch, a result that breaks the reader's promises stops the
// run: codes of six upper-case hex digits, bounded lists of bounded values.

#include "SheetColors.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString text;
    if (size > 0 && (data[0] & 1)) {
        text.resize(qsizetype((size - 1) / 2));
        std::memcpy(text.data(), data + 1, std::size_t(text.size()) * 2);
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    const SheetColors read = ReadSheetColors(text);
    for (int i = 0; i < SheetColors::PartCount; ++i) {
        if (!read.found[i]) {
            Require(read.codes[i].isEmpty());
            continue;
        }
        Require(read.codes[i].size() == 6);
        for (const QChar c : read.codes[i])
            Require((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
    }
    for (const QStringList* list : {&read.unread, &read.translucent}) {
        Require(list->size() <= SheetColors::MaxValues);
        for (const QString& value : *list)
            Require(!value.isEmpty() && value.size() <= SheetColors::MaxValueLength);
    }
    Require(read.TransparencyDropped() == !read.translucent.isEmpty());
    return 0;
}
