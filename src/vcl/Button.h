#pragma once
// A push button. Enter on a focused button clicks it, and Enter in an entry field clicks
// the window's default button: in Qt both happen only inside dialogs.

#include "vcl/Events.h"

#include <QPushButton>

class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

    // The default button among the children of a window, or nullptr.
    static TButton* DefaultIn(QWidget* window);

signals:
    void OnClick(TObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
