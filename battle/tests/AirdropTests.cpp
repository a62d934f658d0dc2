// The supply chest of a won battle on a loaded code-built stage: the landing
// point, the fall and its timed entries (shake, swirl colour, lid, sparks),
// the end of the show, reuse between shows, the clean-up and the chests that
// never arrive. Stepped frame by frame with the fixed clock.
#include "battle/GameOverAirdrop.h"
#include "battle/WaveTypes.h"
#include "battle/testing/StageWorld.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/CameraEffects.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Cameras.h"
#include "platform/media/ParticleSystem.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Camera.h"
#include "platform/serializer/Json.h"
#include "progression/stages/Stage.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace Valdrenn::testing {
namespace {

constexpr const char* kChestGuid = "guid-airdrop-chest";
constexpr const char* kSparkGuid = "guid-airdrop-spark";
constexpr const char* kSwirlGuid = "guid-airdrop-swirl";

// Each test gets its own fixture: the constructor registers the templates, fills the spark and
// colour tables and loads the stage, so a test body starts with a hero, a map and a running game
// manager. A test then builds an airdrop, starts its show as a coroutine and steps the world
// between checks, because game time moves only when the world is stepped.
class Airdrop : public ::testing::Test {
protected:
    // The templates and craft data are in place before any show asks for them. Options() here is
    // the fixture's static function, not the nested struct of StageWorld.
    Airdrop() : world(Options())
    {
        // The builder adds to the counter whenever it runs, so the counter tells a newly built
        // chest from one that is reused. The captured fixture must outlive every instantiation,
        // which holds because the world is its member.
        engine::AssetCatalog::RegisterTemplate(kChestGuid, "Maps-Data/Chest", engine::Prefab("Chest", [this](engine::GameObject& root) {
            ++chestsMade;
            // The airdrop has to find this child in the built chest; the tests check that ChestLid
            // ends up on it.
            engine::GameObject::Create("Lid", root.transform());
        }));
        engine::AssetCatalog::RegisterTemplate(kSparkGuid, "Maps-Data/Spark", engine::Prefab("Spark", [this](engine::GameObject&) {
            ++sparksMade;
        }));
        // One particle system on the root and one on a child, so the colour check can tell whether
        // children are tinted as well.
        engine::AssetCatalog::RegisterTemplate(kSwirlGuid, "Maps-Data/Swirl", engine::Prefab("Swirl", [](engine::GameObject& root) {
            root.AddComponent<engine::ParticleSystem>();
            engine::GameObject::Create("Inner", root.transform())->AddComponent<engine::ParticleSystem>();
        }));
        const std::shared_ptr<CraftManagerData> craft = world.Data().CraftManager();
        // Only these two rarities have a spark template, which makes Rare and Common the cases
        // without sparks.
        craft->RaritySpark = {{Rarities::Legendary, AssetReference{kSparkGuid}}, {Rarities::Epic, AssetReference{kSparkGuid}}};
        craft->SparkOffset = {0, 1, 0};
        // Extra offsets are added to SparkOffset: the first extra spark sits at (0, 1, 0) + (1, 0,
        // 0) = (1, 1, 0).
        craft->ExtraSparkOffsets = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}};
        // Epic is left out on purpose for the table test: a rarity without an entry gets one extra
        // spark for each offset.
        craft->MaxExtraSparksByRarity = {{Rarities::Legendary, 2}};
        craft->ChestCircleParticleColor = {{Rarities::Legendary, Color{1.0f, 0.5f, 0.0f, 1.0f}}};
        // A constructor cannot use the ASSERT macros, since they return from the function. A
        // failed load is therefore reported here, but the test body still runs.
        EXPECT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
        world.Step(5);
    }
    // Static, because it is called while the world is still being constructed.
    static StageWorld::Options Options()
    {
        StageWorld::Options options;
        options.objective = false;
        // One entry for each of the three default waves; a missing entry would turn that wave into
        // an Enemies wave.
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
        return options;
    }

    // An entry pairs an effect type with its trigger time in seconds of the show. The template is
    // given only for entries that spawn something.
    static std::shared_ptr<ChestVisualData> Entry(std::string type, float at, std::string spawn = {})
    {
        auto entry = std::make_shared<ChestVisualData>();
        entry->Type = std::move(type);
        entry->TriggerPosition = at;
        entry->SpawnObject = AssetReference{std::move(spawn)};
        return entry;
    }
    // The design data's chest: it falls from 0.1 s for 1.2 s, shakes as it
    // lands (the shake follows the fall; 1.9 s at the latest), swirls at
    // 0.2 s, opens at 1.5 s, sparks at 1.6 s; the show
    // ends at 2 s.
    std::shared_ptr<GameOverAirdrop> MakeAirdrop(bool entries = true)
    {
        auto airdrop = std::make_shared<GameOverAirdrop>();
        airdrop->ChestData.AssetReferenceGameObject = AssetReference{kChestGuid};
        airdrop->ChestData.Scale = {2, 2, 2};
        // With the opening at 1.5 s the lid turns until about 2.5 s, half a second past the end of
        // the show, so tests wait for the lid separately.
        airdrop->ChestLidOpenTime = 1.0f;
        if (entries) {
            auto shake = Entry("Chest FallShake", 1.9f);
            // Ties the shake to the progress of the fall instead of the clock: at a fall alpha of
            // 1 it fires on landing, about 0.1 + 1.2 = 1.3 s, well before its own 1.9 s.
            shake->UseChestFallAlpha = true;
            shake->FallAlpha = 1.0f;
            // Tests reach into this list by index (1 is the shake, 2 the swirl), so keep the
            // order. The last entry spawns nothing and sets the show's length.
            airdrop->VisualDatas = {Entry("Chest Fall", 0.1f), shake, Entry("Chest Swirl Ring", 0.2f, kSwirlGuid),
                                    Entry("Chest Open", 1.5f), Entry("Chest Spark", 1.6f), Entry("Dust", 2.0f)};
        }
        return airdrop;
    }
    // The coroutine runs on the game manager's object and works on the airdrop by reference, so
    // the caller must keep the airdrop alive until the show has ended.
    engine::Coroutine Play(GameOverAirdrop& airdrop, Rarities rarity)
    {
        return GameManager::Instance()->StartCoroutine(airdrop.PlayAnimation(rarity));
    }
    // Tests the condition before each step, so nothing is stepped when it already holds, and once
    // more after the loop, so the last frame counts. The default budget of 600 frames is 20 s at
    // 1/30 s a frame; running out gives false instead of a hang.
    bool StepUntil(const std::function<bool()>& done, int budget = 600)
    {
        for (int i = 0; i < budget && !done(); ++i) world.Step();
        return done();
    }
    // Valid only after the stage has loaded, which creates the hero.
    Hero& TheHero() { return *GameManager::Instance()->PlayerHero; }

    StageWorld world;
    int chestsMade = 0;
    int sparksMade = 0;
};

