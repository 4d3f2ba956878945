/*
 * Turns Qt's clicked into OnClick with the button as sender, so the mouse, Enter and TEdit's click
 * on the DefaultIn button share one path.
 */
#include "vcl/Button.h"

#include <QKeyEvent>

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] { emit OnClick(this); });
}

TButton* TButton::DefaultIn(QWidget* window) {
    const auto buttons = window->findChildren<TButton*>();
    // A disabled or hidden default button is passed over, so callers must expect nullptr.
    for (TButton* button : buttons)
        if (button->isDefault() && button->isEnabled() && button->isVisible())
            return button;
    return nullptr;
}

void TButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Repeats from a held Enter skip this click and go to QPushButton.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
