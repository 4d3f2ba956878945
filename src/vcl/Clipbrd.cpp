#include "vcl/Clipbrd.h"

#include <QGuiApplication>
#include <QMimeData>

void TClipboard::SetAsText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString TClipboard::AsText() const {
    return QGuiApplication::clipboard()->text();
}

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}

// Under X11 every question to the owner (its formats, then each format asked for) waits up
// to Qt's time-out of about 5 s when the owner does not answer, and an empty list of formats
// is not remembered: QClipboard::text() alone asks for the formats twice. A source that
// answers with formats has them remembered, so text() then costs one request for the data.
// Under Wayland the formats come with the offer, and each format read from a silent owner
// waits 1 s; text() reads the UTF-8 format and, when that brought nothing, the plain one:
// so the UTF-8 text, where offered, is read alone.
QString TextToPaste(const QMimeData* source) {
    if (!source)
        return {};
    const QStringList formats = source->formats();
    if (formats.isEmpty() || !source->hasText())
        return {};
    const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    if (formats.contains(utf8))
        return QString::fromUtf8(source->data(utf8));
    return source->text();
}

QString TextToPaste(QClipboard::Mode mode) {
    return TextToPaste(QGuiApplication::clipboard()->mimeData(mode));
}
