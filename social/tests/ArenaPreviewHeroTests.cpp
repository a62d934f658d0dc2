// The hub's preview model on the stage world: the chair that arrives after
// the pose was asked for, the seated pose applied once, the chair that goes
// with the model, and the weapon and skin a snapshot puts on it.

#include "social/tests/ArenaFightFixture.h"

#include "combat/testing/HeadlessBattleDesign.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/physics/Physics.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/ItemData.h"
#include "screens/shop/SkinData.h"
#include "items/skins/Skins.h"
#include "social/PlayerSnapshots.h"
#include "social/ui/ArenaPreviewHero.h"
#include "social/ui/ArenaUI.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// The fixture registers a chair prefab and a seated clip under fixed guids, and Model builds a
// hero whose preview refers to both. Chair and clip load over several frames, so the tests ask for
// a pose first and step the world until the assets arrive. SetOnline chooses between the standing
// and the seated state, and a pose is applied only after Ready has set the hero's two flags.
// ShowPreview puts a snapshot's skin and items on the model; HidePreview resets it and also
// performs the first setup, so it can be called before anything was shown.
class PreviewHero : public ArenaFightStart {
protected:
    void SetUp() override
    {
        ArenaFightStart::SetUp();
        engine::AssetCatalog::RegisterTemplate("guid-arena-chair", "Props/Chair", engine::Prefab("Chair", [](engine::GameObject& root) {
            engine::GameObject::Create("Seat", root.transform());
        }));
        engine::AssetCatalog::RegisterAsset("guid-arena-seated", "Clips/Seated", [] {
            return engine::Asset::Create<engine::AnimationClip>("seated", "seated", 2.0f, true);
        });
    }
    // A hub model from the hero template, its preview set up while inactive.
    ArenaPreviewHero* Model()
    {
        auto handle = engine::AssetCatalog::InstantiateAsync(headless::kHeroGuid);
        // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer. On failure the null check below gives the caller null,
        // which the tests assert against.
        EXPECT_TRUE(StepUntil([&] { return handle.IsDone(); }));
        engine::GameObject* object = handle.Result().get();
        if (object == nullptr) return nullptr;
        // The object is switched off while the component is added, so the preview does not wake
        // before its chair and clip references are filled in. Switching it on again starts it with
        // both in place.
        object->SetActive(false);
        auto* preview = object->AddComponent<ArenaPreviewHero>();
        preview->AssetRefChair = std::make_shared<engine::AssetReferenceGameObject>("guid-arena-chair");
        preview->offlineAnimationReference = std::make_shared<engine::AssetReference>("guid-arena-seated");
        object->SetActive(true);
        return preview;
    }
    // The hero reports its weapon unit and animations set up, as a placed
    // hub model does; until then a pose waits.
    static void Ready(ArenaPreviewHero& preview)
    {
        ASSERT_TRUE(preview.Hero);
        preview.Hero->WeaponUnitDidAwake = true;
        preview.Hero->InitializedAnimations = true;
    }
};

TEST_F(PreviewHero, AnOfflineModelShowsItsChairOnArrivalAndSitsOnce)
{
    ArenaPreviewHero* preview = Model();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Chair(), nullptr) << "the chair arrives later";
    // The pose is asked for while the chair is still loading, so the preview has to remember the
    // request and apply it to the chair when that arrives.
    preview->SetOnline(false);
    ASSERT_TRUE(StepUntil([&] { return preview->Chair() != nullptr && preview->OfflineAnimationClip; }));
    EXPECT_TRUE(preview->Chair()->activeSelf()) << "shown on arrival for an offline model";
    // LastOnlineState is an optional, and this checks that it is empty: no pose has been applied
    // yet. It does not check for an applied offline state, which the later comparison with a
    // filled optional does.
    EXPECT_FALSE(preview->LastOnlineState()) << "the pose waits for the hero";
    Ready(*preview);
    EXPECT_EQ(preview->Chair()->layer(), engine::LayerMask::NameToLayer("Unit"));
    preview->SetOnline(false);
    world->Step(5);
    EXPECT_EQ(preview->LastOnlineState(), std::optional<bool>(false));
    // The count is compared with itself rather than with a fixed number, so only a restart caused
    // by the repeated call fails the test.
    const int starts = preview->SeatedStarts();
    preview->SetOnline(false);
    world->Step(5);
    EXPECT_EQ(preview->SeatedStarts(), starts) << "the same pose is applied once";

    preview->SetOnline(true);
    ASSERT_TRUE(StepUntil([&] { return preview->LastOnlineState() == std::optional<bool>(true); }));
    EXPECT_FALSE(preview->Chair()->activeSelf());

    // The chair is held through a Ref taken before the model is destroyed, because the preview can
    // no longer be asked for it afterwards. The Ref turns false once the chair object is gone.
    const engine::Ref<engine::GameObject> chair(preview->Chair());
    engine::Object::Destroy(preview->gameObject());
    // Destroy does not take effect at once, so a few frames must pass before the chair is checked.
    world->Step(3);
    EXPECT_FALSE(chair) << "the chair goes with the model";
}

