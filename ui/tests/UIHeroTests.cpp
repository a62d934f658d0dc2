// The menu hero model: its weapon builder, rebuilds on the inventory's
// weapon-update event and on every data load, the helmet rule, and the
// subscriptions ending with the hero.

#include "combat/weapons/WeaponVisual.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/tests/RecordRulesFixture.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/settings/LocalSettingsData.h"
#include "ui/widgets/UIHero.h"
#include "ui/widgets/WidgetSeams.h"

namespace Valdrenn::testing {
namespace {

// Equips a helmet so that a build has an item to be recognised by, and gives the tests a hero
// assembled by hand. The hide-helmet setting is shared by the whole process, so it is put back to
// false both before and after a test.
class UIHeroModel : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        GameLocalSettings::Settings().HideHelmetSettings.SetValue(false, true);
        (*inventory->EquippedItems)[ItemTypes::Helmet] = MakeItem(5, 1);
    }
    void TearDown() override
    {
        GameLocalSettings::Settings().HideHelmetSettings.SetValue(false, true);
        RecordRulesFixture::TearDown();
    }

    // A hero object with a left-hand builder first and a right-hand one
    // below an inactive child; the hero wakes when the object activates.
    UIHero* MakeHero(bool shopHero, bool withBuilder = true)
    {
        engine::GameObject* root = engine::GameObject::Create("Hero");
        // Kept inactive while the builders are added and ShopHero is set. The hero wakes only at
        // the SetActive(true) below and so finds everything in place.
        root->SetActive(false);
        if (withBuilder) {
            auto* left = engine::GameObject::Create("LeftHand", root->transform())->AddComponent<WeaponVisual>();
            // The left-hand builder comes first on purpose: a hero that simply took the first one
            // found would end up with this one.
            left->LeftHand = true;
            engine::GameObject* holder = engine::GameObject::Create("Rig", root->transform());
            right = engine::GameObject::Create("RightHand", holder->transform())->AddComponent<WeaponVisual>();
            // With the holder off, the right-hand builder can only be found by a search that
            // includes inactive objects.
            holder->SetActive(false);
        }
        UIHero* hero = root->AddComponent<UIHero>();
        hero->ShopHero = shopHero;
        root->SetActive(true);
        return hero;
    }
    static void RaiseWeaponUpdate() { VelkoCore::Seam<IWidgetServices>::Get().InventoryUpdateWeaponEvent().Invoke(); }

    // Set by MakeHero when it adds builders and left null otherwise; it points at the builder of
    // the latest such hero.
    WeaponVisual* right = nullptr;
    // Builds without part models warn of the missing eject point.
    engine::LogCapture logs;
};

TEST_F(UIHeroModel, TakesTheRightHandBuilderAndBuildsTheEquippedItems)
{
    UIHero* hero = MakeHero(false);
    EXPECT_EQ(hero->WeaponVisual.get(), right);
    // A lower bound, since waking may start more than one build; the tests that need exact numbers
    // take a baseline first.
    EXPECT_GE(hero->BuildsStarted(), 1);
    engine.StepFrames(3);
    // Asserted before the lookups below, because operator[] on a map would insert an empty entry
    // for a missing key. The 5 is the first argument given to MakeItem in SetUp.
    ASSERT_TRUE(right->prevEquippedItems.contains(ItemTypes::Helmet));
    ASSERT_TRUE(right->prevEquippedItems[ItemTypes::Helmet]);
    EXPECT_EQ(right->prevEquippedItems[ItemTypes::Helmet]->UniqueInstanceId, 5);
}

TEST_F(UIHeroModel, RebuildsOnTheWeaponUpdateEventAndEveryDataLoad)
{
    UIHero* hero = MakeHero(false);
    // Counted from here, each trigger has to start exactly one build.
    const int atStart = hero->BuildsStarted();
    RaiseWeaponUpdate();
    EXPECT_EQ(hero->BuildsStarted(), atStart + 1);
    Save().InvokeDataLoaded();
    EXPECT_EQ(hero->BuildsStarted(), atStart + 2);
}

TEST_F(UIHeroModel, WaitsForThePlayerDataBeforeBuilding)
{
    Save().SetDataLoaded(false);
    UIHero* hero = MakeHero(false);
    // The event arrives before the data and must not start a build. The count stays at zero until
    // the load is announced.
    RaiseWeaponUpdate();
    EXPECT_EQ(hero->BuildsStarted(), 0);
    Save().SetDataLoaded(true);
    Save().InvokeDataLoaded();
    EXPECT_GE(hero->BuildsStarted(), 1);
}

TEST_F(UIHeroModel, TheShopHeroNeverShowsTheHelmet)
{
    struct Case {
        bool shop;
        bool hideSetting;
        bool showHelmet;
    };
    // The helmet shows in one case only, when it is not the shop hero and the setting does not
    // hide it. The shop rows expect it hidden for both values of the setting.
    const Case cases[] = {{false, false, true}, {false, true, false}, {true, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shop " << c.shop << ", hide " << c.hideSetting);
        // Reset before the hero is made, so that in the hide rows the later SetValue is a real
        // change from false to true.
        GameLocalSettings::Settings().HideHelmetSettings.SetValue(false, true);
        UIHero* hero = MakeHero(c.shop);
        GameLocalSettings::Settings().HideHelmetSettings.SetValue(c.hideSetting, true);
        EXPECT_EQ(hero->LastShowHelmet(), c.showHelmet) << "the setting's change rebuilds";
        RaiseWeaponUpdate();
        EXPECT_EQ(hero->LastShowHelmet(), c.showHelmet);
        // Removed before the next row, so that an older hero does not react to the events meant
        // for the new one.
        engine::Object::DestroyImmediate(hero->gameObject());
    }
}

TEST_F(UIHeroModel, WithoutABuilderRebuildRequestsDoNothing)
{
    UIHero* hero = MakeHero(false, false);
    EXPECT_FALSE(hero->WeaponVisual);
    RaiseWeaponUpdate();
    // The three triggers, weapon event, setting and data load, are each fired once; none may start
    // a build or touch the missing builder.
    GameLocalSettings::Settings().HideHelmetSettings.SetValue(true, false);
    Save().InvokeDataLoaded();
    EXPECT_EQ(hero->BuildsStarted(), 0);
}

TEST_F(UIHeroModel, ADestroyedHeroHearsNothing)
{
    UIHero* hero = MakeHero(false);
    // Taken while the hero is registered; after its destruction the count has to be lower.
    const std::size_t registrations = Save().DataLoadedActionCount();
    engine::Object::DestroyImmediate(hero->gameObject());
    // Every rebuild trigger is fired after the destruction. A subscription left behind would call
    // into a hero that no longer exists.
    RaiseWeaponUpdate();
    GameLocalSettings::Settings().HideHelmetSettings.SetValue(true, false);
    Save().InvokeDataLoaded();
    engine.StepFrames(3);
    EXPECT_LT(Save().DataLoadedActionCount(), registrations) << "its data-load registration is withdrawn";
}

}  // namespace
}  // namespace Valdrenn::testing
