#include "vcl/Menus.h"

TMenuItem::TMenuItem(QObject* parent) : QAction(parent) {
    connect(this, &QAction::triggered, this, [this] { emit OnClick(this); });
}
