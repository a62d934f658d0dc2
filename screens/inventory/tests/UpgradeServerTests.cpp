// The crafting and item upgrade screens against the dev server, driven like
// a player: a craft of an owned blueprint puts the item into the inventory
// and takes the costs off the user record on the server; a failed poll
// shows only the poll's popup and spends nothing; a slow poll during which
// the player spends elsewhere refuses the craft or the artifact instead of
// driving a balance below zero; and an item powered up, reforged and
// re-perked from the inventory is saved exactly as the previews showed.
#include "abilities/ItemPerk.h"
#include "abilities/perks/ItemPerkKinds.h"
#include "abilities/talents/ArtifactTalents.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/records/AnimationCurve.h"
#include "devserver/DevServer.h"
#include "devserver/routes/GameRoutes.h"
#include "framework/MersenneTwisterRandom.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/CurrencyKinds.h"
#include "items/records/ItemContentIds.h"
#include "items/records/ItemPrefabData.h"
#include "items/ui/CraftRows.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "screens/inventory/InventoryServices.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/PowerUpUI.h"
#include "screens/inventory/ui/UpgradeTemplates.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/slots/VelkoItemSlot.h"

#include <gtest/gtest.h>

#include <chrono>

namespace Valdrenn::testing {
namespace {

// Runs crafting, artifacts and item upgrades through their screens against the dev server, with
// the poll answer failed or delayed where a test needs it. The fixture publishes item, craft and
// dimension data, loads the player and stores a known purse, one helmet and one blueprint before a
// test begins. A press starts a poll, and the tests step the engine until that poll has ended
// before they look at popups, balances and items. Reload then repeats the checks on what the
// server kept.
std::shared_ptr<Currency> Cost(std::shared_ptr<Currency> currency, std::int32_t amount)
{
    currency->Value = amount;
    return currency;
}

class UpgradesAgainstServer : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        ModalPopupMenu::ClearQueue();
        // A fresh in-memory store keeps preferences from passing between tests; TearDown installs
        // another one for the same reason.
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        auto data = std::make_shared<GameManagerData>();
        auto prefab = std::make_shared<ItemPrefabData>();
        prefab->Id = 1;
        prefab->Name = "Visor";
        prefab->ItemType = ItemTypes::Helmet;
        // The helmet is stored at level 10, inside this range.
        prefab->MinMaxItemLevel = {1, 100};
        data->Item->Items[ItemTypes::Helmet].push_back(prefab);
        data->Game->MaxInventorySlots = 20;
        data->Game->MaxStorageSlots = 20;
        data->Game->MaxItemLevel = 100;
        data->Game->MaxUpgradePowerLevel = 10;
        // With the helmet starting at power-up level 4, a single power-up reaches 5 and opens its
        // first perk slot.
        data->Item->ItemUpgradePerPerk = 5;
        for (std::int32_t id = 1; id <= 6; ++id) {
            data->Item->ItemGlobalPerks.push_back(
                std::make_shared<ItemPerk>(id, "Perk " + std::to_string(id), std::make_shared<DisabledItemPerkAction>()));
        }
        data->Item->AllItemPerks = data->Item->ItemGlobalPerks;
        using Type = SubStat::SubStatTypes;
        data->Item->SubstatTypeDropChance = {{Type::Damage, 1.0f}, {Type::Health, 1.0f}, {Type::Armor, 1.0f}};
        std::vector<SubStat> tier;
        for (Type type : {Type::Damage, Type::Health, Type::Armor}) {
            SubStat stat;
            stat.SubStatType = type;
            stat.MinMaxValue = {1.0f, 20.0f};
            tier.push_back(stat);
        }
        data->Item->SubStats = {{0, tier}};
        data->Item->SubStatTypeMaxLevelCap.clear();
        auto curve = std::make_shared<AnimationCurve>();
        // Flat at 100 from 0 to 1000, so the item level does not change the curve's share of the
        // price.
        curve->keys = {{0, 100.0f, 0, 0}, {1000, 100.0f, 0, 0}};
        data->Item->PowerUpCostItemLevelCurve = curve;
        // Covers the two rarities in use here: the Rare blueprint and the Epic helmet.
        data->Item->RollFactorByRarity = {{Rarities::Rare, {0.0f, 1.0f}}, {Rarities::Epic, {0.0f, 1.0f}}};
        manager->InternalUpdate(data);

