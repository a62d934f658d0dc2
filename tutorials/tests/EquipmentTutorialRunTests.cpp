// The equipment tutorial of the built-in design data end to end against the
// dev server: a signed-in player at the tutorial's chapter, with a helmet in
// the bag and an unpowered weapon worn, is led through the real inventory
// and upgrade screens; the helmet is worn, the weapon powered up as far as
// the gold pays, and after a fresh sign-in the server holds the spent gold
// and the changed inventory.
#include "progression/tests/ProgressionServerFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "app/records/AnimationCurve.h"
#include "items/records/ItemPrefabData.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/PowerUpUI.h"
#include "screens/inventory/ui/UpgradeTemplates.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/EquipmentTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "ui/slots/VelkoItemSlot.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

using ::testing::ElementsAre;

// The set-up adds an item record for this id. It adds none for the weapon, which relies on what
// the loaded design data holds.
constexpr std::int32_t HelmetTemplate = 9001;
constexpr std::int32_t WeaponTemplate = 611;

class EquipmentTutorialRun : public ProgressionServerFixture {
protected:
    // The design data is changed before the sign-in, so the session starts with the added helmet
    // and the flat prices. The wrapped calls end the set-up as soon as one of them fails.
    void SetUp() override
    {
        ProgressionServerFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(SetUpClockAndDesignData());
        GameManagerData::ItemGroup& items = *manager->GameManager()->Item;
        auto helmet = std::make_shared<ItemPrefabData>();
        helmet->Id = HelmetTemplate;
        helmet->Name = "Scout helmet";
        helmet->ItemType = ItemTypes::Helmet;
        items.Items[ItemTypes::Helmet].push_back(helmet);
        // The lookup may have been filled before the helmet was added. Emptying it keeps an old
        // copy without the helmet from being used.
        items.CachedItemDict.clear();
        auto curve = std::make_shared<AnimationCurve>();
        // Two keys of equal height with flat tangents give 100 at each level from 0 to 1000, so
        // the item level does not change the price.
        curve->keys = {{0, 100.0f, 0, 0}, {1000, 100.0f, 0, 0}};
        items.PowerUpCostItemLevelCurve = curve;
        items.PowerUpPriceByRarity.clear();
        ASSERT_NO_FATAL_FAILURE(SignIn());
    }
    void TearDown() override
    {
        // The manager is created late in the test body, so the pointer is null whenever an earlier
        // check has ended the test.
        if (tutorials != nullptr) tutorials->StopActiveTutorial();
        ProgressionServerFixture::TearDown();
    }

    // Sets only the ids and the item level. The rest keeps its defaults, so the item starts
    // without power-ups.
    static ItemData Item(std::int32_t uid, std::int32_t itemId)
    {
        ItemData item;
        item.UniqueInstanceId = uid;
        item.ItemId = itemId;
        item.ItemLevel = 1;
        return item;
    }
    // Fetched through the save on each call, so after a reload it gives the newly loaded record
    // and not the one the test filled.
    std::shared_ptr<InventorySaveData> Inventory() { return Save().Inventory().CurrentData()->GetData(true); }
    // The type needs its namespace here because this method's own name hides it inside the class.
    ICurrencySaveDataHelper& Gold() { return *Save().GetCurrency<Valdrenn::Gold>(); }

    // Uses each newly highlighted control once and notes its name, until no tutorial runs. A
    // tutorial that hangs ends the loop after 3000 frames, and the shorter list then fails the
    // comparison.
    std::vector<std::string> RunSteps()
    {
        std::vector<std::string> steps;
        engine::GameObject* last = nullptr;
        const auto usable = [this] { return upgrade->PowerUpButton->interactable(); };
        for (int i = 0; i < 3000 && tutorials->CurrentTutorial(); ++i) {
            engine::GameObject* target = overlay->ActiveTarget();
            // Two power-ups in a row highlight the same button, so a change of target alone would
            // miss the second. It counts as a new step once the button is usable again, while any
            // other control that stays highlighted is not pressed twice.
            const bool again = target != nullptr && target == last && target == upgrade->PowerUpButton->gameObject() && usable();
            if (target != nullptr && (target != last || again)) {
                last = target;
                steps.push_back(Use(target));
            }
            engine->Step();
        }
        return steps;
    }
    std::string Use(engine::GameObject* target)
    {
        ItemInfoPanel* panel = screen->ItemInfoPanel.get();
        // An empty name means that the target is not this button. The loop below relies on that to
        // go on to the next pair.
        const auto press = [target](const engine::Ref<engine::ui::Button>& button, const char* name) -> std::string {
            if (!button || target != button->gameObject()) return {};
            EXPECT_TRUE(button->Press()) << name;
            return name;
        };
        for (const auto& [button, name] : {std::pair{screen->CloseInventoryButton, "CloseInventory"},
                 std::pair{panel->EquipItemButton, "EquipItem"}, std::pair{panel->PowerUpItemButton, "UpgradeButton"},
                 std::pair{upgrade->PowerUpButton, "PowerUp"}, std::pair{upgrade->CloseButton, "CloseUpgrade"}}) {
            if (std::string used = press(button, name); !used.empty()) return used;
        }
        // Asked before the plain item slot: if an equip slot also counts as one, the other order
        // would name it after the bag. Every equip slot other than the helmet's is reported as the
        // body step.
        if (auto* equip = target->GetComponent<VelkoEquipSlot>()) {
            equip->OnPointerClick(engine::ui::PointerEventData{});
            return equip->equipType == ItemTypes::Helmet ? "ClickItem" : "SelectBody";
        }
        if (auto* slot = target->GetComponent<VelkoItemSlot>()) {
            slot->OnPointerClick(engine::ui::PointerEventData{});
            return "ClickItemInventory";
        }
        // An unexpected control is named but not used, so the failed comparison shows what was
        // highlighted.
        return "other: " + target->name();
    }

