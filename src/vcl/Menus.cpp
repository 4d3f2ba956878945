#include "vcl/Menus.h"

#include <QGuiApplication>
#include <QMenu>
#include <QWindow>

TMenuItem::TMenuItem(QObject* parent) : QAction(parent) {
    connect(this, &QAction::triggered, this, [this] { emit OnClick(this); });
}

namespace {

// KWin's Plasma session names itself in XDG_CURRENT_DESKTOP.
bool OnKWinWayland() {
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return false;
    const QList<QByteArray> desktops = qgetenv("XDG_CURRENT_DESKTOP").split(':');
    return desktops.contains("KDE");
}

} // namespace

// Qt shows a menu on Wayland as a popup that grabs the keyboard. KWin 5.27 moves its
// keyboard focus to such a popup when a key is pressed while it is up, and once the popup
// is gone gives the focus back to the window only at the next key press; meanwhile it
// drops the clipboard a window sets (a client without keyboard focus may not set it), so
// Copy after a menu used with the keys and closed with the mouse left the clipboard empty.
// There the menu is shown as a popup without a grab: the keyboard stays with the window,
// and Qt hands the keys on to the open menu as it does for any popup; a click into the
// program or its deactivation closes the menu.
void ShowContextMenu(QMenu* menu, const QPoint& at) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (OnKWinWayland()) {
        // The popup's kind is read when Qt makes its surface, at the first show; the widget
        // stays a popup for Qt's own routing of keys and clicks.
        menu->winId();
        QWindow* window = menu->windowHandle();
        window->setFlags((window->flags() & ~Qt::WindowType_Mask) | Qt::ToolTip);
    }
    menu->popup(at);
}
