#pragma once
// The save-file chooser: one filter, a default extension, no question before replacing
// a file. It opens preset with FileName, the full path last confirmed in it, and takes
// the newly confirmed path back. Nothing is stored on disk.

#include <QString>

class QWidget;

class TSaveDialog {
public:
    explicit TSaveDialog(QWidget* owner) : owner_(owner) {}

    // The extension added to a name typed without one, with or without its dot.
    void SetDefaultExt(const QString& extension) { defaultExt_ = extension; }
    // "description|pattern", for example "Text File|*.txt".
    void SetFilter(const QString& filter) { filter_ = filter; }

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }

    // Shows the dialog modally; true when the user confirmed a file name.
    bool Execute();

private:
    QWidget* owner_;
    QString defaultExt_;
    QString filter_;
    QString fileName_;
};
