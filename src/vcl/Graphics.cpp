/*
 * Turns layout text into TColor values, and these into the Qt colours that polygons are drawn
 * with. A system colour stays symbolic until ColorToQColor looks it up, so each drawing uses the
 * palette of that moment.
 */
#include "vcl/Graphics.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QWidget>

QColor ColorToQColor(TColor color) {
    const auto bits = static_cast<quint32>(color);
    if (bits & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (bits & 0xFF) {
        case 0x08:
            return palette.color(QPalette::WindowText);
        case 0x0F:
            return palette.color(QPalette::Window);
        case 0x12:
            return palette.color(QPalette::ButtonText);
        default:
            return Qt::black;
        }
    }
    // Red is the low byte: 0x0000FF gives QColor(255, 0, 0).
    return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

TColor StringToColor(const QString& text) {
    static const struct {
        const char* name;
        TColor color;
    } names[] = {
        {"clBlack", clBlack},           {"clGray", clGray},
        {"clSilver", clSilver},         {"clWhite", clWhite},
        {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace},
        {"clBtnText", clBtnText},
    };
    for (const auto& entry : names)
        if (text == QLatin1String(entry.name))
            return entry.color;
    bool ok = false;
    // Hexadecimal goes through toUInt because a system colour such as $80000008 exceeds the int
    // range; in decimal the same value reads as -2147483640.
    const int value =
        text.startsWith(QLatin1Char('$')) ? int(text.mid(1).toUInt(&ok, 16)) : text.toInt(&ok, 10);
    return ok ? value : clBlack;
}

void TCanvas::Polygon(const QPoint* points, int count) {
    // The points are not kept; the paint handler must supply them again.
    if (!painter_) {
        owner_->update();
        return;
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setPen(QPen(ColorToQColor(Pen.Color), 1));
    painter_->setBrush(ColorToQColor(Brush.Color));
    // Where the outline crosses itself, areas enclosed twice stay unfilled.
    painter_->drawPolygon(points, count, Qt::OddEvenFill);
}
