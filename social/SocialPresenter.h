// ISocialPresenter: what the chat and friends rules show, without knowing
// the social screens: the chat screen redraws its lines, counters and
// input; the friends screen redraws its rows; the option-list popup opens
// for a tapped player name; the profile screen shows a fetched profile. The social screens answer it (installed from
// client/); tests install recording doubles with VelkoCore::ScopedSeam.
// With nothing installed nothing is shown (reads answer false) and the first
// call of each slot in a process logs that the social screens are not
// built; the rules keep their state either way. Main thread only.
#pragma once

#include "framework/Seam.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class Blueprint;
class ItemData;
class UserProfileInfoDB;

// One entry of the option-list popup: a localization id, what a press does
// (given a way to relabel and to enable or disable the pressed row), and
// whether the popup closes after the press.
struct PlayerOptionEntry {
    struct Row {
        std::function<void(const std::string& localizationId)> UpdateText;
        std::function<void(bool interactable)> SetInteractable;
        std::string LocalizationId;
    };
    std::string LocalizationId;
    std::function<void(Row& row)> Click;
    bool AutoHideModal = true;
};

class ISocialPresenter {
public:
    static constexpr const char* WaitsFor = "the social screens (chat, friends)";
    virtual ~ISocialPresenter() = default;

    // The chat screen redraws its lines from ChatChannels (after an
    // addition, a removal, a tab switch or a clear).
    virtual void ChatChanged();
    // The unread counters: `count` in every counter, badges shown when
    // `showBadges`.
    virtual void ChatUnread(int count, bool showBadges);
    // Scrolls the chat's line list to its end.
    virtual void ChatScrollDown();
    // The chat box opened or closed (buttons, inner box).
    virtual void ChatOpenState(bool open);
    // The chat input exists; its placeholder and interactability.
    virtual bool HasChatInput();
    virtual void SetChatInput(const std::string& placeholder, bool interactable);
    // Empties the chat input.
    virtual void ClearChatInput();
    // FriendsMenu.UpdateFriends: the friends screen redraws.
    virtual void UpdateFriends(bool fromCache);
    // The option-list popup titled `title`.
    virtual void ShowPlayerOptions(const std::string& title, std::vector<PlayerOptionEntry> entries);
    // The item popup with a blueprint, or with a shared item read-only.
    virtual void ShowBlueprint(const std::shared_ptr<Blueprint>& blueprint);
    virtual void ShowItem(const std::shared_ptr<ItemData>& item);
    // Closes every screen and shows the contract board on `tab` (none: its
    // own choice).
    virtual void ShowContractBoard(const std::optional<std::string>& tab);
    // The profile screen with another player's fetched profile.
    virtual void ShowProfile(const UserProfileInfoDB& profile);
    // UserReportMenu.CreateSilentReport.
    virtual void CreateSilentReport(const std::string& summary, const std::string& description,
        const std::string& category);
};

inline ISocialPresenter& SocialPresenter() { return VelkoCore::Seam<ISocialPresenter>::Get(); }

}  // namespace Valdrenn
