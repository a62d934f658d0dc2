/*
 * Builds a row per rewarded level from the live design data each time the screen shows, then marks
 * and scrolls to the player's level. Show must load the rows before ShowCurrentLevel, which reads
 * _entries; Hide destroys them again, so nothing is carried over between openings.
 */
#include "screens/hero/ui/LevelUpRewardsMenu.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/ui/RewardPanelEntry.h"

#include <string>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

void LevelUpRewardEntry::SetData(std::int32_t level, const std::vector<std::shared_ptr<IDropable>>& rewards)
{
    Level = level;
    if (eui::TextLabel* text = LevelText.get()) text->SetText(std::to_string(level));
    // Only the references are dropped here; the list is then refilled with the tiles built for
    // this level.
    Entries.clear();
    for (RewardPanelEntry* tile : RewardPanelEntry::VisualizeRewards(rewards, RewardPanelEntryPrefab, ContentTransform.get())) {
        Entries.emplace_back(tile);
    }
}

void LevelUpRewardEntry::UpdateEntry(std::int32_t currentLevel)
{
    // The row's own level counts as reached: at level 5 the rows for 3 and 5 are marked, the row
    // for 8 is not. SetData must have set Level before.
    if (engine::GameObject* mark = ClaimedRoot.get()) mark->SetActive(currentLevel >= Level);
}

void LevelUpRewardsMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    if (eui::Button* back = BackButton.get()) {
        _subscriptions.Add(back->onClick.Subscribe([self = Ref<LevelUpRewardsMenu>(this)] {
            if (LevelUpRewardsMenu* menu = self.get()) menu->Hide();
        }));
    }
}

void LevelUpRewardsMenu::Show()
{
    UIMenu::Show();
    LoadEntries();
    ShowCurrentLevel();
}

void LevelUpRewardsMenu::Hide()
{
    UIMenu::Hide();
    ClearEntries();
}

// Runs on Hide and again before each load, so a second Show without a Hide does not double the
// rows.
void LevelUpRewardsMenu::ClearEntries()
{
    for (const Ref<LevelUpRewardEntry>& row : _entries) {
        if (row) engine::Object::DestroyImmediate(row->gameObject());
    }
    _entries.clear();
}

void LevelUpRewardsMenu::LoadEntries()
{
    ClearEntries();
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    // Without the design data the list stays empty, and ShowCurrentLevel then has nothing to mark.
    if (!game) return;
    for (const auto& [level, drops] : game->LevelUpRewards) {
        engine::GameObject* object = engine::Object::Instantiate(LevelUpRewardEntryPrefab, ContentTransform.get());
        auto* row = object != nullptr ? object->GetComponent<LevelUpRewardEntry>() : nullptr;
        if (row == nullptr) continue;
        row->SetData(level, drops);
        _entries.emplace_back(row);
    }
}

void LevelUpRewardsMenu::ShowCurrentLevel()
{
    // Stays 0 when the user data is missing, so rows for level 1 and up are unmarked.
    std::int32_t currentLevel = 0;
    if (UserDataDB* table = PlayerSaveData::Instance().UserData_()) {
        if (const std::shared_ptr<UserDataSaveData> user = table->GetData(true)) currentLevel = user->Level;
    }
    const LevelUpRewardEntry* current = nullptr;
    for (const Ref<LevelUpRewardEntry>& row : _entries) {
        if (!row) continue;
        row->UpdateEntry(currentLevel);
        // Needs an exact match. At level 7 with rows for 5 and 10, the first is marked but the
        // list is not scrolled.
        if (current == nullptr && row->Level == currentLevel) current = row.get();
    }
    if (current != nullptr) SnapTo(*current);
}

// Moves the content sideways and leaves its vertical position alone. Without a scroll view or
// content it does nothing.
void LevelUpRewardsMenu::SnapTo(const LevelUpRewardEntry& row)
{
    eui::ScrollRect* scroll = ScrollView.get();
    eui::RectTransform* content = scroll != nullptr ? scroll->content.get() : nullptr;
    if (content == nullptr) return;
    const auto* layout = content->gameObject()->GetComponent<eui::VerticalLayoutGroup>();
    const float top = layout != nullptr ? static_cast<float>(layout->padding.top) : 0.0f;
    const engine::Transform* view = scroll->transform();
    // Both positions are taken into the scroll view's local space, so their difference is
    // independent of where the view sits in the scene.
    const float contentX = view->InverseTransformPoint(content->transform()->position()).x;
    const float targetX = view->InverseTransformPoint(row.transform()->position() - glm::vec3(0.0f, top, 0.0f)).x;
    // With the content at 0, the row at 900 and a screen 1998 wide, this gives 0 - 900 + 600 =
    // -300.
    content->anchoredPosition.x = contentX - targetX + static_cast<float>(engine::Screen::width()) / 3.33f;
}

}  // namespace Valdrenn
