// The hero upgrade and awaken screen without a server: the skin screens'
// records and catalogue (HeroSkinMenuFixture), the shop's attempt table
// (star 1 always, star 2 at 35 %, star 3 at 10 %), the attempt product, a
// colour change product per rarity, awaken kill counts (Common 10, Rare
// and Epic 50), fill curves, the purchase popup, the asset and game
// managers, a hero model with skins, and the screen built from its
// template. The chance source is scripted.
#pragma once

#include "screens/hero/tests/HeroSkinMenuFixture.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "framework/DropTable.h"
#include "framework/IRandomizer.h"
#include "items/CurrencyKinds.h"
#include "items/skins/Skins.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "screens/hero/ui/HeroAwakenUI.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "ui/menus/ModalPopupMenu.h"

#include <deque>

namespace Valdrenn::testing {

// Answers the draws it is given, then 0.5.
class ScriptedChance final : public VelkoCore::IRandomizer {
public:
    // Values are handed out from the front, so they are listed in the order in which the screen
    // will draw them.
    std::deque<double> draws;
    // Counts the draws made, including those answered with 0.5 and those made through Next.
    int used = 0;
    // Scales one draw to the range, so it uses up a scripted value just as NextDouble does. With
    // an empty script Next(0, 10) gives 0 + int(0.5 * 10) = 5; a draw below 1 never reaches max.
    int Next(int min, int max) override { return min + static_cast<int>(NextDouble() * (max - min)); }
    double NextDouble() override
    {
        ++used;
        if (draws.empty()) return 0.5;
        const double next = draws.front();
        draws.pop_front();
        return next;
    }
};

// Fixture for the awaken screen. SetUp prepares the shop tables, the managers, the hero model and
// the purchase popup; the screen itself is made by the first call of Open, so a test can change
// records or prices beforehand.
class HeroAwakenFixture : public HeroSkinMenuFixture {
protected:
    void SetUp() override
    {
        HeroSkinMenuFixture::SetUp();
        // The screen class keeps a plain pointer to this fixture's member. TearDown sets it back
        // to null before the member is destroyed.
        HeroAwakenUI::SetChanceSource(&chance);
        ModalPopupMenu::ClearQueue();
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        assets = engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        model = engine::GameObject::Create("HeroModel")->AddComponent<Skins>();
        DesignUpgrades();
        popupObject = engine::Object::Instantiate(PurchasePopupTemplate());
        popupObject->SetActive(false);
        popupObject->GetComponent<PurchasePopupMenu>()->InternalInit();
        CleanTables();
    }
    void TearDown() override
    {
        // A test that never called Open has no screen to destroy, whereas the popup is made in
        // SetUp.
        if (object != nullptr) engine::Object::DestroyImmediate(object);
        engine::Object::DestroyImmediate(popupObject);
        HeroAwakenUI::SetChanceSource(nullptr);
        ModalPopupMenu::ClearQueue();
        GameManager::CustomModuleList = nullptr;
        HeroSkinMenuFixture::TearDown();
    }

    void DesignUpgrades()
    {
        shop->SkinTryUpgradeDropTable = std::make_shared<VelkoCore::DropTable<std::int32_t>>();
        // Each weight is the chance of reaching that star from the one below, not a share of a
        // total: 1.0, 0.35 and 0.1 add up to more than 1.
        for (auto [star, weight] : {std::pair{1, 1.0}, std::pair{2, 0.35}, std::pair{3, 0.1}}) {
            shop->SkinTryUpgradeDropTable->Items.push_back(
                std::make_shared<VelkoCore::DropTable<std::int32_t>::Item>(star, weight));
        }
        attempt = std::make_shared<ShopProductData>();
        attempt->ProductGuid = "skin-star";
        attempt->ProductName = "Star attempt";
        attempt->ProductDescription = "{Chance}% {CURRENT_STAR} -> {TARGET_STAR}";
        shop->SkinTryUpgradeShopProduct = attempt;
        recolour = std::make_shared<ShopProductData>();
        recolour->ProductGuid = "skin-colour";
        recolour->ProductName = "Colour change";
        recolour->ProductDescription = "{CURRENT} to {TARGET}";
        recolour->Currency = std::make_shared<Gold>(40);
        recolour->Currency2 = std::make_shared<MutatedCoin>(5);
        // Epic and Rare point to the same product object, so a test that edits the price through
        // recolour changes it for both. Common has no entry here, nor in the conversion table
        // below.
        shop->SkinChangeAttributeShopProduct = {{Rarities::Epic, recolour}, {Rarities::Rare, recolour}};
        shop->SkinAwakenAttributeKillCount = {{Rarities::Common, 10}, {Rarities::Rare, 50}, {Rarities::Epic, 50}};
        shop->SkinExperienceConvertByRarity = {{Rarities::Epic, 30}, {Rarities::Rare, 20}};
        for (auto* table : {&shop->SkinTryUpgradeSuccessCurve, &shop->SkinTryUpgradeFailCurve}) {
            auto fill = std::make_shared<AnimationCurve>();
            // A straight line from 0 to 1 (success) or to 0.6 (failure).
            const float end = table == &shop->SkinTryUpgradeSuccessCurve ? 1.0f : 0.6f;
            // Both slopes equal the rise over one unit of time, which keeps the curve straight.
            // The failure curve climbs from 0 to 0.6, so it stands at 0.3 halfway.
            fill->keys = {Keyframe{0, 0, end, end}, Keyframe{1, end, end, end}};
            *table = std::make_shared<VelkoCore::DropTable<std::shared_ptr<AnimationCurve>>>();
            (*table)->Add(fill, 1.0);
        }
        shop->SkinTryUpgradeCurveDuration = 0.5f;
    }

