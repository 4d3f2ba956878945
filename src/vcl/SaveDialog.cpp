/*
 * Builds a new Qt dialog from the stored settings on each Execute; fileName_ changes only on
 * acceptance, so cancelling keeps the earlier path.
 */
#include "vcl/SaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>

bool TSaveDialog::Execute() {
    QFileDialog dialog(owner_ ? owner_->window() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QString extension = defaultExt_;
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    dialog.setDefaultSuffix(extension);
    // "Text File|*.txt" becomes "Text File (*.txt)", the form Qt parses; without a bar no name
    // filter is set.
    const qsizetype bar = filter_.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        dialog.setNameFilter(
            QStringLiteral("%1 (%2)").arg(filter_.left(bar), filter_.mid(bar + 1)));
    if (!fileName_.isEmpty()) {
        // Split so that the dialog opens in the file's folder with its name filled in.
        const QFileInfo last(fileName_);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName_ = dialog.selectedFiles().constFirst();
    return true;
}
