#pragma once
// A filled rectangle. Without an outline it fills its box less the last column and row;
// with the default pen it fills the whole box inside a 1-pixel black outline. The
// pointer belongs to it over its whole box either way.

#include "vcl/GraphicControl.h"
#include "vcl/Graphics.h"

class TShape : public TGraphicControl {
    Q_OBJECT
    // Set from the window layout: the fill as a colour name or number, and the pen.
    Q_PROPERTY(QString brushColor READ BrushColorText WRITE SetBrushColorText)
    Q_PROPERTY(TPenStyle penStyle READ PenStyle WRITE SetPenStyle)
public:
    enum TPenStyle { psSolid, psClear };
    Q_ENUM(TPenStyle)

    explicit TShape(QWidget* parent = nullptr);

    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor color);

    TPenStyle PenStyle() const { return penStyle_; }
    void SetPenStyle(TPenStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString BrushColorText() const { return QString::number(brushColor_); }
    void SetBrushColorText(const QString& text) { SetBrushColor(StringToColor(text)); }

    TColor brushColor_ = clWhite;
    TPenStyle penStyle_ = psSolid;
};
