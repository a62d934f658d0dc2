/*
 * Keeps one status and one event for the whole process, each built on first use.
 */
#include "platform/engine/ui/TouchScreenKeyboard.h"

namespace engine::ui {

namespace {
TouchScreenKeyboard::Status& State()
{
    static TouchScreenKeyboard::Status state = TouchScreenKeyboard::Status::Done;
    return state;
}
}  // namespace

TouchScreenKeyboard::Status TouchScreenKeyboard::status() { return State(); }

void TouchScreenKeyboard::Report(Status value)
{
    // Stored before the event is raised, so a handler that calls status() reads the new value.
    State() = value;
    onStatusChanged().Invoke(value);
}

Event<TouchScreenKeyboard::Status>& TouchScreenKeyboard::onStatusChanged()
{
    static Event<Status> event;
    return event;
}

}  // namespace engine::ui
