// Item pickups in a small battle world of their own: a pickup template with
// a trigger collider, item models and rarity rays in the asset catalog, a
// hero that is the game manager's player hero. Driven by frames on the
// manual clock.

#include "items/pickup/ItemDropHolder.h"

#include "app/AddressablesManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/SubsystemSeams.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "framework/Seam.h"
#include "framework/VelkoEngine.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Valdrenn::testing {
namespace {

// Follows a pickup from its spawn to its removal: the model and ray load some frames later, the
// model turns, and the pickup leaves the ground when the hero touches it, when the wave ends or
// when it is removed early. SetUp builds the design data, an inactive template and a hero out of
// reach; Drop then makes active copies, and stepping the engine lets loads, triggers and flights
// proceed. The list of drops on the ground, the asset catalog and the engine outlive a single test
// object, so TearDown resets them.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f)
{
    return glm::all(glm::epsilonEqual(a, b, eps));
}

class ItemPickup : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::AssetCatalog::Clear();
        // A model 1 wide and 0.5 high whose visual centre sits 0.25 above its pivot.
        engine::AssetCatalog::RegisterTemplate("guid-helmet", "Items/Helmet", engine::Prefab("Helmet", [](engine::GameObject& root) {
            auto* mesh = engine::GameObject::Create("Mesh", root.transform());
            auto* box = mesh->AddComponent<RendererBounds>();
            box->center = {0.0f, 0.25f, 0.0f};
            box->size = {1.0f, 0.5f, 1.0f};
        }));
        // An empty object is enough for the ray, as only its presence, parent and local position
        // are checked.
        engine::AssetCatalog::RegisterTemplate("guid-ray-epic", "Effects/RayEpic",
                                               engine::Prefab("RayEpic", [](engine::GameObject&) {}));

        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        data = std::make_shared<GameManagerData>();
        manager->InternalUpdate(data);
        auto helmet = std::make_shared<ItemPrefabData>();
        helmet->Id = 1;
        helmet->ItemType = ItemTypes::Helmet;
        helmet->ItemAssetReferenceGameObject.AssetGUID = "guid-helmet";
        // Template 2 has no asset reference, which makes it the case of an item without a model.
        auto plain = std::make_shared<ItemPrefabData>();
        plain->Id = 2;
        plain->ItemType = ItemTypes::Body;
        data->Item->Items[ItemTypes::Helmet].push_back(helmet);
        data->Item->Items[ItemTypes::Body].push_back(plain);
        // The templates were pushed straight into the lists, so the lookup cache is emptied; a
        // cache filled earlier could miss ids 1 and 2.
        data->Item->CachedItemDict.clear();

        auto* host = engine::GameObject::Create("Managers");
        assets = host->AddComponent<AddressablesManager>();


        // The template: a trigger sphere, the model and ray parents.
        templateObject = engine::GameObject::Create("PickupTemplate");
        auto* itemParent = engine::GameObject::Create("Item", templateObject->transform());
        auto* rayParent = engine::GameObject::Create("Ray", templateObject->transform());
        pickupTemplate = templateObject->AddComponent<ItemDropHolder>();
        pickupTemplate->ItemTransform = engine::Ref<engine::Transform>(itemParent->transform());
        pickupTemplate->LootRayTransform = engine::Ref<engine::Transform>(rayParent->transform());
        // Only Epic has a ray, so a Common drop covers the case without one.
        pickupTemplate->RarityRayList = {
            {Rarities::Epic, std::make_shared<engine::AssetReferenceGameObject>("guid-ray-epic")}};
        auto* trigger = templateObject->AddComponent<engine::SphereCollider>();
        trigger->SetRadius(0.5f);
        trigger->SetIsTrigger(true);
        // The template must not act as a pickup in the scene itself; Drop switches each copy on.
        templateObject->SetActive(false);