TEST_F(Airdrop, TheChestFallsLandsOpensAndSparklesThenTheShowEnds)
{
    // A live camera with noise, so that the landing shake shows.
    auto* brainObject = engine::GameObject::Create("Brain");
    brainObject->AddComponent<engine::CameraBrain>();
    auto* live = engine::GameObject::Create("Live")->AddComponent<engine::VirtualCamera>();
    // A high priority, so that the brain prefers this camera to the others in the scene and the
    // shake reaches its noise.
    live->SetPriority(1000);
    auto* noise = live->gameObject()->AddComponent<engine::NoisePerlin>();
    auto* shaker = engine::GameObject::Create("CameraShakeManager")->AddComponent<CameraShakeManager>();
    world.Step(2);

    const std::shared_ptr<GameOverAirdrop> airdrop = MakeAirdrop();
    const engine::Coroutine show = Play(*airdrop, Rarities::Legendary);
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(airdrop->ChestGameObject); }));
    engine::Transform* landing = airdrop->ChestPositionTransform();
    ASSERT_NE(landing, nullptr);
    EXPECT_EQ(landing->gameObject()->name(), "ChestPositionTransform");
    EXPECT_EQ(landing->parent(), world.Levels().CurrentMap->transform()) << "unloading the map removes it";
    engine::Transform* chest = airdrop->ChestGameObject->transform();
    EXPECT_EQ(chest->parent(), landing);
    EXPECT_EQ(chest->localScale(), glm::vec3(2, 2, 2));
    ASSERT_TRUE(airdrop->ChestLid);
    EXPECT_EQ(airdrop->ChestLid->gameObject()->name(), "Lid");

    // The fall runs from 0.1 s to 1.3 s, so at 0.6 s it is about 40 percent through: clearly
    // moving and not yet landed.
    ASSERT_TRUE(StepUntil([&] { return airdrop->CurrentUpdateTime() >= 0.6f; }));
    EXPECT_TRUE(airdrop->Falling());
    const glm::vec3 falling = chest->localPosition();
    EXPECT_GT(falling.y, 0.0f);
    EXPECT_LT(falling.y, 5.0f) << "on its way down";
    EXPECT_EQ(falling.z, 0.0f);
    const glm::vec4 orange(1.0f, 0.5f, 0.0f, 1.0f);
    const ChestVisualData& swirl = *airdrop->VisualDatas[2];
    ASSERT_FALSE(swirl.spawnedParticleSystems.empty());
    for (engine::ParticleSystem* system :
         swirl.spawnedParticleSystems.front()->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        EXPECT_EQ(system->startColor, orange) << "the swirl takes the rarity's colour, children too";
    }
    EXPECT_FALSE(shaker->Shaking());

    ASSERT_TRUE(StepUntil([&] { return !airdrop->Falling(); }));
    EXPECT_EQ(chest->localPosition(), glm::vec3(0.0f)) << "landed";
    EXPECT_TRUE(shaker->Shaking()) << "the landing shakes the live camera";
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.5f);
    EXPECT_FALSE(airdrop->LidOpening());

    // Lies between the lid at 1.5 s and the sparks at 1.6 s. A frame lasts 0.033 s, so the first
    // frame at or past 1.55 s comes before 1.584 s, when the sparks exist but are still inactive.
    ASSERT_TRUE(StepUntil([&] { return airdrop->CurrentUpdateTime() >= 1.55f; }));
    EXPECT_TRUE(airdrop->LidOpening());
    ASSERT_EQ(airdrop->ActiveSparkEffects().size(), 3u) << "the spark and two of the three extra offsets";
    for (const auto& spark : airdrop->ActiveSparkEffects()) EXPECT_FALSE(spark->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return airdrop->CurrentUpdateTime() >= 1.65f; }));
    for (const auto& spark : airdrop->ActiveSparkEffects()) EXPECT_TRUE(spark->activeSelf());
    // Index 0 is the main spark and index 1 the first extra one, at the sum of both offsets.
    EXPECT_EQ(airdrop->ActiveSparkEffects()[1]->transform()->localPosition(), glm::vec3(1, 1, 0));

    ASSERT_TRUE(StepUntil([&] { return !show.running(); }));
    EXPECT_TRUE(airdrop->Skipped);
    EXPECT_GE(airdrop->CurrentUpdateTime(), 2.0f);
    EXPECT_LT(airdrop->CurrentUpdateTime(), 2.1f) << "ends in the frame that passes the last entry";
    // The opening runs on beyond the end of the show, so it needs its own wait.
    ASSERT_TRUE(StepUntil([&] { return !airdrop->LidOpening(); }));
    EXPECT_NEAR(airdrop->ChestLid->localEulerAngles().x, 270.0f, 1e-3f) << "open: -90 degrees, read back in 0..360";
}

