#pragma once
// An opaque caption whose Color is its background. Like the other graphic controls it
// takes no pointer events of its own: the pointer over it changes nothing.

#include "vcl/Graphics.h"

#include <QLabel>

class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

private:
    TColor color_ = clBtnFace;
};
