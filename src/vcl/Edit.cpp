#include "vcl/Edit.h"

#include "vcl/Button.h"
#include "vcl/Strings.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { emit OnChange(this); });
}

void TEdit::SetText(const QString& text) {
    if (text != this->text())
        setText(text);
}

int TEdit::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TEdit::SetSelStart(int position) {
    deselect();
    setCursorPosition(qBound(0, position, int(text().size())));
}

QByteArray TypedCodes(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const int key = event->key();
    if (alt && !control)
        return {}; // Alt+key is a menu key, not typing
    if (control) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QByteArray(1, char(key - Qt::Key_A + 1));
        return key == Qt::Key_Backspace ? QByteArray(1, '\x7F') : QByteArray();
    }
    switch (key) {
    case Qt::Key_Backspace:
        return QByteArray(1, '\x08');
    case Qt::Key_Escape:
        return QByteArray(1, '\x1B');
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
        return {};
    default:
        break;
    }
    QString text = event->text();
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return EncodeGB18030(text);
}

bool TEdit::PressKeys(const QByteArray& codes) {
    for (char code : codes) {
        char key = code;
        emit OnKeyPress(this, key);
        if (key == 0)
            return false;
    }
    return true;
}

bool TEdit::DropDown(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->key() != Qt::Key_Down || modifiers != Qt::AltModifier)
        return false;
    emit OnDropDown(this);
    return true;
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    if (DropDown(event))
        return;
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (TButton* button = TButton::DefaultIn(window()))
            button->click();
        return;
    }
    if ((event->modifiers() & Qt::AltModifier) && !(event->modifiers() & Qt::ControlModifier) &&
        !event->text().isEmpty()) {
        event->ignore(); // Alt+key belongs to the window's menus and shortcuts, not the text
        return;
    }
    const QByteArray codes = TypedCodes(event);
    if (codes.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (PressKeys(codes))
        QLineEdit::keyPressEvent(event);
    emit OnKeyDone(this);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString committed = event->commitString();
    if (committed.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (PressKeys(EncodeGB18030(committed))) {
        QLineEdit::inputMethodEvent(event);
    } else {
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&withoutCommit);
    }
    emit OnKeyDone(this);
}

void TEdit::SetFocus() {
    // A window that is not active (a box was just dismissed and the desktop has not given
    // the window back yet) only notes its focus child: the focus arrives later, as an
    // activation, which alone would not select.
    selectOnFocus_ = true;
    setFocus(Qt::OtherFocusReason);
}

void TEdit::mousePressEvent(QMouseEvent* event) {
    // A click places the caret: a selection still owed to the program's SetFocus (the
    // window not active yet) would undo it when the activation arrives after the click.
    selectOnFocus_ = false;
    QLineEdit::mousePressEvent(event);
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        selectAll();
        break;
    default:
        // A click places the caret itself; a closed menu or dialog and the window's
        // reactivation give back the field as the user left it.
        if (selectOnFocus_)
            selectAll();
        break;
    }
    selectOnFocus_ = false;
}
