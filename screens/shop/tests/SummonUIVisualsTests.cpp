// The chest-opening sequence stepped frame by frame: the whole show, the
// chest reused and replaced, skips at each stage, the lid callback owed once
// by every sequence, the spark caches and the fall's bad design values.
#include "screens/shop/tests/SummonVisualsFixture.h"

#include "items/CurrencyKinds.h"
#include "platform/engine/Time.h"
#include "platform/serializer/Json.h"

#include <cmath>
#include <limits>

namespace Valdrenn::testing {
namespace {

using SummonUIVisualsTest = SummonVisualsFixture;

// Euler degrees in 0..360.
float Deg(float angle)
{
    // The inner fmod keeps the sign of its input, so 360 is added before the second one: -90 gives
    // -90, then 270, then 270, while 270 gives 630 and comes back as 270. Both ways of stating a
    // lid's angle therefore compare equal.
    return std::fmod(std::fmod(angle, 360.0f) + 360.0f, 360.0f);
}

TEST_F(SummonUIVisualsTest, AWholeSequenceFallsShakesColoursSparksAndOpensTheLidOnce)
{
    bool shookAtImpact = false;
    // The handler samples the state at the moment the event is raised; read after the loop, the
    // shaking could be over and the fall would be finished in any case. The flag stays false if
    // the chest is still falling when the event comes.
    engine::EventSubscription impact = shake->TriggerEvent.Subscribe(
        [&](ChestVisualData&) { shookAtImpact = CameraShakeManager::Instance()->Shaking() && !visuals->Falling(); });
    engine::Coroutine routine = Summon(Rarities::Epic, &chestA);
    // The loop stops on the frame the chest arrives, so the checks below see it still at its
    // raised start, before the fall has moved it.
    for (int i = 0; i < 10 && !visuals->ChestGameObject; ++i) engine.Step();
    ASSERT_NE(Chest(), nullptr);
    EXPECT_EQ(Chest()->parent(), chestPosition);
    EXPECT_EQ(Chest()->localPosition(), visuals->ChestFallUpOffset);
    EXPECT_EQ(Chest()->localScale(), glm::vec3(2, 2, 2));
    ASSERT_TRUE(visuals->ChestLid);
    EXPECT_EQ(visuals->ChestLid->gameObject()->name(), "Lid");

    bool sawFalling = false, sawMidFall = false;
    while (routine.running()) {
        engine.Step();
        if (visuals->Falling()) {
            sawFalling = true;
            const glm::vec3 p = Chest()->localPosition();
            // Both bounds are strict: 5 is the height the fall starts from and 0 is the ground. A
            // chest that jumped from one to the other without frames between would leave this flag
            // false.
            if (p.y > 0.0f && p.y < 5.0f) sawMidFall = true;
        }
    }
    EXPECT_TRUE(sawFalling);
    EXPECT_TRUE(sawMidFall);
    EXPECT_EQ(Chest()->localPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(shake->Triggered());
    EXPECT_TRUE(shookAtImpact);
    // The swirl took the rarity's colour, on the effect and its children.
    ASSERT_EQ(swirl->spawnedParticleSystems.size(), 1u);
    for (auto* system : swirl->spawnedObjects[0]->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        EXPECT_EQ(system->startColor, glm::vec4(0.5f, 0.0f, 1.0f, 1.0f));
    }
    // The spark and as many copies as the rarity allows, lit, under the chest.
    ASSERT_EQ(visuals->ActiveSparkEffects().size(), 3u);
    // Three effects are the spark itself and two copies. There are three offsets (an unlimited
    // rarity gets four effects in a later test), so Epic's limit is what holds the number down
    // here.
    for (const auto& s : visuals->ActiveSparkEffects()) {
        EXPECT_TRUE(s->activeSelf());
        EXPECT_EQ(s->transform()->parent(), Chest());
    }
    EXPECT_EQ(visuals->ActiveSparkEffects()[1]->transform()->localPosition(), glm::vec3(1, 1, 0));
    EXPECT_TRUE(dust->spawnedObjects[0]->activeSelf());
    // The dust hangs beside the chest and not under it, so moving or replacing the chest does not
    // carry it along.
    EXPECT_EQ(dust->spawnedObjects[0]->transform()->parent(), chestPosition);

    RunUntilLid();
    EXPECT_EQ(lidCallbacks, 1);
    EXPECT_NEAR(Deg(visuals->ChestLid->localEulerAngles().x), 270.0f, 1e-3f);
    EXPECT_FALSE(visuals->LidOpening());
    // The extra frames give a late second callback time to show up; the count must still be one
    // after them.
    engine.StepFrames(120);
    EXPECT_EQ(lidCallbacks, 1);
}

TEST_F(SummonUIVisualsTest, TheSameChestIsReusedAndAnotherReplacesItOnArrival)
{
    RunUntilDone(Summon(Rarities::Epic, &chestA));
    RunUntilLid();
    engine::GameObject* first = visuals->ChestGameObject.get();
    // The counter runs on across sequences, so its value is kept here and only the difference is
    // compared after the second summon.
    const int instantiations = engine::AssetCatalog::counters().instantiations;
    lidCallbacks = 0;

    engine::Coroutine again = Summon(Rarities::Epic, &chestA);
    // No frame is stepped between Summon and these three checks, so keeping the chest, lifting it
    // and closing its lid must all happen within the call itself.
    EXPECT_EQ(visuals->ChestGameObject.get(), first);
    EXPECT_EQ(Chest()->localPosition(), visuals->ChestFallUpOffset);  // lifted again
    EXPECT_EQ(visuals->ChestLid->localEulerAngles(), glm::vec3(0.0f));  // closed at once
    RunUntilDone(again);
    RunUntilLid();
    EXPECT_EQ(lidCallbacks, 1);
    // Entries and nothing else were spawned again: no chest, no spark.
    const int entriesWithObjects = 2;
    // The two objects are those of the swirl and dust entries. A chest loaded anew would bring the
    // difference to at least 3, and remade sparks would raise it further.
    EXPECT_EQ(engine::AssetCatalog::counters().instantiations - instantiations, entriesWithObjects);

    // Another kind: the old chest stays until the new one arrives.
    engine::Coroutine other = Summon(Rarities::Epic, &chestB);
    EXPECT_EQ(visuals->ChestGameObject.get(), first);
    // The old pointer is only compared here, never followed, because the object behind it may be
    // gone once the new chest has arrived.
    for (int i = 0; i < 10 && visuals->ChestGameObject.get() == first; ++i) engine.Step();
    ASSERT_NE(visuals->ChestGameObject.get(), first);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that lets the instance's name carry a suffix.
    EXPECT_EQ(visuals->ChestGameObject->name().rfind("ChestB", 0), 0u);
    RunUntilDone(other);
}

TEST_F(SummonUIVisualsTest, AChestChangedWhileLoadingDestroysTheFirstOnArrival)
{
    engine::Coroutine first = Summon(Rarities::Epic, &chestA);
    // Both summons start before any frame is stepped, so the second chest is asked for while the
    // first is still loading.
    engine::Coroutine second = Summon(Rarities::Epic, &chestB);
    engine.StepFrames(5);
    int chests = 0;
    for (const char* name : {"ChestA", "ChestB"}) {
        for (engine::Transform* child : {chestPosition}) {
            for (int i = 0; i < child->childCount(); ++i) {
                // Effects such as the dust can share this parent, so children are counted by the
                // start of their name and not by childCount alone.
                if (child->GetChild(i)->gameObject()->name().rfind(name, 0) == 0) ++chests;
            }
        }
    }
    EXPECT_EQ(chests, 1);
    ASSERT_TRUE(visuals->ChestGameObject);
    EXPECT_EQ(visuals->ChestGameObject->name().rfind("ChestB", 0), 0u);
    // The overtaken routine has to come to its end as well, and not hang waiting for a chest that
    // was replaced.
    RunUntilDone(first);
    RunUntilDone(second);
}

TEST_F(SummonUIVisualsTest, SkipBeforeDuringAndAfterTheFallEndsWithTheChestDownAndOneLidCallback)
{
    struct Case {
        const char* name;
        int framesBeforeSkip;  // frames after the chest arrived
        bool fullFallAfterSkip;
    };
    // A value of -1 skips straight after Summon, without waiting for the model. The last column
    // marks the cases where the skip comes before the fall, so that the fall is still owed
    // afterwards.
    const Case cases[] = {
        {"while loading", -1, true},
        {"before the fall", 10, true},
        {"during the fall", 45, false},
        {"after the fall", 75, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lidCallbacks = 0;
        engine::Coroutine routine = Summon(Rarities::Epic, &chestA);
        if (c.framesBeforeSkip >= 0) {
            // Only the first case has to load the model. The later ones reuse the chest left by
            // the case before, so this loop ends without a step and their frames count from the
            // summon.
            for (int i = 0; i < 10 && !visuals->ChestGameObject; ++i) engine.Step();
            engine.StepFrames(c.framesBeforeSkip);
        }
        // This must be read before Skip, which ends a running fall and would make it false in each
        // case.
        const bool wasFalling = visuals->Falling();
        visuals->Skip();
        EXPECT_TRUE(visuals->Skipped);
        EXPECT_FALSE(visuals->Falling());
        // In the first case the model has not arrived yet, so there is no chest whose position
        // could be checked.
        if (Chest() != nullptr) {
            EXPECT_EQ(Chest()->localPosition(), glm::vec3(0.0f));
        }
        const int frames = RunUntilDone(routine);
        EXPECT_LT(frames, 30);  // no full camera travel
        EXPECT_TRUE(open->Triggered());
        // The four cases all lie below 90 frames, so this demands that the spark entry has not
        // fired in any of them. With 90 frames or more the check would pass either way.
        EXPECT_FALSE(spark->Triggered() && c.framesBeforeSkip < 90);  // no PlayOnSkip
        if (c.fullFallAfterSkip && !wasFalling) {
            // "Chest Fall" plays on skip: the whole fall plays from the top.
            EXPECT_TRUE(visuals->Falling());
        }
        RunUntilLid();
        EXPECT_EQ(lidCallbacks, 1);
        engine.StepFrames(60);
        // By now a fall replayed after the skip has to have landed too, exactly at zero and
        // without raising the callback again.
        EXPECT_EQ(Chest()->localPosition(), glm::vec3(0.0f));
        EXPECT_EQ(lidCallbacks, 1);
    }
}

TEST_F(SummonUIVisualsTest, EverySequenceOwesTheLidCallbackExactlyOnceEvenWithoutALid)
{
    SummonChestData plain;
    plain.AssetReferenceGameObject.AssetGUID = "guid-chest-nolid";
    SummonChestData missing;
    missing.AssetReferenceGameObject.AssetGUID = "guid-never";
    SummonChestData failing;
    failing.AssetReferenceGameObject.AssetGUID = "guid-chest-b";
    struct Case {
        const char* name;
        const SummonChestData* chest;
        bool failLoads;
    };
    const Case cases[] = {
        {"no chest record", nullptr, false},
        {"an unknown model", &missing, false},
        {"a model that fails to load", &failing, true},
        {"a model without a lid", &plain, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lidCallbacks = 0;
        if (c.failLoads) engine::AssetCatalog::script().failingKeys.insert("guid-chest-b");
        engine::Coroutine routine = Summon(Rarities::Epic, c.chest);
        RunUntilDone(routine);
        // There is no wait for a lid here: with none to open, the callback must have come by the
        // time the routine ends, or a caller waiting for it would be stuck.
        EXPECT_EQ(lidCallbacks, 1);
        engine.StepFrames(120);
        EXPECT_EQ(lidCallbacks, 1);
        // The failing key is taken out again so that later summons in this test can load their
        // models.
        engine::AssetCatalog::script().failingKeys.clear();
    }
    // An opening entry that never fires (no skip play) still ends the wait once.
    open->PlayOnSkip = false;
    lidCallbacks = 0;
    engine::Coroutine skipped = Summon(Rarities::Epic, &chestA);
    // Skipping before the first frame leaves the opening entry no chance to fire in its own time,
    // so the callback has to come from the sequence's end.
    visuals->Skip();
    RunUntilDone(skipped);
    engine.StepFrames(120);
    EXPECT_EQ(lidCallbacks, 1);
}

TEST_F(SummonUIVisualsTest, ALidDestroyedWhileOpeningEndsTheOpeningAndLaterOpeningsWork)
{
    engine::Coroutine routine = Summon(Rarities::Epic, &chestA);
    while (!visuals->LidOpening() && routine.running()) engine.Step();
    ASSERT_TRUE(visuals->LidOpening());
    engine::Object::Destroy(visuals->ChestLid->gameObject());
    engine.StepFrames(3);
    EXPECT_FALSE(visuals->LidOpening());
    // Losing the lid counts as the end of its opening, so the callback is already paid here. The
    // second check, after the routine, shows that the sequence's end does not pay it again.
    EXPECT_EQ(lidCallbacks, 1);
    RunUntilDone(routine);
    EXPECT_EQ(lidCallbacks, 1);

    // A fresh chest opens again (the opening handle was cleared).
    visuals->Clear();
    engine.Step();
    lidCallbacks = 0;
    RunUntilDone(Summon(Rarities::Epic, &chestA));
    RunUntilLid();
    EXPECT_EQ(lidCallbacks, 1);
    EXPECT_NEAR(Deg(visuals->ChestLid->localEulerAngles().x), 270.0f, 1e-3f);
}

TEST_F(SummonUIVisualsTest, SparksAreCachedPerAssetAndOneDestroyedWithItsChestIsMadeAgain)
{
    RunUntilDone(Summon(Rarities::Epic, &chestA));
    // This is held as a Ref and not a raw pointer because it turns false once its object is
    // destroyed, which is what the check after the chest change relies on.
    const engine::Ref<engine::GameObject> firstSpark = visuals->ActiveSparkEffects().at(0);
    RunUntilDone(Summon(Rarities::Epic, &chestA));
    EXPECT_EQ(visuals->ActiveSparkEffects().at(0), firstSpark);  // reused
    EXPECT_EQ(visuals->ActiveSparkEffects().size(), 3u);

    // A new chest kind takes the cached sparks with the old chest.
    RunUntilDone(Summon(Rarities::Epic, &chestB));
    EXPECT_FALSE(firstSpark);
    ASSERT_EQ(visuals->ActiveSparkEffects().size(), 3u);
    // The size alone would not notice a cache that hands back destroyed sparks, so each one is
    // tested for being alive, lit and under the new chest.
    for (const auto& s : visuals->ActiveSparkEffects()) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->transform()->parent(), Chest());
        EXPECT_TRUE(s->activeSelf());
    }

    // No limit for a rarity: one copy per offset; a rarity without spark: none.
    craft->RaritySpark[Rarities::Mythic].AssetGUID = "guid-spark";
    // Mythic now shares Epic's spark asset, so the cache is emptied first and the next sequence
    // has to build its sparks from nothing.
    visuals->Clear();
    engine.Step();
    EXPECT_TRUE(visuals->CachedSparkEffects().empty());
    RunUntilDone(Summon(Rarities::Mythic, &chestA));
    EXPECT_EQ(visuals->ActiveSparkEffects().size(), 4u);
    // Rare follows on the same chest, so an empty list also shows that the four Mythic sparks were
    // taken out of use and not left over.
    RunUntilDone(Summon(Rarities::Rare, &chestA));
    EXPECT_TRUE(visuals->ActiveSparkEffects().empty());
}

TEST_F(SummonUIVisualsTest, InitializeTwiceAttachesEveryHandlerOnce)
{
    visuals->Initialize();
    // A handler attached twice would run twice for one event. The counts catch that directly, and
    // the full sequence below confirms it by its single lid callback.
    EXPECT_EQ(dolly->DollyPositionChangeEvent.listenerCount(), 1u);
    EXPECT_EQ(dolly->DollyEndedEvent.listenerCount(), 1u);
    EXPECT_EQ(open->TriggerEvent.listenerCount(), 1u);
    EXPECT_EQ(swirl->PreTriggerEvent.listenerCount(), 1u);
    RunUntilDone(Summon(Rarities::Epic, &chestA));
    RunUntilLid();
    EXPECT_EQ(lidCallbacks, 1);
}

TEST_F(SummonUIVisualsTest, BadFallTimesAndAMissingCurveStillLandTheChest)
{
    struct Case {
        const char* name;
        float fallTime;
        bool curve;
    };
    const Case cases[] = {{"zero", 0.0f, false}, {"negative", -1.0f, false},
                          {"not a number", std::numeric_limits<float>::quiet_NaN(), false},
                          {"linear without curve", 1.0f, false}, {"curve", 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        visuals->ChestFallTime = c.fallTime;
        // A default curve stands for one missing from the design; the fall must then run linearly.
        visuals->FallCurve = c.curve ? engine::AnimationCurve::EaseInOut(0, 0, 1, 1) : engine::AnimationCurve();
        engine::Coroutine routine = Summon(Rarities::Epic, &chestA);
        while (!fall->Triggered() && routine.running()) engine.Step();
        ASSERT_TRUE(fall->Triggered());
        // Written as a negation so that NaN lands in this branch too: NaN > 0 is false, but NaN <=
        // 0 would be false as well and send it to the other branch.
        if (!(c.fallTime > 0.0f)) {
            // Ended within the frame it began in, without dividing by zero.
            EXPECT_FALSE(visuals->Falling());
            EXPECT_EQ(Chest()->localPosition(), glm::vec3(0.0f));
            EXPECT_TRUE(shake->Triggered());
        } else {
            EXPECT_TRUE(visuals->Falling());
            // The frame that triggered the fall already moved the chest once, so 29 more make 30.
            // Half of the drop from 5 leaves 2.5, with or without the curve, since the ease also
            // passes through one half at its middle. It is steepest there, hence the wider
            // tolerance.
            engine.StepFrames(29);  // half way: 30 of 60 frames fallen
            const float y = Chest()->localPosition().y;
            if (c.curve) {
                EXPECT_NEAR(y, 2.5f, 0.3f);
            } else {
                EXPECT_NEAR(y, 2.5f, 0.1f);
            }
            EXPECT_EQ(Chest()->localPosition().z, 0.0f);
        }
        RunUntilDone(routine);
        RunUntilLid();
        // The count is cleared for the next case, as the same visuals serve the whole table.
        lidCallbacks = 0;
        EXPECT_EQ(Chest()->localPosition(), glm::vec3(0.0f));
    }
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

TEST_F(SummonUIVisualsTest, ChestRecordsAreFoundByKeyKindAndTheSummonTablesReadBackFromJson)
{
    // Exactly these two chests (the built-in design lists the spiked one).
    craft->SummonChestDatas.clear();
    // Records are stored under the key class's name as text, while the lookup below takes the type
    // itself and has to arrive at the same name.
    craft->SummonChestDatas["AncientKey"] = chestA;
    craft->SummonChestDatas["CommonKey"] = chestB;
    craft->SummonKeyAmount = {{SummonChestType::Common, 10}, {SummonChestType::Ancient, 1}};
    const SummonChestData* ancient = craft->FindSummonChestData(typeid(AncientKey));
    ASSERT_NE(ancient, nullptr);
    EXPECT_EQ(ancient->AssetReferenceGameObject.AssetGUID, "guid-chest-a");
    // A key kind without a record and a currency that has none both give null, so callers must
    // check the result before using it.
    EXPECT_EQ(craft->FindSummonChestData(typeid(SpikedKey)), nullptr);
    EXPECT_EQ(craft->FindSummonChestData(typeid(Gold)), nullptr);

    const auto json = engine::serializer::ToJson(*craft);
    const auto back = engine::serializer::FromJson<CraftManagerData>(json);
    // Reading back into a new object means that each value compared below must have gone through
    // the JSON text's structure, including maps keyed by enum values.
    EXPECT_EQ(back.SummonKeyAmount, craft->SummonKeyAmount);
    ASSERT_EQ(back.SummonChestDatas.size(), 2u);
    EXPECT_EQ(back.SummonChestDatas.at("CommonKey").AssetReferenceGameObject.AssetGUID, "guid-chest-b");
    EXPECT_EQ(back.RaritySpark.at(Rarities::Epic).AssetGUID, "guid-spark");
    EXPECT_EQ(back.ExtraSparkOffsets, craft->ExtraSparkOffsets);
    EXPECT_EQ(back.MaxExtraSparksByRarity, craft->MaxExtraSparksByRarity);
    EXPECT_EQ(back.ChestCircleParticleColor.at(Rarities::Epic).b, 1.0f);
}

}  // namespace
}  // namespace Valdrenn::testing
