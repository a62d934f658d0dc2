// The hunter screen and node: texts, the skin button only for Victor, the
// model placed from the design record, close targets by origin, and the
// reputation counted only for anti-matter prices.
#include "dimensions/tests/DimensionPanelFixture.h"

#include "dimensions/DimensionRecords.h"
#include "dimensions/ui/CompassMenu.h"
#include "dimensions/ui/HunterScreens.h"
#include "items/CurrencyKinds.h"
#include "screens/shop/ShopProductData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class HunterScreenTest : public DimensionPanelFixture {
public:
    void SetUp() override
    {
        DimensionPanelFixture::SetUp();
        for (const VelkoHunterId* id : {&VelkoHunterId::Victor, &VelkoHunterId::Q51190mn}) {
            auto data = std::make_shared<HunterData>();
            data->Name = id->HunterId;
            data->ChatTexts = {"Welcome back, " + id->HunterId + "."};
            dimensions->HunterDatas.push_back(data);
        }
        victor = dimensions->HunterDatas.front();
        victor->HunterPrefab.AssetGUID = "hunter-victor";
        victor->SpawnPosition = {1.0f, 2.0f, 3.0f};
        victor->HunterUIScale = {2.0f, 2.0f, 2.0f};
        engine::AssetCatalog::RegisterTemplate("hunter-victor", "Hunters/Victor", engine::Prefab("Victor", [](engine::GameObject&) {}));
        dimensions->HunterShopThresholds = {100, 300};
        CurrentDimensionSave()->Hunter_Victor->TotalSpentAntiMatter = 150;
        screen = HunterInteractionMenu::Get();
        ASSERT_NE(screen, nullptr);
    }
    std::string Label(const char* path) const { return screen->FindWidget<engine::ui::TextLabel>(path)->text(); }
    static ShopProductData PricedIn(std::shared_ptr<Currency> price)
    {
        ShopProductData product;
        product.ProductGuid = "hunter-offer";
        product.Currency = std::move(price);
        return product;
    }

    std::shared_ptr<HunterData> victor;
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
    ASSERT_TRUE(StepFramesUntil([this] { return screen->HunterModel() != nullptr; })) << "the model arrives";
    EXPECT_EQ(screen->hunterPositionTransform->localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(screen->HunterModel()->transform()->localScale(), glm::vec3(2.0f));
    EXPECT_EQ(screen->HunterModel()->transform()->parent(), screen->hunterPositionTransform.get());

    screen->SetHunterData(VelkoHunterId::Q51190mn);
    EXPECT_FALSE(screen->SkinButton->gameObject()->activeSelf());
    EXPECT_EQ(Label("Info"), "Level 1\nRequired XP 100") << "a fresh record: shop level 0, the first threshold to go";
}

TEST_F(HunterScreenTest, ClosingReturnsToTheScreenOfOrigin)
{
    const struct {
        const char* name;
        std::optional<std::type_index> origin;
        bool compass, stageSelect;
    } cases[] = {
        {"from a hunter node", std::type_index(typeid(HunterNode)), true, false},
        {"from the stage select", std::type_index(typeid(StageSelectMenu)), false, true},
        {"from anywhere else", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->SetHunterData(VelkoHunterId::Victor);
        screen->FromMenuType = c.origin;
        screen->Show();  // closes the others
        ASSERT_TRUE(StepFramesUntil([this] { return screen->HunterModel() != nullptr; }));
        const engine::Ref<engine::GameObject> model(screen->HunterModel());
        ASSERT_TRUE(screen->CloseButton->Press());
        EXPECT_FALSE(screen->IsOpen());
        EXPECT_EQ(screen->HunterModel(), nullptr);
        engine->Step();
        EXPECT_FALSE(model) << "the model is destroyed";
        EXPECT_EQ(ui->GetMenu<CompassMenu>()->IsOpen(), c.compass);
        EXPECT_EQ(ui->GetMenu<StageSelectMenu>()->IsOpen(), c.stageSelect);
    }
}

TEST_F(HunterScreenTest, ReputationCountsOnlyAntiMatterPricesForTheShownHunter)
{
    screen->SetHunterData(VelkoHunterId::Victor);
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
        screen->SaveDataOnProductPurchaseEvent(product);
        EXPECT_EQ(CurrentDimensionSave()->Hunter_Victor->TotalSpentAntiMatter, c.total);
    }
    EXPECT_EQ(CurrentDimensionSave()->Hunter_q51190mn->TotalSpentAntiMatter, 0) << "only the hunter shown";
    screen->UpdateVisuals();
    EXPECT_EQ(Label("Info"), "Level 2\nRequired XP 100") << "the next redraw shows it";

    // The purchase event of the player's data reaches the screen, and the total is stored.
    ShopProductData bought = PricedIn(std::make_shared<Antimatter>(100));
    Save().ProductPurchaseEvent.Invoke(bought);
    EXPECT_EQ(CurrentDimensionSave()->Hunter_Victor->TotalSpentAntiMatter, 300);
    WaitForSaves();
    Save().Reset();
    ASSERT_TRUE(Load());
    EXPECT_EQ(CurrentDimensionSave()->Hunter_Victor->TotalSpentAntiMatter, 300) << "stored on the server";
}

TEST_F(HunterScreenTest, ANodeShowsItsLevelAndOpensItsHunter)
{
    engine::GameObject* object = engine::Object::Instantiate(HunterNodeTemplate(VelkoHunterId::Victor));
    auto* node = object->GetComponent<HunterNode>();
    node->Show();
    EXPECT_EQ(node->LevelText->text(), "Level 2");
    ASSERT_TRUE(node->NodeButton->Press());
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_EQ(screen->HunterId(), VelkoHunterId::Victor);
    EXPECT_EQ(screen->FromMenuType, std::optional<std::type_index>(typeid(HunterNode)));
}

}  // namespace
}  // namespace Valdrenn::testing
