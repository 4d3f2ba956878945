// Answers the file dialog a click opens: a benchmark cannot answer a modal dialog after
// the click returns, so this polls for it while the click's own event loop runs.

#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

// Accepts the file dialog that the click opens with `path`, noting when it did.
class DialogAnswer : public QObject {
public:
    explicit DialogAnswer(QString path) : path_(std::move(path)) {
        connect(&timer_, &QTimer::timeout, this, &DialogAnswer::Poll);
        timer_.start(2);
    }
    // Microseconds since the dialog was accepted; -1 when it never came.
    qint64 UsSinceAccepted() const {
        return accepted_.isValid() ? accepted_.nsecsElapsed() / 1000 : -1;
    }

private:
    void Poll() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer_.stop();
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path_);
        accepted_.start();
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as Enter does
    }

    QString path_;
    QTimer timer_;
    QElapsedTimer accepted_;
};
