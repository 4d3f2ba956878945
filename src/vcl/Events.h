#pragma once
// Event vocabulary shared by the controls, and the one bridge from a control's Qt signal
// to a form's handler method.

#include "vcl/Application.h"

#include <QObject>

#include <utility>

using TObject = QObject;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag : unsigned {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
};
using TShiftState = unsigned;

// Wraps a handler method so that it can be connected to a control's signal. An error
// escaping the handler never unwinds through Qt: it is shown by the error display and
// the event loop goes on with the next event.
template <class Receiver, class... Args>
auto Handler(Receiver* receiver, void (Receiver::*method)(Args...)) {
    return [receiver, method](Args... args) {
        Application->Guard([&] { (receiver->*method)(std::forward<Args>(args)...); });
    };
}
