#include "vcl/Memo.h"

#include "vcl/Clipbrd.h"
#include "vcl/Menus.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>

#include <algorithm>

namespace {

class TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(QPlainTextEdit* edit) : edit_(edit) {}

    int Count() const override {
        const int count = edit_->document()->blockCount();
        return LastLineEmpty() ? count - 1 : count;
    }

    QString Strings(int index) const override {
        return edit_->document()->findBlockByNumber(index).text();
    }

    void Add(const QString& line) override {
        const ProgramWrite write(edit_);
        QTextCursor cursor(edit_->document());
        cursor.movePosition(QTextCursor::End);
        const bool closed = LastLineEmpty();
        cursor.insertText(closed ? line + QLatin1Char('\n')
                                 : QLatin1Char('\n') + line + QLatin1Char('\n'));
    }

    void Clear() override {
        const ProgramWrite write(edit_);
        edit_->clear();
    }

private:
    // Text set through the control (Lines, Clear) is no step the user can undo: Ctrl+Z
    // would take the lines away one by one. Turning undo off empties its history, which is
    // right: the user's earlier edits were made to a text that is gone.
    struct ProgramWrite {
        explicit ProgramWrite(QPlainTextEdit* edit) : document(edit->document()) {
            document->setUndoRedoEnabled(false);
        }
        ~ProgramWrite() { document->setUndoRedoEnabled(true); }
        QTextDocument* document;
    };

    // Asked on every pass of a loop over the lines: the block's length (its separator
    // included) answers without copying its text, which can be megabytes long.
    bool LastLineEmpty() const { return edit_->document()->lastBlock().length() <= 1; }

    QPlainTextEdit* edit_;
};

} // namespace

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent), lines_(std::make_unique<TMemoStrings>(this)) {
    setTabChangesFocus(true);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Inactive, QPalette::Text));
    setPalette(palette);
    connect(document(), &QTextDocument::contentsChange, this, &TMemo::CheckLongRuns);
}

// Qt lays out a line wrapped at word boundaries in time that grows with the square of its
// longest run without a break (a 400 KB run: seconds per key), but wrapping anywhere is
// linear. Ordinary text keeps word wrapping; while a long run stands anywhere in the text,
// the area wraps anywhere. A change looks only at the lines it touched, and the whole text
// is searched again only when a long run may have gone.
void TMemo::CheckLongRuns(int position, int removed, int added) {
    const bool anywhere = wordWrapMode() == QTextOption::WrapAnywhere;
    QTextBlock block = document()->findBlock(position);
    const QTextBlock last = document()->findBlock(position + added);
    for (; block.isValid(); block = block.next()) {
        if (HasLongRun(block)) {
            if (!anywhere)
                setWordWrapMode(QTextOption::WrapAnywhere);
            return;
        }
        if (block == last)
            break;
    }
    if (!anywhere || removed == 0)
        return;
    for (block = document()->begin(); block.isValid(); block = block.next())
        if (HasLongRun(block))
            return;
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

bool TMemo::HasLongRun(const QTextBlock& block) {
    return block.length() > LongRun && HasLongRun(block.text());
}

// A run ends where the line may break as Qt wraps it (Unicode's line-breaking rules): a
// no-break space (U+00A0, U+202F, U+2007), a word joiner or a no-break hyphen joins what
// stands on either side, as text in quotes or before punctuation does.
bool TMemo::HasLongRun(QStringView line) {
    if (line.size() <= LongRun)
        return false;
    // Letters and digits never break among themselves: a long run of them is found without
    // the full rules, which a key typed into a megabyte line would otherwise pay for.
    qsizetype alnum = 0;
    for (const QChar c : line) {
        alnum = c.unicode() < 0x80 && c.isLetterOrNumber() ? alnum + 1 : 0;
        if (alnum > LongRun)
            return true;
    }
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
    qsizetype runStart = 0;
    for (qsizetype at = breaks.toNextBoundary(); at != -1; at = breaks.toNextBoundary()) {
        if (at - runStart > LongRun)
            return true;
        runStart = at;
    }
    return false;
}

// Whether a text about to be inserted holds a long run within one of its lines.
bool TMemo::HasLongLine(QStringView text) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const char16_t c = i < text.size() ? text.at(i).unicode() : u'\n';
        if (c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029) {
            if (HasLongRun(text.mid(start, i - start)))
                return true;
            start = i + 1;
        }
    }
    return false;
}

TMemo::~TMemo() = default;