        auto craft = std::make_shared<CraftManagerData>();
        auto blueprint = std::make_shared<Blueprint>();
        blueprint->InternalBlueprintId = 11;
        blueprint->ItemId = 1;
        blueprint->Rarity = Rarities::Rare;
        // The craft costs 30 scrap and 2 power cores, so a purse of 100 and 5 ends at 70 and 3.
        blueprint->OverrideCosts = std::vector<std::shared_ptr<Currency>>{
            Cost(std::make_shared<Scrap>(), 30), Cost(std::make_shared<PowerCore>(), 2)};
        craft->HelmetBlueprints = {blueprint};
        manager->InternalUpdate(craft);

        auto dimensions = std::make_shared<DimensionManagerData>();
        auto artifact = std::make_shared<Artifact>();
        artifact->ArtifactId = 5;
        artifact->ArtifactName = "Ember";
        // Priced at 40 scrap: the starting 100 covers it, while the 30 left after a spend of 70
        // does not.
        artifact->ArtifactCosts = {Cost(std::make_shared<Scrap>(), 40)};
        auto effect = std::make_shared<ArtifactPassiveTalentAction>();
        effect->MaxPointToApplyArtifact = 3;
        artifact->ArtifactEffect = effect;
        // Indexing creates the entry for stage 1, since the new map holds none yet.
        dimensions->StageArtifacts[VelkoDimensionStageId{1}].Artifacts = {artifact};
        // Third update, each with a different kind of data, and all of them before Load, so the
        // player's records are read with everything in place.
        manager->InternalUpdate(dimensions);

        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
        {
            auto user = Record();
            // The amounts are chosen to allow each purchase once and to show an exact remainder,
            // for example 100 - 30 = 70 scrap.
            user->Scrap = 100;
            user->PowerCore = 5;
            user->Gold = 100000;
            user->ReforgeToken = 2;
            user->ReperkToken = 2;
            // Owning artifact 5 is what lets the artifact tab offer it for selection.
            user->Artifacts = std::vector<VelkoArtifactId>{VelkoArtifactId(5)};
            Save().UserData_()->SaveData(user);
            auto inventory = Inventory();
            // Ten slots leave room beside the helmet for the crafted item.
            inventory->InventorySlotsUnlocked = 10;
            inventory->StorageSlotsUnlocked = 10;
            inventory->SetInventory({Helmet()});
            Save().Inventory().CurrentData()->SaveData(inventory);
            auto craftRecord = UserCraftSaveData::Current();
            craftRecord->CraftBlueprintList = std::vector<UserCraftSaveData::BlueprintCount>{{11, 1}};
            Save().Craft().CurrentData()->SaveData(craftRecord);
        }
        // Puts the start state on the server before the test acts, so what Reload finds different
        // later comes from the test itself.
        SaveAndWait();
    }
    void TearDown() override
    {
        ModalPopupMenu::ClearQueue();
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerDataFixture::TearDown();
    }

