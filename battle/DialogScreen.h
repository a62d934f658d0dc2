// IDialogScreen: what the battle's rules (an interactable ally, the stage
// driver) ask of the dialogue screen: play a conversation by id to its end,
// and tell its listeners when a conversation stops and whether it was
// skipped. client/ installs the screen's answer; until then the default
// ends at once, shows nothing, never tells of a stop, and logs once that
// the screen is not built. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"

#include <functional>
#include <string>

namespace Valdrenn {

class IDialogScreen {
public:
    virtual ~IDialogScreen() = default;
    virtual engine::Routine StartDialog(std::string conversation);
    virtual engine::EventSubscription OnDialogStop(std::function<void(bool)> listener);
};

}  // namespace Valdrenn
