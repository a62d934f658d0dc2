/*
 * Plays sounds and songs through a real MusicManager with a small set of registered clips, and
 * checks the results in the audio log and in the manager's pool of sources. A request loads its
 * clip if it is not cached, waits out any delay, starts on a free pooled source and later runs the
 * end callback and frees the source. That takes game frames, so the tests step the engine until a
 * condition holds and measure with game time. The asset catalog and the audio log are static and
 * shared between tests, which is why the fixture clears them before use.
 */
#include "app/AddressablesManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/VelkoEngine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Audio.h"
#include "ui/audio/MusicManager.h"
#include "app/records/VelkoAudioId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {
namespace {

using engine::AudioClip;
using engine::AudioSource;

// Members are built before the constructor body and destroyed after the destructor body, so the
// engine is running during both. The raw pointers name components that belong to their game
// objects; the fixture does not delete them.
class MusicManagerTest : public ::testing::Test {
protected:
    MusicManagerTest()
    {
        // Earlier tests in the same process may have left assets and log entries here, and the
        // play counts below would include them.
        engine::AssetCatalog::Clear();
        AudioSource::ClearLog();
        // Entry 1: a 1 s clip; entry 2: a 2 s clip at half volume; entry 9: a clip that does not load.
        engine::AssetCatalog::RegisterAsset("guid-hit", "Audio/Hit", [] { return AudioClip::Make("hit", 1.0f); });
        engine::AssetCatalog::RegisterAsset("guid-boom", "Audio/Boom", [] { return AudioClip::Make("boom", 2.0f); });
        templates = CreateBuiltInHolderTemplates();
        data = GameDataManager::Create(templates);
        assets = engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        engine.StepFrames(3);
        music = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
        music->Audios = {Entry(1, "guid-hit", 1.0f), Entry(2, "guid-boom", 0.5f), Entry(9, "guid-missing", 1.0f)};
        // This source hangs under the music manager but is not part of the pool, so BusySources()
        // does not count it.
        auto* oneShot = engine::GameObject::Create("OneShot", music->transform())->AddComponent<AudioSource>();
        music->OneShotAudioSource = engine::Ref<AudioSource>(oneShot);
        music->OnGameDataUpdate(data->GameManager()); // as a patch does: the built-in pool size
    }
    ~MusicManagerTest() override
    {
        engine::AssetCatalog::Clear();
        if (VelkoCore::VelkoEngine::IsInitialized()) VelkoCore::VelkoEngine::Exit();
    }

    static std::shared_ptr<VelkoAudio> Entry(int id, std::string guid, float volume)
    {
        auto entry = std::make_shared<VelkoAudio>();
        entry->UniqueId = id;
        entry->ClipAssetReference.AssetGUID = std::move(guid);
        entry->Volume = volume;
        return entry;
    }
    // Sends a new record through the same call that the constructor uses, so the pool is resized
    // by the manager's own update path. Other settings keep the record's defaults.
    void SetPoolSize(int size)
    {
        auto record = std::make_shared<GameManagerData>();
        record->GetGroup<GameManagerData::GameGroup>()->MaxAudioClips = size;
        music->OnGameDataUpdate(record);
    }
    // Counts starts since the log was last cleared, including sounds that have since ended.
    int Plays(const std::string& clip) const
    {
        const auto& log = AudioSource::log();
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&clip](const engine::AudioPlay& p) { return p.clipId == clip; }));
    }
    int BusySources() const
    {
        // A source counts as busy while it holds a clip, not while it is audible. The clip stays
        // for half a second after the end callback.
        int busy = 0;
        for (const auto& source : music->PooledSources())
            if (source && source->clip) ++busy;
        return busy;
    }
    // Steps frames of 1/100 s until `done` or `seconds` have passed.
    template <class F>
    bool StepUntil(F done, double seconds = 5.0)
    {
        // The condition is tested before each step, so one that already holds costs no time, and
        // once more after the loop for the effect of the last step.
        for (double t = 0.0; t < seconds; t += 0.01) {
            if (done()) return true;
            engine.Step(0.01);
        }
        return done();
    }

    // Declared before the engine, so it is constructed first and destroyed last and also spans the
    // engine's shutdown.
    engine::LogCapture logs;
    engine::ScopedEngine engine;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    AddressablesManager* assets = nullptr;
    MusicManager* music = nullptr;
};

