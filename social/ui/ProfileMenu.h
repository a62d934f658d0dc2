// ProfileMenu: another player's public profile, drawn from a snapshot its
// caller fetched ("v2/user/profile/info", ChatChannels::ShowProfile); the
// screen sends no request of its own. Shows the name, level, paragon level,
// gear power of the equipped items, ranks, lifetime statistics and the pass
// marker. Widgets are found by child name (ProfileTemplates.cpp). Main
// thread only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class LoadoutsPanel;
class UserProfileInfoDB;

class ProfileMenu final : public engine::CopyableComponent<ProfileMenu, UIMenu> {
public:
    engine::Ref<engine::ui::TextLabel> PlayerNameText, PlayerLevelText, PlayerParagonLevelText, PlayerGearPowerText;
    engine::Ref<engine::ui::TextLabel> ArenaRankText, SquadRankText, HighestDimensionText, ZombiesKilledText;
    engine::Ref<engine::ui::TextLabel> TimeInCombatText, CurrentStageText;
    engine::Ref<engine::GameObject> PassObject;
    engine::Ref<engine::ui::Button> CloseButton;
    // The snapshot's build, read-only (the loadouts screen's panel).
    engine::Ref<LoadoutsPanel> LoadoutsPanelEntry;

    // Gets the screen, shows it and loads the snapshot; nothing (logged)
    // without a screen manager or a profile template.
    static void ShowProfile(UserProfileInfoDB profile);

    void AddressablesAwake() override;
    // Fills every field from `profile` (its equipped items' derived data is
    // recomputed on the way) and draws its build into the loadout panel.
    void Load(UserProfileInfoDB& profile);

    // "-" for the value -1 (none), else the number.
    static std::string RankText(std::int32_t value);

private:
    WidgetSubscriptions _subscriptions;
};

// The screen's layout (ProfileTemplates.cpp) and its registration.
engine::Prefab ProfileMenuTemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterProfileMenuTemplates();

}  // namespace Valdrenn
