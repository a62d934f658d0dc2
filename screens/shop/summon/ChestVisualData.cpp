/*
 * Runs one chest visual from spawning to removal. Load creates the objects hidden and records them
 * with their particle systems; CheckTrigger later reveals them, restarts the particles and starts
 * the sounds. Each sound's end leads to Clear, which hides, stops or destroys what Load recorded.
 * The fired mark lets an entry fire once until ResetTrigger, and neither Load nor Clear touches
 * it.
 */
#include "screens/shop/summon/ChestVisualData.h"

#include "app/AddressablesManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/assets/AssetReference.h"
#include "framework/SeedRandom.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/media/ParticleSystem.h"
#include "ui/audio/MusicManager.h"

#include <fmt/format.h>

#include <algorithm>

namespace Valdrenn {

namespace {

// Gives an empty reference for a null object or one without a particle system. Load removes the
// empty ones at its end, so positions in spawnedParticleSystems need not match those in
// spawnedObjects.
engine::Ref<engine::ParticleSystem> ParticlesOf(engine::GameObject* object)
{
    return engine::Ref<engine::ParticleSystem>(object ? object->GetComponent<engine::ParticleSystem>() : nullptr);
}

}  // namespace

engine::Routine ChestVisualData::Load(std::shared_ptr<ChestVisualData> self, Parents trs, SpawnCallback callback,
                                      std::optional<std::vector<glm::vec3>> extraOffsets)
{
    if (!self) {
        co_return;
    }
    if (!self->SpawnObject.RuntimeKeyIsValid()) {
        if (callback) callback(nullptr);
        co_return;
    }
    // One surviving object, clones included, is enough to skip a new spawn.
    for (const engine::Ref<engine::GameObject>& spawned : self->spawnedObjects) {
        if (spawned) {
            if (callback) callback(self->spawnedObjects.front().get());
            co_return;
        }
    }
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr) {
        engine::Debug::LogError(fmt::format("Chest visual \"{}\": no asset manager to spawn it", self->Type));
        co_return;
    }
    // Lives in the coroutine's frame, so the reference the lambda captures stays valid while this
    // routine is suspended. It stays empty if no object arrives.
    engine::Ref<engine::GameObject> delivered;
    std::function<void(engine::GameObject*)> arrived = [&delivered](engine::GameObject* object) {
        delivered = engine::Ref<engine::GameObject>(object);
    };
    engine::Routine instantiate =
        assets->InstantiateAssetCoroutine(AddressableGroupType::ReleaseOnDestroy,
            std::make_shared<engine::AssetReferenceGameObject>(self->SpawnObject.AssetGUID), std::move(arrived));
    co_yield std::move(instantiate);
    engine::GameObject* object = delivered.get();
    if (object != nullptr) {
        engine::Transform* parent = nullptr;
        if (const auto found = trs.find(self->TransformIndex); found != trs.end()) parent = found->second.get();
        // Without a matching parent the object keeps the placement it was instantiated with, and
        // the entry's offsets and scale are not applied.
        if (parent != nullptr) {
            engine::Transform* t = object->transform();
            // Parenting comes first because the position, angles and scale set next are relative
            // to the parent.
            t->SetParent(parent, false);
            t->SetLocalPosition(self->SpawnPositionOffset);
            t->SetLocalEulerAngles(self->SpawnEulerOffset);
            t->SetLocalScale(self->SpawnLocalScale);
        }
        object->SetActive(false);
        self->spawnedObjects.push_back(delivered);
        self->spawnedParticleSystems.push_back(ParticlesOf(object));
        // Called before the cloning, so the clones copy the object as the callback left it, and
        // already inactive.
        if (callback) callback(object);
        if (extraOffsets) {
            for (const glm::vec3& offset : *extraOffsets) {
                engine::GameObject* clone = engine::Object::Instantiate(*object, object->transform()->parent());
                if (clone == nullptr) continue;
                // The offset is added in world space, whatever the parent's rotation or scale: an
                // object at (1, 0, 0) with offset (0, 2, 0) puts the clone at (1, 2, 0).
                clone->transform()->SetPosition(object->transform()->position() + offset);
                self->spawnedObjects.emplace_back(clone);
                self->spawnedParticleSystems.push_back(ParticlesOf(clone));
            }
        }
    }
    auto& particles = self->spawnedParticleSystems;
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const engine::Ref<engine::ParticleSystem>& p) { return !p; }),
                    particles.end());
}

