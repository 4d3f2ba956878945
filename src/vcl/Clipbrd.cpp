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
QString TextToPaste(const QMimeData* source) {
    if (!source || source->formats().isEmpty() || !source->hasText())
        return {};
    return source->text();
}

QString TextToPaste(QClipboard::Mode mode) {
    return TextToPaste(QGuiApplication::clipboard()->mimeData(mode));
}
