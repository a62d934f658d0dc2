// The hero upgrade and awaken screen against the dev server, like a player:
// awaken a Neutral skin into Red, make three star attempts with the chance
// source scripted (a success, a failure, a success), change the colour to
// Green paid in keys (taken only after the server's poll), convert the
// duplicates and close. The user table reloaded from the server holds
// exactly what was paid and chosen.
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/records/AnimationCurve.h"
#include "framework/DropTable.h"
#include "screens/hero/tests/ScriptedDraws.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/skins/Skins.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "screens/hero/ui/HeroAwakenUI.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/SkinData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "ui/menus/ModalPopupMenu.h"

#include <gtest/gtest.h>


namespace Valdrenn::testing {
namespace {

using A = UnitAttributeType;

// Fixture for one long run of the awaken screen with real saves. SetUp designs the shop tables and
// the experience curve, stores a user with skins, tokens and keys on the server, and only then
// builds the popup and the screen.
class HeroAwakenAgainstServer : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        shop = manager->ShopUI();
        ASSERT_NE(shop, nullptr);
        shop->SkinObjects.clear();
        for (int i = 0; i < 3; ++i) {
            auto skin = std::make_shared<SkinData>();
            skin->SkinIndex = i;
            skin->Name = "Hero " + std::to_string(i);
            skin->Rarity = Rarities::Epic;
            skin->SkinSocketsByAttribute[A::Red] = {nullptr, nullptr, nullptr};
            skin->SkinSocketsByAttribute[A::Green] = {nullptr, nullptr, nullptr};
            shop->SkinObjects.push_back(skin);
        }
        curve = std::make_shared<AnimationCurve>();
        // Flat at 100 between its two keys, so each star costs the same: one success gives 100
        // experience and two give 200.
        curve->keys = {Keyframe{1, 100, 0, 0}, Keyframe{3, 100, 0, 0}};
        // Starts from the hooks now in force and replaces only the experience curve, so the rest
        // of the player data code keeps the hooks the base fixture works with.
        PlayerDataHooks hooks = PlayerDataHooks::Current();
        hooks.SkinExperienceCurve = [this] { return std::shared_ptr<const AnimationCurve>(curve); };
        // Held in an optional so the hooks are put in place here, after the base set-up, rather
        // than when the fixture is constructed. The member is declared after curve and is
        // therefore destroyed before it.
        scopedHooks.emplace(hooks);
        shop->SkinTryUpgradeDropTable = std::make_shared<VelkoCore::DropTable<std::int32_t>>();
        // Stars 2 and 3 share the chance of 0.35. A draw below the chance succeeds, so 0.3 reaches
        // star 2 and 0.9 does not.
        for (auto [star, weight] : {std::pair{1, 1.0}, std::pair{2, 0.35}, std::pair{3, 0.35}}) {
            shop->SkinTryUpgradeDropTable->Items.push_back(
                std::make_shared<VelkoCore::DropTable<std::int32_t>::Item>(star, weight));
        }
        shop->SkinTryUpgradeShopProduct = std::make_shared<ShopProductData>();
        shop->SkinTryUpgradeShopProduct->ProductGuid = "skin-star";
        auto recolour = std::make_shared<ShopProductData>();
        recolour->ProductGuid = "skin-colour";
        recolour->ProductName = "Colour change";
        // The price is 2 keys and the user is given 3 below, so one key must be left after the
        // colour change.
        recolour->Currency = std::make_shared<SpikedKey>(2);
        shop->SkinChangeAttributeShopProduct = {{Rarities::Epic, recolour}};
        // Awakening an Epic skin asks for 50 kills. The user gets 60, which meets the condition
        // with some to spare.
        shop->SkinAwakenAttributeKillCount = {{Rarities::Epic, 50}};
        shop->SkinExperienceConvertByRarity = {{Rarities::Epic, 30}};
        shop->SkinTryUpgradeCurveDuration = 0.2f;

        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        model = engine::GameObject::Create("HeroModel")->AddComponent<Skins>();
        ModalPopupMenu::ClearQueue();
        HeroAwakenUI::SetChanceSource(&draws);

        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
        auto user = Save().UserRecord();
        user->PurchasedSkins = std::vector<std::int32_t>{0, 2};
        user->SelectedSkin = 0;
        user->StatsTotalZombieKilled = 60;
        // The worn skin's record, and the upgraded skin's with three pulls
        // not yet converted.
        UserSkinData worn;
        worn.SkinId = 0;
        worn.SelectedAttribute = A::Neutral;
        UserSkinData record;
        record.SkinId = 2;
        record.SkinAmountPulled = 3;
        record.SelectedAttribute = A::Neutral;
        // The order matters to the test: the upgraded skin's record is the last one, and the
        // reloaded list is read from its back.
        user->UserSkinDatas = std::vector<UserSkinData>{worn, record};
        Save().StoreUserRecord();
        Save().HeroXp().Add(1000);
        Save().SpikedKey().Add(3);
        // The starting state is on the server before the screen exists, so what differs after the
        // reload was done through the screen.
        SaveAndWait();

