#pragma once
// The desktop's clipboard, as text.

#include <QString>

class TClipboard {
public:
    // Puts text on the clipboard as text/plain, byte for byte (line ends included).
    void SetAsText(const QString& text);
    QString AsText() const;
};

TClipboard* Clipboard();
