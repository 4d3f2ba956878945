#pragma once
// The colour chooser. It opens preset with Color, always with its custom-colour part
// shown, offering solid colours only and any colour. Its sixteen custom colours belong
// to this object for the run: handed to the dialog at each opening and taken back only
// when the user confirms. Nothing is stored on disk.

#include "vcl/Graphics.h"

#include <QColor>
#include <QString>

#include <array>

class QWidget;

class TColorDialog {
public:
    explicit TColorDialog(QWidget* owner) : owner_(owner) { customColors_.fill(Qt::white); }

    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }

    // What the dialog is for, in a few words a screen reader says as it opens: its
    // description, and a notice once it is up (the visible title stays Qt's own).
    void SetDescription(const QString& description) { description_ = description; }

    // Shows the dialog modally; true when the user confirmed a colour.
    bool Execute();

    QColor CustomColor(int index) const { return customColors_.at(size_t(index)); }

private:
    QWidget* owner_;
    TColor color_ = clBlack;
    QString description_;
    std::array<QColor, 16> customColors_;
};