TEST_F(MusicManagerTest, PoolFollowsMaxAudioClips)
{
    EXPECT_EQ(music->PooledSources().size(), 8u) << "the built-in design value";
    SetPoolSize(3);
    ASSERT_EQ(music->PooledSources().size(), 3u);
    // A Ref turns false when its object is destroyed, so it can tell a kept source from one
    // rebuilt in the same place.
    const engine::Ref<AudioSource> third = music->PooledSources()[2];
    SetPoolSize(3);
    EXPECT_TRUE(third) << "unchanged size: nothing rebuilt";
    SetPoolSize(5);
    ASSERT_EQ(music->PooledSources().size(), 5u);
    // Growing from 3 to 5 appends at positions 3 and 4 while the names start again at 0. The
    // number in a name is therefore not the position in the pool.
    EXPECT_EQ(music->PooledSources()[3]->gameObject()->name(), "PooledAudioSource_0") << "counters restart";
    EXPECT_EQ(music->PooledSources()[4]->gameObject()->name(), "PooledAudioSource_1");
    EXPECT_EQ(music->PooledSources()[4]->transform()->parent(), music->transform());

    // Lowering destroys the last sources even while they play.
    SetPoolSize(2);
    // Two sounds fill both sources, so the one removed next is certainly in use.
    for (int i = 0; i < 2; ++i) music->PlayAudio(VelkoAudioId{1});
    ASSERT_TRUE(StepUntil([&] { return Plays("hit") == 2; }));
    const engine::Ref<AudioSource> second = music->PooledSources()[1];
    SetPoolSize(1);
    // Gives the destruction a frame to take effect before the Ref is read.
    engine.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(music->PooledSources().size(), 1u);
}

TEST_F(MusicManagerTest, EntriesPlayWithTheirVolumeAndEndCallbacksAfterTheClip)
{
    std::vector<std::string> events;
    double started = 0.0;
    AudioSource* startedOn = nullptr;
    // The end callback comes before the start callback in the argument list. Time is taken inside
    // the start callback, so the loading of the clip is not measured.
    music->PlayAudio(VelkoAudioId{2}, 0.0f, [&] { events.push_back("end"); },
        [&](AudioSource* source) {
            events.push_back("start");
            startedOn = source;
            started = engine::Time::timeAsDouble();
        });
    ASSERT_TRUE(StepUntil([&] { return !events.empty(); }));
    ASSERT_NE(startedOn, nullptr);
    ASSERT_EQ(Plays("boom"), 1);
    EXPECT_FLOAT_EQ(AudioSource::log().back().volume, 0.5f) << "the entry's own volume";
    EXPECT_EQ(BusySources(), 1);

    ASSERT_TRUE(StepUntil([&] { return events.size() == 2; }));
    // The tolerance of 0.02 allows for two frames of 0.01 seconds.
    EXPECT_NEAR(engine::Time::timeAsDouble() - started, 2.0, 0.02) << "the clip's length at pitch 1";
    EXPECT_EQ(BusySources(), 1) << "busy half a second more";
    ASSERT_TRUE(StepUntil([&] { return BusySources() == 0; }));
    // Two seconds of clip plus the half second of holding gives 2.5.
    EXPECT_NEAR(engine::Time::timeAsDouble() - started, 2.5, 0.02);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
}