TEST_F(Airdrop, WithoutEntriesTheShowEndsAfterOneFrameAtTheLandingPoint)
{
    const std::shared_ptr<GameOverAirdrop> airdrop = MakeAirdrop(false);
    const engine::Coroutine show = Play(*airdrop, Rarities::Common);
    ASSERT_TRUE(StepUntil([&] { return !show.running(); }));
    ASSERT_TRUE(airdrop->ChestGameObject);
    EXPECT_EQ(airdrop->ChestGameObject->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(airdrop->ActiveSparkEffects().empty()) << "Common has no spark template";
    // The bound lies between one frame (0.033 s) and two (0.067 s), so a second frame would fail
    // the test.
    EXPECT_LE(airdrop->CurrentUpdateTime(), 0.05f);
}

TEST_F(Airdrop, SparksFollowTheRarityTable)
{
    struct Case {
        const char* name;
        Rarities rarity;
        std::size_t sparks;
    };
    // The counts are the main spark plus the extras: 1 + 2 of 3 offsets for Legendary, 1 + 3 for
    // Epic. Without a template there is no main spark and no extras either.
    const Case cases[] = {
        {"a limit of two extra sparks", Rarities::Legendary, 3},
        {"no limit: one extra spark per offset", Rarities::Epic, 4},
        {"no spark template: no sparks", Rarities::Rare, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<GameOverAirdrop> airdrop = MakeAirdrop();
        const engine::Coroutine show = Play(*airdrop, c.rarity);
        ASSERT_TRUE(StepUntil([&] { return !show.running(); }));
        EXPECT_EQ(airdrop->ActiveSparkEffects().size(), c.sparks);
        for (const auto& spark : airdrop->ActiveSparkEffects()) EXPECT_TRUE(spark->activeSelf());
        // Each case has its own airdrop, so its chest and sparks are removed before the next case
        // starts.
        airdrop->Cleanup();
    }
}

// Plays the same airdrop three times: the second show must build nothing, and the third, after the
// clean-up, must build one chest and one spark again.
TEST_F(Airdrop, ASecondShowReusesTheChestAndSparksUntilTheCleanUp)
{
    const std::shared_ptr<GameOverAirdrop> airdrop = MakeAirdrop();
    engine::Coroutine show = Play(*airdrop, Rarities::Legendary);
    ASSERT_TRUE(StepUntil([&] { return !show.running(); }));
    const engine::GameObject* first = airdrop->ChestGameObject.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(chestsMade, 1);
    EXPECT_EQ(sparksMade, 1) << "the extras are copies";

    show = Play(*airdrop, Rarities::Legendary);
    ASSERT_TRUE(StepUntil([&] { return !show.running(); }));
    EXPECT_EQ(airdrop->ChestGameObject.get(), first);
    EXPECT_EQ(chestsMade, 1) << "nothing is instantiated again";
    EXPECT_EQ(sparksMade, 1);
    EXPECT_EQ(airdrop->ActiveSparkEffects().size(), 3u);

    // A Ref and not a raw pointer, because it can still be tested once the object is destroyed.
    const engine::Ref<engine::GameObject> sparkObject = airdrop->ActiveSparkEffects().front();
    airdrop->Cleanup();
    world.Step();
    EXPECT_FALSE(airdrop->ChestGameObject);
    EXPECT_FALSE(airdrop->ChestLid);
    EXPECT_FALSE(sparkObject) << "the cached sparks are destroyed";
    EXPECT_TRUE(airdrop->CachedSparkEffects().empty());
    EXPECT_TRUE(airdrop->CachedSparkExtraEffects().empty());
    EXPECT_TRUE(airdrop->VisualDatas[2]->spawnedObjects.empty()) << "the entries' objects too";

    show = Play(*airdrop, Rarities::Legendary);
    ASSERT_TRUE(StepUntil([&] { return !show.running(); }));
    EXPECT_EQ(chestsMade, 2);
    EXPECT_EQ(sparksMade, 2);
}

TEST_F(Airdrop, ACleanUpWhileTheLidTurnsEndsTheOpeningAndTheNextShowOpensAgain)
{
    const std::shared_ptr<GameOverAirdrop> airdrop = MakeAirdrop();
    // The lid now turns from 1.5 s to about 6.5 s, which leaves a wide gap after the end of the
    // show at 2 s in which to clean up mid-turn.
    airdrop->ChestLidOpenTime = 5.0f;
    engine::Coroutine show = Play(*airdrop, Rarities::Common);
    ASSERT_TRUE(StepUntil([&] { return airdrop->LidOpening(); }));
    airdrop->OpenChestLid(true);
    EXPECT_TRUE(airdrop->LidOpening()) << "a second opening is ignored";
    ASSERT_TRUE(StepUntil([&] { return !show.running(); }));
    ASSERT_TRUE(airdrop->LidOpening()) << "the lid still turns after the show";
    airdrop->Cleanup();
    EXPECT_FALSE(airdrop->LidOpening());
    world.Step(2);

    show = Play(*airdrop, Rarities::Common);
    ASSERT_TRUE(StepUntil([&] { return airdrop->LidOpening(); })) << "the next show opens its lid";
    ASSERT_TRUE(airdrop->ChestLid);
    // Measured in the first frame of a five-second turn, when the lid has barely left its closed
    // angle. An angle near 270 would mean it had started out open.
    EXPECT_GT(std::abs(airdrop->ChestLid->localEulerAngles().x - 270.0f), 1.0f) << "closed at the start, not open";
}

TEST_F(Airdrop, AChestThatNeverArrivesEndsTheShowAtOnce)
{
    struct Case {
        const char* name;
        std::string guid;
    };
    for (const Case& c : {Case{"no template", ""}, Case{"a template nobody registered", "guid-missing-chest"}}) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<GameOverAirdrop> airdrop = MakeAirdrop();
        airdrop->ChestData.AssetReferenceGameObject = AssetReference{c.guid};
        const engine::Coroutine show = Play(*airdrop, Rarities::Legendary);
        // A budget of 120 frames, or 4 s, makes a show that keeps waiting for its chest fail
        // quickly.
        ASSERT_TRUE(StepUntil([&] { return !show.running(); }, 120));
        EXPECT_TRUE(airdrop->Skipped);
        EXPECT_FALSE(airdrop->ChestGameObject);
        EXPECT_TRUE(airdrop->ActiveSparkEffects().empty());
    }
}

TEST_F(Airdrop, TheLandingPointLiesBesideTheHeroOnWalkableGround)
{
    const glm::vec3 hero = TheHero().transform()->position();
    // The fallback point, expected twice below: first with no camera, then with no usable ground.
    const glm::vec3 ahead = hero + glm::vec3(0.0f, 0.0f, 1.5f);
    // No main camera: 1.5 ahead on the world's forward axis.
    for (engine::Camera* camera : engine::Object::FindObjectsOfType<engine::Camera>()) camera->SetEnabled(false);
    EXPECT_EQ(GameOverAirdrop::LandingPoint(hero), ahead);

    auto* view = engine::GameObject::Create("Main Camera");
    view->SetTag(engine::Camera::kMainCameraTag);
    view->AddComponent<engine::Camera>();
    view->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));  // looking along +x
    // Read back from the transform, so rounding in the rotation does not matter to the check.
    const glm::vec3 forward = view->transform()->forward();
    const glm::vec3 point = GameOverAirdrop::LandingPoint(hero);
    EXPECT_GE(glm::distance(point, hero), 1.2f);
    // A positive dot product only asks for the camera's side of the hero, since the point is taken
    // from a grid node and need not lie exactly on the forward line.
    EXPECT_GT(glm::dot(point - hero, forward), 0.0f) << "the camera's forward comes first";

    // Only ground right under the hero is walkable: every direction's
    // nearest node is too close, so the world's forward axis decides.
    engine::AstarPath* astar = engine::AstarPath::active();
    ASSERT_NE(astar, nullptr);
    for (const engine::GraphNode& node : astar->data().nodes()) {
        // Nodes closer than 1.2 stay walkable, so a nearest node can still be found but is
        // rejected for its distance. The camera still looks along +x, so a result along +z shows
        // that the fallback ignores it.
        if (glm::distance(node.position, hero) >= 1.2f) {
            astar->data().GetNode(node.x, node.z)->walkable = false;
        }
    }
    EXPECT_EQ(GameOverAirdrop::LandingPoint(hero), ahead);
}

