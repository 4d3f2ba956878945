#include "vcl/Memo.h"

#include "vcl/Menus.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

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
    // The program's own writes are no steps the user can undo (Ctrl+Z after Generate would
    // take the lines away one by one). Turning undo off empties its history, which is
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
    if (block.length() <= LongRun)
        return false;
    const QString text = block.text();
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > LongRun)
            return true;
    }
    return false;
}

TMemo::~TMemo() = default;

// The selection's characters as the document holds them, each line ended by U+2029. A
// fragment's plain text would turn no-break spaces into spaces and line separators
// (U+2028) into line breaks; the clipboard gets exactly what the area shows.
static QString SelectedText(const QPlainTextEdit& edit, const QString& lineEnd) {
    return edit.textCursor().selectedText().replace(QChar::ParagraphSeparator, lineEnd);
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
    // Shift+Enter would insert a line separator inside the line; it starts a new line.
    const int key = event->key();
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
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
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
// an empty X clipboard or an owner that stopped answering gives. Every question put to an
// owner that does not answer waits for the platform's time-out, and an empty answer is not
// remembered: so the formats are asked for once, and a source without any ends the paste
// after at most one time-out. Only a non-empty text goes on to Qt's insertion.
void TMemo::insertFromMimeData(const QMimeData* source) {
    if (!source || source->formats().isEmpty())
        return;
    const QString text = source->text();
    if (text.isEmpty())
        return;
    QMimeData plain;
    plain.setText(text);
    QPlainTextEdit::insertFromMimeData(&plain);
}
