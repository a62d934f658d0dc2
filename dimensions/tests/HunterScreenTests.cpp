// The hunter screen and node: texts, the skin button only for Victor and
// its road to the hero upgrade screen, the model placed from the design
// record, close targets by origin, and the reputation counted only for
// anti-matter prices.
#include "dimensions/tests/DimensionPanelFixture.h"

#include "dimensions/DimensionRecords.h"
#include "dimensions/ui/CompassMenu.h"
#include "dimensions/ui/HunterScreens.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "progression/stages/StageSelectData.h"
#include "platform/engine/Object.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopTabData.h"
#include "screens/shop/ui/ShopScreens.h"
#include "playerdata/records/UserSkinData.h"
#include "screens/hero/ui/AppearanceUI.h"
#include "items/skins/Skins.h"
#include "screens/hero/ui/HeroAwakenUI.h"
#include "screens/shop/SkinData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Runs the hunter screen inside the panel fixture and checks what it shows, where its buttons lead
// and what a purchase adds to the save. The set-up puts two hunters into the design data, gives
// Victor a prefab and 150 spent anti-matter, and fetches the screen the tests work on. A test
// names the hunter with SetHunterData, may set FromMenuType to say where the player came from, and
// then calls Show. Design data and save record are shared with the screen, so tests change them in
// place and look at the next redraw.
class HunterScreenTest : public DimensionPanelFixture {
public:
    // The tests leave the hunter screen for AppearanceUI and HeroAwakenUI and look both up as
    // menus, so their templates are registered here.
    std::vector<engine::AssetReferenceGameObjectPtr> ExtraMenus() override
    {
        std::vector<engine::AssetReferenceGameObjectPtr> menus = RegisterAppearanceTemplates();
        for (auto& reference : RegisterHeroAwakenTemplates()) menus.push_back(std::move(reference));
        return menus;
    }
    void SetUp() override
    {
        DimensionPanelFixture::SetUp();
        // Victor goes in first because front() below is taken as his record. The second hunter
        // gets no prefab and no spent anti-matter, as the contrast to him.
        for (const VelkoHunterId* id : {&VelkoHunterId::Victor, &VelkoHunterId::Q51190mn}) {
            auto data = std::make_shared<HunterData>();
            data->Name = id->HunterId;
            data->ChatTexts = {"Welcome back, " + id->HunterId + "."};
            dimensions->HunterDatas.push_back(data);
        }
        victor = dimensions->HunterDatas.front();
        // The GUID has to equal the key of the template registered below, which is how the model
        // is found. Position and scale differ from a transform's usual defaults, so the model
        // check can tell that they were applied.
        victor->HunterPrefab.AssetGUID = "hunter-victor";
        victor->SpawnPosition = {1.0f, 2.0f, 3.0f};
        victor->HunterUIScale = {2.0f, 2.0f, 2.0f};
        engine::AssetCatalog::RegisterTemplate("hunter-victor", "Hunters/Victor", engine::Prefab("Victor", [](engine::GameObject&) {}));
        // With 150 spent the first threshold is passed and the second is not: shop level 1, shown
        // as level 2, with 300 - 150 = 150 to go.
        dimensions->HunterShopThresholds = {100, 300};
        CurrentDimensionSave()->Hunter_Victor->TotalSpentAntiMatter = 150;
        screen = HunterInteractionMenu::Get();
        ASSERT_NE(screen, nullptr);
    }
    // The path must name an existing label, since the result is dereferenced directly.
    std::string Label(const char* path) const { return screen->FindWidget<engine::ui::TextLabel>(path)->text(); }
    // A null price is allowed and gives a product without a currency, the third case of the
    // reputation test.
    static ShopProductData PricedIn(std::shared_ptr<Currency> price)
    {
        ShopProductData product;
        product.ProductGuid = "hunter-offer";
        product.Currency = std::move(price);
        return product;
    }

    // The same object as in dimensions->HunterDatas, so an edit in a test reaches the design data
    // the screen reads.
    std::shared_ptr<HunterData> victor;
    // Not owned here; SetUp fetches it anew for each test.
    HunterInteractionMenu* screen = nullptr;
};

