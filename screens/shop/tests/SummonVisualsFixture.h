// The summon scene in code: a chest position, a dolly camera on a
// three-waypoint track (1 unit per second, so 2 s to its end), the shake
// manager, the asset manager and chest, spark and visual templates in the
// catalog; entries of the five kinds the sequence reacts to.
#pragma once

#include "app/AddressablesManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/CameraEffects.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoEngine.h"
#include "items/tests/ItemsTestSupport.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Cameras.h"
#include "platform/media/ParticleSystem.h"
#include "screens/shop/summon/ChestVisualData.h"
#include "screens/shop/summon/SummonChestData.h"
#include "screens/shop/summon/SummonUIVisuals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Valdrenn::testing {

// A template whose root has a particle system with one child system.
inline engine::Prefab ParticleTemplate(std::string name)
{
    // The builder is kept inside the prefab and may run after this function has returned, so it
    // captures nothing and creates everything from the root it is handed.
    return engine::Prefab(std::move(name), [](engine::GameObject& root) {
        root.AddComponent<engine::ParticleSystem>();
        engine::GameObject::Create("Child", root.transform())->AddComponent<engine::ParticleSystem>();
    });
}
// A chest model: its first child is the lid (none without `lid`).
inline engine::Prefab ChestTemplate(std::string name, bool lid)
{
    // `lid` is captured by value because the builder can outlive this call.
    return engine::Prefab(std::move(name), [lid](engine::GameObject& root) {
        // The lid has to be created before the body, since its place as first child is what marks
        // it as the lid. With `lid` false the body moves up to be the first child.
        if (lid) engine::GameObject::Create("Lid", root.transform());
        engine::GameObject::Create("Body", root.transform());
    });
}

inline engine::AssetReferenceGameObjectPtr TemplateRef(std::string guid)
{
    return std::make_shared<engine::AssetReferenceGameObject>(std::move(guid));
}

