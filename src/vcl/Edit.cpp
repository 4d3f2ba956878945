#include "vcl/Edit.h"

#include "vcl/Button.h"
#include "vcl/Clipbrd.h"
#include "vcl/Menus.h"
#include "vcl/Strings.h"

#include <QAction>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QValidator>

namespace {

// Whatever sets a text with a line break (an assistive technology, QLineEdit::insert) keeps
// the text before the break; the field never shows a break as a blank inside a code.
class TSingleLine : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override {
        const QString line = FirstLine(input);
        if (line.size() != input.size()) {
            input = line;
            position = qMin(position, int(line.size()));
        }
        return Acceptable;
    }
};

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new TSingleLine(this));
    connect(this, &QLineEdit::textChanged, this, [this] { emit OnChange(this); });
}

void TEdit::SetText(const QString& text) {
    if (text != this->text())
        setText(text);
}

void TEdit::ReplaceText(const QString& text) {
    if (text == this->text())
        return;
    // QLineEdit::setText empties the undo history; an insertion over the whole text is
    // one step of it, kept apart from the typing before and after.
    SeparateUndoStep();
    selectAll();
    insert(text);
    SeparateUndoStep();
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
        TakeKey(event);
        return;
    }
    if (PressKeys(codes))
        TakeKey(event);
    emit OnKeyDone(this);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (CutToFirstLine(event))
        return;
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

// --- Pastes and drops: one line, one question to the clipboard's owner ----------------

QString FirstLine(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029)
            return text.left(i);
    }
    return text;
}

// An input method's text with a line break: the same event again with its first line only.
bool TEdit::CutToFirstLine(QInputMethodEvent* event) {
    const QString line = FirstLine(event->commitString());
    if (line.size() == event->commitString().size())
        return false;
    QInputMethodEvent firstLine(event->preeditString(), event->attributes());
    firstLine.setCommitString(line, event->replacementStart(), event->replacementLength());
    inputMethodEvent(&firstLine);
    return true;
}

void TEdit::TakeKey(QKeyEvent* event) {
    if (!event->matches(QKeySequence::Paste)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Ctrl+Shift+Insert pastes the selection where there is one, as in QLineEdit.
    const bool selection = QGuiApplication::clipboard()->supportsSelection() &&
                           event->key() == Qt::Key_Insert &&
                           event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    PasteFrom(selection ? QClipboard::Selection : QClipboard::Clipboard);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection at the place its press put the caret.
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        PasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = StandardMenu();
    ShowContextMenu(menu, event->globalPos());
}

// The items, texts, shortcuts, icons and states of QLineEdit's own menu, with one
// difference: whether Paste is enabled comes from the question a paste asks. QLineEdit
// asks QClipboard::text(), which puts two questions to an X11 clipboard owner that does not
// answer, each waiting Qt's time-out of about 5 s; TextToPaste asks such an owner once.
QMenu* TEdit::StandardMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const bool writable = !isReadOnly();
    const bool selected = hasSelectedText() && echoMode() == QLineEdit::Normal;
    const auto add = [this, menu](const char* text, QKeySequence::StandardKey key, const char* icon,
                                  bool enabled, auto slot) {
        QString label = QCoreApplication::translate("QLineEdit", text);
        if (key != QKeySequence::UnknownKey &&
            !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
            QGuiApplication::styleHints()->showShortcutsInContextMenus())
            label += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(label);
        action->setEnabled(enabled);
        const QIcon themed = QIcon::fromTheme(QLatin1String(icon));
        if (!themed.isNull())
            action->setIcon(themed);
        connect(action, &QAction::triggered, this, slot);
    };
    if (writable) {
        add("&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable(), [this] { undo(); });
        add("&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable(), [this] { redo(); });
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, "edit-cut", selected, [this] { cut(); });
    }
    add("&Copy", QKeySequence::Copy, "edit-copy", selected, [this] { copy(); });
    if (writable) {
        const bool pasteable = !TextToPaste(QClipboard::Clipboard).isEmpty();
        add("&Paste", QKeySequence::Paste, "edit-paste", pasteable,
            [this] { PasteFrom(QClipboard::Clipboard); });
        add("Delete", QKeySequence::UnknownKey, "edit-delete", hasSelectedText(),
            [this] { del(); });
    }
    menu->addSeparator();
    const bool allSelected = !text().isEmpty() && selectionLength() == text().size();
    add("Select All", QKeySequence::SelectAll, "edit-select-all", !text().isEmpty() && !allSelected,
        [this] { selectAll(); });
    return menu;
}

void TEdit::dropEvent(QDropEvent* event) {
    const QString text = TextToPaste(event->mimeData());
    const QString line = FirstLine(text);
    if (line.size() == text.size()) {
        QLineEdit::dropEvent(event);
        return;
    }
    if (line.isEmpty()) {
        event->ignore(); // nothing before the first break: nothing to drop
        return;
    }
    QMimeData firstLine;
    firstLine.setText(line);
    QDropEvent drop(event->position(), event->possibleActions(), &firstLine, event->buttons(),
                    event->modifiers());
    drop.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&drop);
    event->setDropAction(drop.dropAction());
    event->setAccepted(drop.isAccepted());
}

void TEdit::PasteFrom(QClipboard::Mode mode) {
    if (isReadOnly())
        return;
    // Unlike QLineEdit, a paste that brings no text (an empty clipboard, a picture, an owner
    // that does not answer) leaves a selection in place.
    const QString text = TextToPaste(mode);
    const QString line = FirstLine(text);
    if (!text.isEmpty() && (!line.isEmpty() || hasSelectedText()))
        InsertPasted(line);
}

// Inserts over the selection, cut to the free room, as one undo step of its own: what
// QLineEdit's paste does. QLineEdit starts a new undo step only when the caret moves, so
// the caret steps aside and back before and after the insertion.
void TEdit::InsertPasted(const QString& text) {
    SeparateUndoStep();
    insert(text);
    SeparateUndoStep();
}

void TEdit::SeparateUndoStep() {
    const int length = int(text().size());
    if (length == 0)
        return; // an empty field: no typing before can be merged with what comes
    const int caret = cursorPosition();
    const int start = selectionStart();
    const int selected = int(selectedText().size());
    setCursorPosition(caret > 0 ? caret - 1 : 1);
    if (selected == 0)
        setCursorPosition(caret);
    else if (caret == start)
        setSelection(start + selected, -selected);
    else
        setSelection(start, selected);
}
