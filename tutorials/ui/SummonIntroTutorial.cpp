/*
 * Has the player open one spiked chest, and holds the repair step that settles the starter skin,
 * pet and rewards afterwards. The tutorial swaps the hub for the summon screen, makes sure a key
 * is there, fades the welcome panel out and guides the taps from chest to close button. It then
 * queues the inventory intro, whose script calls the repair step. Each step tests its screen and
 * button again, since a wait lies between them.
 */
#include "tutorials/ui/SummonIntroTutorial.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/records/UnitAttributeType.h"
#include "framework/CoroutineExtensions.h"
#include "items/CurrencyKinds.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "screens/shop/summon/ui/SummonTypeEntry.h"
#include "screens/shop/summon/ui/SummonUI.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"

VALDRENN_RECORD_TABLES(Valdrenn::SummonIntroTutorial)

namespace Valdrenn {

using engine::Ref;

namespace {

// A player without a user record counts as chapter 0.
std::int32_t CurrentChapter()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user ? user->CurrentChapter : 0;
}

SummonUI* FindSummonScreen()
{
    if (SummonUI* open = SummonUI::Current()) {
        return open;
    }
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMenu<SummonUI>() : nullptr;
}

// Makes only the spiked rows usable while it lives; every row usable again
// when it ends, also when the tutorial is stopped on the way.
class SpikedRowsOnly {
public:
    // Remembers each button it touches, the spiked ones included, so the release works from its
    // own list even if the screen's rows change.
    explicit SpikedRowsOnly(const SummonUI& screen)
    {
        for (const Ref<SummonTypeEntry>& entry : screen.SummonTypeEntries) {
            if (!entry || !entry->Button) continue;
            entry->Button->SetInteractable(entry->ChestType == SummonChestType::Spiked);
            _buttons.push_back(entry->Button);
        }
    }
    SpikedRowsOnly(const SpikedRowsOnly&) = delete;
    SpikedRowsOnly& operator=(const SpikedRowsOnly&) = delete;
    ~SpikedRowsOnly() { Release(); }
    void Release()
    {
        // Buttons destroyed in the meantime are skipped. Clearing the list lets the destructor
        // follow an explicit call without effect.
        for (const Ref<engine::ui::Button>& button : _buttons) {
            if (button) button->SetInteractable(true);
        }
        _buttons.clear();
    }

private:
    std::vector<Ref<engine::ui::Button>> _buttons;
};

// Does not ask whether the button is visible: a hidden button still gives its object.
engine::GameObject* ObjectOf(const Ref<engine::ui::Button>& button)
{
    return button ? button->gameObject() : nullptr;
}

}  // namespace

bool SummonIntroTutorial::CanTrigger() const { return MenuTutorial::CanTrigger() && CurrentChapter() == 0; }

engine::Routine SummonIntroTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();

    // The summon screen is found before the hub is hidden: without it the
    // tutorial ends with the hub still shown.
    const Ref<SummonUI> screen(FindSummonScreen());
    if (!screen) {
        engine::Debug::LogError("[SummonIntroTutorial] the summon screen is missing: the tutorial ends.");
        co_return;
    }
    // Kept as a plain pointer, so it must not be used past the next co_yield. The screen is held
    // as a Ref because the steps after the waits need it.
    QuestSelectMenu* hub = QuestSelectMenu::Current();
    if (hub != nullptr && hub->IsOpen()) {
        hub->Hide();
    }
    // A handle of its own, so the panel can still be tested and hidden without going through the
    // screen.
    const Ref<engine::GameObject> panel = screen->SummonTutorialRoot;
    if (panel) {
        panel->SetActive(true);
    }
    if (!screen->IsOpen()) {
        screen->Show();
    }
    if (hub != nullptr) {
        hub->IgnoreOldPicker = true;
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Tops up to one key only: a player with none gets 1, a player with 3 keeps 3. Starting the
    // tutorial again therefore does not pile up keys.
    if (ICurrencySaveDataHelper* keys = save.GetCurrency<SpikedKey>(); keys != nullptr && !keys->Has(1)) {
        keys->Add(1);
    }

    if (engine::GameObject* next = screen ? ObjectOf(screen->SummonNextButton) : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(next, "Welcome");
    }
    if (panel) {
        // The fade works on a canvas group, so one is added when the panel has none.
        engine::ui::CanvasGroup* group = panel->GetComponent<engine::ui::CanvasGroup>();
        if (group == nullptr) {
            group = panel->AddComponent<engine::ui::CanvasGroup>();
        }
        co_yield VelkoCore::CoroutineExtensions::FadeOut(group, 2.0f);
        // Tested again because the panel may have gone during the fade.
        if (panel) panel->SetActive(false);
    }
    if (!screen) {
        co_return;
    }

    engine::GameObject* spiked = nullptr;
    // The first spiked row with a button is the target. It is found before the rows are
    // restricted, so without one the tutorial ends with no button changed.
    for (const Ref<SummonTypeEntry>& entry : screen->SummonTypeEntries) {
        if (entry && entry->ChestType == SummonChestType::Spiked && entry->Button) {
            spiked = entry->Button->gameObject();
            break;
        }
    }
    if (spiked == nullptr) {
        engine::Debug::LogError("[SummonIntroTutorial] the summon screen lists no spiked chest: the tutorial ends.");
        co_return;
    }
    {
        // The block keeps the other rows unusable through both taps. All rows are usable again
        // before the wait for the summon begins.
        SpikedRowsOnly rows(*screen);
        co_yield TutorialOverlay::ShowCoroutine(spiked, "SelectKey");
        if (engine::GameObject* open = screen ? ObjectOf(screen->OpenButton) : nullptr) {
            co_yield TutorialOverlay::ShowCoroutine(open, "Summon");
        }
    }
    // False once the screen has gone, so the waits on it end.
    auto summoning = [screen] { return screen && screen->IsSummoning(); };
    co_yield engine::WaitWhile(summoning);
    if (screen && screen->IsOpen()) {
        co_yield engine::WaitWhile(summoning);
        // The player may have closed the screen during the summon, in which case this step is not
        // reached.
        if (engine::GameObject* close = screen ? ObjectOf(screen->CloseButton) : nullptr) {
            co_yield TutorialOverlay::ShowCoroutine(close, "SummonBack");
        }
    }

    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<TutorialManagerData> design = data != nullptr ? data->TutorialManager() : nullptr;
    TutorialManager* manager = TutorialManager::Instance();
    if (design && manager != nullptr) {
        for (const std::shared_ptr<Tutorial>& tutorial : design->HubTutorials) {
            if (tutorial && tutorial->ClassName() == "InventoryIntroTutorial") {
                // Queued to follow rather than started, because this tutorial is still running.
                // Only the first entry with the name is considered.
                if (tutorial->CanTrigger()) {
                    manager->StartTutorialAfter(tutorial);
                }
                break;
            }
        }
    }
}