// The random draw comes last, so a number is drawn only when all other conditions hold. A check
// repeated often gives a low RollChance many tries.
void ChestVisualData::CheckTrigger(Rarities currentRarity, float currentPosition, bool skipped,
                                   std::optional<float> fallAlpha)
{
    const auto rarity = static_cast<std::uint32_t>(currentRarity);
    // Every bit of the rarity must be in RarityFlag. With flag 3, rarity 4 leaves 4 & ~3 = 4 and
    // is refused, while rarity 2 leaves 0 and passes.
    if ((rarity & ~static_cast<std::uint32_t>(RarityFlag)) != 0) return;
    if (skipped && !PlayOnSkip) return;
    if (_triggered) return;
    // A given fall progress replaces the position test entirely, and entries without
    // UseChestFallAlpha then cannot fire. Without it the position alone decides, even for entries
    // that have UseChestFallAlpha set. Both comparisons are negated, so a NaN counts as not
    // reached.
    if (fallAlpha) {
        if (!UseChestFallAlpha || !(*fallAlpha >= FallAlpha)) return;
    } else if (!(currentPosition >= TriggerPosition)) {
        return;
    }
    // A failed draw leaves the entry armed: the chance is per check.
    if (!(VelkoCore::SeedRandom::Default().NextDouble() <= static_cast<double>(RollChance))) return;

    PreTriggerEvent.Invoke(*this);
    // Objects are activated before their particle systems are played below.
    for (const engine::Ref<engine::GameObject>& object : spawnedObjects) {
        if (object) object->SetActive(true);
    }
    for (const engine::Ref<engine::ParticleSystem>& particles : spawnedParticleSystems) {
        if (!particles) continue;
        // Removes particles left from an earlier run, so the effect starts from nothing.
        particles->Clear(true);
        particles->Play(true);
    }
    if (AudioDatas) {
        // Without a music manager the entry still fires, only silently.
        MusicManager* music = MusicManager::Instance();
        for (const AudioData& audio : *AudioDatas) {
            if (music == nullptr) break;
            // A weak pointer keeps a pending sound from holding the entry alive; if the entry is
            // gone, the completion does nothing. AfterAudioCompleted is read when the sound ends,
            // not when it starts.
            std::weak_ptr<ChestVisualData> weak = weak_from_this();
            music->PlayAudio(audio.AudioId, audio.AudioDelay, [weak] {
                if (auto entry = weak.lock()) entry->Clear(entry->AfterAudioCompleted);
            });
        }
    }
    // Set before TriggerEvent, so its handlers already see Triggered() as true.
    _triggered = true;
    TriggerEvent.Invoke(*this);
}

void ChestVisualData::Clear(AfterAudioComplete afterAudioComplete)
{
    switch (afterAudioComplete) {
    case AfterAudioComplete::Nothing:
        return;
    case AfterAudioComplete::Destroy:
        for (const engine::Ref<engine::GameObject>& object : spawnedObjects) {
            if (object) engine::Object::Destroy(object.get());
        }
        // Emptying both lists lets the next Load spawn afresh.
        spawnedObjects.clear();
        spawnedParticleSystems.clear();
        return;
    // The objects stay recorded, so the entry can show them again after ResetTrigger without
    // another spawn.
    case AfterAudioComplete::Hide:
        for (const engine::Ref<engine::GameObject>& object : spawnedObjects) {
            if (object) object->SetActive(false);
        }
        return;
    // Only the particle systems are stopped; the objects stay active.
    case AfterAudioComplete::StopParticle:
        for (const engine::Ref<engine::ParticleSystem>& particles : spawnedParticleSystems) {
            if (particles) particles->Stop(true);
        }
        return;
    }
    engine::Debug::LogError(fmt::format("Chest visual \"{}\": invalid afterAudioComplete {} ignored", Type,
                                                   static_cast<std::int32_t>(afterAudioComplete)));
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::ChestVisualData::AudioData, Valdrenn::ChestVisualData)
