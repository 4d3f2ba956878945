/*
 * Lends the canvas a stack-held painter just while OnPaint runs, then withdraws it.
 */
#include "vcl/PaintBox.h"

#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : TGraphicControl(parent), canvas_(this) {}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    canvas_.BeginPaint(&painter);
    emit OnPaint(this);
    canvas_.EndPaint();
}