    // Made at power-up level 4, one short of a perk slot, so no perks are rolled. GetPrefab is
    // used without a check, so the game data has to be published before this is called. The fixed
    // seed repeats the same sub-stats each time.
    static ItemData Helmet()
    {
        ItemData item;
        item.UniqueInstanceId = 4321;
        item.ItemId = 1;
        item.ItemLevel = 10;
        item.Rarity = Rarities::Epic;
        item.PowerUpItemLevel = 4;
        VelkoCore::MersenneTwisterRandom rolls(3);
        item.GetPrefab()->GenerateSubStats(item, std::nullopt, nullptr, rolls);
        return item;
    }
    std::shared_ptr<InventorySaveData> Inventory() { return Save().Inventory().CurrentData()->GetData(true); }
    // What a fresh client loads from the server.
    void Reload()
    {
        // The saves must have finished before the instance is dropped, or the new load could read
        // rows from before the change.
        WaitForSaves();
        PlayerSaveData::DestroyInstance();
        ASSERT_TRUE(Load());
    }
    void OpenCraft()
    {
        craftObject = engine::Object::Instantiate(CraftMenuTemplate());
        craftObject->SetActive(false);
        craft = craftObject->GetComponent<CraftMenu>();
        craft->InternalInit();
        // What the hub's craft button does.
        CraftMenu::Open();
        engine->Step(0.0);
        // SetUp stored exactly one blueprint, so entry 0 in the next line is the one with id 11.
        ASSERT_EQ(craft->BlueprintEntries().size(), 1u);
        craft->BlueprintEntries()[0]->EntryButton->Press();
    }
    // Returns once the poll has ended, which is not yet the end of the craft: the item may be
    // granted some steps later, so callers step further before they count items. The delay is set
    // before the press because it has to catch the poll that the press starts.
    void PressCraftAndWait()
    {
        HoldThePoll();
        ASSERT_TRUE(craft->CraftButton->Press());
        EXPECT_TRUE(craft->PollRunning());
        EXPECT_FALSE(craft->CraftButton->interactable()) << "one craft in flight at most";
        ASSERT_TRUE(StepUntil([&] { return !craft->PollRunning(); }));
    }
    bool PopupShown(const char* title) const
    {
        for (const auto& popup : ModalPopupMenu::PopupQueueDatas()) {
            // Compares the whole title; a popup without a title never matches.
            if (popup.Title == std::optional<std::string>(title)) return true;
        }
        return false;
    }
    // The answer stays in force for later polls until it is set back, as the artifact test does
    // with nullopt.
    void FailThePoll() { devserver::routes::SetPollAnswer(Server(), "0"); }
    // Unlike HoldThePoll, this delay has no limit on its uses and lasts until ClearFaults. The 300
    // ms leave time to spend scrap between the press and the answer.
    void SlowThePoll() { Server().InjectFault("api/v1/game/poll", devserver::Fault::Delay(std::chrono::milliseconds(300))); }
    // Keeps the next poll on its way for a while, so that a press's checks
    // of the poll in flight never race a loopback answer that lands before
    // the routine's first wait is read.
    void HoldThePoll() { Server().InjectFault("api/v1/game/poll", devserver::Fault::Delay(std::chrono::milliseconds(200)).Only(1)); }

    GameDataManager* manager = nullptr;
    engine::GameObject* craftObject = nullptr;
    CraftMenu* craft = nullptr;
};

// Keeps the names of all events, but the parameters and currencies of the craft event only; a
// second craft would overwrite those of the first.
struct CraftEvents : IInventoryServices {
    void SubmitAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters,
        const std::vector<std::type_index>& currencyTypes) override
    {
        names.push_back(name);
        if (name == "game_craft_item") {
            craftParameters = parameters;
            craftCurrencies = currencyTypes;
        }
    }
    std::vector<std::string> names;
    AnalyticsParameters craftParameters;
    std::vector<std::type_index> craftCurrencies;
};