        // The game manager (no modules) whose player hero walks here.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        // The hook is static, so it is cleared as soon as the game manager exists; left set, it
        // would also apply to managers created later.
        GameManager::CustomModuleList = nullptr;
        auto* heroObject = engine::GameObject::Create("Hero");
        // Hero and pickup spheres both have a radius of 0.5, so they touch once their centres are
        // within 1 of each other. The start at x = 10 keeps the hero clear of the drops until a
        // test moves it.
        heroObject->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        game->PlayerHero = engine::Ref<Valdrenn::Hero>(heroObject->AddComponent<Valdrenn::Hero>());
        heroObject->transform()->SetPosition({10.0f, 0.0f, 0.0f});
        engine.StepFrames(3);
    }

    void TearDown() override
    {
        // The list is static, and the tests compare exact counts, so entries left here would break
        // the next test.
        ItemDropHolder::DropsOnGround().clear();
        engine::AssetCatalog::Clear();
        VelkoCore::VelkoEngine::Exit();
    }

    // The defaults give the full case: template 1 has a model and Epic has a ray.
    ItemDropHolder* Drop(const glm::vec3& at, std::int32_t itemId = 1, Rarities rarity = Rarities::Epic)
    {
        ItemData item;
        item.ItemId = itemId;
        item.Rarity = rarity;
        ItemDropHolder* pickup = ItemDropHolder::Spawn(*pickupTemplate, at, item);
        pickup->gameObject()->SetActive(true);
        return pickup;
    }

    // Inside the fixture this name hides the class Hero, which is why SetUp writes Valdrenn::Hero
    // in full.
    engine::GameObject* Hero() { return game->PlayerHero->gameObject(); }

    // Declared first, so it is built before the other members and destroyed after them. The raw
    // pointers below refer to objects living in this engine and are not deleted here. The member
    // shares its name with the namespace, but a name before :: is looked up only among namespaces
    // and types, so engine:: still works.
    engine::ScopedEngine engine;
    GameDataManager* manager = nullptr;
    std::shared_ptr<GameManagerData> data;
    AddressablesManager* assets = nullptr;
    
    engine::GameObject* templateObject = nullptr;
    ItemDropHolder* pickupTemplate = nullptr;
    GameManager* game = nullptr;
};

TEST_F(ItemPickup, TheModelArrivesCentredRaisedAndScaledWithItsRarityRay)
{
    ItemDropHolder* pickup = Drop({2.0f, 0.0f, 3.0f});
    ASSERT_EQ(ItemDropHolder::DropsOnGround().size(), 1u);
    EXPECT_EQ(pickup->CurrentItem.get(), nullptr) << "loads complete on a later frame";
    engine.StepFrames(3);
    engine::GameObject* model = pickup->CurrentItem.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->transform()->parent(), pickup->ItemTransform.get()) << "under the copy's own item parent";
    EXPECT_TRUE(Near(model->transform()->localScale(), glm::vec3(3.0f)));
    // Scaled 3x the box is 1.5 high with its centre 0.75 above the pivot:
    // centred on the pickup, then raised by twice the height (3).
    const engine::Bounds b = ItemDropHolder::GetBounds(model);
    EXPECT_TRUE(Near(b.center, glm::vec3(2.0f, 3.0f, 3.0f))) << b.center.x << "," << b.center.y << "," << b.center.z;
    ASSERT_NE(pickup->CurrentRay.get(), nullptr);
    EXPECT_EQ(pickup->CurrentRay->transform()->parent(), pickup->LootRayTransform.get());
    EXPECT_TRUE(Near(pickup->CurrentRay->transform()->localPosition(), glm::vec3(0.0f)));
}

TEST_F(ItemPickup, ARarityWithoutARayStillPlacesTheModelAndNoModelShowsNothing)
{
    ItemDropHolder* common = Drop({0.0f, 0.0f, 0.0f}, 1, Rarities::Common);
    ItemDropHolder* noModel = Drop({0.0f, 0.0f, 5.0f}, 2, Rarities::Epic);
    engine.StepFrames(3);
    EXPECT_NE(common->CurrentItem.get(), nullptr);
    EXPECT_EQ(common->CurrentRay.get(), nullptr);
    EXPECT_EQ(noModel->CurrentItem.get(), nullptr) << "a template without a model";
    // A null model gives bounds of size zero, so callers need no check of their own.
    EXPECT_EQ(ItemDropHolder::GetBounds(nullptr).size(), glm::vec3(0.0f));
}

TEST_F(ItemPickup, TheModelTurnsAboutItsVisualCentre)
{
    ItemDropHolder* pickup = Drop({0.0f, 0.0f, 0.0f});
    engine.StepFrames(3);
    engine::GameObject* model = pickup->CurrentItem.get();
    ASSERT_NE(model, nullptr);
    const glm::vec3 centre = ItemDropHolder::GetBounds(model).center;
    const glm::quat before = model->transform()->rotation();
    engine.Step(1.0);
    EXPECT_TRUE(Near(ItemDropHolder::GetBounds(model).center, centre)) << "the centre stays put";
    // Multiplying by the inverse of the earlier rotation leaves only the turn made during the
    // step, whatever orientation the model started with.
    const float turned = glm::degrees(glm::angle(model->transform()->rotation() * glm::inverse(before)));
    EXPECT_NEAR(turned, 10.0f, 0.05f) << "10 degrees in one second";
}

