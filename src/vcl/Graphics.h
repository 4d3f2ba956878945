#pragma once
// Colours and the drawing surface of the class library.
//
// A TColor holds red in bits 0-7, green in 8-15 and blue in 16-23. A value with the top
// bit set names a system colour, resolved from the application palette when drawn.

#include <QColor>
#include <QPoint>
#include <QString>

class QPainter;
class QWidget;

using TColor = int;

constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindowText = TColor(0x80000008);
constexpr TColor clBtnFace = TColor(0x8000000F);
constexpr TColor clBtnText = TColor(0x80000012);

// The colour a TColor paints with; system colours come from the application palette.
QColor ColorToQColor(TColor color);

// Reads a colour as the window layout stores it: a name such as "clSilver", a decimal
// number, or a hexadecimal one written "$E0E0E0". Unknown text gives clBlack.
TColor StringToColor(const QString& text);

struct TPen {
    TColor Color = clBlack;
};

struct TBrush {
    TColor Color = clWhite;
};

// The drawing surface of a paint box. Drawing reaches the screen only while the box is
// being painted; a drawing call made at any other time asks for a repaint of the box
// instead, which runs the box's paint handler again with the state of the moment.
class TCanvas {
public:
    explicit TCanvas(QWidget* owner) : owner_(owner) {}

    TPen Pen;
    TBrush Brush;

    // A closed polygon filled with Brush.Color and outlined with a 1-pixel Pen.Color.
    void Polygon(const QPoint* points, int count);

    void BeginPaint(QPainter* painter) { painter_ = painter; }
    void EndPaint() { painter_ = nullptr; }

private:
    QWidget* owner_;
    QPainter* painter_ = nullptr;
};