TEST_F(UpgradesAgainstServer, ACraftFromTheHubPutsTheItemIntoTheInventoryAndTakesTheCostsOnTheServer)
{
    CraftEvents events;
    // Installed for this test only and removed when the scope ends, before events is destroyed.
    VelkoCore::ScopedSeam<IInventoryServices> installed(events);
    OpenCraft();
    EXPECT_TRUE(craft->CraftButton->interactable());
    PressCraftAndWait();
    // The poll's end alone does not prove the grant, so the engine is stepped until the helmet has
    // company.
    ASSERT_TRUE(StepUntil([&] { return Inventory()->GetInventory().size() == 2; })) << "the claim grants the item";
    EXPECT_TRUE(craft->CraftButton->interactable());
    EXPECT_FALSE(PopupShown("Insufficient funds"));
    // The parameters are read by position below, so their number is checked first to keep the
    // indexing in range.
    ASSERT_EQ(events.craftParameters.size(), 4u);
    EXPECT_EQ(events.craftParameters[0].first, "item_id");
    // std::get throws if the value is held as another type, so this also fixes the id as a 64-bit
    // integer.
    EXPECT_EQ(std::get<std::int64_t>(events.craftParameters[0].second), 1);
    EXPECT_EQ(std::get<std::string>(events.craftParameters[1].second), "Rare");
    EXPECT_EQ(std::get<std::string>(events.craftParameters[3].second), "Helmet");
    // Same order as the blueprint's costs: scrap first, then power cores.
    EXPECT_EQ(events.craftCurrencies, (std::vector<std::type_index>{typeid(Scrap), typeid(PowerCore)}));
    Reload();
    const auto items = Inventory()->GetInventory();
    ASSERT_EQ(items.size(), 2u);
    // The blueprint id tells the crafted item from the stored helmet, which has the same template
    // id.
    const auto crafted = std::find_if(items.begin(), items.end(), [](const ItemData& i) { return i.BlueprintLinkId == 11; });
    ASSERT_NE(crafted, items.end());
    EXPECT_EQ(crafted->ItemId, 1);
    EXPECT_EQ(crafted->Rarity, Rarities::Rare);
    EXPECT_EQ(Save().Scrap().GetValue(), 70);
    EXPECT_EQ(Save().PowerCore().GetValue(), 3);
}

TEST_F(UpgradesAgainstServer, AFailedPollShowsOnlyItsPopupAndSpendsNothing)
{
    OpenCraft();
    FailThePoll();
    PressCraftAndWait();
    // Exactly one popup: a second one, about missing funds, would also fail this check.
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    EXPECT_TRUE(PopupShown("Error"));
    EXPECT_TRUE(craft->CraftButton->interactable()) << "usable again";
    // A few extra steps give a wrongly started grant or payment the chance to show before the
    // balances are read.
    for (int i = 0; i < 5; ++i) engine->Step(0.0);
    EXPECT_EQ(Inventory()->GetInventory().size(), 1u);
    EXPECT_EQ(Save().Scrap().GetValue(), 100);
    EXPECT_EQ(Save().PowerCore().GetValue(), 5);
}

TEST_F(UpgradesAgainstServer, ASpendDuringASlowPollRefusesTheCraftInsteadOfANegativeBalance)
{
    OpenCraft();
    SlowThePoll();
    // Pressed directly and not through PressCraftAndWait, because the spend has to fall between
    // the press and the poll's answer. The press itself is allowed, since 100 scrap still cover
    // the cost of 30.
    ASSERT_TRUE(craft->CraftButton->Press());
    // The player spends scrap elsewhere while the poll is on its way.
    Save().Scrap().Consume(80);
    ASSERT_TRUE(StepUntil([&] { return !craft->PollRunning(); }));
    for (int i = 0; i < 5; ++i) engine->Step(0.0);
    EXPECT_TRUE(PopupShown("Insufficient funds"));
    EXPECT_FALSE(PopupShown("Error"));
    // After the spend 100 - 80 = 20 are left; taking the 30 of the craft would have led to -10.
    EXPECT_EQ(Save().Scrap().GetValue(), 20) << "nothing more is taken";
    // Five cores would cover the cost of 2, but they stay too: a cost that cannot be paid in full
    // takes nothing.
    EXPECT_EQ(Save().PowerCore().GetValue(), 5);
    EXPECT_EQ(Inventory()->GetInventory().size(), 1u) << "nothing is granted";
}

