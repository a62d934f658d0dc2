// MusicManager: the game's music and sounds on the engine's sound sources.
//  - Songs: named music clips on numbered music sources (AudioSources); a
//    source switches to a song unless it already holds that very clip.
//  - One-shots: any clip once on OneShotAudioSource, overlapping freely.
//  - Sound entries (Audios, referenced by VelkoAudioId): played on a pool of
//    sources sized by the design value MaxAudioClips; with no free pooled
//    source the sound is dropped. Clips load on demand into the battle group
//    and stay cached by entry id until ClearCachedAudios.
// The master volume belongs to the local settings; only an entry's own
// Volume is applied here. Requests that cannot be served (id 0, unknown
// entry or song, a clip that fails to load, an exhausted pool) do nothing.
// Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "framework/MonoSingleton.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"
#include "app/Fwd.h"
#include "ui/Fwd.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}

namespace Valdrenn {

// One sound entry; UniqueId is the key an audio reference matches and the
// key of the clip cache.
class VelkoAudio {
public:
    std::int32_t UniqueId = 0;
    AssetReference ClipAssetReference;
    float Volume = 1.0f;
};
BOOST_DESCRIBE_STRUCT(VelkoAudio, (), (UniqueId, ClipAssetReference, Volume))

class MusicManager final : public VelkoCore::MonoSingleton<MusicManager> {
public:
    using SourceCallback = std::function<void(engine::AudioSource*)>;

    // The name prefix of the pooled sources' objects (a counter follows).
    static constexpr const char* PooledSourceName = "PooledAudioSource_";
    // How long a pooled source stays busy after its clip has ended.
    static constexpr float SourceReleaseDelay = 0.5f;

    // Music clips by song name (set on the template).
    std::map<std::string, engine::Ref<engine::AudioClip>> Songs;
    // Every sound entry, in stored order.
    std::vector<std::shared_ptr<VelkoAudio>> Audios;
    // The numbered music sources.
    std::vector<engine::Ref<engine::AudioSource>> AudioSources;
    engine::Ref<engine::AudioSource> OneShotAudioSource;
    // Played as a one-shot when a mythic item drops in battle.
    engine::Ref<engine::AudioClip> MythicAudio;
    // Loaded clips by entry id.
    std::map<std::int32_t, engine::Ref<engine::AudioClip>> CachedAudioClips;

    void Initialize() override;
    void Destroy() override;
    // Resizes the pool to the configuration record's MaxAudioClips; other
    // records are ignored. Repeatable: an unchanged size changes nothing.
    void OnGameDataUpdate(const std::shared_ptr<GameData>& record);

    // Music source `index` switches to the song `name` (stops, takes the
    // clip, plays), unless the name has no clip, the index no source, or the
    // source already holds that clip.
    void PlaySong(const std::string& name, int index);
    // PlaySong(songNames[i], i) for every position.
    void PlaySong(const std::vector<std::string>& songNames);
    void PlayOneShot(const engine::AudioClip* clip, float volume = 1.0f);
    // Plays an entry on a pooled source after `delay` game seconds: loads its
    // clip when not cached, calls `callbackStart` with the source when it
    // starts and `callback` when the clip has ended (its length over the
    // pitch it plays at; at pitch 0 at once), then frees the source half a
    // second later. Nothing, and no callback, for an unknown entry, a clip
    // that does not load or an exhausted pool.
    void PlayAudio(const VelkoAudioId& audioId, float delay = 0.0f, std::function<void()> callback = nullptr,
        SourceCallback callbackStart = nullptr);
    // One entry of the list drawn with SeedRandom::Default, with the delay
    // at the position of its first occurrence (0 beyond the delay list).
    void PlayRandomAudio(const std::vector<VelkoAudioId>* audioIds, const std::vector<float>* delays = nullptr,
        std::function<void()> callback = nullptr);
    // Starts loading an entry's clip into the cache when it is not there.
    void TryCacheAudio(const VelkoAudioId& audioId);
    void ClearCachedAudios() { CachedAudioClips.clear(); }
    // Frees every pooled source, stopping those that play.
    void CleanupAllAudioSources();
    // Sets the readiness of a pooled source; other sources are ignored.
    void SetSourceIsReady(engine::AudioSource* source, bool ready);
    // The first free pooled source in pool order, or none.
    engine::AudioSource* GetAvailableSource() const;

    // The pool, in order (tests and the client's summary read it).
    const std::vector<engine::Ref<engine::AudioSource>>& PooledSources() const { return _audioSources; }

private:
    static engine::Routine PlayAudioRoutine(engine::Ref<MusicManager> self, std::shared_ptr<VelkoAudio> entry,
        float delay, std::function<void()> callback, SourceCallback callbackStart);
    static engine::Routine CacheRoutine(engine::Ref<MusicManager> self, std::shared_ptr<VelkoAudio> entry);
    engine::AudioClip* CachedClip(std::int32_t id) const;

    std::vector<engine::Ref<engine::AudioSource>> _audioSources;
    // Pool order; true while the source is free.
    std::vector<std::pair<engine::Ref<engine::AudioSource>, bool>> _sourceReadyDict;
    engine::EventToken _gameDataToken{};
    bool _subscribed = false;
};

}  // namespace Valdrenn

// Type tables built once, in MusicManager.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoAudio)