TEST_F(MusicManagerTest, EndWaitUsesThePitchThatPlayedAndPitchZeroEndsAtOnce)
{
    struct Case {
        float pitch;
        double endAfter;
    };
    // The wait is the clip length divided by the pitch. For the one-second clip, 1 / 2 = 0.5 and 1
    // / 0.5 = 2; pitch 0 has no such quotient and ends at once.
    for (const Case c : {Case{2.0f, 0.5}, Case{0.5f, 2.0}, Case{0.0f, 0.0}}) {
        SCOPED_TRACE(c.pitch);
        // Sets the pitch on the whole pool, so it does not matter which source the manager picks.
        for (const auto& source : music->PooledSources()) source->SetPitch(c.pitch);
        // The one-shot source's pitch has no say in the pooled sound's end.
        music->OneShotAudioSource->SetPitch(0.0f);
        double started = -1.0;
        bool ended = false;
        music->PlayAudio(VelkoAudioId{1}, 0.0f, [&] { ended = true; },
            [&](AudioSource*) { started = engine::Time::timeAsDouble(); });
        ASSERT_TRUE(StepUntil([&] { return started >= 0.0; }));
        ASSERT_TRUE(StepUntil([&] { return ended; }, 3.0)) << "the end callback always comes";
        EXPECT_NEAR(engine::Time::timeAsDouble() - started, c.endAfter, 0.02);
        // One second covers the half second of holding. The next case then starts with a free
        // pool.
        ASSERT_TRUE(StepUntil([&] { return BusySources() == 0; }, 1.0)) << "and the source is freed";
    }
}

TEST_F(MusicManagerTest, AFullPoolDropsTheSoundAndItsCallbacks)
{
    SetPoolSize(2);
    int starts = 0, ends = 0;
    // The three requests come without a frame between them, so no source can be freed in time for
    // the third.
    for (int i = 0; i < 3; ++i) music->PlayAudio(VelkoAudioId{1}, 0.0f, [&] { ++ends; }, [&](AudioSource*) { ++starts; });
    ASSERT_TRUE(StepUntil([&] { return starts == 2; }));
    // Sources are freed after their end callbacks, so an idle pool means both callbacks have run
    // and the count is final.
    ASSERT_TRUE(StepUntil([&] { return BusySources() == 0; }));
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 2) << "the dropped sound never calls back";
    EXPECT_EQ(Plays("hit"), 2);

    // Unknown, zero and unloadable entries do nothing, silently.
    int calls = 0;
    // Ids 0 and 5 have no entry in Audios; 9 has one, but its clip cannot be loaded. The frames
    // that follow give that load time to fail.
    for (int id : {0, 5, 9}) music->PlayAudio(VelkoAudioId{id}, 0.0f, [&] { ++calls; }, [&](AudioSource*) { ++calls; });
    engine.StepFrames(20);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(AudioSource::log().size(), 2u);
}

TEST_F(MusicManagerTest, CleanupFreesAndStopsEveryPooledSource)
{
    music->PlayAudio(VelkoAudioId{2});
    ASSERT_TRUE(StepUntil([&] { return Plays("boom") == 1; }));
    AudioSource* playing = music->GetAvailableSource();
    ASSERT_NE(playing, music->PooledSources()[0].get()) << "the first source is busy";
    // The search runs in pool order, so the first sound took position 0 and the search above had
    // to move past it.
    const engine::Ref<AudioSource> first = music->PooledSources()[0];
    EXPECT_TRUE(first->isPlaying());
    music->CleanupAllAudioSources();
    EXPECT_FALSE(first->isPlaying());
    // Position 0 is offered again at once, without a frame in between: cleanup clears the busy
    // mark as well as stopping the sound.
    EXPECT_EQ(music->GetAvailableSource(), first.get());
    auto* stranger = engine::GameObject::Create("Stranger")->AddComponent<AudioSource>();
    music->SetSourceIsReady(stranger, false); // not pooled: ignored
    EXPECT_EQ(music->GetAvailableSource(), first.get());
}

