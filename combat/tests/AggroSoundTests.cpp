// Aggro sounds: a unit that takes a target plays one sound of its kind's
// table after the entry's delay, within the battle's limit of sounds at
// once, and frees its place in the limit when the sound ends or is dropped.
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "combat/behaviour/EnemyBehaviors.h"
#include "combat/testing/BehaviourFixture.h"
#include "framework/SeedRandom.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Audio.h"
#include "ui/audio/MusicManager.h"

#include <algorithm>

namespace Valdrenn::testing {
namespace {

// Each test gets a fresh fixture, so kinds, limits and counters never carry over between tests.
// What a test observes is the level's count of places in use and the audio source's log of plays.
class AggroSoundTest : public BehaviourTest {
protected:
    AggroSoundTest()
    {
        // Both clips last one second. With a delay of 0.5 to 1 s, a sound therefore ends between
        // 1.5 and 2 s after the aggro, and the frame counts in the tests are chosen around these
        // limits.
        engine::AssetCatalog::RegisterAsset("guid-growl", "Audio/Growl", [] { return engine::AudioClip::Make("growl", 1.0f); });
        engine::AssetCatalog::RegisterAsset("guid-hiss", "Audio/Hiss", [] { return engine::AudioClip::Make("hiss", 1.0f); });
        level = &driver.Levels();
        music = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
        // Entry 7 is known to the music manager, but its guid is never registered, so its failure
        // comes when the clip is loaded and not when the entry is looked up.
        music->Audios = {Entry(5, "guid-growl"), Entry(6, "guid-hiss"), Entry(7, "guid-not-in-the-catalog")};
        music->OnGameDataUpdate(configuration);
        levels->MaximumAggroSounds = 1;
        // The fixed seed makes the drawn delays the same on every run.
        VelkoCore::SeedRandom::Default().SetSeed(11);
    }
    static std::shared_ptr<VelkoAudio> Entry(std::int32_t id, const char* guid)
    {
        auto entry = std::make_shared<VelkoAudio>();
        entry->UniqueId = id;
        entry->ClipAssetReference.AssetGUID = guid;
        return entry;
    }
    // A kind whose one aggro sound is entry `audioId`, delayed 0.5 to 1 s.
    void Kind(const std::string& guid, std::int32_t audioId)
    {
        // An audioId of 0 skips the table altogether, which gives the silent kind. That is a
        // different case from a table whose entry has an id the music manager lacks.
        UnitData data;
        data.AttackDistance = 2;
        if (audioId != 0) {
            data.AggroSounds = std::make_shared<VelkoCore::DropTable<AggroSoundEntry>>();
            AggroSoundEntry entry;
            entry.Key.Id = audioId;
            entry.Value = {0.5f, 1.0f};
            // With a single entry in the table the draw can have only one result, so a test knows
            // which clip to expect.
            data.AggroSounds->Add(entry, 1.0);
        }
        AddKind(guid, data);
    }
    Unit* Enemy(const std::string& guid)
    {
        auto* unit = Make<MeleeEnemyBehavior>(guid, teams->EnemyTeam(), {});
        Place(unit, {0, 0, 0});
        return unit;
    }
    static std::size_t Plays(const char* clip)
    {
        // The log belongs to the audio source class and not to one unit, so plays are told apart
        // by clip id. That is why growler and hisser use different clips.
        const auto& log = engine::AudioSource::log();
        return static_cast<std::size_t>(
            std::count_if(log.begin(), log.end(), [clip](const engine::AudioPlay& p) { return p.clipId == clip; }));
    }

