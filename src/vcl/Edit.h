#pragma once
// A one-line entry field.
//
// - SetText raises OnChange at once, nested inside the call, and only when the text
//   differs (QLineEdit would also move the caret and drop its undo for an equal text).
// - OnKeyPress sees every typed character as a single-byte code before the field takes
//   it: Ctrl+letter as its control code, Backspace as 0x08, Escape as 0x1B, and text
//   beyond ASCII (typed or committed by an input method) as its GB18030 bytes. Tab and
//   Enter navigate instead: Enter clicks the window's default button. OnKeyDone follows
//   once the field has handled the character.
// - Focus that does not come from a mouse click selects the whole text.

#include "vcl/Events.h"

#include <QLineEdit>

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString& text);

    // The caret position, 0 before the first character.
    int SelStart() const;
    void SetSelStart(int position);

    void SetFocus() { setFocus(Qt::OtherFocusReason); }

signals:
    void OnChange(TObject* Sender);
    void OnKeyPress(TObject* Sender, char& Key);
    void OnKeyDone(TObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Runs OnKeyPress for each code; false when a handler cleared one (the key is dropped).
    bool PressKeys(const QByteArray& codes);
};

// The single-byte codes a key event types, empty for keys that type nothing.
QByteArray TypedCodes(const QKeyEvent* event);