    InventoryUI* screen = nullptr;
    PowerUpUI* upgrade = nullptr;
    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
};

TEST_F(EquipmentTutorialRun, TheHelmetIsWornAndTheWeaponPoweredUpAsFarAsTheGoldPaysAndTheServerKeepsBoth)
{
    // The player's state at the tutorial's chapter.
    const std::shared_ptr<TutorialManagerData> design = manager->TutorialManager();
    ASSERT_NE(design, nullptr);
    std::shared_ptr<Tutorial> tutorial;
    for (const auto& listed : design->HubTutorials) {
        if (listed && listed->ClassName() == "EquipmentTutorial") tutorial = listed;
    }
    ASSERT_NE(tutorial, nullptr) << "the built-in design data lists it";
    Record()->CurrentChapter = tutorial->ChapterToTrigger;
    Record()->CompletedTutorials = std::vector<std::string>{};
    ItemData weapon = Item(7002, WeaponTemplate);
    // The lambda works on its own copy, so the weapon worn later stays unpowered. The sum is the
    // price at power-up level 0 plus the price at level 1.
    const std::int32_t twoPowerUps = [weapon]() mutable {
        std::int32_t total = weapon.GetPowerUpPrice();
        ++weapon.PowerUpItemLevel;
        return total + weapon.GetPowerUpPrice();
    }();
    // With free power-ups the gold would never run out, and the expected two steps would mean
    // nothing.
    ASSERT_GT(twoPowerUps, 0);
    // Adds the difference, so the balance ends at exactly the two prices whatever the account
    // held: with 50 in hand and 200 needed, 150 is added.
    Gold().Add(twoPowerUps - Gold().GetValue());
    Save().StoreUserRecord();
    const std::shared_ptr<InventorySaveData> bag = Inventory();
    // Raises the slots to at least 5 and leaves a larger number as it is.
    bag->InventorySlotsUnlocked = std::max(bag->InventorySlotsUnlocked, 5);
    bag->SetInventory({Item(7001, HelmetTemplate)});
    bag->EquippedItems = std::map<ItemTypes, std::optional<ItemData>>{{ItemTypes::Body, weapon}};
    Save().Inventory().CurrentData()->SaveData(bag);
    // The server must hold this starting state before the tutorial changes anything.
    ASSERT_NO_FATAL_FAILURE(SaveAndWait());

    // Both screens have to exist before the steps run, because RunSteps and Use compare each
    // target with the buttons of both.
    screen = OpenHidden<InventoryUI>(InventoryUITemplate());
    upgrade = OpenHidden<PowerUpUI>(PowerUpUITemplate());
    engine::GameObject* host = engine::GameObject::Create("TutorialManager");
    tutorials = host->AddComponent<TutorialManager>();
    overlay = &BuildTutorialOverlay(*host);
    screens.onHideStep = [this] { overlay->HideStep(); };
    // The inventory is open before the start, which is why the expected steps begin with the
    // helmet slot and not with opening the inventory.
    screen->Show();
    engine->Step();
    ASSERT_TRUE(tutorial->CanTrigger());
    tutorials->StartTutorial(tutorial);
    EXPECT_THAT(RunSteps(), ElementsAre("ClickItem", "ClickItemInventory", "EquipItem", "SelectBody", "UpgradeButton",
                                "PowerUp", "PowerUp", "CloseUpgrade", "CloseInventory"));
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
    EXPECT_EQ(Gold().GetValue(), 0) << "both power-ups paid";

    // The completion is marked for the next save; the client's next save.
    ASSERT_NO_FATAL_FAILURE(SaveAndWait());
    ASSERT_NO_FATAL_FAILURE(Reload());
    // Fetched anew after the reload. The earlier bag pointer is the client's own copy and would
    // prove nothing about the server.
    const std::shared_ptr<InventorySaveData> stored = Inventory();
    ASSERT_TRUE(stored->EquippedItems);
    const auto& worn = *stored->EquippedItems;
    // The slot must be present and also filled, since the map can hold an empty entry.
    ASSERT_TRUE(worn.count(ItemTypes::Helmet) && worn.at(ItemTypes::Helmet));
    EXPECT_EQ(worn.at(ItemTypes::Helmet)->UniqueInstanceId, 7001);
    ASSERT_TRUE(worn.count(ItemTypes::Body) && worn.at(ItemTypes::Body));
    // One level for each of the two power-ups paid.
    EXPECT_EQ(worn.at(ItemTypes::Body)->PowerUpItemLevel, 2);
    EXPECT_EQ(Gold().GetValue(), 0);
    ASSERT_TRUE(Record()->CompletedTutorials);
    EXPECT_THAT(*Record()->CompletedTutorials, ::testing::Contains("EquipmentTutorial"));
}

}  // namespace
}  // namespace Valdrenn::testing