    LevelManager* level = nullptr;
    MusicManager* music = nullptr;
};

TEST_F(AggroSoundTest, OneSoundPlaysAfterItsDelayWithinTheLimitAndFreesItsPlaceAtTheEnd)
{
    Kind("guid-growler", 5);
    Kind("guid-hisser", 6);
    FixedHero* hero = Hero({3, 0, 0});
    Unit* first = Enemy("guid-growler");
    Unit* ally = Enemy("guid-hisser");
    engine::AudioSource::ClearLog();

    // The second argument brings in allies, so the hisser takes the same target in this call. The
    // third forces the aggro on a unit that already has a target.
    first->Behavior()->Aggro(hero, true, false);
    EXPECT_EQ(ally->Behavior()->Target(), hero);
    EXPECT_EQ(level->CurrentAggroSounds, 1) << "the ally's sound waits: the limit of 1 is reached";
    engine.StepFrames(20);  // a third of a second: within the shortest delay
    EXPECT_EQ(Plays("growl"), 0u);
    // 80 frames are now 1.33 s: later than the longest delay (1 s) and earlier than the soonest
    // end (1.5 s). Both checks below hold for whatever delay was drawn.
    engine.StepFrames(60);
    EXPECT_EQ(Plays("growl"), 1u) << "played once the delay has passed";
    EXPECT_EQ(level->CurrentAggroSounds, 1) << "still playing";
    // 200 frames are 3.33 s, well past the latest end at 2 s.
    engine.StepFrames(60 * 2);
    EXPECT_EQ(level->CurrentAggroSounds, 0) << "the place is free once the sound has ended";
    // The place has been free for over a second by now, so a sound turned down at the limit is
    // dropped and not made up for later.
    EXPECT_EQ(Plays("hiss"), 0u);

    levels->MaximumAggroSounds = 2;
    first->Behavior()->Aggro(hero, true, true);
    EXPECT_EQ(level->CurrentAggroSounds, 2) << "a forced aggro sounds for the owner and its ally";
    // Three seconds cover the longest delay and the whole clip for both units, so both places must
    // be back.
    engine.StepFrames(60 * 3);
    EXPECT_EQ(Plays("hiss"), 1u);
    EXPECT_EQ(level->CurrentAggroSounds, 0);

    first->Behavior()->Aggro(hero, true, false);
    EXPECT_EQ(level->CurrentAggroSounds, 0) << "an unforced aggro on a unit with a target plays nothing";
}

TEST_F(AggroSoundTest, SilentKindsUnknownEntriesAndDroppedSoundsKeepNoPlace)
{
    Kind("guid-silent", 0);
    Kind("guid-unknown", 99);
    Kind("guid-broken", 7);
    FixedHero* hero = Hero({3, 0, 0});
    // A limit of 5 leaves room for every sound here, so a count of 0 can only come from the kind
    // or its entry.
    levels->MaximumAggroSounds = 5;
    Enemy("guid-silent")->Behavior()->Aggro(hero, false, false);
    EXPECT_EQ(level->CurrentAggroSounds, 0) << "a kind without a table";
    Enemy("guid-unknown")->Behavior()->Aggro(hero, false, false);
    EXPECT_EQ(level->CurrentAggroSounds, 0) << "an entry the music manager does not know cannot be played";

    Enemy("guid-broken")->Behavior()->Aggro(hero, false, false);
    // The place is taken at the aggro itself, before anyone knows that the clip will fail to load.
    // It must then be returned on the failure path, or broken clips would use up the limit for
    // good.
    EXPECT_EQ(level->CurrentAggroSounds, 1);
    engine.StepFrames(60 * 3);
    EXPECT_EQ(level->CurrentAggroSounds, 0) << "a clip that does not load gives its place back";

    // Zero is a real limit and does not mean "no limit". The growler's entry and clip are both
    // valid, so nothing but the limit can keep it quiet.
    levels->MaximumAggroSounds = 0;
    Kind("guid-growler", 5);
    Enemy("guid-growler")->Behavior()->Aggro(hero, false, false);
    EXPECT_EQ(level->CurrentAggroSounds, 0) << "a limit of 0 plays nothing";
}

}  // namespace
}  // namespace Valdrenn::testing
