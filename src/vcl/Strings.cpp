/*
 * Saving joins all lines into one string, encodes it as a whole, and only then calls the file
 * writer with the finished bytes.
 */
#include "vcl/Strings.h"

#include "vcl/FileWrite.h"

#include <cerrno>

#include <iconv.h>

QByteArray EncodeGB18030(const QString& text) {
    QByteArray input = text.toUtf8();
    if (input.isEmpty())
        return {};
    const iconv_t cd = iconv_open("GB18030", "UTF-8");
    if (cd == iconv_t(-1))
        return input; // no converter: UTF-8 keeps every character
    // A first guess only: 10 input bytes get 28, and the loop doubles the buffer when iconv
    // reports E2BIG.
    QByteArray output(input.size() * 2 + 8, Qt::Uninitialized);
    char* in = input.data();
    size_t inLeft = size_t(input.size());
    char* out = output.data();
    size_t outLeft = size_t(output.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            // Resizing may move the buffer, so the write position is kept as an offset. iconv has
            // already advanced past the input it converted, so the next pass resumes there.
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = size_t(output.size() - used);
        } else { // an unpaired surrogate has no code: write "?" and go on
            ++in;
            --inLeft;
            if (outLeft > 0) {
                *out++ = '?';
                --outLeft;
            }
        }
    }
    iconv_close(cd);
    output.truncate(out - output.data());
    return output;
}

QString TStrings::Text() const {
    QString text;
    for (int i = 0; i < Count(); ++i)
        text += Strings(i) + QStringLiteral("\r\n");
    return text;
}

void TStrings::SaveToFile(const QString& fileName) const {
    WriteFileContent(fileName, EncodeGB18030(Text()));
}
