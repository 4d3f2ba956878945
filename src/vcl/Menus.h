#pragma once
// Menu items and the popup menu a control adds to its context menu.

#include "vcl/Events.h"

#include <QAction>
#include <QList>

class QMenu;
class QPoint;

// A command in a menu; choosing it raises OnClick, guarded like every handler.
class TMenuItem : public QAction {
    Q_OBJECT
public:
    explicit TMenuItem(QObject* parent = nullptr);

    void SetCaption(const QString& caption) { setText(caption); }

signals:
    void OnClick(TObject* Sender);
};

// A control's own menu items. Qt's text controls already have a context menu of their
// own (undo, cut, copy, paste...); a control given a TPopupMenu keeps those and shows
// these items after them, below a separator.
class TPopupMenu : public QObject {
    Q_OBJECT
public:
    explicit TPopupMenu(QObject* parent = nullptr) : QObject(parent) {}

    void Add(TMenuItem* item) { items_ << item; }
    const QList<TMenuItem*>& Items() const { return items_; }

private:
    QList<TMenuItem*> items_;
};

// Shows a context menu at a point of the desktop, without blocking; the menu deletes itself
// once closed. Under KWin on Wayland it takes no keyboard grab (see Menus.cpp), so that the
// window keeps the keyboard focus the desktop's clipboard asks for.
void ShowContextMenu(QMenu* menu, const QPoint& at);
