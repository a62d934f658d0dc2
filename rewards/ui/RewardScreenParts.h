// What the reward screen's units share (RewardMenuScreen.cpp: set-up,
// show and hide, buttons; RewardScreenPages.cpp: the page list;
// RewardExperiencePanel.cpp; RewardLevelUpQueue.cpp). Internal to rewards/.
// Main thread only.
#pragma once

#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "items/GameHelper.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/LiveGameGroup.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardPanelParts.h"
#include "tutorials/TutorialManager.h"
#include "ui/menus/ModalPopupMenu.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Valdrenn::RewardScreenParts {

namespace ui = engine::ui;
using engine::Ref;

inline Ref<RewardMenuScreen>& LastScreen()
{
    static Ref<RewardMenuScreen> screen;
    return screen;
}

inline void SetLabel(const Ref<ui::TextLabel>& label, const std::string& text)
{
    if (ui::TextLabel* live = label.get()) {
        live->SetText(text);
    }
}

inline bool TutorialRunning()
{
    const TutorialManager* tutorials = TutorialManager::Instance();
    return tutorials != nullptr && tutorials->CurrentTutorial() != nullptr;
}

inline bool BattleRunning()
{
    const LevelManager* level = LevelManager::Instance();
    return level != nullptr && level->IsInGame;
}

inline bool AutoBattleRunning()
{
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->AutoBattleActive();
}

inline bool PopupOpen()
{
    const ModalPopupMenu* popup = ModalPopupMenu::Current();
    return popup != nullptr && popup->IsOpen();
}

// The experience needed for the next level: of the level below the level
// cap, else of the paragon level. 0 before the player's data and design
// data have loaded.
inline std::int32_t Requirement(std::int32_t level, std::int32_t paragonLevel)
{
    return GameHelper::GetXpRequirement(level < LiveGameGroup().MaxLevel ? level : paragonLevel);
}

// ---- level-up queue (one for the process) ----
struct LevelUpQueue {
    std::vector<std::int32_t> levels;
    std::vector<std::int32_t> paragonLevels;
    bool handling = false;
    bool active = false;
    engine::Coroutine runner;
};

inline LevelUpQueue& LevelUps()
{
    static LevelUpQueue queue;
    return queue;
}

}  // namespace Valdrenn::RewardScreenParts