// Builds the whole scene anew for each test on top of LiveItemData, which supplies `manager` and
// `engine`. Tests start a summon with Summon, advance it with one of the RunUntil helpers, then
// inspect the scene through the pointers kept below.
class SummonVisualsFixture : public LiveItemData {
protected:
    // The order matters: the base set-up comes first because `manager` is used further down, the
    // catalog is filled before anything asks for a guid, and `visuals` exists before Entry appends
    // to its list.
    void SetUp() override
    {
        LiveItemData::SetUp();
        // A fixed seed makes draws from the default generator repeat from run to run.
        VelkoCore::SeedRandom::Default().SetSeed(77);
        // The catalog is shared static state, so it is emptied before this test's own templates go
        // in.
        engine::AssetCatalog::Clear();
        engine::AssetCatalog::RegisterTemplate("guid-chest-a", "Chests/A", ChestTemplate("ChestA", true));
        engine::AssetCatalog::RegisterTemplate("guid-chest-b", "Chests/B", ChestTemplate("ChestB", true));
        // This template adds no children at all, unlike ChestTemplate without a lid, which still
        // has a body.
        engine::AssetCatalog::RegisterTemplate("guid-chest-nolid", "Chests/Plain",
                                               engine::Prefab("Plain", [](engine::GameObject&) {}));
        engine::AssetCatalog::RegisterTemplate("guid-spark", "Fx/Spark", ParticleTemplate("Spark"));
        engine::AssetCatalog::RegisterTemplate("guid-swirl", "Fx/Swirl", ParticleTemplate("Swirl"));
        // Dust has no particle system, so it covers a spawned object without one.
        engine::AssetCatalog::RegisterTemplate("guid-dust", "Fx/Dust", engine::Prefab("Dust", [](engine::GameObject&) {}));
        auto* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<AddressablesManager>();
        managers->AddComponent<CameraShakeManager>();
        // The managers get a few frames to themselves before the scene is built.
        engine.StepFrames(3);

        craft = manager->CraftManager();
        craft->RaritySpark[Rarities::Epic].AssetGUID = "guid-spark";
        craft->SparkOffset = {0, 1, 0};
        // Three offsets against a maximum of two extra sparks for Epic: the limit is smaller than
        // the list, so a test can tell the two apart.
        craft->ExtraSparkOffsets = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}};
        craft->MaxExtraSparksByRarity[Rarities::Epic] = 2;
        craft->ChestCircleParticleColor[Rarities::Epic] = engine::ui::Color{0.5f, 0.0f, 1.0f, 1.0f};
        // The two chests differ in both template and scale (2 against 1), so a test can see which
        // one was used.
        chestA.AssetReferenceGameObject.AssetGUID = "guid-chest-a";
        chestA.Scale = {2, 2, 2};
        chestB.AssetReferenceGameObject.AssetGUID = "guid-chest-b";
        chestB.Scale = {1, 1, 1};

        auto* scene = engine::GameObject::Create("SummonScene");
        auto* camera = engine::GameObject::Create("Camera", scene->transform());
        auto* path = engine::GameObject::Create("Track", scene->transform())->AddComponent<engine::SmoothPath>();
        path->waypoints = {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}};
        virtualCamera = camera->AddComponent<engine::VirtualCamera>();
        camera->AddComponent<engine::NoisePerlin>();
        // The tracked dolly and the mover below are given the same path, so both refer to one set
        // of waypoints.
        camera->AddComponent<engine::TrackedDolly>()->path = engine::Ref<engine::SmoothPath>(path);
        dolly = camera->AddComponent<MoveDollyCamera>();
        dolly->VirtualCamera = engine::Ref<engine::VirtualCamera>(virtualCamera);
        dolly->DollyPath = engine::Ref<engine::SmoothPath>(path);
        // The mover starts out disabled, and nothing in this fixture enables it.
        dolly->SetEnabled(false);
        chestPosition = engine::GameObject::Create("ChestPosition", scene->transform())->transform();
        visuals = scene->AddComponent<SummonUIVisuals>();
        visuals->VirtualCamera = engine::Ref<engine::VirtualCamera>(virtualCamera);
        visuals->MoveDolly = engine::Ref<MoveDollyCamera>(dolly);
        visuals->ChestTransform = engine::Ref<engine::Transform>(chestPosition);
        visuals->ChestFallTime = 0.5f;
        visuals->ChestLidOpenTime = 1.0f;
        // Trigger positions are on the track's scale of 0 to 2. At one unit per second, 0.5 is
        // reached after half a second and 1.5 after one and a half.
        fall = Entry("Chest Fall", 0.5f, true);
        shake = Entry("Chest FallShake", 0.0f, true);
        // Entry has already put this object in the list, but the list shares the pointer, so
        // fields set afterwards still reach the visuals.
        shake->UseChestFallAlpha = true;
        shake->FallAlpha = 1.0f;
        swirl = Entry("Chest Swirl Ring", 1.0f, false, "guid-swirl");
        open = Entry("Chest Open", 1.5f, true);
        // No guid is passed here; the spark template is named by the craft data's RaritySpark for
        // Epic instead.
        spark = Entry("Chest Spark", 1.5f, false);
        dust = Entry("Dust", 0.2f, false, "guid-dust");
        dust->TransformIndex = TransformParentType::AttachedToChestPositionTransform;
        visuals->LidOpenedCallback = [this] { ++lidCallbacks; };
        // Runs last, once the references, times, entries and callback are all in place.
        visuals->Initialize();
    }
    void TearDown() override
    {
        engine::AssetCatalog::Clear();
        VelkoCore::VelkoEngine::Exit();
    }

    // Creates an entry, appends it to the visuals' list and returns the shared object for further
    // changes. An empty guid leaves SpawnObject at its default.
    std::shared_ptr<ChestVisualData> Entry(std::string type, float position, bool onSkip, std::string guid = {})
    {
        auto entry = std::make_shared<ChestVisualData>();
        entry->Type = std::move(type);
        entry->TriggerPosition = position;
        entry->PlayOnSkip = onSkip;
        if (!guid.empty()) entry->SpawnObject = AssetReference{std::move(guid)};
        visuals->VisualDatas.push_back(entry);
        return entry;
    }

    // Only starts the routine; the caller steps the frames. `chest` is a plain pointer, so it
    // should outlive the routine, as the members chestA and chestB do.
    engine::Coroutine Summon(Rarities rarity, const SummonChestData* chest)
    {
        return engine::Routines::StartFree(visuals->SummonChest(rarity, chest));
    }
    // Steps frames until the routine ended (at most `limit`); the frames taken.
    int RunUntilDone(const engine::Coroutine& routine, int limit = 600)
    {
        int frames = 0;
        // A result equal to `limit` can mean the routine is still running, so check running() when
        // that matters.
        while (routine.running() && frames < limit) {
            engine.Step();
            ++frames;
        }
        return frames;
    }
    // Steps until the lid callback came (at most `limit` frames).
    void RunUntilLid(int limit = 600)
    {
        // The counter is not reset here. After an earlier callback this returns without stepping,
        // so a second summon needs lidCallbacks set back to 0 first.
        for (int i = 0; i < limit && lidCallbacks == 0; ++i) engine.Step();
    }
    engine::Transform* Chest() const
    {
        // Null while the visuals hold no chest.
        return visuals->ChestGameObject ? visuals->ChestGameObject->transform() : nullptr;
    }

    engine::LogCapture log;
    std::shared_ptr<CraftManagerData> craft;
    SummonChestData chestA;
    SummonChestData chestB;
    // Plain pointers to objects of the scene, filled by SetUp and not owned by the fixture.
    engine::VirtualCamera* virtualCamera = nullptr;
    MoveDollyCamera* dolly = nullptr;
    engine::Transform* chestPosition = nullptr;
    SummonUIVisuals* visuals = nullptr;
    std::shared_ptr<ChestVisualData> fall, shake, swirl, open, spark, dust;
    int lidCallbacks = 0;
};

}  // namespace Valdrenn::testing
