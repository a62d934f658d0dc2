// UsernamePrompt: the sign-in's user-name prompt over the text input popup.
// The popup uses the Username rule (letters and digits, no digit first, at
// least 3 characters, not "guest"), starts with `displayName`, shows
// "Nickname" as placeholder and has no close button. A confirm disables the
// input and posts the name (VelkoLoginHelper::SubmitUsername); an answered
// record stores its name in `user` and the game manager and closes the
// popup; no record enables the input again, text kept, for another try.
// Main thread.
#pragma once

#include "platform/engine/Coroutine.h"

#include <memory>
#include <string>

namespace HalvaneWebAPIShared::Dto {
struct User;
}

namespace Valdrenn {

class UsernamePrompt {
public:
    // Ends when the popup closes (only once a name is stored).
    static engine::Routine EnterYourUsernameCoroutine(std::string displayName, std::string title,
        std::string description, std::shared_ptr<HalvaneWebAPIShared::Dto::User> user);
};

} // namespace Valdrenn