TEST_F(MusicManagerTest, DelaysRandomPicksAndTheCache)
{
    // A delay in game seconds before the clip starts.
    double started = -1.0;
    const double asked = engine::Time::timeAsDouble();
    music->PlayAudio(VelkoAudioId{1}, 0.3f, nullptr, [&](AudioSource*) { started = engine::Time::timeAsDouble(); });
    ASSERT_TRUE(StepUntil([&] { return started >= 0.0; }));
    // The upper bound leaves 0.1 seconds for loading and for rounding to whole frames.
    EXPECT_GE(started - asked, 0.3);
    EXPECT_LT(started - asked, 0.4);
    EXPECT_TRUE(music->CachedAudioClips.contains(1));

    // The same id listed twice takes the delay of its first position; ids
    // beyond the delay list play without one.
    const std::vector<VelkoAudioId> twice{VelkoAudioId{2}, VelkoAudioId{2}};
    const std::vector<float> delays{0.2f, 5.0f};
    AudioSource::ClearLog();
    const double before = engine::Time::timeAsDouble();
    music->PlayRandomAudio(&twice, &delays);
    ASSERT_TRUE(StepUntil([&] { return Plays("boom") == 1; }));
    EXPECT_LT(engine::Time::timeAsDouble() - before, 1.0);
    const std::vector<float> none;
    const std::vector<VelkoAudioId> one{VelkoAudioId{1}};
    ASSERT_TRUE(StepUntil([&] { return music->GetAvailableSource() == music->PooledSources()[0].get(); }));
    // The delay list is empty, so position 0 is already beyond it. The clip was cached by the
    // first play, and two frames are enough.
    music->PlayRandomAudio(&one, &none);
    engine.StepFrames(2);
    EXPECT_EQ(Plays("hit"), 1) << "cached: plays at once, no delay";
    const std::vector<VelkoAudioId> empty;
    music->PlayRandomAudio(&empty);
    music->PlayRandomAudio(nullptr);
    engine.StepFrames(5);
    // The log was cleared above, so the two entries are the one boom and the one hit; the empty
    // and null lists added nothing.
    EXPECT_EQ(AudioSource::log().size(), 2u);

    // After clearing the cache the next play loads the clip again.
    const int loads = engine::AssetCatalog::counters().loads;
    music->ClearCachedAudios();
    EXPECT_TRUE(music->CachedAudioClips.empty());
    music->PlayAudio(VelkoAudioId{1});
    ASSERT_TRUE(StepUntil([&] { return Plays("hit") == 2; }));
    EXPECT_GT(engine::AssetCatalog::counters().loads, loads);
    // Loads a clip without playing it. The cache was emptied just before, so the entry must come
    // from this call.
    music->TryCacheAudio(VelkoAudioId{2});
    ASSERT_TRUE(StepUntil([&] { return music->CachedAudioClips.contains(2); }));
}

TEST_F(MusicManagerTest, SongsSwitchUnlessTheSourceHoldsThatClip)
{
    // The shared pointers held here keep the clips alive for the test. At 60 seconds neither song
    // can end during it.
    const auto battle = AudioClip::Make("Battle", 60.0f);
    const auto life = AudioClip::Make("Life", 60.0f);
    music->Songs = {{"Battle", engine::Ref<AudioClip>(battle.get())}, {"Life", engine::Ref<AudioClip>(life.get())}};
    auto* source = engine::GameObject::Create("Music0", music->transform())->AddComponent<AudioSource>();
    music->AudioSources = {engine::Ref<AudioSource>(source)};
    music->PlaySong("Battle", 0);
    engine.Step(1.0);
    // The source already holds this clip, so the request is ignored. Its position after the
    // one-second step shows that playback went on.
    music->PlaySong("Battle", 0);
    EXPECT_EQ(Plays("Battle"), 1) << "not restarted";
    EXPECT_GT(source->time(), 0.9f);
    // Without a source index the song goes to source 0. The two calls after it, one with an
    // unknown name and one with an index out of range, must leave it playing.
    music->PlaySong({"Life"});
    music->PlaySong("Unknown", 0);
    music->PlaySong("Battle", 3); // no such source
    EXPECT_EQ(Plays("Life"), 1);
    EXPECT_EQ(source->clip.get(), life.get());
    EXPECT_EQ(Plays("Battle"), 1);

    music->PlayOneShot(battle.get(), 0.25f);
    ASSERT_EQ(AudioSource::log().back().source, "OneShot");
    EXPECT_TRUE(AudioSource::log().back().oneShot);
    EXPECT_FLOAT_EQ(AudioSource::log().back().volume, 0.25f);
}

} // namespace
} // namespace Valdrenn
