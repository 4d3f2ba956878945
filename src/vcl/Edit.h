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
// - Focus that comes from elsewhere by the keyboard (Tab, Backtab, a shortcut) or from the
//   program (SetFocus, the window's first focus) selects the whole text. Focus that comes
//   back after a menu, a dialog or another window was in front (or from a click) keeps the
//   caret and selection the field had.
// - The field holds one line. A paste (keys, the context menu, the middle button), a drop
//   or an input method's text brings only its first line, as one undo step like any other
//   paste; whatever else sets a text with a line break keeps what comes before the break.
//   A paste asks the clipboard's owner at most once (see TextToPaste), and so does the
//   context menu, whose Paste is enabled only when a paste would bring text.
// - Alt+Down raises OnDropDown: the field's chooser opens, as with a drop-down list.

#include "vcl/Events.h"

#include <QClipboard>
#include <QLineEdit>

class QMenu;

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString& text);
    // The same as SetText, but as an edit of the user's: one step that the field's Undo
    // takes back.
    void ReplaceText(const QString& text);

    // The caret position, 0 before the first character.
    int SelStart() const;
    void SetSelStart(int position);

    // Gives the field the focus with its whole text selected, at once if the window is
    // active, else as soon as the window is activated again.
    void SetFocus();

signals:
    void OnChange(TObject* Sender);
    void OnKeyPress(TObject* Sender, char& Key);
    void OnKeyDone(TObject* Sender);
    void OnDropDown(TObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool selectOnFocus_ = false;

    // Raises OnDropDown for Alt+Down; false for any other key.
    bool DropDown(const QKeyEvent* event);
    // Runs OnKeyPress for each code; false when a handler cleared one (the key is dropped).
    bool PressKeys(const QByteArray& codes);

    // Hands a key the filter let through to QLineEdit, pastes included.
    void TakeKey(QKeyEvent* event);
    bool CutToFirstLine(QInputMethodEvent* event);
    void PasteFrom(QClipboard::Mode mode);
    QMenu* StandardMenu();
    void InsertPasted(const QString& text);
    void SeparateUndoStep();
};

// The text up to its first line break (LF, CR, U+2028 or U+2029), the whole text if it
// has none.
QString FirstLine(const QString& text);

// The single-byte codes a key event types, empty for keys that type nothing.
QByteArray TypedCodes(const QKeyEvent* event);
