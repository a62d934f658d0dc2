/*
 * Plays songs on numbered music sources and sound entries on a pool of sources whose size follows
 * the game configuration. PlayAudio resolves the id and starts PlayAudioRoutine, which waits out
 * the delay, has CacheRoutine load a missing clip, takes a free pooled source and gives it back
 * after the clip. The free flags live in _sourceReadyDict, which OnGameDataUpdate fills, so sound
 * entries stay silent until the pool has been built. The routines hold a Ref to the manager and
 * look it up again after a yield, since it can be gone by then.
 */
#include "ui/audio/MusicManager.h"

#include "app/AddressableGroupType.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/CollectionExtensions.h"
#include "framework/SeedRandom.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/media/Audio.h"
#include "app/records/VelkoAudioId.h"

#include <algorithm>
#include <cmath>
#include <string>

VALDRENN_RECORD_TABLES(Valdrenn::VelkoAudio)

namespace Valdrenn {

using engine::AudioClip;
using engine::AudioSource;
using engine::Ref;

void MusicManager::Initialize()
{
    // The callback holds a Ref and not a raw pointer, so an update that arrives after the manager
    // is gone does nothing. Without a data manager there is no subscription, and Destroy then has
    // nothing to remove.
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        _gameDataToken = data->GameDataUpdate(
            [self = Ref<MusicManager>(this)](const std::shared_ptr<GameData>& record) {
                if (MusicManager* manager = self.get()) {
                    manager->OnGameDataUpdate(record);
                }
            });
        _subscribed = true;
    }
}

void MusicManager::Destroy()
{
    // The data manager is looked up again because it may already be gone. Clearing the flag makes
    // a second call do nothing.
    if (_subscribed) {
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
            data->RemoveGameDataUpdate(_gameDataToken);
        }
        _subscribed = false;
    }
}

void MusicManager::OnGameDataUpdate(const std::shared_ptr<GameData>& record)
{
    const auto config = std::dynamic_pointer_cast<GameManagerData>(record);
    if (!config) {
        return;
    }
    const auto game = config->GetGroup<GameManagerData::GameGroup>();
    if (!game) {
        return;
    }
    // A negative design value counts as 0; cast directly, it would become a huge size and the loop
    // below would try to create that many sources.
    const std::size_t wanted = static_cast<std::size_t>(std::max(0, game->MaxAudioClips));
    if (_audioSources.size() == wanted) {
        return;
    }
    // Shrinking takes sources from the back and growing appends, so the survivors keep their
    // places: going from 5 to 3 destroys the last two.
    while (_audioSources.size() > wanted) {
        // Destroyed even while it plays: the pool follows the design value.
        if (AudioSource* source = _audioSources.back().get()) {
            engine::Object::Destroy(source->gameObject());
        }
        _audioSources.pop_back();
    }
    for (std::size_t counter = 0; _audioSources.size() < wanted; ++counter) {
        engine::GameObject* object =
            engine::GameObject::Create(PooledSourceName + std::to_string(counter), transform());
        _audioSources.push_back(Ref<AudioSource>(object->AddComponent<AudioSource>()));
    }
    _sourceReadyDict.clear();
    for (const Ref<AudioSource>& source : _audioSources) {
        _sourceReadyDict.emplace_back(source, true);
    }
}

void MusicManager::PlaySong(const std::string& name, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= AudioSources.size()) {
        return;
    }
    AudioSource* source = AudioSources[static_cast<std::size_t>(index)].get();
    const auto song = Songs.find(name);
    if (source == nullptr || song == Songs.end() || song->second.get() == nullptr) {
        return;
    }
    if (source->clip.get() == song->second.get()) {
        return;
    }
    source->Stop();
    source->clip = song->second;
    source->Play();
}

void MusicManager::PlaySong(const std::vector<std::string>& songNames)
{
    for (std::size_t i = 0; i < songNames.size(); ++i) {
        PlaySong(songNames[i], static_cast<int>(i));
    }
}

void MusicManager::PlayOneShot(const AudioClip* clip, float volume)
{
    if (AudioSource* source = OneShotAudioSource.get()) {
        source->PlayOneShot(clip, volume);
    }
}

void MusicManager::PlayAudio(const VelkoAudioId& audioId, float delay, std::function<void()> callback,
    SourceCallback callbackStart)
{
    // The cheap check only rules out id 0, so the entries are searched just once, by GetAsset
    // below.
    if (!audioId.IsValid(false)) {
        return;
    }
    std::shared_ptr<VelkoAudio> entry = audioId.GetAsset();
    if (!entry) {
        return;
    }
    StartCoroutine(PlayAudioRoutine(Ref<MusicManager>(this), std::move(entry), delay, std::move(callback),
        std::move(callbackStart)));
}

void MusicManager::PlayRandomAudio(const std::vector<VelkoAudioId>* audioIds, const std::vector<float>* delays,
    std::function<void()> callback)
{
    if (audioIds == nullptr || audioIds->empty()) {
        return;
    }
    const VelkoAudioId picked = VelkoCore::ListExtensions::Random(*audioIds, VelkoCore::SeedRandom::Default());
    // Equal ids share the delay of their first position: with ids 5, 7, 5 and delays 0.1, 0.2,
    // 0.3, drawing either 5 waits 0.1 seconds.
    const auto first = std::find_if(audioIds->begin(), audioIds->end(),
        [&picked](const VelkoAudioId& id) { return id.Id == picked.Id; });
    const std::size_t position = static_cast<std::size_t>(first - audioIds->begin());
    const float delay = delays != nullptr && position < delays->size() ? (*delays)[position] : 0.0f;
    PlayAudio(picked, delay, std::move(callback));
}

