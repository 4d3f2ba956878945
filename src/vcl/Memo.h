#pragma once
// A multi-line text area. Its Lines are the lines of its text (a line wrapped on screen
// is still one line); a last line left empty by a closing line break is not counted.
// Tab leaves the area instead of being typed into it, and the selection is hidden while
// the area has no focus. A paste that brings no text inserts nothing. Its context menu
// (right click, the Menu key or Shift+F10) is Qt's standard one, followed by the items of
// its PopupMenu after a separator. Lines wrap at word boundaries, a longer word anywhere;
// while some line holds a very long run without a break, every line wraps anywhere (see
// Memo.cpp).

#include "vcl/Strings.h"

#include <QPlainTextEdit>

#include <QPointer>
#include <QTextBlock>

#include <memory>

class QMenu;
class TPopupMenu;

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    TStrings* Lines() const { return lines_.get(); }

    void SelectAll() { selectAll(); }
    // The selected characters and the whole text, exactly as the area holds them, lines
    // ended by LF.
    QString SelText() const;
    QString Text() const;
    // Puts the selection on the clipboard as plain text, character for character, with
    // lines ended by CR LF.
    void CopyToClipboard();

    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Wraps anywhere while some line holds a run without a break longer than this.
    static constexpr int LongRun = 4096;
    void CheckLongRuns(int position, int removed, int added);
    static bool HasLongRun(const QTextBlock& block);
    static bool HasLongRun(QStringView line);
    static bool HasLongLine(QStringView text);

    // A paste of at least this many characters shows the busy cursor while it runs.
    static constexpr int BusyPaste = 256 * 1024;
    void InsertPasted(const QString& text);

    // Adds the popup menu's items to an opening context menu, below a separator.
    void AddPopupItems(QMenu* menu) const;

    std::unique_ptr<TStrings> lines_;
    QPointer<TPopupMenu> popupMenu_;
};
