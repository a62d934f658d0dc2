// The social screens' answer to ISocialPresenter: the chat screen draws what
// the chat rules hold, the option-list popup opens for a tapped name, the
// item popup shows shared items and blueprints, the report screen sends a
// silent report, the friends screen redraws. Installed from client/
// (InstallSocialScreens). Main thread only.
#pragma once

#include "social/SocialPresenter.h"

namespace Valdrenn {

class SocialScreensPresenter final : public ISocialPresenter {
public:
    void ChatChanged() override;
    void ChatUnread(int count, bool showBadges) override;
    void ChatScrollDown() override;
    void ChatOpenState(bool open) override;
    bool HasChatInput() override;
    void SetChatInput(const std::string& placeholder, bool interactable) override;
    void ClearChatInput() override;
    void UpdateFriends(bool fromCache) override;
    void ShowPlayerOptions(const std::string& title, std::vector<PlayerOptionEntry> entries) override;
    void ShowBlueprint(const std::shared_ptr<Blueprint>& blueprint) override;
    void ShowItem(const std::shared_ptr<ItemData>& item) override;
    void ShowContractBoard(const std::optional<std::string>& tab) override;
    void ShowProfile(const UserProfileInfoDB& profile) override;
    void CreateSilentReport(const std::string& summary, const std::string& description,
        const std::string& category) override;
};

// Installs the presenter for the process's life.
void InstallSocialScreens();

}  // namespace Valdrenn
