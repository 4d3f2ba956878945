#include "vcl/Form.h"

#include "vcl/Edit.h"
#include "vcl/GraphicControl.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

TForm::TForm(QWidget* parent) : QWidget(parent) {
    // Without a button held, Qt sends moves only to widgets that track the mouse.
    setMouseTracking(true);
}

void TForm::DoCreate() {
    emit OnCreate(this);
}

void TForm::Show() {
    setFixedSize(size());
    // The frame is not known before the window manager has framed the window: centre the
    // client area now and the whole frame once it is known (see event()).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->virtualGeometry().center());
        move(frame.topLeft());
    }
    // The first focus is given before the window is shown: the window only notes it and
    // hands it over when it is first activated. A click that activates the window (the
    // desktop may deliver it before or after the activation) then lands where it was
    // aimed and keeps the focus there.
    if (QWidget* first = FirstControl()) {
        if (auto* edit = qobject_cast<TEdit*>(first))
            edit->SetFocus();
        else
            first->setFocus(Qt::OtherFocusReason);
    }
    show();
}

void TForm::CentreFrame() {
    const QRect frame = frameGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (centred_ || !screen || frame == geometry() || isMaximized())
        return;
    centred_ = true;
    QRect centred = frame;
    centred.moveCenter(screen->virtualGeometry().center());
    if (centred.topLeft() != frame.topLeft())
        move(centred.topLeft());
}

bool TForm::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowBlocked:
        capture_ = nullptr;
        break;
    case QEvent::WindowStateChange:
        // The window has one size: a desktop that maximises it or makes it fullscreen
        // anyway (a title-bar double click, a key, a task bar's request) is asked to put
        // it back. Minimised stays as the user wants it.
        if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        break;
    case QEvent::Move:
        // The window manager framed the window and placed it: the frame is known now.
        if (isVisible())
            CentreFrame();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

QWidget* TForm::FirstControl() const {
    const QByteArray name = property("activeControl").toByteArray();
    if (!name.isEmpty())
        if (auto* control = findChild<QWidget*>(QString::fromLatin1(name)))
            return control;
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
        if (w->window() == this && w->isEnabled() && w->isVisibleTo(this) &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

void TForm::closeEvent(QCloseEvent* event) {
    // While a modal box or dialog is up the window takes no input, and its close box is
    // input too. X11 desktops hold the close request back themselves; a Wayland
    // compositor's close reaches the blocked window, so it is refused here.
    const QWindow* modal = QGuiApplication::modalWindow();
    if (modal && modal != windowHandle()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

QWidget* TForm::ControlAt(QPoint point) const {
    if (QWidget* child = childAt(point))
        return child; // childAt skips widgets transparent for mouse events
    const QObjectList& children = this->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* widget = qobject_cast<QWidget*>(*it);
        if (widget && widget->isVisible() &&
            widget->testAttribute(Qt::WA_TransparentForMouseEvents) &&
            widget->geometry().contains(point))
            return widget;
    }
    return nullptr;
}

QWidget* TForm::Target(QPoint point) const {
    if (capture_)
        return capture_;
    QWidget* control = ControlAt(point);
    return control ? control : const_cast<TForm*>(this);
}

TShiftState ShiftStateOf(const QMouseEvent* event) {
    TShiftState shift = 0;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

void TForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Graphic controls (labels too) and the bare form hold the events; a press over
        // any other control went to that control, never here. An earlier capture whose
        // release went elsewhere ends here.
        QWidget* control = ControlAt(event->position().toPoint());
        capture_ = control ? control : this;
        if (!capture_->testAttribute(Qt::WA_TransparentForMouseEvents) && capture_ != this)
            capture_ = nullptr;
    }
}

void TForm::mouseMoveEvent(QMouseEvent* event) {
    // A modal box opened while the button was down may have taken the release.
    if (!(event->buttons() & Qt::LeftButton))
        capture_ = nullptr;
    DeliverMove(Target(event->position().toPoint()), event);
}

void TForm::mouseReleaseEvent(QMouseEvent* event) {
    QWidget* target = Target(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        capture_ = nullptr; // released before the handler runs: it may open a modal dialog
    DeliverRelease(target, event);
}

void TForm::DeliverMove(QWidget* target, QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (target == this) {
        emit OnMouseMove(this, ShiftStateOf(event), p.x(), p.y());
    } else if (auto* control = qobject_cast<TGraphicControl*>(target)) {
        const QPoint local = p - control->pos();
        control->MouseMove(ShiftStateOf(event), local.x(), local.y());
    }
}

void TForm::DeliverRelease(QWidget* target, QMouseEvent* event) {
    auto* control = qobject_cast<TGraphicControl*>(target);
    if (!control)
        return;
    TMouseButton button = mbLeft;
    if (event->button() == Qt::RightButton)
        button = mbRight;
    else if (event->button() == Qt::MiddleButton)
        button = mbMiddle;
    else if (event->button() != Qt::LeftButton)
        return;
    const QPoint local = event->position().toPoint() - control->pos();
    control->MouseUp(button, ShiftStateOf(event), local.x(), local.y());
}
