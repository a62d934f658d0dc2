// CollectTarget: the object of a wave's collect objective, spawned into the
// wave when the map loads: a spot where a player-team unit must stand until
// a bar fills, a given number of times. Any alive player-team unit entering
// one of its trigger colliders starts collecting; only the player hero
// leaving stops it. Progress decays while nobody collects, never below the
// completed fills. Its triggers are off until its wave starts. Main thread
// only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Collider;
}

namespace Valdrenn {

struct CollectTargetData;
class CollectProgressBar;

class CollectTarget final : public engine::Component {
public:
    std::shared_ptr<CollectTargetData> Data;
    std::int32_t collectedAmount = 0;
    // A player unit has entered the spot since the last initialisation.
    bool HasInteracted = false;
    // Raised after each completed fill, and once when the last one completes.
    engine::Event<CollectTarget&> CollectUpdateEvent;
    engine::Event<CollectTarget&> CollectCompletedEvent;

    // Prepares the target for a battle: progress cleared, colliders taken,
    // the bar created (or hidden again), trigger colliders off.
    void Initialize(std::shared_ptr<CollectTargetData> data);
    // For every collider whose trigger flag equals `triggers`: enabled =
    // `active`, and with `setGameObject` its object switched as well.
    void SetCollidersActive(bool triggers, bool active, bool setGameObject);

    // (fills + current fill's share) / fills, 1 when complete. A target with
    // nothing to collect (no record, no fill or a fill of no time) counts
    // as complete.
    float GetInteractionPercentage() const;
    bool IsCollecting() const { return _isCollecting; }
    bool CanCollect() const { return _canCollect; }
    float InteractionTime() const { return _interactionTime; }
    CollectProgressBar* Bar() const { return _bar.get(); }

    // The wave that holds the target starts (triggers and bar on) and ends
    // (off again); the target counts the waves it took part in.
    void StartWave();
    void WaveCompleted();
    int WavesStarted = 0;
    int WavesCompleted = 0;
    // Ends collection and raises CollectCompletedEvent.
    void Collected();

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The figures of the record as used: negative or non-finite read as 0.
    std::int32_t Amount() const;
    float TimeTarget() const;

private:
    bool OnCollectLayer(const engine::Collider& other) const;
    void SetBarShown(bool shown);

    float _interactionTime = 0;
    bool _isCollecting = false;
    bool _canCollect = false;
    std::vector<engine::Ref<engine::Collider>> _colliders;
    engine::Ref<CollectProgressBar> _bar;
};

// The world-space bar of a collect target: one segment per fill with a
// divider between segments, its fill image following the target's
// percentage.
class CollectProgressBar final : public engine::Component {
public:
    engine::Ref<CollectTarget> Target;
    engine::Ref<engine::GameObject> ProgressBarImage;  // carries the fill image
    engine::Ref<engine::GameObject> AmountIndicator;   // parent of the segments
    engine::Prefab SpacerPrefab;
    engine::Prefab SeparatorPrefab;
    int FeedbacksPlayed = 0;

    void Setup(CollectTarget& collectTarget);
    void Collected() { ++FeedbacksPlayed; }
    void Update() override;
};

}  // namespace Valdrenn
