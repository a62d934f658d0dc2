// The weapon visual: building a gun from the equipped items' models, keeping
// unchanged parts, clearing changed ones, the helmet rule, the fire point
// computed once and the eject point.
#include "app/gamedata/GameManagerData.h"
#include "combat/testing/CombatFixture.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"

namespace Valdrenn::testing {
namespace {

// Registers small box models as item templates and gives a bare gun one mount per slot. The mounts
// keep their default local position, so the box numbers can be read directly as positions in the
// gun's space.
class WeaponVisualTest : public CombatFixture {
protected:
    WeaponVisualTest()
    {
        Part(ItemTypes::Body, 11, "guid-body", {0, 0, 0}, {0.4f, 0.3f, 1.0f}, true);
        // Along z this barrel covers 0.5 to 1.1 and the long one below covers 0.5 to 1.5. The
        // different front ends show which barrel a muzzle position was computed from.
        Part(ItemTypes::Barrel, 12, "guid-barrel", {0, 0.1f, 0.8f}, {0.1f, 0.1f, 0.6f});
        Part(ItemTypes::Barrel, 13, "guid-barrel-long", {0, 0.1f, 1.0f}, {0.1f, 0.1f, 1.0f});
        Part(ItemTypes::Helmet, 14, "guid-helmet", {0, 0, 0}, {0.3f, 0.3f, 0.3f});
        engine.StepFrames(3);
        auto* gun = engine::GameObject::Create("Gun");
        visual = gun->AddComponent<WeaponVisual>();
        for (auto [field, name] : {std::pair{&visual->bodyTransform, "BodyMount"}, std::pair{&visual->barrelTransform, "BarrelMount"},
                                   std::pair{&visual->handleTransform, "HandleMount"}, std::pair{&visual->loaderTransform, "LoaderMount"},
                                   std::pair{&visual->stockTransform, "StockMount"}, std::pair{&visual->helmTransform, "HelmMount"}}) {
            *field = engine::Ref<engine::Transform>(engine::GameObject::Create(name, gun->transform())->transform());
        }
        generated = visual->OnWeaponGenerated.Subscribe([this] { ++builds; });
    }

    // An item template of `slot` whose model is a box of `size` at `center`
    // (the body's model carries the shell eject point).
    void Part(ItemTypes slot, std::int32_t id, const std::string& guid, glm::vec3 center, glm::vec3 size, bool eject = false)
    {
        // The body slot needs the derived weapon-body type; the other slots use the plain item
        // template.
        std::shared_ptr<ItemPrefabData> prefab =
            slot == ItemTypes::Body ? std::make_shared<WeaponBodyItemPrefabData>() : std::make_shared<ItemPrefabData>();
        prefab->Id = id;
        prefab->ItemType = slot;
        prefab->Scale = 1.5f;
        prefab->ItemAssetReferenceGameObject.AssetGUID = guid;
        configuration->Item->Items[slot].push_back(prefab);
        // The id lookup is cached, so it is emptied after each added template to make the new id
        // findable.
        configuration->Item->CachedItemDict.clear();
        // The builder runs later, when a model is instantiated, so it captures the box and the
        // eject flag by value.
        engine::AssetCatalog::RegisterTemplate(guid, "Models/" + guid, engine::Prefab(guid, [center, size, eject](engine::GameObject& root) {
            auto* box = root.AddComponent<engine::BoxCollider>();
            box->SetCenter(center);
            box->SetSize(size);
            if (eject) engine::GameObject::Create("EjectPointTransform", root.transform());
        }));
    }

    static std::shared_ptr<ItemData> Item(std::int32_t id, std::int32_t instance)
    {
        // The item id selects the template, while the instance id tells two copies of the same
        // item apart.
        auto item = std::make_shared<ItemData>();
        item->ItemId = id;
        item->UniqueInstanceId = instance;
        return item;
    }

    using Items = WeaponVisual::EquippedItems;
    void Build(const Items& items, bool showHelmet = true)
    {
        // The routine runs across several frames, so it gets its own shared copy of the items
        // instead of a reference to the caller's. The steps that follow give the model loads time
        // to finish.
        engine::Routines::StartFree(visual->GenerateWeapon(std::make_shared<const Items>(items), showHelmet));
        engine.StepFrames(5);
    }

