// SummonUIVisuals: the chest-opening sequence of the summon scene. For each
// summon it loads (or reuses) the chest model of the key's chest record,
// lifts it, loads every visual entry, prepares the spark of the best rarity
// and lets the dolly camera travel; the entries fire as the camera passes
// their positions: the chest falls, the camera shakes, swirls take the
// rarity's colour, sparks light up and the lid opens. LidOpenedCallback runs
// exactly once per sequence: when the lid has opened, or when no lid can
// open in it (no chest record, a chest that never arrived, a model without a
// lid, a lid destroyed while opening, an opening entry that did not fire).
// Main thread only.
#pragma once

#include "items/records/ItemEnums.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "screens/shop/summon/ChestVisualData.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace Valdrenn {

class MoveDollyCamera;
struct AssetReference;
struct SummonChestData;

class SummonUIVisuals final : public engine::Component {
public:
    using ChestVisualData = Valdrenn::ChestVisualData;

    engine::Ref<engine::VirtualCamera> VirtualCamera;
    engine::Ref<MoveDollyCamera> MoveDolly;
    engine::Ref<engine::Transform> ChestTransform;
    std::vector<std::int32_t> DisableCollisionIds;
    std::vector<std::int32_t> ZombieIds;
    std::vector<std::int32_t> ZombieTentIds;
    glm::vec3 ChestOpenRotationOpenEuler{-90.0f, 0.0f, 0.0f};
    glm::vec3 ChestOpenRotationCloseEuler{0.0f};
    glm::vec3 ChestFallUpOffset{0.0f, 5.0f, 0.0f};
    // Fall progress to the fraction of the way down; without keys the
    // chest falls linearly.
    engine::AnimationCurve FallCurve;
    float ChestFallTime = 1.2f;
    float ChestLidOpenTime = 2.0f;
    float ShakeIntensity = 1.0f;
    float ShakeDuration = 1.0f;
    std::vector<std::shared_ptr<ChestVisualData>> VisualDatas;
    std::function<void()> LidOpenedCallback;
    engine::Ref<engine::GameObject> ChestGameObject;
    engine::Ref<engine::Transform> ChestLid;
    // The chest asset the chest object was, or is being, loaded from,
    // compared by identity (never read through).
    const AssetReference* CurrentChestAsset = nullptr;
    Rarities CurrentRarity = Rarities::None;
    bool Skipped = false;
    std::int32_t SkipExtraPathPosition = 0;

    // Subscribes to the dolly camera and attaches the entry-kind handlers;
    // a second call changes nothing.
    void Initialize();
    // One sequence; ends when the camera reached the end of its track or the
    // sequence was skipped (the lid may still be opening). `chestData` may
    // be none; the record must outlive the routine. The routine holds the
    // component by reference and ends when it is destroyed.
    engine::Routine SummonChest(Rarities maxRarity, const SummonChestData* chestData);
    void Skip();
    // Removes the chest, its sparks and every entry's objects.
    void Clear();
    void ResetChest();
    void ResetCamera();
    void EnableCamera();
    void OpenChestLid(bool open);
    void Update() override;

    bool Falling() const { return _falling; }
    bool DollyEnded() const { return _dollyEnded; }
    bool LidOpening() const { return static_cast<bool>(_openLidCoroutine); }
    const std::vector<engine::Ref<engine::GameObject>>& ActiveSparkEffects() const { return _activeSparkEffects; }
    // Spark objects kept between sequences, by spark asset id.
    const std::map<std::string, engine::Ref<engine::GameObject>>& CachedSparkEffects() const
    {
        return _cachedSparkEffects;
    }

private:
    static engine::Routine SummonChestRoutine(engine::Ref<SummonUIVisuals> self, Rarities maxRarity,
                                              const SummonChestData* chestData);
    static engine::Routine ShowSequence(engine::Ref<SummonUIVisuals> self, Rarities maxRarity, std::uint64_t sequence);
    static engine::Routine PrepareSpark(engine::Ref<SummonUIVisuals> self, Rarities maxRarity);
    static engine::Routine LidRoutine(engine::Ref<SummonUIVisuals> self, engine::Ref<engine::Transform> lid,
                                      std::uint64_t sequence);
    void ChestArrived(engine::GameObject* object, const AssetReference* asset, const glm::vec3& scale);
    void CheckEntries(float position, std::optional<float> fallAlpha);
    void OnSwirl(ChestVisualData& entry);
    // Runs LidOpenedCallback when sequence `sequence` still waits for it.
    void RaiseLidOpened(std::uint64_t sequence);
    void DestroyChest();

    bool _initialized = false;
    bool _dollyEnded = false;
    bool _falling = false;
    float _currentFallTime = 0.0f;
    std::map<std::string, engine::Ref<engine::GameObject>> _cachedSparkEffects;
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> _cachedSparkExtraEffects;
    std::vector<engine::Ref<engine::GameObject>> _activeSparkEffects;
    engine::Coroutine _openLidCoroutine;
    // Sequence counter; the lid callback is owed to `_lidPendingSequence`
    // until raised, and an opening belongs to the sequence that started it.
    std::uint64_t _sequence = 0;
    std::uint64_t _lidPendingSequence = 0;
    std::uint64_t _lidOpeningSequence = 0;
    std::vector<engine::EventSubscription> _subscriptions;
};

}  // namespace Valdrenn
