#pragma once
// The one bridge from a control's Qt signal to a form's handler method.

#include "vcl/Application.h"

#include <utility>

// Wraps a handler method so that it can be connected to a control's signal. An error
// escaping the handler never unwinds through Qt: it is shown by the error display and
// the event loop goes on with the next event.
template <class Receiver, class... Args>
auto Handler(Receiver* receiver, void (Receiver::*method)(Args...)) {
    return [receiver, method](Args... args) {
        Application->Guard([&] { (receiver->*method)(std::forward<Args>(args)...); });
    };
}
