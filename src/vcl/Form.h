#pragma once
// A form: the window that owns the controls.
//
// Graphic controls (shapes, paint boxes, labels) are children that are transparent for
// mouse events; the form hit-tests them itself, topmost (latest created) first, and
// hands pointer events to the one under the pointer. A left press holds every pointer
// event for the control (or the bare form) it went down on until the left button is
// released; the right and middle buttons hold nothing. Qt grabs the mouse for every
// button, so the form keeps its own capture and routes moves and releases itself. A new
// left press always starts a new capture, and a modal window that opens ends it (it takes
// the release).
//
// The focus is given to the first control before the window is first shown, as if the
// program had set it (an entry field selects its text when the window is activated): the
// control the layout names in the form's "activeControl" property, else the first one Tab
// reaches. A click that activates the window still lands where it was aimed.
//
// The window keeps its one size: a maximised or fullscreen state the desktop puts it in is
// undone at once.
//
// While a modal box or dialog is up, the window refuses to close: it ends only when the
// modal window has gone.

#include "vcl/Events.h"

#include <QPointer>
#include <QWidget>

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    // Runs the creation handler; called once the form has been built.
    void DoCreate();

    // Fixes the client size, centres the window with its frame on the desktop and shows it.
    void Show();
    void Close() { close(); }

    // The topmost graphic control at a point of the form, or nullptr over the bare form
    // background. Over any other control (a field, a button) the result is `this`'s
    // child that owns the point, which takes pointer events itself.
    QWidget* ControlAt(QPoint point) const;

signals:
    void OnCreate(TObject* Sender);
    void OnMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Refuses the desktop's close request while a modal window is up.
    void closeEvent(QCloseEvent* event) override;

private:
    // Where a pointer event at this point goes: the captured control while the left
    // button is held, otherwise the control under the pointer.
    QWidget* Target(QPoint point) const;
    QWidget* FirstControl() const;
    void CentreFrame();
    void DeliverMove(QWidget* target, QMouseEvent* event);
    void DeliverRelease(QWidget* target, QMouseEvent* event);

    QPointer<QWidget> capture_;
    bool centred_ = false;
};

// The shift state of a pointer event.
TShiftState ShiftStateOf(const QMouseEvent* event);