TEST_F(HunterScreenTest, TextsSkinButtonAndModelFollowTheHunter)
{
    screen->SetHunterData(VelkoHunterId::Victor);
    screen->Show();
    EXPECT_EQ(Label("Name"), "Victor");
    EXPECT_EQ(Label("Info"), "Level 2\nRequired XP 150");
    EXPECT_EQ(Label("Chat"), "Welcome back, Victor.");
    EXPECT_TRUE(screen->SkinButton->gameObject()->activeSelf());
    // The model is not there right after Show, so frames are stepped until it is; the checks below
    // would otherwise dereference null.
    ASSERT_TRUE(StepFramesUntil([this] { return screen->HunterModel() != nullptr; })) << "the model arrives";
    // The spawn position goes onto the holding transform and the scale onto the model itself,
    // which hangs below that transform.
    EXPECT_EQ(screen->hunterPositionTransform->localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(screen->HunterModel()->transform()->localScale(), glm::vec3(2.0f));
    EXPECT_EQ(screen->HunterModel()->transform()->parent(), screen->hunterPositionTransform.get());

    // The hunter is changed while the screen is open and without a second Show: SetHunterData
    // alone has to redraw texts and button.
    screen->SetHunterData(VelkoHunterId::Q51190mn);
    EXPECT_FALSE(screen->SkinButton->gameObject()->activeSelf());
    EXPECT_EQ(Label("Info"), "Level 1\nRequired XP 100") << "a fresh record: shop level 0, the first threshold to go";
}

TEST_F(HunterScreenTest, ClosingReturnsToTheScreenOfOrigin)
{
    // The origin is a menu type and not a menu object; the three flags tell which screen is open
    // after closing. No origin opens none of them.
    const struct {
        const char* name;
        std::optional<std::type_index> origin;
        bool compass, stageSelect, appearance;
    } cases[] = {
        {"from a hunter node", std::type_index(typeid(HunterNode)), true, false, false},
        {"from the stage select", std::type_index(typeid(StageSelectMenu)), false, true, false},
        {"from the appearance screen", std::type_index(typeid(AppearanceUI)), false, false, true},
        {"from anywhere else", std::nullopt, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->SetHunterData(VelkoHunterId::Victor);
        // Set anew in each round, so the origin of the round before cannot decide where this one
        // returns to.
        screen->FromMenuType = c.origin;
        screen->Show();  // closes the others
        ASSERT_TRUE(StepFramesUntil([this] { return screen->HunterModel() != nullptr; }));
        // Taken while the model still lives. The screen drops its own pointer on closing, so this
        // handle is what can still tell whether the object itself went away.
        const engine::Ref<engine::GameObject> model(screen->HunterModel());
        ASSERT_TRUE(screen->CloseButton->Press());
        EXPECT_FALSE(screen->IsOpen());
        EXPECT_EQ(screen->HunterModel(), nullptr);
        // The handle is checked after one more frame, which gives the engine the chance to carry
        // out the destruction.
        engine->Step();
        EXPECT_FALSE(model) << "the model is destroyed";
        EXPECT_EQ(ui->GetMenu<CompassMenu>()->IsOpen(), c.compass);
        EXPECT_EQ(ui->GetMenu<StageSelectMenu>()->IsOpen(), c.stageSelect);
        EXPECT_EQ(ui->GetMenu<AppearanceUI>()->IsOpen(), c.appearance);
    }
}

TEST_F(HunterScreenTest, VictorsSkinButtonOpensTheUpgradeScreenOnTheEquippedSkin)
{
    const std::shared_ptr<ShopUIData> shop = GameDataManager::RuntimeInstance()->ShopUI();
    shop->SkinObjects.clear();
    // Two skins, with index 1 equipped below: a screen that merely took the first skin would show
    // index 0 and fail.
    for (int i = 0; i < 2; ++i) {
        auto skin = std::make_shared<SkinData>();
        skin->SkinIndex = i;
        skin->Name = "Hero " + std::to_string(i);
        shop->SkinObjects.push_back(skin);
    }
    // The colour comes from the skin's own record if there is one; without a record the upgrade
    // screen falls back to Red.
    const struct {
        const char* name;
        std::optional<UnitAttributeType> record;
        UnitAttributeType shown;
    } cases[] = {
        {"an awakened skin keeps its colour", UnitAttributeType::Green, UnitAttributeType::Green},
        {"without a record", std::nullopt, UnitAttributeType::Red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Purchases, selection and skin records are all written again in each round, so the Green
        // record of the first case does not carry over into the second.
        auto user = Save().UserRecord();
        user->PurchasedSkins = std::vector<std::int32_t>{0, 1};
        user->SelectedSkin = 1;
        user->UserSkinDatas = std::vector<UserSkinData>{};
        if (c.record) {
            UserSkinData record;
            record.SkinId = 1;
            record.SelectedAttribute = *c.record;
            user->UserSkinDatas->push_back(record);
        }
        screen->SetHunterData(VelkoHunterId::Victor);
        // An origin is set although the close button is not pressed: hiding the upgrade screen
        // must bring back the hunter and not the stage select.
        screen->FromMenuType = std::type_index(typeid(StageSelectMenu));
        screen->Show();
        ASSERT_TRUE(screen->SkinButton->Press());
        HeroAwakenUI* upgrade = ui->GetMenu<HeroAwakenUI>();
        ASSERT_TRUE(upgrade->IsOpen());
        EXPECT_FALSE(screen->IsOpen()) << "the upgrade screen shows in its place";
        ASSERT_TRUE(upgrade->SelectedSkin);
        EXPECT_EQ(upgrade->SelectedSkin->SkinIndex, 1);
        EXPECT_EQ(upgrade->SelectedAttribute, c.shown);
        upgrade->Hide();
        EXPECT_TRUE(screen->IsOpen()) << "closing the upgrade screen shows the hunter again";
    }
}

TEST_F(HunterScreenTest, ReputationCountsOnlyAntiMatterPricesForTheShownHunter)
{
    screen->SetHunterData(VelkoHunterId::Victor);
    // The rows share one record, so the totals run on: 150 + 50 = 200 after the first, and the
    // gold and the missing price leave it there.
    const struct {
        const char* name;
        std::shared_ptr<Currency> price;
        std::int32_t total;
    } cases[] = {
        {"anti-matter", std::make_shared<Antimatter>(50), 200},
        {"gold", std::make_shared<Gold>(50), 200},
        {"no price", nullptr, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopProductData product = PricedIn(c.price);
        // The handler is called directly here; the way through the event is tested further down.
        screen->SaveDataOnProductPurchaseEvent(product);
        EXPECT_EQ(CurrentDimensionSave()->Hunter_Victor->TotalSpentAntiMatter, c.total);
    }
    EXPECT_EQ(CurrentDimensionSave()->Hunter_q51190mn->TotalSpentAntiMatter, 0) << "only the hunter shown";
    // 200 spent still lies between 100 and 300, so the level stays 2 and 300 - 200 = 100 is left.
    screen->UpdateVisuals();
    EXPECT_EQ(Label("Info"), "Level 2\nRequired XP 100") << "the next redraw shows it";

    // The purchase event of the player's data reaches the screen, and the total is stored.
    ShopProductData bought = PricedIn(std::make_shared<Antimatter>(100));
    // One event adds the price once: 200 + 100 = 300. A handler subscribed twice would give 400.
    Save().ProductPurchaseEvent.Invoke(bought);
    EXPECT_EQ(CurrentDimensionSave()->Hunter_Victor->TotalSpentAntiMatter, 300);
    // The save has to be finished before the local data is dropped; after Reset and Load the 300
    // can only come from the stored record.
    WaitForSaves();
    Save().Reset();
    ASSERT_TRUE(Load());
    EXPECT_EQ(CurrentDimensionSave()->Hunter_Victor->TotalSpentAntiMatter, 300) << "stored on the server";
}

TEST_F(HunterScreenTest, TheShopButtonOpensTheHuntersOwnTabsAndAnUpgradeRedrawsThem)
{
    auto product = std::make_shared<ShopProductData>();
    product->ProductGuid = "energy-step";
    product->ProductName = "design name";
    auto drop = std::make_shared<HunterUpgradeDrop>();
    drop->HunterId = VelkoHunterId::Victor;
    drop->UpgradeType = HunterUpgradeType::MaxEnergy;
    product->Rewards = {drop};
    auto tab = std::make_shared<ShopTabData>();
    tab->TabName = "Victor";
    tab->ShopEntries = {product};
    victor->ShopTabDatas = {tab};
    // A single step under key 0, the level it is bought at: level 0 offers Lv.1, and level 1 is
    // already the maximum.
    victor->HunterUpgradeCosts[HunterUpgradeType::MaxEnergy] = {{0, std::make_shared<Antimatter>(10)}};
    // This test makes its own shop, initialises it by hand so that it becomes the current one, and
    // destroys it at the end.
    engine::GameObject* shopObject = engine::Object::Instantiate(ShopScreenTemplate());
    ShopUI* shop = shopObject->GetComponent<ShopUI>();
    shop->InternalInit();
    ASSERT_EQ(ShopUI::Current(), shop);

    screen->SetHunterData(VelkoHunterId::Victor);
    screen->Show();
    ASSERT_TRUE(screen->ShopButton->Press());
    EXPECT_TRUE(shop->IsOpen());
    EXPECT_EQ(shop->ActiveTabName, "Victor");
    EXPECT_TRUE(shop->HideDefaultTabs);
    ASSERT_TRUE(shop->OverrideDrawShopTab);
    EXPECT_EQ(shop->OverrideDrawShopTab->first, "Victor");
    ASSERT_EQ(shop->OverrideDrawShopTab->second.size(), 1u);
    // Only the tab is copied. The product inside is shared, which is why its new name can be read
    // from the local pointer below.
    EXPECT_NE(shop->OverrideDrawShopTab->second[0], tab) << "a copy of the design tab";
    EXPECT_EQ(product->ProductName, "Max Energy (Lv.1)");
    EXPECT_FALSE(product->MaxedOut);

    // The reward claim's refresh after the step was bought: maxed out now.
    CurrentDimensionSave()->Hunter_Victor->UnstableEnergyMaxUpgrade = 1;
    screen->RefreshShop();
    EXPECT_EQ(product->ProductName, "Max Energy (MAX Level)");
    EXPECT_TRUE(product->MaxedOut);
    shop->Hide();
    // A marker text: any redraw would replace it with the upgrade name.
    product->ProductName = "untouched";
    screen->RefreshShop();
    EXPECT_EQ(product->ProductName, "untouched") << "a closed shop is not redrawn";
    engine::Object::DestroyImmediate(shopObject);
}

TEST_F(HunterScreenTest, TheStageSelectsHunterEntryOpensItsHunterAndCloseComesBack)
{
    StageSelectMenu* select = StageSelectMenu::Current();
    ASSERT_NE(select, nullptr);
    select->Show();
    auto entry = std::make_shared<StageSelectData>();
    entry->StageType = StageSelectType::Hunter;
    // Victor is second here, so a screen that opened him out of habit would be caught.
    entry->HunterIds = std::vector<VelkoHunterId>{VelkoHunterId::Q51190mn, VelkoHunterId::Victor};
    select->OnSelect(entry);
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_EQ(screen->HunterId(), VelkoHunterId::Q51190mn) << "the first hunter of the entry";
    // The stage select enters itself as the origin, which is what the close button below follows
    // back.
    EXPECT_EQ(screen->FromMenuType, std::optional<std::type_index>(typeid(StageSelectMenu)));
    ASSERT_TRUE(screen->CloseButton->Press());
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_TRUE(select->IsOpen());
}

TEST_F(HunterScreenTest, ANodeShowsItsLevelAndOpensItsHunter)
{
    engine::GameObject* object = engine::Object::Instantiate(HunterNodeTemplate(VelkoHunterId::Victor));
    auto* node = object->GetComponent<HunterNode>();
    node->Show();
    // The node shows the level without the points still needed; 150 spent gives level 2, as on the
    // screen.
    EXPECT_EQ(node->LevelText->text(), "Level 2");
    ASSERT_TRUE(node->NodeButton->Press());
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_EQ(screen->HunterId(), VelkoHunterId::Victor);
    EXPECT_EQ(screen->FromMenuType, std::optional<std::type_index>(typeid(HunterNode)));
}

}  // namespace
}  // namespace Valdrenn::testing
