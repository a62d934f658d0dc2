// VelkoLoginHelper: carries a provider's credentials to a signed-in player.
// The sign-in sequence (ProcessLoginPlatform, SignInSequence.cpp) patches
// the design data, starts the ad SDK, loads the remote content, posts the
// login form to "login_platform", takes the answer into the client's
// session (user, clock offset, REST session and token, the grant log, the
// login marker), loads the player's tables one after another with the
// title screen's progress, waits for a name before it starts the hub, and
// hands over to the game (OnUserLogin). Also the markers and the user-name
// post. All static; main thread; the routines run on the game manager's
// object. One sign-in runs at a time: a second start while one runs (up to
// the hand-over) is ignored and logged. Tokens are never written to the log.
#pragma once

#include "online/LoginType.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace HalvaneWebAPIShared::Dto {
struct User;
}

namespace Valdrenn {

class VelkoLoginHelper {
public:
    using User = HalvaneWebAPIShared::Dto::User;
    using Extras = std::vector<std::pair<std::string, std::string>>;
    using Form = std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>;

    // Raised with false when a sign-in starts, with true when it fails.
    static engine::Event<bool>& UpdateLoginButton();
    // Raised once per successful sign-in, after the player's data is loaded,
    // saving is allowed and the title screen is closed.
    static engine::Event<>& OnUserLogin();
    // An extra loading step of the data load (the title screen's hub load).
    static inline std::function<engine::Routine()> OnLoadResource;

    // The whole sign-in sequence; start it on the game manager's object.
    // Failures bring the provider buttons back (UpdateLoginButton(true));
    // failCallback runs only when the player confirms the login request's
    // failure popup.
    static engine::Routine ProcessLoginPlatform(LoginType loginType, std::optional<std::string> displayName,
        std::optional<std::string> idToken, std::string udid, Extras extraArguments, std::function<void()> failCallback);
    // The game-services sign-in's answers: success signs in with its id
    // token and display name ("Guest" when empty); failure runs failCallback.
    static void GameServicesOnUserLoginSucceeded();
    static void GameServicesOnUserLoginFailed(std::function<void()> failCallback);
    // The player's tables one after another with their progress, the
    // after-load steps and the hand-over. Started by OnUserLoginCallback.
    static engine::Routine LoadDataLoop();

    // The form of "login_platform", in its field order: udid, version,
    // platform, login_type, installerName, installerMode, identifier, then
    // token and displayName when given, then the extras as passed.
    static Form BuildLoginForm(LoginType loginType, const std::optional<std::string>& displayName,
        const std::optional<std::string>& idToken, const std::string& udid, const Extras& extraArguments);

    // Posts the form and takes the answer; `out` holds the signed-in record
    // afterwards, or none when the request failed, the answer was no usable
    // record, or another sign-in was already running (then nothing is sent).
    // failCallback runs when the player confirms the request's failure popup.
    static engine::Routine PostLoginPlatform(LoginType loginType, std::optional<std::string> displayName,
        std::optional<std::string> idToken, std::string udid, Extras extraArguments, std::function<void()> failCallback,
        std::shared_ptr<std::optional<User>> out);

    // Takes a login answer into the session and starts the data load loop
    // on the game manager's object. No usable record (none, no session or
    // token, no server time): raises UpdateLoginButton(true) and changes
    // nothing. Returns whether the session was taken.
    static bool OnUserLoginCallback(LoginType loginType, const std::optional<User>& user);
    // The same without the data load (the caller loads the tables itself).
    static bool TakeLoginAnswer(LoginType loginType, const std::optional<User>& user);
    // A record the session can be built from: session, token and a server
    // time are set.
    static bool IsUsableAnswer(const User& user);

    // The signed-in account's record as the last sign-in answered it (the
    // account-linking popup adds the providers it links); none before.
    static std::shared_ptr<User>& SignedInUser();

    // A sign-in is between its start and its hand-over.
    static bool SignInRunning() { return _running || _loading; }

    // Posts the name ("v2/user/name", form "displayName") and hands the
    // answer (none on failure) to `done`. The prompt that asks for it is
    // UsernamePrompt (online/ui/).
    static engine::Routine SubmitUsername(std::string name, std::function<void(std::optional<User>)> done);

    // Deletes the five login markers.
    static void ClearCache();

private:
    // Steps before the login post (progress, patch, ad SDK, content);
    // `ready` is set when all went well.
    static engine::Routine PrepareSignIn(std::shared_ptr<bool> ready);

    static inline bool _running = false;
    static inline bool _loading = false;
};

} // namespace Valdrenn