TEST_F(UpgradesAgainstServer, ArtifactsApplyOnlyAfterTheirPollAndNeverDriveABalanceBelowZero)
{
    engine::GameObject* object = engine::Object::Instantiate(PowerUpUITemplate());
    object->SetActive(false);
    PowerUpUI* screen = object->GetComponent<PowerUpUI>();
    screen->InternalInit();
    // Taken from a copy of the inventory, so the checks below read the record again and not this
    // item.
    auto item = std::make_shared<ItemData>(Inventory()->GetInventory()[0]);
    PowerUpUI::Open(item);
    engine->Step(0.0);
    screen->SetTab(nullptr, PowerUpUI::Tabs::Artifact);
    // The press below acts on the selected artifact, so the test stops here if the tab selected
    // none.
    ASSERT_NE(screen->SelectedArtifactEntry, nullptr);
    // Presses and steps to the end of the poll. The assertions leave only this lambda when they
    // fail; the checks after the call still run.
    auto press = [&] {
        HoldThePoll();
        ASSERT_TRUE(screen->ArtifactCraftButton->Press());
        EXPECT_TRUE(screen->ArtifactPollRunning());
        EXPECT_FALSE(screen->ArtifactCraftButton->interactable());
        ASSERT_TRUE(StepUntil([&] { return !screen->ArtifactPollRunning(); }));
    };

    // A failed poll: its popup only, nothing spent or applied.
    FailThePoll();
    press();
    EXPECT_TRUE(PopupShown("Error"));
    EXPECT_EQ(Save().Scrap().GetValue(), 100);
    // A link id of 0 means that no artifact is applied.
    EXPECT_EQ(Inventory()->GetInventory()[0].ArtifactLinkId, 0);
    EXPECT_TRUE(screen->ArtifactCraftButton->interactable());
    // Emptied between the parts, so a popup found later belongs to the part being checked.
    ModalPopupMenu::ClearQueue();

    // A slow poll while the player spends elsewhere.
    devserver::routes::SetPollAnswer(Server(), std::nullopt);
    SlowThePoll();
    ASSERT_TRUE(screen->ArtifactCraftButton->Press());
    // Leaves 100 - 70 = 30 scrap while the poll is on its way, 10 short of the artifact's price.
    Save().Scrap().Consume(70);
    ASSERT_TRUE(StepUntil([&] { return !screen->ArtifactPollRunning(); }));
    EXPECT_TRUE(PopupShown("Insufficient funds"));
    EXPECT_EQ(Save().Scrap().GetValue(), 30);
    EXPECT_EQ(Inventory()->GetInventory()[0].ArtifactLinkId, 0);
    ModalPopupMenu::ClearQueue();
    // Removes the lasting delay before the next press sets its own single one.
    Server().ClearFaults();

    // Enough again: applied, paid and on the server.
    Save().Scrap().Add(70);
    press();
    EXPECT_FALSE(PopupShown("Insufficient funds"));
    // 30 left, plus 70, minus the price of 40 makes 60.
    EXPECT_EQ(Save().Scrap().GetValue(), 60);
    EXPECT_EQ(Inventory()->GetInventory()[0].ArtifactLinkId, 5);
    // First of the three applications that the effect's maximum allows.
    EXPECT_EQ(Inventory()->GetInventory()[0].AmountApplyArtifact, 1);
    Reload();
    EXPECT_EQ(Inventory()->GetInventory()[0].ArtifactLinkId, 5);
    EXPECT_EQ(Save().Scrap().GetValue(), 60);
}

