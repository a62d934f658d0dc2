// GameOverAirdrop: the supply chest of a won battle. It drops from the sky
// next to the player's hero, lands with a camera shake, opens its lid and
// sparkles in the colour of the best reward's rarity, driven by timed visual
// entries of design data (the summon chest's kind of entry). It grants
// nothing: the victory routine claims the rewards after the show. One
// instance, held by the stage design data, serves every battle; the chest,
// the sparks and the landing point live under the loaded map, so unloading
// the map removes them and the next show builds them again. Hold it by
// shared pointer (design data does): a running show keeps it alive.
// Main thread only.
#pragma once

#include "app/records/AnimationCurve.h"
#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"
#include "screens/shop/summon/ChestVisualData.h"
#include "screens/shop/summon/SummonChestData.h"

#include <glm/vec3.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Valdrenn {

class GameOverAirdrop : public std::enable_shared_from_this<GameOverAirdrop> {
public:
    // ---- design data ----
    // The chest template and its scale.
    SummonChestData ChestData;
    // The lid's local Euler angles when open and when closed.
    glm::vec3 ChestOpenRotationOpenEuler{-90.0f, 0.0f, 0.0f};
    glm::vec3 ChestOpenRotationCloseEuler{0.0f};
    // Where the chest starts, relative to its landing point.
    glm::vec3 ChestFallUpOffset{0.0f, 5.0f, 0.0f};
    // Fall progress over the normalised fall time; without keys the chest
    // falls linearly.
    AnimationCurve FallCurve;
    float ChestFallTime = 1.2f;
    float ChestLidOpenTime = 2.0f;
    // Easing of the lid opening; without keys it turns linearly.
    AnimationCurve ChestLidOpenCurve;
    // The camera shake on landing.
    float ShakeIntensity = 0.5f;
    float ShakeDuration = 0.4f;
    // The timed visual entries, in check order.
    std::vector<std::shared_ptr<ChestVisualData>> VisualDatas;

    // ---- run-time state ----
    engine::Ref<engine::GameObject> ChestGameObject;
    engine::Ref<engine::Transform> ChestLid;
    // The GUID of the template the chest was, or is being, made from.
    std::string CurrentChestAsset;
    Rarities CurrentRarity = Rarities::None;
    bool Skipped = false;

    // The whole show for a battle whose best reward has `maxRarity`; the
    // caller waits for it. A chest template that delivers no chest ends
    // the show at once. Logs and does nothing when the object is not held
    // by a shared pointer.
    engine::Routine PlayAnimation(Rarities maxRarity);
    // Removes the chest, every entry's spawned objects and the cached
    // sparks; a lid still turning stops.
    void Cleanup();
    // Ends the show: the chest stands at its landing point.
    void Skip();
    // Attaches the entry kinds' handlers, once for the object's life.
    void Initialize();
    // Closes the lid and clears every entry's spawned objects.
    void ResetChest();
    // Opens the lid (ignored without a lid or while it turns) or closes it.
    void OpenChestLid(bool open);
    // One frame of the show: timers, the fall, the entries' checks, the end.
    void Update();

    bool Falling() const { return _falling; }
    bool LidOpening() const;
    float CurrentUpdateTime() const { return _currentUpdateTime; }
    engine::Transform* ChestPositionTransform() const { return _chestPositionTransform.get(); }
    const std::vector<engine::Ref<engine::GameObject>>& ActiveSparkEffects() const { return _activeSparkEffects; }
    const std::map<std::string, engine::Ref<engine::GameObject>>& CachedSparkEffects() const
    {
        return _cachedSparkEffects;
    }
    const std::map<std::string, std::vector<engine::Ref<engine::GameObject>>>& CachedSparkExtraEffects() const
    {
        return _cachedSparkExtraEffects;
    }

    // The landing point for a hero at `heroPosition`: the first of the main
    // camera's forward, right, left and back directions whose nearest
    // walkable node 1.5 away lies at least 1.2 from the hero, else 1.5
    // ahead on the world's forward axis.
    static glm::vec3 LandingPoint(const glm::vec3& heroPosition);

private:
    static engine::Routine PlayRoutine(std::shared_ptr<GameOverAirdrop> self, Rarities maxRarity);
    static engine::Routine ShowRoutine(std::shared_ptr<GameOverAirdrop> self, Rarities maxRarity);
    static engine::Routine PrepareSpark(std::shared_ptr<GameOverAirdrop> self, Rarities maxRarity);
    static engine::Routine LidRoutine(std::weak_ptr<GameOverAirdrop> self, engine::Ref<engine::Transform> lid);
    void ChestArrived(engine::GameObject* object, const std::string& guid);
    void DestroyChest();
    void OnFall();
    void OnSwirl(ChestVisualData& entry);

    bool _falling = false;
    float _currentUpdateTime = 0.0f;
    float _currentFallUpdateTime = 0.0f;
    std::map<std::string, engine::Ref<engine::GameObject>> _cachedSparkEffects;
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> _cachedSparkExtraEffects;
    std::vector<engine::Ref<engine::GameObject>> _activeSparkEffects;
    engine::Coroutine _openLidCoroutine;
    bool _initialized = false;
    engine::Ref<engine::Transform> _chestPositionTransform;
    std::vector<engine::EventSubscription> _subscriptions;
};
BOOST_DESCRIBE_STRUCT(GameOverAirdrop, (),
                      (ChestData, ChestOpenRotationOpenEuler, ChestOpenRotationCloseEuler, ChestFallUpOffset, FallCurve,
                       ChestFallTime, ChestLidOpenTime, ChestLidOpenCurve, ShakeIntensity, ShakeDuration, VisualDatas))

}  // namespace Valdrenn

// Type tables built once, in GameOverAirdrop.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameOverAirdrop)
