#pragma once
// The desktop's clipboard, as text.

#include <QClipboard>
#include <QString>

class QMimeData;

class TClipboard {
public:
    // Puts text on the clipboard as text/plain, byte for byte (line ends included).
    void SetAsText(const QString& text);
    QString AsText() const;
};

TClipboard* Clipboard();

// The text a paste from the clipboard or the selection brings, empty when it brings none.
// An owner that stopped answering costs one platform time-out, never one per question:
// its formats are asked for once, and the text only when there are formats to ask for.
QString TextToPaste(QClipboard::Mode mode);
// The same for data already at hand (a paste's or a drop's source).
QString TextToPaste(const QMimeData* source);