TEST_F(PreviewHero, AnOnlineModelsChairArrivesHidden)
{
    ArenaPreviewHero* preview = Model();
    ASSERT_NE(preview, nullptr);
    // Online is set before the chair has loaded, so this covers the arrival itself: the chair must
    // come in hidden rather than appear and then be switched off.
    preview->SetOnline(true);
    ASSERT_TRUE(StepUntil([&] { return preview->Chair() != nullptr; }));
    EXPECT_FALSE(preview->Chair()->activeSelf());
    preview->HidePreview();  // nothing to clear: no failure
    EXPECT_EQ(preview->SeatedStarts(), 0);
}

TEST_F(PreviewHero, ASnapshotsWeaponAndSkinGoOnTheModel)
{
    // Three shop skins; the snapshot wears the third, in red.
    std::shared_ptr<ShopUIData> shop = world->Data().ShopUI();
    // The world may come without shop data, so it is created and registered when absent. Either
    // way the skin list is replaced below, which fixes what each index means.
    if (!shop) {
        shop = std::make_shared<ShopUIData>();
        world->Data().InternalUpdate(shop);
    }
    // SelectedSkin is an index into this list: 2 picks the third entry, 1 the second, and index 0
    // is what the model falls back to when hidden.
    shop->SkinObjects = {std::make_shared<SkinData>(), std::make_shared<SkinData>(), std::make_shared<SkinData>()};
    auto handle = engine::AssetCatalog::InstantiateAsync(headless::kHeroGuid);
    ASSERT_TRUE(StepUntil([&] { return handle.IsDone(); }));
    engine::GameObject* object = handle.Result().get();
    ASSERT_NE(object, nullptr);
    object->SetActive(false);
    // The skin holder is added before the preview and while the object is off, so it is already
    // there when the preview looks for it.
    object->AddComponent<Skins>();
    auto* preview = object->AddComponent<ArenaPreviewHero>();
    object->SetActive(true);

    UserArenaDB snapshot;
    snapshot.SelectedSkin = 2;
    UserSkinData skin;
    skin.SelectedAttribute = UnitAttributeType::Red;
    snapshot.SelectedSkinData = skin;
    ItemData body;
    snapshot.EquippedItems = PlayerSnapshot::ItemMap{{ItemTypes::Body, body}};
    ASSERT_NE(preview->gameObject(), nullptr);
    int built = 0;
    preview->HidePreview();  // sets the preview up: its weapon builder is found
    ASSERT_TRUE(preview->WeaponVisual) << "the hero's right-hand builder";
    // The subscription must be in place before ShowPreview, or a weapon built early would go
    // uncounted. It is kept in a local so that it lasts until the end of the test.
    const engine::EventSubscription generated = preview->WeaponVisual->OnWeaponGenerated.Subscribe([&built] { ++built; });
    preview->ShowPreview(snapshot);
    ASSERT_TRUE(preview->Skins);
    EXPECT_EQ(preview->Skins->CurrentSkin(), shop->SkinObjects[2]);
    EXPECT_EQ(preview->Skins->CurrentSkinAttribute(), UnitAttributeType::Red);
    ASSERT_TRUE(StepUntil([&] { return built > 0; })) << "the snapshot's weapon is built";
    const auto worn = preview->WeaponVisual->prevEquippedItems.find(ItemTypes::Body);
    // The entry is checked for existence before it is read, and then for a value, since a key can
    // be present with nothing worn under it.
    ASSERT_NE(worn, preview->WeaponVisual->prevEquippedItems.end());
    EXPECT_TRUE(worn->second) << "the body part of the snapshot";

    snapshot.SelectedSkin = 1;
    // Without a skin record the attribute must return to neutral. Red from the first snapshot
    // would show here if the model kept the old value.
    snapshot.SelectedSkinData.reset();
    preview->ShowPreview(snapshot);
    EXPECT_EQ(preview->Skins->CurrentSkin(), shop->SkinObjects[1]);
    EXPECT_EQ(preview->Skins->CurrentSkinAttribute(), UnitAttributeType::Neutral) << "no skin record: neutral";

    preview->HidePreview();
    // Hiding does not leave the last snapshot's skin on the model but goes back to the first one
    // in the shop list.
    EXPECT_EQ(preview->Skins->CurrentSkin(), shop->SkinObjects[0]);
}

TEST_F(PreviewHero, TheHubsArenaModelIsAPreviewHeroWithASkinHolder)
{
    RegisterArenaScreenTemplates();
    auto handle = engine::AssetCatalog::InstantiateAsync(kArenaPreviewModelGuid);
    ASSERT_TRUE(StepUntil([&] { return handle.IsDone(); }));
    engine::GameObject* model = handle.Result().get();
    ASSERT_NE(model, nullptr);
    auto* preview = model->GetComponent<ArenaPreviewHero>();
    ASSERT_NE(preview, nullptr);
    // Nothing has been shown yet; the call is made for its setup, which finds the hero, the skin
    // holder and the gun builder checked next.
    preview->HidePreview();
    EXPECT_TRUE(preview->Hero);
    EXPECT_TRUE(preview->Skins);
    EXPECT_TRUE(preview->WeaponVisual) << "the right-hand gun builder";
    EXPECT_EQ(preview->Chair(), nullptr) << "no chair asset in the template";
    preview->SetOnline(true);
    world->Step(3);  // no chair, no failure
}

}  // namespace
}  // namespace Valdrenn::testing
