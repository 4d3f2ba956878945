/*
 * Keeps Qt from delivering mouse events to the control or its children.
 */
#include "vcl/GraphicControl.h"

TGraphicControl::TGraphicControl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}
