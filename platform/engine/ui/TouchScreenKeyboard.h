// The device's on-screen keyboard as settable data: its state and an event
// raised when the device reports a change (the keyboard closed with done,
// was cancelled, or lost the focus to another window). Headless there is no
// keyboard: the client and tests report the changes through Report. Main
// thread only.
#pragma once

#include "platform/engine/Event.h"

namespace engine::ui {

class TouchScreenKeyboard {
public:
    enum class Status { Visible, Done, Canceled, LostFocus };

    static Status status();
    // Sets the state and raises onStatusChanged with it (also when it is
    // the same state again, as the device reports every change).
    static void Report(Status value);
    static Event<Status>& onStatusChanged();
};

}  // namespace engine::ui