// The selection's characters as the document holds them, each line ended by U+2029. A
// fragment's plain text would turn no-break spaces into spaces and line separators
// (U+2028) into line breaks; the clipboard gets exactly what the area shows.
static QString SelectedText(const QPlainTextEdit& edit, const QString& lineEnd) {
    const QTextCursor cursor = edit.textCursor();
    const QTextDocument& document = *edit.document();
    // The whole text (Copy selects it all) comes in one piece from the document's raw text,
    // the same characters: selectedText() gathers it fragment by fragment, ten times slower.
    const bool whole =
        cursor.selectionStart() == 0 && cursor.selectionEnd() == document.characterCount() - 1;
    QString text = whole ? document.toRawText() : cursor.selectedText();
    if (lineEnd.size() == 1)
        return text.replace(QChar::ParagraphSeparator, lineEnd.front());
    // One pass into a string of the final size: replace() would grow it line by line.
    const qsizetype breaks = text.count(QChar::ParagraphSeparator);
    QString ended(text.size() + breaks * (lineEnd.size() - 1), Qt::Uninitialized);
    QChar* to = ended.data();
    for (const QChar c : std::as_const(text)) {
        if (c == QChar::ParagraphSeparator)
            to = std::copy(lineEnd.cbegin(), lineEnd.cend(), to);
        else
            *to++ = c;
    }
    return ended;
}

QString TMemo::SelText() const {
    return textCursor().hasSelection() ? SelectedText(*this, QStringLiteral("\n")) : QString();
}

QString TMemo::Text() const {
    return document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void TMemo::CopyToClipboard() {
    const QString text = SelectedText(*this, QStringLiteral("\r\n"));
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

// What Ctrl+C, the menu's Copy, a drag and the X selection take: the same exact characters,
// with the plain line breaks of any text widget.
QMimeData* TMemo::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(SelectedText(*this, QStringLiteral("\n")));
    return data;
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 opens the context menu at the caret, as the Menu key does (which the
    // platform plugins turn into the context-menu event themselves).
    const int key = event->key();
    if (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        const QPoint at = cursorRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at),
                               event->modifiers());
        contextMenuEvent(&menu);
        return;
    }
    // Shift+Enter would insert a line separator inside the line; it starts a new line.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier)) {
        textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    // As QPlainTextEdit does it (a menu that deletes itself once closed, shown without
    // blocking), with the popup menu's items added below the standard ones.
    QMenu* menu = createStandardContextMenu(event->pos());
    AddPopupItems(menu);
    ShowContextMenu(menu, event->globalPos());
}

// Each opening shows the popup menu's items as actions of its own that go with the menu.
// Qt's accessibility keeps one interface per action for the action's whole life, tied to
// the first menu that showed it; once that menu is gone the interface is reported invalid,
// and a screen reader would never read a shared item again.
void TMemo::AddPopupItems(QMenu* menu) const {
    if (!popupMenu_ || popupMenu_->Items().isEmpty())
        return;
    menu->addSeparator();
    for (TMenuItem* item : popupMenu_->Items()) {
        QAction* shown = menu->addAction(item->text());
        shown->setEnabled(item->isEnabled());
        connect(shown, &QAction::triggered, item, [item] { item->trigger(); });
    }
}

bool TMemo::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

// Pastes (Ctrl+V, Shift+Insert, the middle button's selection) and drops arrive here.
// Qt 6.4's own insertion crashes on a source that offers no format at all, which is what
// an empty X clipboard or an owner that stopped answering gives; TextToPaste asks such an
// owner once. Only a non-empty text goes on to Qt's insertion.
void TMemo::insertFromMimeData(const QMimeData* source) {
    const QString text = TextToPaste(source);
    if (text.isEmpty())
        return;
    InsertPasted(text);
}

// A paste of this many characters takes about half a second or more to lay out; the busy
// cursor shows while it runs. (Qt's X11 plugin sends the cursor to the display at once.)
// A paste that brings a long run switches to wrapping anywhere before it goes in: switched
// while the text goes in, Qt would lay the text out twice.
void TMemo::InsertPasted(const QString& text) {
    const bool busy = text.size() >= BusyPaste;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (wordWrapMode() != QTextOption::WrapAnywhere && HasLongLine(text))
        setWordWrapMode(QTextOption::WrapAnywhere);
    QMimeData plain;
    plain.setText(text);
    QPlainTextEdit::insertFromMimeData(&plain);
    if (busy)
        QGuiApplication::restoreOverrideCursor();
}