TEST_F(Airdrop, TheChestSettingsTravelAsDesignData)
{
    const std::shared_ptr<GameOverAirdrop> airdrop = MakeAirdrop();
    // Differs from the 1.2 s the other tests rely on, so the value read from the JSON must be the
    // one set here.
    airdrop->ChestFallTime = 0.8f;
    const engine::serializer::Json json = engine::serializer::ToJson(*airdrop);
    EXPECT_EQ(json.at("ChestFallTime").get<float>(), 0.8f);
    ASSERT_EQ(json.at("VisualDatas").size(), 6u);
    EXPECT_EQ(json.at("VisualDatas")[2].at("SpawnObject").at("AssetGUID"), kSwirlGuid);
    // A fresh object, so the checks below see what was read from the JSON and nothing left over
    // from the airdrop that was written.
    GameOverAirdrop read;
    engine::serializer::FromJson(json, read);
    ASSERT_EQ(read.VisualDatas.size(), 6u);
    EXPECT_EQ(read.VisualDatas[1]->Type, "Chest FallShake");
    EXPECT_TRUE(read.VisualDatas[1]->UseChestFallAlpha);
    EXPECT_EQ(read.ChestData.AssetReferenceGameObject.AssetGUID, kChestGuid);
    EXPECT_FALSE(json.contains("Skipped")) << "run-time state stays out";
}

}  // namespace
}  // namespace Valdrenn::testing
