#include "vcl/ColorDialog.h"

#include <QColorDialog>
#include <QWidget>

bool TColorDialog::Execute() {
    // Qt keeps custom colours in one process-wide table that even a cancelled dialog
    // changes; ours are copied in before and out only after a confirmed choice.
    for (int i = 0; i < int(customColors_.size()); ++i)
        QColorDialog::setCustomColor(i, customColors_[size_t(i)]);

    QColorDialog dialog(ColorToQColor(color_), owner_ ? owner_->window() : nullptr);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setAccessibleDescription(description_);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (confirmed) {
        const QColor chosen = dialog.selectedColor();
        color_ = TColor(chosen.red() | chosen.green() << 8 | chosen.blue() << 16);
        for (int i = 0; i < int(customColors_.size()); ++i)
            customColors_[size_t(i)] = QColorDialog::customColor(i);
    } else {
        for (int i = 0; i < int(customColors_.size()); ++i)
            QColorDialog::setCustomColor(i, customColors_[size_t(i)]);
    }
    return confirmed;
}
