// AppleAuthenticationManager: the Sign in with Apple service object. The
// stand-in cannot reach Apple: tests script what the next sign-in and
// credential-state query answer (an Apple ID credential for an account id,
// a credential of another kind, an error such as a cancel, how many pumps
// it takes) and whether the platform supports the service. A successful
// sign-in issues the development-only identity token of
// DevProviderCredentials.h for the scripted account. Callbacks are queued
// and delivered when the owner pumps Update on the main thread.
#pragma once

#include "platform/services/DevProviderCredentials.h"
#include "platform/services/SignInProviders.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine::services {

enum class AppleCredentialState { Revoked, Authorized, NotFound, Transferred };

// The service's error (a cancel is code 1001 in the domain below).
struct AppleError {
    int Code = 1000;
    std::string Domain = "com.apple.AuthenticationServices.AuthorizationError";
    std::string LocalizedDescription;
    std::string LocalizedFailureReason;
    std::vector<std::string> LocalizedRecoveryOptions;
    std::string LocalizedRecoverySuggestion;
};

// A sign-in's credential. Only an Apple ID credential carries the account.
struct AppleCredential {
    bool IsAppleIdCredential = true;
    std::string Kind = "AppleIDCredential";
    std::string User;
    std::optional<std::vector<std::uint8_t>> IdentityToken;  // UTF-8 bytes
    std::optional<std::string> Email;
    std::vector<std::string> AuthorizedScopes;
    int State = 0;
};

// What the next sign-in answers.
struct AppleSignInScript {
    ProviderOutcome outcome = ProviderOutcome::Success;
    std::string subject = "apple-player-1";      // the Apple account id
    std::optional<std::string> email = "player@privaterelay.example";
    bool appleIdCredential = true;                // false: a credential of another kind
    std::string error = "The sign-in was refused.";
    int delayUpdates = 0;
};

class AppleAuthenticationManager {
public:
    using RevokedCallback = std::function<void(const std::string& result)>;
    using CredentialCallback = std::function<void(const AppleCredential&)>;
    using StateCallback = std::function<void(AppleCredentialState)>;
    using ErrorCallback = std::function<void(const AppleError&)>;

    // Scripting, shared by every instance (the module creates its own).
    static void ScriptSignIn(AppleSignInScript script) { Shared().signIn = std::move(script); }
    // The credential state the service reports for an account id (NotFound
    // when not scripted); `failWith` makes the query fail instead.
    static void ScriptCredentialState(const std::string& user, AppleCredentialState state)
    {
        Shared().states[user] = state;
    }
    static void ScriptCredentialStateError(std::optional<AppleError> failWith) { Shared().stateError = std::move(failWith); }
    static void SetPlatformSupported(bool supported) { Shared().supported = supported; }
    static bool IsCurrentPlatformSupported() { return Shared().supported; }
    static int SignInAttempts() { return Shared().signInAttempts; }
    static int StateQueries() { return Shared().stateQueries; }
    static void ResetScripts() { Shared() = {}; }

    void SetCredentialsRevokedCallback(RevokedCallback callback) { _revoked = std::move(callback); }
    // Queues a revoked-credentials notice (delivered by the next Update).
    void RaiseCredentialsRevoked(std::string result)
    {
        _answers.Queue(0, [this, result = std::move(result)] {
            if (_revoked) _revoked(result);
        });
    }

    // Asks for the state of an account's credential.
    void GetCredentialState(const std::string& user, StateCallback success, ErrorCallback error)
    {
        ++Shared().stateQueries;
        const std::optional<AppleError> failure = Shared().stateError;
        const auto found = Shared().states.find(user);
        const AppleCredentialState state = found != Shared().states.end() ? found->second : AppleCredentialState::NotFound;
        _answers.Queue(0, [failure, state, success = std::move(success), error = std::move(error)] {
            if (failure) {
                if (error) error(*failure);
            } else if (success) {
                success(state);
            }
        });
    }

    // Signs in with an Apple ID, asking for the e-mail address when
    // `requestEmail` is set.
    void LoginWithAppleId(bool requestEmail, CredentialCallback success, ErrorCallback error)
    {
        ++Shared().signInAttempts;
        const AppleSignInScript script = Shared().signIn;
        _answers.Queue(script.delayUpdates, [script, requestEmail, success = std::move(success), error = std::move(error)] {
            if (script.outcome != ProviderOutcome::Success) {
                AppleError e;
                e.Code = script.outcome == ProviderOutcome::Cancel ? 1001 : 1000;
                e.LocalizedDescription = script.outcome == ProviderOutcome::Cancel ? "The user canceled the sign-in." : script.error;
                if (error) error(e);
                return;
            }
            AppleCredential credential;
            credential.User = script.subject;
            credential.IsAppleIdCredential = script.appleIdCredential;
            if (script.appleIdCredential) {
                const std::string token = DevProviderToken("apple", script.subject);
                credential.IdentityToken = std::vector<std::uint8_t>(token.begin(), token.end());
                if (requestEmail && script.email) {
                    credential.Email = script.email;
                    credential.AuthorizedScopes = {"email"};
                }
            } else {
                credential.Kind = "PasswordCredential";
            }
            if (success) success(credential);
        });
    }

    // Delivers the queued callbacks.
    void Update()
    {
        ++_updates;
        _answers.Update();
    }
    int UpdateCount() const { return _updates; }

private:
    struct Data {
        AppleSignInScript signIn;
        std::map<std::string, AppleCredentialState> states;
        std::optional<AppleError> stateError;
        bool supported = false;
        int signInAttempts = 0;
        int stateQueries = 0;
    };
    static Data& Shared()
    {
        static Data data;
        return data;
    }

    RevokedCallback _revoked;
    ScriptedAnswers _answers;
    int _updates = 0;
};

} // namespace engine::services
