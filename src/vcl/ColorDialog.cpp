#include "vcl/ColorDialog.h"

#include "vcl/Accessible.h"

#include <QColorDialog>
#include <QTimer>
#include <QWidget>

bool TColorDialog::Execute() {
    // Qt keeps custom colours in one process-wide table that even a cancelled dialog
    // changes; ours are copied in before and out only after a confirmed choice.
    for (int i = 0; i < int(customColors_.size()); ++i)
        QColorDialog::setCustomColor(i, customColors_[size_t(i)]);

    QColorDialog dialog(ColorToQColor(color_), owner_ ? owner_->window() : nullptr);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setAccessibleDescription(description_);
    // A screen reader names a dialog as it is activated, but not when it takes the
    // activation late (Orca handles a click that opens a dialog after the dialog is up,
    // and then says only the control with the focus). Said as a notice once the dialog
    // is up, the purpose is heard either way.
    if (!description_.isEmpty())
        QTimer::singleShot(0, &dialog, [&dialog, this] { Announce(&dialog, description_); });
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
