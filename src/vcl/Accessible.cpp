#include "vcl/Accessible.h"

#include "vcl/Form.h"
#include "vcl/GraphicControl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

class AccessibleForm : public QAccessibleWidget {
public:
    explicit AccessibleForm(TForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

    // Qt answers with the first child whose box holds the point, which is the lowest of
    // the stacked pictures; the mouse goes to the topmost one.
    QAccessibleInterface* childAt(int x, int y) const override {
        auto* form = static_cast<TForm*>(widget());
        const QPoint point = form->mapFromGlobal(QPoint(x, y));
        if (!form->rect().contains(point))
            return nullptr;
        QWidget* control = form->ControlAt(point);
        while (control && control->parentWidget() != form)
            control = control->parentWidget();
        return control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    }
};

class AccessibleGraphicControl : public QAccessibleWidget {
public:
    explicit AccessibleGraphicControl(TGraphicControl* control)
        : QAccessibleWidget(control, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }

    // Like Qt's own buttons, the press runs after the request has been answered: the
    // handler may open a modal dialog, and the screen reader must not wait for it.
    void doAction(const QString& actionName) override {
        if (actionName != pressAction())
            return;
        QPointer<TGraphicControl> control = static_cast<TGraphicControl*>(widget());
        QTimer::singleShot(0, control, [control] {
            // A click is refused while a modal window is up; so is a press, even one
            // asked for before the window came up.
            if (!control || !control->isVisible() || QApplication::activeModalWidget())
                return;
            const QPoint point = PressPoint(control);
            control->MouseUp(mbLeft, 0, point.x(), point.y());
        });
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Where a click on the control lands, in its own coordinates: the centre of its box
    // when the form routes a click there to it, else the first point of the box (row by
    // row) that the form routes to it. A control covered all over is pressed at its
    // centre.
    static QPoint PressPoint(TGraphicControl* control) {
        const QRect box = control->geometry();
        const auto* form = qobject_cast<const TForm*>(control->parentWidget());
        if (!form || form->ControlAt(box.center()) == control)
            return box.center() - box.topLeft();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (form->ControlAt(QPoint(x, y)) == control)
                    return QPoint(x, y) - box.topLeft();
        return box.center() - box.topLeft();
    }
};

// Qt asks for each class name of an object in turn, the most derived first.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("TGraphicControl"))
        if (auto* control = qobject_cast<TGraphicControl*>(object))
            return new AccessibleGraphicControl(control);
    if (className == QLatin1String("TForm"))
        if (auto* form = qobject_cast<TForm*>(object))
            return new AccessibleForm(form);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}
