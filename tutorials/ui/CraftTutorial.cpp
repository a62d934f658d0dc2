/*
 * Leads the player from the summon screen to crafting one rare helmet, waits for the reward and
 * then tries to queue the equipment tutorial. CanTrigger works on saved and design data alone,
 * through GetFirstRareBlueprint, while StartTutorial asks the crafting screen for the matching
 * row. The crafting steps are nested conditions and not early returns, so a missing screen or row
 * still leads to the queuing at the end. Screens and the row are held as Ref and tested again
 * after waits.
 */
#include "tutorials/ui/CraftTutorial.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/Blueprint.h"
#include "items/records/ItemPrefabData.h"
#include "items/ui/CraftRows.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/RewardMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "screens/inventory/UpgradeRules.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/shop/summon/ui/SummonUI.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/TutorialScreens.h"
#include "tutorials/ui/HelpTutorialSteps.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"

VALDRENN_RECORD_TABLES(Valdrenn::CraftTutorial)

namespace Valdrenn {

using engine::Ref;

namespace {

// Prefers the current instance; the menu manager is asked only when there is none. Null without
// both.
template <class Menu>
Menu* FindScreen()
{
    if (Menu* open = Menu::Current()) return open;
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMenu<Menu>() : nullptr;
}

// The size must be strictly below the unlocked slots: 29 of 30 has room, 30 of 30 has not. A
// missing table or record counts as no room, so the tutorial does not start on unloaded data.
bool InventoryHasRoom()
{
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    return inventory && inventory->InventorySize < inventory->InventorySlotsUnlocked;
}

bool RewardsOpen()
{
    const RewardMenuScreen* rewards = RewardMenuScreen::Current();
    return rewards != nullptr && rewards->IsOpen();
}

// Content's anchored y := content's y − entry's y, both in the list's
// local space (the list is the content's parent), so the entry comes to
// the content's place; x kept.
void ScrollTo(CraftMenu& craft, engine::Transform* entry)
{
    engine::Transform* content = craft.ContentRectTransform.get();
    engine::Transform* list = content != nullptr ? content->parent() : nullptr;
    if (entry == nullptr || list == nullptr) return;
    const glm::vec3 contentAt = list->InverseTransformPoint(content->position());
    const glm::vec3 entryAt = list->InverseTransformPoint(entry->position());
    // With the content at y 0 and the entry at y -300 in list space, y becomes 300: the content
    // moves up by 300 and brings the entry to where the content stood.
    const float y = contentAt.y - entryAt.y;
    if (auto* rect = content->gameObject()->GetComponent<engine::ui::RectTransform>()) {
        rect->anchoredPosition = {rect->anchoredPosition.x, y};
    }
    // Written whether or not a RectTransform was found, so content without one is moved too. Local
    // x and z are read back and kept.
    const glm::vec3 local = content->localPosition();
    content->SetLocalPosition({local.x, y, local.z});
}

// The first listed tutorial with this class name decides, and the search ends there even when it
// cannot trigger. Missing design data or manager means nothing is queued.
void QueueListed(const char* className)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<TutorialManagerData> design = data != nullptr ? data->TutorialManager() : nullptr;
    TutorialManager* manager = TutorialManager::Instance();
    if (!design || manager == nullptr) return;
    for (const std::shared_ptr<Tutorial>& tutorial : design->HubTutorials) {
        if (tutorial && tutorial->ClassName() == className) {
            if (tutorial->CanTrigger()) manager->StartTutorialAfter(tutorial);
            return;
        }
    }
}

}  // namespace

std::shared_ptr<Blueprint> CraftTutorial::GetFirstRareBlueprint()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<CraftManagerData> design = data != nullptr ? data->CraftManager() : nullptr;
    const std::shared_ptr<UserCraftSaveData> owned = UserCraftSaveData::Current();
    if (!design || !owned) return nullptr;
    // The outer loop follows the owned order, so the player's list and not the design list decides
    // which of several rare helmets comes first.
    const auto& all = design->AllBlueprints();
    for (const UserCraftSaveData::BlueprintCount& pair : owned->GetAllOwnedBlueprints()) {
        const auto match = std::find_if(all.begin(), all.end(),
            [&](const std::shared_ptr<Blueprint>& b) { return b && b->InternalBlueprintId == pair.Key; });
        // An owned id that the design data does not know is skipped, so an old save entry does not
        // end the search.
        if (match == all.end()) continue;
        const std::shared_ptr<ItemPrefabData> prefab = (*match)->GetItemPrefab();
        if ((*match)->Rarity == Rarities::Rare && prefab && prefab->ItemType == ItemTypes::Helmet) return *match;
    }
    return nullptr;
}