// Gives null for an id that was never cached and also for one whose Ref is empty, so callers treat
// both as not loaded.
engine::AudioClip* MusicManager::CachedClip(std::int32_t id) const
{
    const auto cached = CachedAudioClips.find(id);
    return cached == CachedAudioClips.end() ? nullptr : cached->second.get();
}

void MusicManager::TryCacheAudio(const VelkoAudioId& audioId)
{
    std::shared_ptr<VelkoAudio> entry = audioId.GetAsset();
    if (!entry || CachedClip(entry->UniqueId) != nullptr) {
        return;
    }
    StartCoroutine(CacheRoutine(Ref<MusicManager>(this), std::move(entry)));
}

engine::Routine MusicManager::CacheRoutine(Ref<MusicManager> self, std::shared_ptr<VelkoAudio> entry)
{
    AudioClip* loaded = nullptr;
    engine::Routine load = AddressablesManager::RuntimeLoadAssetCoroutine<AudioClip>(AddressableGroupType::Game,
        std::make_shared<engine::AssetReference>(entry->ClipAssetReference.AssetGUID),
        [&loaded](AudioClip* clip) { loaded = clip; });
    // The load callback writes to the local variable above by reference; this works because the
    // routine's frame stays alive while it waits here.
    co_yield std::move(load);
    if (MusicManager* manager = self.get()) {
        // A failed load stores an empty Ref, which CachedClip reports as missing, so the next
        // request for the entry tries to load it again.
        manager->CachedAudioClips[entry->UniqueId] = Ref<AudioClip>(loaded);
    }
}

void MusicManager::CleanupAllAudioSources()
{
    // Walks a copy, because SetSourceIsReady writes to _sourceReadyDict itself during the loop.
    const auto snapshot = _sourceReadyDict;
    for (const auto& [source, ready] : snapshot) {
        (void)ready;
        SetSourceIsReady(source.get(), true);
        if (AudioSource* live = source.get(); live != nullptr && live->isPlaying()) {
            live->Stop();
        }
    }
}

void MusicManager::SetSourceIsReady(AudioSource* source, bool ready)
{
    if (source == nullptr) {
        return;
    }
    for (auto& [pooled, free] : _sourceReadyDict) {
        if (pooled.get() == source) {
            free = ready;
            return;
        }
    }
}

AudioSource* MusicManager::GetAvailableSource() const
{
    for (const auto& [source, ready] : _sourceReadyDict) {
        // A source that has been destroyed is passed over even when its flag still says free.
        if (ready && source.get() != nullptr) {
            return source.get();
        }
    }
    return nullptr;
}

engine::Routine MusicManager::PlayAudioRoutine(Ref<MusicManager> self, std::shared_ptr<VelkoAudio> entry,
    float delay, std::function<void()> callback, SourceCallback callbackStart)
{
    if (delay > 0.0f) {
        co_yield engine::WaitForSeconds(delay);
    }
    // Checked after the delay, since another request may have cached the clip in the meantime.
    if (!self || self->CachedClip(entry->UniqueId) == nullptr) {
        engine::Routine load = CacheRoutine(self, entry);
        co_yield std::move(load);
    }
    MusicManager* manager = self.get();
    AudioClip* clip = manager != nullptr ? manager->CachedClip(entry->UniqueId) : nullptr;
    if (clip == nullptr) {
        co_return;
    }
    // Picked only now, so that neither the delay nor the load keeps a source busy. There is no
    // yield between here and the call that marks it busy, so two routines cannot take the same
    // source.
    const Ref<AudioSource> source(manager->GetAvailableSource());
    if (!source) {
        co_return; // every pooled source is busy: the sound is dropped
    }
    source->clip = Ref<AudioClip>(clip);
    source->SetVolume(entry->Volume);
    source->Play();
    manager->SetSourceIsReady(source.get(), false);
    // Runs after the source is marked busy, so a callback that asks for a free source is not
    // handed this one.
    if (callbackStart) {
        callbackStart(source.get());
    }
    // The clip ends after its length at the pitch of the source that plays
    // it; a pitch of 0 never advances, so its end is taken at once rather
    // than never.
    const float pitch = std::fabs(source->pitch());
    // A clip of 3 seconds takes 2 seconds at pitch 1.5, and also at -1.5 because the absolute
    // value is used.
    if (pitch > 0.0f) {
        co_yield engine::WaitForSeconds(std::max(0.0f, clip->length) / pitch);
    }
    if (callback) {
        callback();
    }
    co_yield engine::WaitForSeconds(SourceReleaseDelay);
    // The pool may have shrunk during the waits and destroyed the source, so it is looked up
    // again. The clip is taken off before the source counts as free.
    if (AudioSource* live = source.get()) {
        live->clip = nullptr;
        if (MusicManager* owner = self.get()) {
            owner->SetSourceIsReady(live, true);
        }
    }
}

// ---- VelkoAudioId (app/records/VelkoAudioId.h): an entry of Audios ----

bool VelkoAudioId::IsValid(bool expensiveCheck) const {
    if (Id == 0) return false;
    // Without the expensive check, an id that matches no entry, say 99, still counts as valid;
    // callers must handle a null from GetAsset.
    return !expensiveCheck || GetAsset() != nullptr;
}

std::shared_ptr<VelkoAudio> VelkoAudioId::GetAsset() const {
    if (Id == 0) return nullptr;
    MusicManager* music = MusicManager::Instance();
    if (!music) return nullptr;
    for (const auto& audio : music->Audios)
        if (audio && audio->UniqueId == Id) return audio;
    return nullptr;
}

} // namespace Valdrenn