    // Builds the screen if asked, then assigns the hero and shows it. Passing false for build
    // reuses the screen of an earlier call, for example to open it again with another skin; there
    // must have been such a call, or screen is still null.
    void Open(std::int32_t skin, UnitAttributeType attribute = UnitAttributeType::None, bool build = true)
    {
        if (build) {
            object = engine::Object::Instantiate(HeroAwakenUITemplate());
            object->SetActive(false);
            screen = object->GetComponent<HeroAwakenUI>();
            // Cleared before InternalInit so that the screen has no visual asset of its own to
            // load; the model comes from the fixture through AssignHero.
            screen->VisualAssetReference = nullptr;
            screen->InternalInit();
        }
        screen->AssignHero(model, Skin(skin), attribute, true);
        screen->Show();
        engine.StepFrames(3);
    }
    // True only if the object and its parents are active, so a child of a hidden panel counts as
    // hidden. A path that is not found also gives false.
    bool Shown(const char* path) const
    {
        engine::Transform* at = object->transform()->Find(path);
        return at != nullptr && at->gameObject()->activeInHierarchy();
    }
    void Press(const char* path)
    {
        engine::Transform* at = object->transform()->Find(path);
        ASSERT_NE(at, nullptr) << path;
        ASSERT_TRUE(at->gameObject()->GetComponent<engine::ui::Button>()->Press()) << path;
    }
    PurchasePopupMenu& Popup() const { return *popupObject->GetComponent<PurchasePopupMenu>(); }
    // Unlike Press, this works on the purchase popup and returns the result, so a test can expect
    // a refused press.
    bool PressPopup(const char* path)
    {
        engine::Transform* at = popupObject->transform()->Find(path);
        return at != nullptr && at->gameObject()->GetComponent<engine::ui::Button>()->Press();
    }
    // The head of the modal queue, answered and removed.
    ModalPopupMenu::PopupQueueData TakePopup()
    {
        // An empty queue marks the test as failed and returns an entry without actions. The caller
        // has to run YesAction or NoAction on the result itself.
        EXPECT_FALSE(ModalPopupMenu::PopupQueueDatas().empty());
        if (ModalPopupMenu::PopupQueueDatas().empty()) return {};
        ModalPopupMenu::PopupQueueData head = ModalPopupMenu::PopupQueueDatas().front();
        // This empties the whole queue, so popups waiting behind the head are dropped as well.
        ModalPopupMenu::ClearQueue();
        return head;
    }
    ICurrencySaveDataHelper& Tokens() { return Save().HeroXp(); }
    void StepUntilIdle()
    {
        // Steps at 60 frames a second for at most 600 frames, or 10 s, well beyond the 0.5 s fill.
        // The limit keeps a stuck screen from hanging the test, but reaching it is not reported
        // here.
        for (int i = 0; i < 600 && screen->Busy(); ++i) engine.Step(1.0 / 60.0);
    }

    ScriptedChance chance;
    GameManager* game = nullptr;
    AddressablesManager* assets = nullptr;
    Skins* model = nullptr;
    std::shared_ptr<ShopProductData> attempt, recolour;
    engine::GameObject* popupObject = nullptr;
    engine::GameObject* object = nullptr;
    HeroAwakenUI* screen = nullptr;
};

}  // namespace Valdrenn::testing