        popupObject = engine::Object::Instantiate(PurchasePopupTemplate());
        popupObject->SetActive(false);
        popupObject->GetComponent<PurchasePopupMenu>()->InternalInit();
        object = engine::Object::Instantiate(HeroAwakenUITemplate());
        object->SetActive(false);
        screen = object->GetComponent<HeroAwakenUI>();
        screen->VisualAssetReference = nullptr;
        screen->InternalInit();
    }
    void TearDown() override
    {
        // The chance source is a pointer to the draws member, so it is taken back before the
        // fixture is destroyed.
        HeroAwakenUI::SetChanceSource(nullptr);
        ModalPopupMenu::ClearQueue();
        GameManager::CustomModuleList = nullptr;
        PlayerDataFixture::TearDown();
    }
    void Press(engine::GameObject* root, const char* path)
    {
        engine::Transform* at = root->transform()->Find(path);
        ASSERT_NE(at, nullptr) << path;
        ASSERT_TRUE(at->gameObject()->GetComponent<engine::ui::Button>()->Press()) << path;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) engine->Step(1.0 / 60.0);
    }
    // One full star attempt: script a single draw, press the upgrade button, confirm the purchase,
    // and step until the fill has ended. The screen must be busy right after the confirmation and
    // idle within 600 frames, or 10 s. The level is to be read only after this returns.
    void Attempt(double draw)
    {
        draws.next = {draw};
        Press(object, "SkinSocketMain/TryUpgradeButton");
        Press(popupObject, "ConfirmButton");
        ASSERT_TRUE(screen->Busy());
        for (int i = 0; i < 600 && screen->Busy(); ++i) engine->Step(1.0 / 60.0);
        ASSERT_FALSE(screen->Busy());
    }
    // Finds the record of skin 2 in the current user data, or gives null if there is no user, no
    // list or no such record. The pointer leads into the list itself, so the test looks it up
    // again for each check instead of keeping it.
    const UserSkinData* Skin2() const
    {
        const auto user = PlayerSaveData::Instance().UserRecord();
        if (!user || !user->UserSkinDatas) return nullptr;
        for (const UserSkinData& record : *user->UserSkinDatas) {
            if (record.SkinId == 2) return &record;
        }
        return nullptr;
    }

    GameDataManager* manager = nullptr;
    std::shared_ptr<ShopUIData> shop;
    std::shared_ptr<AnimationCurve> curve;
    std::optional<ScopedPlayerDataHooks> scopedHooks;
    ScriptedDraws draws;
    Skins* model = nullptr;
    engine::GameObject* popupObject = nullptr;
    engine::GameObject* object = nullptr;
    HeroAwakenUI* screen = nullptr;
};

