// ChestVisualData: one visual entry of a chest opening (the summon chest and
// the end-of-battle airdrop): a spawned scene object with its particle
// effect, the sounds that go with it and the condition on which it fires
// (best rarity, the sequence's position or the chest's fall progress, skip,
// chance). The owner re-arms the entries, loads them before the sequence,
// checks them while it runs and clears them when it resets. Entries are
// held by shared pointer so that late sound completions can find them.
// Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"
#include "app/records/VelkoAudioId.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace Valdrenn {

// What happens to an entry's spawned objects each time one of its sounds ends.
enum class AfterAudioComplete : std::int32_t { Nothing = 0, Destroy = 1, Hide = 2, StopParticle = 3 };
// Which of the owner's parents a spawned object goes under.
enum class TransformParentType : std::int32_t { AttachedToChestGameObject = 0, AttachedToChestPositionTransform = 1 };

class ChestVisualData : public std::enable_shared_from_this<ChestVisualData> {
public:
    struct AudioData {
        VelkoAudioId AudioId;
        float AudioDelay = 0.0f;  // seconds before the sound starts
    };
    using Parents = std::map<TransformParentType, engine::Ref<engine::Transform>>;
    using SpawnCallback = std::function<void(engine::GameObject*)>;

    std::string Type;
    float TriggerPosition = 0.0f;
    // Common | Rare | Epic | Legendary | Mythic.
    Rarities RarityFlag = static_cast<Rarities>(31);
    bool UseChestFallAlpha = false;
    float FallAlpha = 0.0f;
    std::optional<std::vector<AudioData>> AudioDatas;
    AfterAudioComplete AfterAudioCompleted = AfterAudioComplete::Nothing;
    TransformParentType TransformIndex = TransformParentType::AttachedToChestGameObject;
    // The visual to spawn (a scene object template).
    AssetReference SpawnObject;
    bool PlayOnSkip = false;
    float RollChance = 1.0f;
    std::vector<engine::Ref<engine::GameObject>> spawnedObjects;
    std::vector<engine::Ref<engine::ParticleSystem>> spawnedParticleSystems;
    glm::vec3 SpawnPositionOffset{0.0f};
    glm::vec3 SpawnEulerOffset{0.0f};
    glm::vec3 SpawnLocalScale{1.0f};
    // Raised just before the entry's objects are shown, and once it fired.
    engine::Event<ChestVisualData&> PreTriggerEvent;
    engine::Event<ChestVisualData&> TriggerEvent;

    // Spawns the entry's object once (a second load hands back the first
    // object while it exists), placed under the parent of TransformIndex,
    // inactive; with offsets, clones it once per offset. `callback` gets the
    // object, or none for an unusable reference; a failed instantiation
    // calls nothing. The routine holds the entry.
    static engine::Routine Load(std::shared_ptr<ChestVisualData> self, Parents trs, SpawnCallback callback = nullptr,
                                std::optional<std::vector<glm::vec3>> extraOffsets = std::nullopt);
    // Fires the entry when every condition holds (see the source for their
    // order): shows its objects, restarts their particles, starts its sounds.
    void CheckTrigger(Rarities currentRarity, float currentPosition, bool skipped,
                      std::optional<float> fallAlpha = std::nullopt);
    void ResetTrigger() { _triggered = false; }
    bool Triggered() const { return _triggered; }
    // Ends the entry's visual the given way; does not re-arm it. A value
    // outside the enumeration is logged and ignored.
    void Clear(AfterAudioComplete afterAudioComplete);

private:
    bool _triggered = false;
};
// The configured members (design data of the end-of-battle airdrop); the
// spawned objects, the fired mark and the events are run-time state.
BOOST_DESCRIBE_STRUCT(ChestVisualData::AudioData, (), (AudioId, AudioDelay))
BOOST_DESCRIBE_STRUCT(ChestVisualData, (),
                      (Type, TriggerPosition, RarityFlag, UseChestFallAlpha, FallAlpha, AudioDatas, AfterAudioCompleted,
                       TransformIndex, SpawnObject, PlayOnSkip, RollChance, SpawnPositionOffset, SpawnEulerOffset,
                       SpawnLocalScale))

}  // namespace Valdrenn

// Type tables built once, in ChestVisualData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ChestVisualData::AudioData, Valdrenn::ChestVisualData)