TEST_F(ItemPickup, TheHeroCollectsAPickupItTouches)
{
    ItemDropHolder* far = Drop({-10.0f, 0.0f, 0.0f});
    ItemDropHolder* near = Drop({3.0f, 0.0f, 0.0f});
    engine.StepFrames(3);
    int collected = 0;
    // The counter is declared before the subscription, so the captured reference stays valid for
    // as long as the subscription is held.
    auto subscription = near->Collected.Subscribe([&](ItemDropHolder& pickup) {
        ++collected;
        EXPECT_EQ(pickup.Item()->ItemId, 1);
    });
    EXPECT_EQ(ItemDropHolder::DropsOnGround().size(), 2u);

    // At 3.5 the hero is 0.5 away from the near pickup, inside the touching distance of 1, and
    // 13.5 away from the far one.
    Hero()->transform()->SetPosition({3.5f, 0.0f, 0.0f});
    engine.StepFrames(2);
    EXPECT_EQ(collected, 1);
    ASSERT_EQ(ItemDropHolder::DropsOnGround().size(), 1u);
    EXPECT_EQ(ItemDropHolder::DropsOnGround()[0].get(), far);

    // Another unit touching a pickup leaves it on the ground.
    auto* other = engine::GameObject::Create("Ally");
    other->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    other->AddComponent<Unit>();
    // The ally stands exactly on the far pickup, so the overlap is certain and only its not being
    // the player's hero keeps the pickup there.
    other->transform()->SetPosition({-10.0f, 0.0f, 0.0f});
    engine.StepFrames(2);
    EXPECT_EQ(ItemDropHolder::DropsOnGround().size(), 1u);
}

TEST_F(ItemPickup, AtTheWaveEndEveryPickupFliesToTheMovingHeroAndIsRemoved)
{
    ItemDropHolder* pickup = Drop({0.0f, 0.0f, 0.0f});
    // A second drop, so that the empty list at the end shows that the flight takes more than the
    // first one.
    Drop({0.0f, 0.0f, 20.0f});
    engine.StepFrames(2);
    ItemDropHolder::MoveAllToPlayer(*assets, 1.0f);
    // The pickup is destroyed during the test, after which the raw pointer would dangle; this
    // reference turns false instead.
    const engine::Ref<ItemDropHolder> watched(pickup);
    engine.Step(0.25);
    // The hero moves in mid-flight, so the pickup has to aim at the current position and not at
    // the one it had when the flight began.
    Hero()->transform()->SetPosition({20.0f, 0.0f, 0.0f});
    engine.Step(0.25);
    ASSERT_TRUE(watched);
    // Half-way (0.5 s of 1 s was counted before this frame's move) to the hero's new place.
    EXPECT_NEAR(watched->transform()->position().x, 5.0f, 1.0f);
    // Together with the two earlier steps this makes 1.5 seconds, which covers the one-second
    // flight with room to spare.
    for (int i = 0; i < 4; ++i) engine.Step(0.25);
    EXPECT_FALSE(watched) << "removed after about one second";
    EXPECT_TRUE(ItemDropHolder::DropsOnGround().empty());
}

TEST_F(ItemPickup, WithoutAHeroEveryPickupIsRemovedAtOnce)
{
    Drop({0.0f, 0.0f, 0.0f});
    Drop({1.0f, 0.0f, 0.0f});
    game->PlayerHero = nullptr;
    ItemDropHolder::MoveAllToPlayer(*assets, 1.0f);
    EXPECT_TRUE(ItemDropHolder::DropsOnGround().empty());
    // The list is already empty when the call returns, but the objects are looked for only after
    // one more frame, which gives their destruction time to finish.
    engine.Step();
    EXPECT_TRUE(engine::Object::FindObjectsOfType<ItemDropHolder>().empty());
}

TEST_F(ItemPickup, APickupGoneBeforeItsModelArrivesReleasesTheModel)
{
    ItemDropHolder* pickup = Drop({0.0f, 0.0f, 0.0f});
    // Removed before any frame has run, while the model is still loading. The load completes
    // during the next frames with no pickup to take the model, so the instance has to be given
    // back or it would stay in the Game group.
    pickup->Remove();
    engine.StepFrames(3);
    EXPECT_TRUE(assets->Instances(AddressableGroupType::Game).empty()) << "the late model was released";
}

}  // namespace
}  // namespace Valdrenn::testing
