// Players on one dev server taking turns on one client, each signed in with
// their own session, with the notices and toasts of the friends rules
// recorded.
#pragma once

#include "playerdata/tests/PlayerRulesFixture.h"

#include "devserver/routes/SocialRoutes.h"
#include "social/FriendsRules.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {

using HalvaneWebAPIShared::Websocket::WSGameSync;
// Players beside kUserId, who is named Ana below.
inline constexpr std::int64_t kRia = 8;
inline constexpr std::int64_t kCy = 9;

// Writes each notice as its type, ">", then the ids and the names run together: a friend-invite to
// id 10 becomes "friend-invite>10". The callback is not run, so code waiting for it would not go
// on.
struct RecordingHub final : IGameHub {
    std::vector<std::string> notices;
    void SendGameSync(const WSGameSync& sync, GameSyncCallback) override
    {
        std::string to;
        for (const auto id : sync.UserIds) to += std::to_string(id);
        for (const auto& name : sync.UserNames) to += name;
        notices.push_back(sync.SyncType.value_or("") + ">" + to);
    }
};

struct RecordingToasts final : IGameScreens {
    std::vector<std::string> toasts;
    void ShowNotification(const std::string& text, float) override { toasts.push_back(text); }
};

class FriendsFixture : public PlayerRulesFixture {
protected:
    void SetUp() override
    {
        PlayerRulesFixture::SetUp();
        devserver::routes::SetPlayerName(Server(), kUserId, "Ana");
        devserver::routes::SetPlayerName(Server(), kRia, "Ria");
        devserver::routes::SetPlayerName(Server(), kCy, "Cy");
    }
    // Runs `act` signed in as `userId`, then signs the client back in.
    void As(std::int64_t userId, const std::function<void()>& act)
    {
        // The settings are shared by the whole client, so every request sent inside act carries
        // the other player's session. Act has to wait for its own requests, because the first
        // session is put back as soon as it returns.
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        const std::string session = settings.Session();
        const std::string token = settings.Token();
        const devserver::SessionTicket other = SignIn(userId);
        settings.SetSession(other.Session);
        settings.SetToken(other.Token);
        act();
        settings.SetSession(session);
        settings.SetToken(token);
    }
    void AddByName(const std::string& name, bool silent = false)
    {
        // Empty until the callback runs, which tells "not called yet" apart from a call with an
        // empty name.
        std::optional<std::string> called;
        FriendsRules::AddFriendByName(name, silent, [&](std::string n) { called = std::move(n); });
        ASSERT_TRUE(StepUntil([&] { return called.has_value(); }));
        EXPECT_EQ(*called, name) << "the callback gets the name";
    }
    FriendsRules::Rows List()
    {
        std::optional<FriendsRules::Rows> rows;
        // Kept apart from the rows, so that an answer without rows still ends the wait and gives
        // an empty list.
        bool done = false;
        engine::Routines::StartFree(Save().GetFriends(false, [&](auto r) {
            rows = std::move(r);
            done = true;
        }));
        EXPECT_TRUE(StepUntil([&] { return done; }));
        return rows.value_or(FriendsRules::Rows{});
    }
    // For rules that report success through a callback: act receives that callback and has to pass
    // it on. If it never comes, the expectation fails and the result is false.
    template <class Act>
    bool Finish(Act act)
    {
        std::optional<bool> result;
        act([&](bool ok) { result = ok; });
        EXPECT_TRUE(StepUntil([&] { return result.has_value(); }));
        return result.value_or(false);
    }

    RecordingHub notices;
    // Follows the recorder it installs, so it is destroyed before it.
    VelkoCore::ScopedSeam<IGameHub> noticesInstalled{notices};
    RecordingToasts screens;
    VelkoCore::ScopedSeam<IGameScreens> screensInstalled{screens};
};

}  // namespace Valdrenn::testing