// Settles the starter state in a fixed order: flags, inventory record, counts of what is owned,
// rewards, then the worn skin and pet, and the save last. Without a user record nothing is
// changed.
void SummonIntroTutorial::FixSkinPet()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user) {
        return;
    }
    // These two flags are what the start-of-play presenter asks before it offers the summon intro,
    // so from here on it is no longer wanted.
    user->StarterSkinPicked = true;
    user->RequireAutoSetTalent = false;
    const std::shared_ptr<InventoryDB> inventoryTable = save.Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = inventoryTable ? inventoryTable->GetData(true) : nullptr;
    // No loaded inventory counts as no items.
    const bool noItems = !inventory || inventory->GetInventory().empty();
    if (inventoryTable && inventory) {
        inventoryTable->SaveData(inventory);
    }
    // Counted before any reward is claimed, so the gift filter judges what the player owned
    // beforehand. A player with 1 pet, no skin and an empty inventory is passed on as 1, 0 and
    // false.
    const std::size_t pets = user->PurchasedPets ? user->PurchasedPets->size() : 0;
    const std::size_t skins = user->PurchasedSkins ? user->PurchasedSkins->size() : 0;

    std::vector<std::shared_ptr<IDropable>> rewards;
    GameDataManager* data = GameDataManager::RuntimeInstance();
    if (const std::shared_ptr<TutorialManagerData> design = data ? data->TutorialManager() : nullptr) {
        // The summon's gift filter, asking about the inventory too.
        const SummonGiftState owned{pets, skins, !noItems};
        for (const std::shared_ptr<IDropable>& entry : design->SummonTutorialItems) {
            if (entry && !entry->GivenAsSummonGift(owned)) continue;
            rewards.push_back(entry);
        }
    }
    RewardClaimSettings settings;
    settings.Title = "Summon Tutorial";
    settings.ClaimType = RewardClaimSettings::RewardClaimType::Silent;
    settings.Randomizer = SharedSeedRandom();
    // Claimed even when the filter leaves the list empty; both callbacks do nothing, so the steps
    // below do not depend on them.
    RewardMenu::TryClaimReward(settings, rewards, [] {}, [] {});

    // Read after the claim, and the last entry is taken: with skins A and B listed in that order,
    // B is put on. An empty or missing list leaves the worn skin as it is.
    if (user->PurchasedSkins && !user->PurchasedSkins->empty()) {
        save.SetSkin(user->PurchasedSkins->back(), UnitAttributeType::Neutral, false);
    }
    if (user->PurchasedPets && !user->PurchasedPets->empty()) {
        save.SetPet(user->PurchasedPets->back(), false);
    }
    // The user record is stored first, so its changed flags are part of what the next call saves.
    // The hub's skins are refreshed after that.
    save.StoreUserRecord();
    save.SaveDirtyData();
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) {
        hub->UpdateSkins();
    }
}

VALDRENN_REGISTER_TYPE(SummonIntroTutorial, Tutorial);

}  // namespace Valdrenn
