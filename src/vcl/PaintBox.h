#pragma once
// A transparent box whose picture is drawn by its paint handler on its Canvas.

#include "vcl/GraphicControl.h"
#include "vcl/Graphics.h"

class TPaintBox : public TGraphicControl {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr);

    TCanvas& Canvas() { return canvas_; }

signals:
    void OnPaint(TObject* Sender);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TCanvas canvas_;
};
