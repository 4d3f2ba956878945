#include "vcl/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>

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
