#pragma once
// A control drawn on its form that takes no input of its own: the form hit-tests it and
// delivers its pointer events (see TForm).

#include "vcl/Events.h"

#include <QWidget>

class TGraphicControl : public QWidget {
    Q_OBJECT
public:
    explicit TGraphicControl(QWidget* parent = nullptr);

    // Called by the form; positions are in this control's coordinates and may lie
    // outside it while the left button is held.
    void MouseMove(TShiftState shift, int x, int y) { emit OnMouseMove(this, shift, x, y); }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
        emit OnMouseUp(this, button, shift, x, y);
    }

signals:
    void OnMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void OnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
};
