// A tile whose offer grants a skin or a pet: the picture gives way to the
// offer's 3D preview, a mutated-coin price comes from the rarity's price,
// the rarity colours the border and the offer's passive fills the tile's
// passive slot; a plain offer without a picture shows the icon of the item
// its first random item drop names, or hides the picture.
#include "screens/shop/tests/ShopScreenFixture.h"

#include "abilities/PassiveTalentAction.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "items/PetSkinDrops.h"
#include "items/RandomItemDrop.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "screens/shop/PetData.h"
#include "screens/shop/ui/ShopPreview.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class ShopTileOffer : public ShopScreenFixture {
protected:
    void SetUp() override
    {
        ShopScreenFixture::SetUp();
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        assets = engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        shop->PetObjects.clear();
        for (std::int32_t id : {0, 1}) {
            auto pet = std::make_shared<PetData>();
            pet->PetId = id;
            pet->Rarity = id == 0 ? Rarities::Common : Rarities::Epic;
            pet->PetGameObjectAssetReference.AssetGUID = "tile-pet-" + std::to_string(id);
            if (id == 1) {
                auto passive = std::make_shared<PassiveTalentAction>();
                passive->Id = 91;
                passive->SetAbilityName("Guard");
                pet->Passives.push_back(passive);
            }
            shop->PetObjects.push_back(pet);
            engine::AssetCatalog::RegisterTemplate("tile-pet-" + std::to_string(id), "Pets/" + std::to_string(id),
                engine::Prefab("Pet", [](engine::GameObject& root) { root.AddComponent<Pet>(); }));
        }
        shop->PetRarityPrice = {{Rarities::Epic, 450}};
    }
    void TearDown() override
    {
        GameManager::CustomModuleList = nullptr;
        ShopScreenFixture::TearDown();
    }
    static std::shared_ptr<ShopProductData> PetOffer(std::string guid, std::int32_t pet, std::shared_ptr<Currency> price)
    {
        auto drop = std::make_shared<PetDrop>();
        drop->PetId = pet;
        return Offer(std::move(guid), {drop}, std::move(price));
    }
    std::vector<engine::GameObject*> Models() const { return assets->Instances(AddressableGroupType::ReleaseOnDestroy); }

    GameManager* game = nullptr;
    AddressablesManager* assets = nullptr;
};

TEST_F(ShopTileOffer, APetOfferShowsItsModelRarityPriceAndPassive)
{
    Group("Main", {Page("P", {PetOffer("pet1", 1, Coins<MutatedCoin>(10)), PetOffer("pet0", 0, Coins<MutatedCoin>(10)),
                              PetOffer("pet1gold", 1, Coins<Gold>(10)), Priced("plain", Coins<Gold>(5))})});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    engine.StepFrames(6);

    struct Case {
        const char* guid;
        std::string price;
        bool passive;
    } cases[] = {
        {"pet1", "450", true},     // the Epic price replaces the mutated coins
        {"pet0", "10", false},     // no price for Common, no passive
        {"pet1gold", "10", true},  // a gold price is not a mutated-coin price
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid);
        ShopEntry* tile = Tile(c.guid);
        ASSERT_NE(tile, nullptr);
        EXPECT_FALSE(tile->ContentImage->gameObject()->activeSelf()) << "the preview replaces the picture";
        auto* preview = dynamic_cast<PetPreview*>(tile->ShopPreview.get());
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->PreviewObject);
        EXPECT_EQ(preview->PreviewObject->transform()->parent(), tile->transform());
        EXPECT_NE(preview->PreviewObject->GetComponent<Pet>(), nullptr);
        EXPECT_EQ(Text(tile->CurrencyText), c.price);
        EXPECT_EQ(Shown(tile->PassiveSlotRoot), c.passive);
        EXPECT_EQ(tile->PassiveSlot->IsAssigned(), c.passive);
    }
    EXPECT_EQ(Models().size(), 3u);
    ShopEntry* plain = Tile("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->ShopPreview.get(), nullptr);
    EXPECT_FALSE(plain->ContentImage->gameObject()->activeSelf()) << "no picture named";
    EXPECT_FALSE(Shown(plain->PassiveSlotRoot));

    // A redraw replaces the tiles with their models; closing the shop releases every model.
    ui.GenerateActiveTabContent();
    engine.StepFrames(6);
    EXPECT_EQ(Models().size(), 3u);
    engine::Object::Destroy(shopObject);
    shopObject = nullptr;
    engine.StepFrames(2);
    EXPECT_TRUE(Models().empty());
}

TEST_F(ShopTileOffer, ASkinOfferGetsTheSkinPreview)
{
    auto skin = std::make_shared<SkinDrop>();
    skin->SkinId = 3;
    Group("Main", {Page("P", {Offer("skin3", {skin}, Coins<MutatedCoin>(10))})});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    engine.StepFrames(3);
    ShopEntry* tile = Tile("skin3");
    ASSERT_NE(tile, nullptr);
    EXPECT_NE(dynamic_cast<SkinPreview*>(tile->ShopPreview.get()), nullptr);
    EXPECT_FALSE(tile->ContentImage->gameObject()->activeSelf());
}

TEST_F(ShopTileOffer, APlainOfferShowsTheIconOfTheItemItsFirstRandomItemDropNames)
{
    // Template 1 has an icon among the screen manager's item sprites; template 2 has none.
    for (const auto& prefab : Item().Items[ItemTypes::Helmet]) {
        if (prefab && prefab->Id == 1) prefab->InternalName = "TileHelmet";
    }
    Item().CachedItemDict.clear();
    engine::AssetCatalog::RegisterAsset("tile-helmet-icon", "Icons/TileHelmet",
        [] { return engine::Asset::Create<engine::Sprite>("TileHelmet"); });
    auto* menus = engine::GameObject::Create("UIManager")->AddComponent<UIManager>();
    menus->ItemSpriteAssetReference["TileHelmet"] = std::make_shared<engine::AssetReferenceSprite>("tile-helmet-icon");
    const auto item = [](std::optional<std::int32_t> id) {
        auto drop = std::make_shared<RandomItemDrop>();
        drop->ItemId = id;
        return drop;
    };
    auto pictured = Offer("pictured", {item(2)});
    pictured->ContentImageAssetReference.AssetGUID = "tile-helmet-icon";
    Group("Main", {Page("P", {Offer("helmet", {Coins<Gold>(5), item(1)}), Offer("noicon", {item(2)}),
                              Offer("anyitem", {item(std::nullopt), item(1)}), Offer("unknown", {item(77)}),
                              Offer("gold", {Coins<Gold>(5)}), pictured})});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    engine.StepFrames(4);

    struct Case {
        const char* guid;
        bool icon;
    } cases[] = {
        {"helmet", true},     // the first random item drop, after a currency
        {"noicon", false},    // its template has no icon
        {"anyitem", false},   // the first random item drop names no item; later ones are not asked
        {"unknown", false},   // no template of that id
        {"gold", false},      // no random item drop
        {"pictured", true},   // the product's own picture comes first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid);
        ShopEntry* tile = Tile(c.guid);
        ASSERT_NE(tile, nullptr);
        const engine::ui::Image& image = *tile->ContentImage;
        EXPECT_EQ(image.gameObject()->activeSelf(), c.icon);
        if (c.icon) {
            ASSERT_NE(image.sprite(), nullptr);
            EXPECT_EQ(image.sprite()->name(), "TileHelmet");
        }
    }
    engine::Object::Destroy(menus->gameObject());
}

}  // namespace
}  // namespace Valdrenn::testing
