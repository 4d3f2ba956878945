/*
 * Draws a rectangle from its fill and pen; setting an equal value queues no repaint.
 */
#include "vcl/Shape.h"

#include <QPainter>

TShape::TShape(QWidget* parent) : TGraphicControl(parent) {}

void TShape::SetBrushColor(TColor color) {
    if (color == brushColor_)
        return;
    brushColor_ = color;
    update();
}

void TShape::SetPenStyle(TPenStyle style) {
    if (style == penStyle_)
        return;
    penStyle_ = style;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A 1-pixel outline reaches one pixel past the rectangle: in a 10x10 control, drawRect covers
    // all 10, fillRect just 9.
    const QRect box(0, 0, width() - 1, height() - 1);
    if (penStyle_ == psClear) {
        painter.fillRect(box, ColorToQColor(brushColor_));
    } else {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(ColorToQColor(brushColor_));
        painter.drawRect(box);
    }
}
