// LeaderboardsMenu: the leaderboards screen, so far in its least form: the
// screen shown and hidden by the menu manager, and the reference to the
// hub city's live leaderboard board, which the board keeps current (one
// board at a time). The tabs and rows come with the social screens.
// Main thread only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"

#include <vector>

namespace Valdrenn {

class LeaderboardMapObject;

class LeaderboardsMenu final : public engine::CopyableComponent<LeaderboardsMenu, UIMenu> {
public:
    // The live board of the hub city; none until one was created.
    engine::Ref<Valdrenn::LeaderboardMapObject> LeaderboardMapObject;

    void Show() override { UIMenu::Show(); }
};

// The screen's template ("UI/LeaderboardsMenu", GUID "ui-LeaderboardsMenu")
// registered in the asset catalog; the references for
// UIManager::UIMenuAssetReferences.
engine::Prefab LeaderboardsMenuTemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterLeaderboardsMenuTemplates();

}  // namespace Valdrenn