bool CraftTutorial::CanTrigger() const
{
    if (!MenuTutorial::CanTrigger() || !InventoryHasRoom()) return false;
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if ((user ? user->CurrentChapter : 0) != ChapterToTrigger) return false;
    const std::shared_ptr<Blueprint> blueprint = GetFirstRareBlueprint();
    // Only the blueprint found first is priced; when its cost cannot be paid, no later rare helmet
    // is tried.
    return blueprint && CanPayAll(blueprint->GetCost());
}

engine::Routine CraftTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();
    co_yield engine::WaitForNextFrame{};

    if (StageSelectMenu* stages = StageSelectMenu::Current(); stages != nullptr && stages->IsOpen()) stages->Hide();
    const Ref<SummonUI> summon(FindScreen<SummonUI>());
    // The summon screen may still be open from the tutorial before this one, so the player is
    // asked to close it before the hub's craft button is looked up.
    if (summon && summon->IsOpen()) {
        if (engine::GameObject* close = HelpTutorialSteps::Shown(summon->CloseButton)) {
            co_yield TutorialOverlay::ShowCoroutine(close, "CloseSummonUI");
        }
    }
    const Ref<QuestSelectMenu> hub(QuestSelectMenu::Current());
    if (hub && !hub->IsOpen()) hub->Show();
    if (engine::GameObject* open = hub ? HelpTutorialSteps::Shown(hub->CraftButton) : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(open, "OpenCraftMenu");
    }

    const Ref<CraftMenu> craft(CraftMenu::Current());
    if (craft && craft->IsOpen()) {
        // Switched off before the row is looked up, with a short wait so the list can follow the
        // switch.
        if (craft->ShowAllToggle) craft->ShowAllToggle->SetIsOn(false);
        co_yield engine::WaitForSeconds(0.1f);
        Ref<BlueprintPanelEntry> entry(craft ? craft->GetFirstBlueprintByRarity(Rarities::Rare, ItemTypes::Helmet) : nullptr);
        if (entry) {
            co_yield engine::WaitForSeconds(0.1f);
            // The row is tested again since the list may have changed during the wait. The longer
            // pause after the scroll lets the row settle before the overlay points at it.
            if (craft && entry) ScrollTo(*craft, entry->transform());
            co_yield engine::WaitForSeconds(0.4f);
            if (engine::GameObject* select = entry ? HelpTutorialSteps::Shown(entry->EntryButton) : nullptr) {
                co_yield TutorialOverlay::ShowCoroutine(select, "SelectRecipe");
                if (engine::GameObject* make = craft ? HelpTutorialSteps::Shown(craft->CraftButton) : nullptr) {
                    co_yield TutorialOverlay::ShowCoroutine(make, "Craft");
                    // The craft's poll, then its grant through the reward
                    // queue, then the reward screen. A craft refused on the
                    // way (short balance, full inventory, unreachable
                    // server) opens no reward screen: the wait ends then.
                    auto pending = [craft] { return (craft && craft->PollRunning()) || RewardMenu::QueueRunning(); };
                    // While the poll runs and no reward screen is open this is true and the script
                    // waits. It turns false when the reward screen opens, or when neither stage is
                    // running any more.
                    auto waiting = [pending] { return !RewardsOpen() && pending(); };
                    co_yield engine::WaitWhile(waiting);
                    if (RewardsOpen()) {
                        // The player has to be able to close the reward screen by hand, so the
                        // block is lifted for just that time and put back once the screen is
                        // closed.
                        TutorialScreens().HideInputBlock();
                        auto shown = [] { return RewardsOpen(); };
                        co_yield engine::WaitWhile(shown);
                        TutorialScreens().ShowInputBlock();
                    }
                }
            }
        }
    }

    // Reached with or without a finished craft; whether the equipment tutorial starts is left to
    // its own CanTrigger.
    QueueListed("EquipmentTutorial");
}

VALDRENN_REGISTER_TYPE(CraftTutorial, Tutorial);

}  // namespace Valdrenn