    WeaponVisual* visual = nullptr;
    int builds = 0;
    engine::EventSubscription generated;
};

TEST_F(WeaponVisualTest, FirstBuildPlacesPartsFirePointAndEjectPointThenAnnouncesIt)
{
    Build({{ItemTypes::Body, Item(11, 1)}, {ItemTypes::Barrel, Item(12, 2)}});
    ASSERT_TRUE(visual->Body);
    ASSERT_TRUE(visual->Barrel);
    EXPECT_EQ(visual->Body->transform()->parent(), visual->bodyTransform.get());
    EXPECT_EQ(builds, 1);
    ASSERT_TRUE(visual->FirePointTransform);
    // The fire point hangs on the gun itself and not on the barrel model. Its z is the barrel's
    // centre plus half its length, 0.8 + 0.3 = 1.1, without the template's scale of 1.5.
    EXPECT_EQ(visual->FirePointTransform->parent(), visual->transform());
    // The box of both parts reaches z = 1.1; the muzzle sits at its front, at the barrel's height.
    EXPECT_NEAR(visual->FirePointOffset.z, 1.1f, 1e-4f);
    EXPECT_NEAR(visual->FirePointOffset.y, 0.1f, 1e-4f);
    EXPECT_TRUE(visual->EjectPointTransform);
}

TEST_F(WeaponVisualTest, RebuildingWithTheSameEquipmentKeepsThePartsAndAnnouncesAgain)
{
    const Items items{{ItemTypes::Body, Item(11, 1)}, {ItemTypes::Barrel, Item(12, 2)}};
    Build(items);
    engine::GameObject* body = visual->Body.get();
    const glm::vec3 muzzle = visual->FirePointOffset;
    // Same item and instance ids mean no change: the body object stays the same, yet the build
    // event is still raised.
    Build(items);
    EXPECT_EQ(visual->Body.get(), body) << "nothing loaded again";
    EXPECT_EQ(builds, 2);

    // Another barrel: the muzzle computed by the first build stays.
    Build({{ItemTypes::Body, Item(11, 1)}, {ItemTypes::Barrel, Item(13, 3)}});
    // Measured afresh, the long barrel would put the muzzle at z = 1.5, so equality with the first
    // value of 1.1 proves that it was not recomputed.
    EXPECT_EQ(visual->FirePointOffset, muzzle);
}

TEST_F(WeaponVisualTest, AnotherCopyOfTheSameBarrelKeepsTheOldModelUntilTheNewArrives)
{
    Build({{ItemTypes::Barrel, Item(12, 2)}});
    // An engine reference is kept because it turns false once the object is destroyed, which the
    // last check relies on.
    const engine::Ref<engine::GameObject> old = visual->Barrel;
    engine::Routines::StartFree(visual->GenerateWeapon(std::make_shared<const Items>(Items{{ItemTypes::Barrel, Item(12, 9)}}), true));
    // No frame has passed since the start, so this sees only the synchronous part of the build.
    // Instance 9 replaces instance 2 of the same item, and the gun must not lose its barrel while
    // the new model loads.
    EXPECT_EQ(visual->Barrel.get(), old.get()) << "same item id: not cleared";
    engine.StepFrames(5);
    EXPECT_NE(visual->Barrel.get(), old.get());
    EXPECT_FALSE(old) << "the old model is destroyed";
}

TEST_F(WeaponVisualTest, AnEmptySlotRemovesItsModelAndClearingAllLoadsEverythingAgain)
{
    Build({{ItemTypes::Body, Item(11, 1)}, {ItemTypes::Barrel, Item(12, 2)}});
    // A null item for a slot means that it is now empty: the body model goes, while the unchanged
    // barrel stays.
    Build({{ItemTypes::Body, nullptr}, {ItemTypes::Barrel, Item(12, 2)}});
    EXPECT_FALSE(visual->Body);
    EXPECT_TRUE(visual->Barrel);

    const engine::Ref<engine::GameObject> barrel = visual->Barrel;
    // Passing nullptr clears every slot. The remembered items must become null as well, or the
    // next build with the same barrel would count as unchanged and load nothing.
    visual->ClearVisuals(nullptr);
    engine.Step();
    EXPECT_FALSE(barrel);
    for (const auto& [slot, item] : visual->prevEquippedItems) EXPECT_EQ(item, nullptr);
    Build({{ItemTypes::Barrel, Item(12, 2)}});
    EXPECT_TRUE(visual->Barrel) << "a cleared slot loads its model again";
}

TEST_F(WeaponVisualTest, HelmetIsScaledAndHiddenWhenAsked)
{
    // A hidden helmet is still loaded and scaled, only inactive. The second build with the same
    // item can therefore show it by switching it on.
    Build({{ItemTypes::Helmet, Item(14, 4)}}, false);
    ASSERT_TRUE(visual->Helmet);
    EXPECT_FALSE(visual->Helmet->activeSelf());
    EXPECT_FLOAT_EQ(visual->Helmet->transform()->localScale().x, 1.5f);
    Build({{ItemTypes::Helmet, Item(14, 4)}}, true);
    EXPECT_TRUE(visual->Helmet->activeSelf());
}

TEST_F(WeaponVisualTest, ModelsWithoutEjectPointWarn)
{
    // Only the body template was registered with an eject point, so a gun made of a barrel alone
    // has none to find.
    Build({{ItemTypes::Barrel, Item(12, 2)}});
    EXPECT_FALSE(visual->EjectPointTransform);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "No EjectPointTransform found"));
}

}  // namespace
}  // namespace Valdrenn::testing
