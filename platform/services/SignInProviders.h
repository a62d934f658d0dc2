// Stand-ins of the sign-in provider SDKs: the game-services sign-in (Google
// Play Games / Game Center) and the Facebook SDK. They cannot reach the real
// services; tests script what the next sign-in answers (success with an
// account id, failure, cancel) and how many Update pumps it takes. A
// successful sign-in issues the development-only token of
// DevProviderCredentials.h for the scripted account. Main thread.
#pragma once

#include "platform/services/DevProviderCredentials.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::services {

enum class ProviderOutcome { Success, Failure, Cancel };

struct ProviderScript {
    ProviderOutcome outcome = ProviderOutcome::Success;
    std::string subject = "player-1"; // the provider's account id
    std::string displayName;          // game services only
    std::string error = "The provider refused the sign-in.";
    int delayUpdates = 0;             // Update pumps before the answer
};

// Delivers queued answers after their delay; shared by the stand-ins.
class ScriptedAnswers {
public:
    void Queue(int delayUpdates, std::function<void()> answer) { _pending.push_back({delayUpdates, std::move(answer)}); }
    void Update()
    {
        std::vector<std::function<void()>> due;
        for (auto it = _pending.begin(); it != _pending.end();) {
            if (it->delay-- <= 0) {
                due.push_back(std::move(it->answer));
                it = _pending.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& answer : due)
            answer();
    }
    bool Pending() const { return !_pending.empty(); }
    void Clear() { _pending.clear(); }

private:
    struct Entry {
        int delay;
        std::function<void()> answer;
    };
    std::vector<Entry> _pending;
};

class GameServicesSignIn {
public:
    // Answers with true on success (then IdToken and DisplayName are set).
    using Callback = std::function<void(bool success)>;

    static void Script(ProviderScript script) { State().script = std::move(script); }
    static void Authenticate(Callback callback)
    {
        ++State().attempts;
        const ProviderScript script = State().script;
        State().answers.Queue(script.delayUpdates, [script, callback = std::move(callback)] {
            const bool ok = script.outcome == ProviderOutcome::Success;
            State().signedIn = ok;
            State().idToken = ok ? DevProviderToken("google", script.subject) : std::string();
            State().displayName = ok ? script.displayName : std::string();
            if (callback)
                callback(ok);
        });
    }
    static void Update() { State().answers.Update(); }
    static bool IsAuthenticated() { return State().signedIn; }
    static const std::string& IdToken() { return State().idToken; }
    static const std::string& DisplayName() { return State().displayName; }
    static int Attempts() { return State().attempts; }
    static void Reset() { State() = {}; }

private:
    struct Data {
        ProviderScript script;
        ScriptedAnswers answers;
        bool signedIn = false;
        std::string idToken, displayName;
        int attempts = 0;
    };
    static Data& State()
    {
        static Data data;
        return data;
    }
};

struct FacebookLoginResult {
    bool loggedIn = false;
    bool cancelled = false;
    std::string error;          // empty without an error
    std::string userId;         // the access token's user id
    std::string accessToken;
    std::string graphDomain;
    std::vector<std::string> permissions;
};

class FacebookSdk {
public:
    using Callback = std::function<void(const FacebookLoginResult&)>;

    static void Script(ProviderScript script) { State().script = std::move(script); }
    static bool IsInitialized() { return State().initialized; }
    static void Init(std::function<void()> onInitialized)
    {
        State().initialized = true;
        if (onInitialized)
            onInitialized();
    }
    static void LogInWithReadPermissions(std::vector<std::string> permissions, Callback callback)
    {
        ++State().attempts;
        const ProviderScript script = State().script;
        State().answers.Queue(script.delayUpdates, [script, permissions = std::move(permissions), callback = std::move(callback)] {
            FacebookLoginResult result;
            result.cancelled = script.outcome == ProviderOutcome::Cancel;
            result.loggedIn = !result.cancelled;
            if (script.outcome == ProviderOutcome::Failure)
                result.error = script.error;
            if (script.outcome == ProviderOutcome::Success) {
                result.userId = script.subject;
                result.accessToken = DevProviderToken("facebook", script.subject);
                result.graphDomain = "facebook";
                result.permissions = permissions;
            }
            State().loggedIn = result.loggedIn;
            if (callback)
                callback(result);
        });
    }
    static void Update() { State().answers.Update(); }
    static bool IsLoggedIn() { return State().loggedIn; }
    static void LogOut() { State().loggedIn = false; }
    static int Attempts() { return State().attempts; }
    static void Reset() { State() = {}; }

private:
    struct Data {
        ProviderScript script;
        ScriptedAnswers answers;
        bool initialized = false;
        bool loggedIn = false;
        int attempts = 0;
    };
    static Data& State()
    {
        static Data data;
        return data;
    }
};

} // namespace engine::services
