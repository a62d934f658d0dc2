/*
 * Fills a profile screen from one player snapshot. ShowProfile gets the menu from UIManager, shows
 * it and passes the snapshot to Load; AddressablesAwake has to run before that, since it binds the
 * widgets by child name and wires the loadout panel. Load writes the labels, decides whether the
 * pass marker shows, then updates the equipped items and hands the profile to the panel. Widget
 * references are tested before use, so a layout lacking one of them still shows the rest.
 */
#include "social/ui/ProfileMenu.h"

#include "framework/TimespanExtensions.h"
#include "items/ItemData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestManager.h"
#include "screens/inventory/ui/LoadoutsMenu.h"
#include "social/PlayerSnapshots.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Valdrenn {

using engine::Ref;

namespace {

void SetLabel(const Ref<engine::ui::TextLabel>& label, std::string text)
{
    if (label) label->SetText(std::move(text));
}

// Whole seconds of a stored float; a value that is not finite or not
// positive counts as none.
engine::TimeSpan CombatTime(float seconds)
{
    // The finite test is needed besides the sign test: a comparison with NaN is false, so NaN
    // would pass the second check.
    if (!std::isfinite(seconds) || seconds <= 0.0f) return engine::TimeSpan();
    // Below the span's limit by far: a stored lifetime cannot reach it.
    constexpr double kMaxSeconds = 1.0e10;
    // Widened to double before the cap and the rounding: 90.7 gives 90 seconds, and 5e12 is cut to
    // 1e10.
    return engine::TimeSpan::FromSeconds(std::floor(std::min(static_cast<double>(seconds), kMaxSeconds)));
}

}  // namespace

std::string ProfileMenu::RankText(std::int32_t value)
{
    return value == -1 ? std::string("-") : std::to_string(value);
}

void ProfileMenu::ShowProfile(UserProfileInfoDB profile)
{
    UIManager* manager = UIManager::Instance();
    ProfileMenu* menu = manager != nullptr ? manager->GetMenu<ProfileMenu>() : nullptr;
    if (menu == nullptr) {
        engine::Debug::LogError("ProfileMenu: no profile screen to show the profile on");
        return;
    }
    menu->Show();
    menu->Load(profile);
}

void ProfileMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    const auto label = [this](const char* name) { return Ref<engine::ui::TextLabel>(FindWidget<engine::ui::MeshText>(name)); };
    PlayerNameText = label("PlayerNameText");
    PlayerLevelText = label("PlayerLevelText");
    PlayerParagonLevelText = label("PlayerParagonLevelText");
    PlayerGearPowerText = label("PlayerGearPowerText");
    ArenaRankText = label("ArenaRankText");
    SquadRankText = label("SquadRankText");
    HighestDimensionText = label("HighestDimensionText");
    ZombiesKilledText = label("ZombiesKilledText");
    TimeInCombatText = label("TimeInCombatText");
    CurrentStageText = label("CurrentStageText");
    PassObject = Ref<engine::GameObject>(FindObjectAt("PassObject"));
    CloseButton = Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("CloseButton"));
    engine::GameObject* loadout = FindObjectAt("LoadoutsPanelEntry");
    LoadoutsPanelEntry = Ref<LoadoutsPanel>(loadout != nullptr ? loadout->GetComponent<LoadoutsPanel>() : nullptr);
    if (LoadoutsPanel* panel = LoadoutsPanelEntry.get()) panel->Wire();
    // Dropping earlier subscriptions first means a repeated run still leaves a single close
    // handler.
    _subscriptions.Clear();
    if (CloseButton) {
        // The handler captures a Ref and tests it, so a click arriving once the menu is gone does
        // nothing.
        const Ref<ProfileMenu> self(this);
        _subscriptions.Add(CloseButton->onClick.Subscribe([self] {
            if (self) self->Hide();
        }));
    }
}

void ProfileMenu::Load(UserProfileInfoDB& profile)
{
    // The name is another player's text: shown as typed, never as markup.
    SetLabel(PlayerNameText, engine::ui::RichText::Escape(profile.Name.value_or(std::string())));
    SetLabel(PlayerLevelText, std::to_string(profile.Level));
    if (PlayerParagonLevelText) {
        // At level 0 the label is hidden and its old text left in place; at level 12 it reads
        // "+12".
        const bool paragon = profile.ParagonLevel > 0;
        if (paragon) PlayerParagonLevelText->SetText(fmt::format("<color=#45f4f7>+{0}</color>", profile.ParagonLevel));
        PlayerParagonLevelText->gameObject()->SetActive(paragon);
    }
    SetLabel(ZombiesKilledText, std::to_string(profile.StatsTotalZombieKilled));
    SetLabel(TimeInCombatText,
        VelkoCore::TimespanExtensions::ToReadableStringShort(CombatTime(profile.StatsTotalCombatTime), false, false));
    // Stage and dimension go through RankText as well, so -1 shows as "-" while 0 shows as "0".
    SetLabel(CurrentStageText, RankText(profile.CurrentStageLevel));
    SetLabel(HighestDimensionText, RankText(profile.HighestDimensionLevel));
    SetLabel(ArenaRankText, RankText(profile.LastArenaRank));
    SetLabel(SquadRankText, RankText(profile.SquadRank));

    // Summed in 64 bits; a profile with no equipped items shows 0.
    std::int64_t gearPower = 0;
    for (auto& [slot, item] : profile.GetPresentEquippedItems()) gearPower += item.GetPowerLevel();
    SetLabel(PlayerGearPowerText, std::to_string(gearPower));

    if (PassObject) {
        const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
        const bool holds = profile.SlayerPassUnlocked || profile.SlayerPassUnlockedAnyTime.value_or(false);
        // The marker needs three things: an active season, an unlock (either flag will do) and a
        // matching season number. A profile from season 3 shows no marker during season 4. The
        // null test must stay in front, because the last condition dereferences the season.
        PassObject->SetActive(season != nullptr && holds && profile.SlayerPassSeason == season->Season);
    }

    // The derived data (stats, perks) of the shown build, recomputed once.
    if (auto& equipped = profile.EquippedItems) {
        for (auto& [slot, item] : *equipped)
            if (item) item->UpdateItemData(true);
    }
    // Comes last, so the panel receives the items after their derived data was updated.
    if (LoadoutsPanel* panel = LoadoutsPanelEntry.get()) panel->SetLoadout(profile);
}

}  // namespace Valdrenn
