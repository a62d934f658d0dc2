// The headless player of the whole-client tutorial runs: which tutorial
// runs, the control its step highlights, using that control as a player
// does, entering a stage from the stage-select screen, the battle screen's
// automatic mode and the game-over screen's verdict. Main thread only.
#pragma once

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "battle/ui/GameMenu.h"
#include "battle/ui/GameOverMenu.h"
#include "combat/hero/Hero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "tutorials/Tutorial.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoItemSlot.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Valdrenn::testing {

// The class name of the running tutorial; empty when none runs.
inline std::string RunningTutorial()
{
    const TutorialManager* tutorials = TutorialManager::Instance();
    return tutorials != nullptr && tutorials->CurrentTutorial() ? tutorials->CurrentTutorial()->ClassName() : "";
}

// The control the shown step highlights; none between steps.
inline engine::GameObject* Highlighted()
{
    const TutorialOverlay* overlay = TutorialOverlay::Instance();
    return overlay != nullptr ? overlay->ActiveTarget() : nullptr;
}

inline bool Pressable(const engine::ui::Button& button)
{
    return button.gameObject()->activeInHierarchy() && button.interactable();
}

// Uses `target` as a player would, once it takes taps; true when it was used.
inline bool UseControl(engine::GameObject& target)
{
    if (auto* button = target.GetComponent<engine::ui::Button>()) return Pressable(*button) && button->Press();
    if (auto* toggle = target.GetComponent<engine::ui::Toggle>()) return toggle->Press();
    if (auto* skill = target.GetComponent<VelkoSkillSlot>()) {
        skill->OnPointerClick(engine::ui::PointerEventData{});
        return true;
    }
    if (auto* equip = target.GetComponent<VelkoEquipSlot>()) {
        equip->OnPointerClick(engine::ui::PointerEventData{});
        return true;
    }
    if (auto* item = target.GetComponent<VelkoItemSlot>()) {
        item->OnPointerClick(engine::ui::PointerEventData{});
        return true;
    }
    ADD_FAILURE() << "no control to use on " << target.name();
    return false;
}

// Opens the stage-select screen's detail panel on node `nodeId` of region 1
// and presses its fight button, as the player does; false when it could not.
inline bool EnterStage(std::int32_t nodeId)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    if (!levels || !levels->RegionData.count(1)) return false;
    const std::shared_ptr<RegionData> region = levels->RegionData.at(1);
    std::shared_ptr<QuestNodeData> node;
    if (region && region->QuestNodeDatas) {
        for (const auto& each : *region->QuestNodeDatas) {
            if (each && each->QuestNodeIdentifier == nodeId) node = each;
        }
    }
    if (!node) return false;
    bool available = false;
    bool story = false;
    const std::shared_ptr<Stage> stage = node->GetStage(*region, 0, available, story);
    UIManager* screens = UIManager::Instance();
    StageSelectMenu* select = screens != nullptr ? screens->GetMenu<StageSelectMenu>() : nullptr;
    if (!stage || !available || select == nullptr || !select->StageDetailPopupRoot || !select->StageDetailPanel) return false;
    select->Show();
    select->StageDetailPopupRoot->SetActive(true);
    select->StageDetailPanel->SetData(region, 0, node, stage, false);
    const auto& fight = select->StageDetailPanel->FightButton;
    return fight && Pressable(*fight) && fight->Press();
}

// The battle screen's automatic mode, switched on as the player does.
inline void SwitchToAutomaticMode()
{
    GameMenu* battle = GameMenu::Current();
    const GameManager* game = GameManager::Instance();
    const Hero* hero = game != nullptr ? game->PlayerHero.get() : nullptr;
    if (battle != nullptr && hero != nullptr && !hero->AutoCast() && battle->AutoButton && Pressable(*battle->AutoButton)) {
        battle->AutoButton->Press();
    }
}

// Gives every wave of the loaded map the tutorial `name` (empty: none). The
// design data leaves the choice of waves to the maps, and the shipped map
// names none; a wave that starts after this starts the tutorial.
inline void NameWaves(const LevelManager& levels, const std::string& name)
{
    for (const engine::Ref<Wave>& wave : levels.Waves()) {
        if (wave) wave->TutorialName = name;
    }
}

// A battle of the loaded map has begun.
inline bool Fighting()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->CurrentMap && levels->IsInGame && levels->CombatStarted;
}

// "victory" or "defeat" once the game-over screen is open with one of its
// two panels; empty before.
inline std::string BattleResult()
{
    const GameOverMenu* over = GameOverMenu::Current();
    if (over == nullptr || !over->IsOpen()) return {};
    const auto set = [](const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeSelf(); };
    if (set(over->VictoryPanel) && !set(over->DefeatPanel)) return "victory";
    if (set(over->DefeatPanel) && !set(over->VictoryPanel)) return "defeat";
    return {};
}

}  // namespace Valdrenn::testing