TEST_F(HeroAwakenAgainstServer, AwakenAttemptsColourChangeAndConversionReachTheServer)
{
    // None asks for no particular colour, so the screen has to take the attribute from the skin's
    // record.
    screen->AssignHero(model, shop->SkinObjects[2], A::None, true);
    screen->Show();
    Frames(3);
    ASSERT_EQ(screen->SelectedAttribute, A::Neutral) << "a Neutral record shows Neutral";

    screen->OnAttributeClicked(A::Red);
    screen->DoAwaken();
    std::function<void()> awaken;
    std::string titles;
    // The queue is searched by title, since other popups may be waiting as well. The titles are
    // collected so that a failure can say what was queued instead, and the action is copied before
    // the queue is cleared.
    for (const auto& popup : ModalPopupMenu::PopupQueueDatas()) {
        titles += popup.Title.value_or("-") + "; ";
        if (popup.Title == std::optional<std::string>("Awaken Hero")) awaken = popup.YesAction;
    }
    ModalPopupMenu::ClearQueue();
    ASSERT_TRUE(awaken) << "popups queued: " << titles;
    awaken();
    ASSERT_NE(Skin2(), nullptr);
    EXPECT_EQ(Skin2()->SelectedAttribute, A::Red);

    Attempt(0.5);  // star 1 always succeeds: 100 tokens
    EXPECT_EQ(Skin2()->GetLevel(), 1);
    Attempt(0.9);  // star 2 at 35 % fails: 100 tokens
    EXPECT_EQ(Skin2()->GetLevel(), 1);
    Attempt(0.3);  // star 2 succeeds: 100 tokens
    EXPECT_EQ(Skin2()->GetLevel(), 2);
    // Three attempts at 100 tokens each: 1000 - 300 = 700. The failed one is paid for like the
    // others.
    EXPECT_EQ(Save().HeroXp().GetValue(), 700);

    screen->OnAttributeClicked(A::Green);
    Press(object, "ButtonRoot/ChangeAttributeButton");
    // Counts the poll requests the dev server has received so far. The number is taken before the
    // confirmation and compared afterwards, so earlier polls do not matter.
    const auto polls = [this] {
        int count = 0;
        for (const devserver::Request& request : Server().Requests()) {
            if (request.Method == "GET" && request.Path == GameHelper::PollPath) ++count;
        }
        return count;
    };
    const int pollsBefore = polls();
    Press(popupObject, "ConfirmButton");
    // The change does not happen within the press: the payment in keys waits for the server's
    // answer, so frames are stepped until the record turns Green.
    ASSERT_TRUE(StepUntil([this] { return Skin2()->SelectedAttribute == A::Green; }));
    EXPECT_EQ(polls(), pollsBefore + 1) << "the keys were taken after the server answered its poll";
    EXPECT_EQ(Save().SpikedKey().GetValue(), 1);

    Press(object, "ButtonRoot/ConvertButton");
    // Three copies pulled and none converted yet give 3 * 30 = 90 tokens on top of the 700.
    EXPECT_EQ(Save().HeroXp().GetValue(), 790) << "three copies at 30 tokens";
    Press(object, "CloseButton");
    EXPECT_FALSE(screen->IsOpen());
    engine::Object::DestroyImmediate(object);
    engine::Object::DestroyImmediate(popupObject);

    // The first wait lets saves already under way finish, then what is still dirty is sent and
    // waited for too. Only after that is the instance dropped; otherwise the reload could miss the
    // last changes.
    WaitForSaves();
    Save().SaveDirtyData();
    WaitForSaves();
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    const auto user = Save().UserRecord();
    // The user started with skin 0 selected, so the upgraded skin has become the selected one
    // along the way.
    EXPECT_EQ(user->SelectedSkin, 2);
    EXPECT_EQ(user->HeroXp, 790);
    EXPECT_EQ(Save().SpikedKey().GetValue(), 1);
    // The kills are a condition and not a price: the count is still 60 after the awakening.
    EXPECT_EQ(user->StatsTotalZombieKilled, 60);
    ASSERT_TRUE(user->UserSkinDatas);
    // Still two records, so the upgrades changed the existing one and did not add another for the
    // same skin.
    ASSERT_EQ(user->UserSkinDatas->size(), 2u);
    const UserSkinData& stored = user->UserSkinDatas->back();
    ASSERT_EQ(stored.SkinId, 2);
    EXPECT_EQ(stored.SelectedAttribute, A::Green);
    // Two successes at 100 each. The failed attempt cost tokens but added no experience.
    EXPECT_EQ(stored.SkinExperience, 200);
    // The stars were earned while the skin was Red, and the colour change carried them over to
    // Green.
    EXPECT_EQ(stored.GetLevel(A::Green), 2);
    EXPECT_EQ(stored.SkinAmountPulled, 3);
    // Converting leaves the number pulled at 3 and raises the number converted to match it, so no
    // copy is left to convert a second time.
    EXPECT_EQ(stored.SkinAmountConverted, 3);
}

}  // namespace
}  // namespace Valdrenn::testing
