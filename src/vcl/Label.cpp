/*
 * Shows plain text over a background filled from the palette's Window role.
 */
#include "vcl/Label.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
}

void TLabel::SetColor(TColor color) {
    // The initial clBtnFace counts as already set, leaving the palette untouched.
    if (color == color_)
        return;
    color_ = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(color));
    setPalette(palette);
}