TEST_F(UpgradesAgainstServer, AnItemUpgradedFromTheInventoryIsSavedAsThePreviewsShowed)
{
    engine::GameObject* inventoryObject = engine::Object::Instantiate(InventoryUITemplate());
    inventoryObject->SetActive(false);
    InventoryUI* inventory = inventoryObject->GetComponent<InventoryUI>();
    inventory->InternalInit();
    engine::GameObject* upgradeObject = engine::Object::Instantiate(PowerUpUITemplate());
    upgradeObject->SetActive(false);
    PowerUpUI* screen = upgradeObject->GetComponent<PowerUpUI>();
    // The upgrade screen has to exist before the inventory's power-up button is pressed, since
    // that press is expected to open this instance.
    screen->InternalInit();
    inventory->Show();
    engine->Step(0.0);
    inventory->ItemSlots().at(0)->OnPointerClick(engine::ui::PointerEventData{});
    ASSERT_TRUE(inventory->ItemInfoPanel->PowerUpItemButton->Press());
    ASSERT_TRUE(screen->IsOpen());
    ASSERT_EQ(screen->PowerUpItem->UniqueInstanceId, 4321);

    // Power-up 4 -> 5 opens the first perk slot.
    const std::int32_t goldPaid = screen->PowerUpItem->GetPowerUpPrice();
    ASSERT_GT(goldPaid, 0);
    // Has to come before the re-perk step, which needs a perk slot: at level 5 the item has 5 / 5
    // = 1.
    ASSERT_TRUE(screen->PowerUpButton->Press());
    EXPECT_EQ(screen->PowerUpItem->ItemPerks.size(), 1u);

    // Reforge and keep the new side.
    screen->SetTab(nullptr, PowerUpUI::Tabs::Reforge);
    ASSERT_TRUE(screen->ReforgeButton->Press());
    // Copied by value before the choice is confirmed, as the panel may show something else
    // afterwards.
    const ItemData preview = *screen->ItemInfoPanelSecondary->Data;
    screen->PickReforge(ReforgePickPointerHandler::PickType::After);
    ASSERT_TRUE(screen->SelectReforgeButton->Press());

    // Re-perk the slot and take the second candidate.
    screen->SetTab(nullptr, PowerUpUI::Tabs::Reperk);
    engine->Step(0.0);
    ASSERT_EQ(screen->PerkTooltips.size(), 1u);
    // Pressing the tooltip selects the slot whose perk is to be replaced, here the only one.
    screen->PerkTooltips[0]->OnPointerDown(engine::ui::PointerEventData{});
    ASSERT_TRUE(screen->ReperkButton->Press());
    // The action is copied before the queue is cleared and then called in place of the player's
    // yes.
    const auto yes = ModalPopupMenu::PopupQueueDatas().back().YesAction;
    ModalPopupMenu::ClearQueue();
    yes();
    // Entry 1 is used below, so at least two candidates must be there.
    ASSERT_GE(screen->ReperkEntries.size(), 2u);
    // Id and roll are noted before the confirmation, so the saved perk can be compared with what
    // was offered.
    const std::int32_t chosenId = screen->ReperkEntries[1]->Data->ItemPerkId;
    const float chosenRoll = screen->ReperkEntries[1]->Data->RollValue;
    ASSERT_TRUE(screen->ReperkEntries[1]->Button->Press());
    ASSERT_TRUE(screen->ConfirmReperkButton->Press());
    ASSERT_TRUE(screen->CloseButton->Press());

    Reload();
    const ItemData saved = Inventory()->GetInventory().at(0);
    EXPECT_EQ(saved.PowerUpItemLevel, 5);
    // The saved sub-stats must equal the previewed ones; a new roll on confirming would fail here.
    EXPECT_EQ(saved.SubStats, preview.SubStats);
    ASSERT_EQ(saved.ItemPerks.size(), 1u);
    EXPECT_EQ(saved.ItemPerks[0].Key, chosenId);
    // Compared without a tolerance: the roll has to come back from the server as the same float.
    EXPECT_EQ(saved.ItemPerks[0].Value, chosenRoll);
    EXPECT_EQ(saved.AmountReforged, 1);
    EXPECT_EQ(saved.AmountReperked, 1);
    // Index 0 is the slot that was re-perked.
    EXPECT_EQ(saved.ReperkIndex, 0);
    // Each of the two actions used one of its two tokens.
    EXPECT_EQ(Save().ReforgeToken().GetValue(), 1);
    EXPECT_EQ(Save().ReperkToken().GetValue(), 1);
    // Gold pays for the power-up alone; reforging and re-perking take nothing from it.
    EXPECT_EQ(Save().Gold().GetValue(), 100000 - goldPaid);
}

}  // namespace
}  // namespace Valdrenn::testing
