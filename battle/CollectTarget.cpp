/*
 * Runs a spot in the level that player units fill by standing in its trigger, and the bar that
 * shows the progress. Initialize resets the state and keeps the triggers off; StartWave turns them
 * on, and WaveCompleted turns them off again. In between, trigger events set whether collection
 * runs, and Update turns that into time, collected units and events. The progress bar holds no
 * progress of its own and reads the target's percentage each frame.
 */
#include "battle/CollectTarget.h"

#include "app/AddressableGroupType.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "battle/BattleScreens.h"
#include "battle/CollectTargetData.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/units/Unit.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

// Keeps NaN and infinity in the design data out of the timers; an infinite time target, for
// instance, could never be reached.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// The alive player-team unit that owns `collider`, or null.
Unit* PlayerUnitOf(const engine::Collider& collider)
{
    Unit* unit = collider.GetComponentInParent<Unit>();
    const TeamManager* teams = TeamManager::Instance();
    if (unit == nullptr || teams == nullptr || !teams->PlayerTeam()) return nullptr;
    const auto& alive = teams->PlayerTeam()->AliveUnits;
    // Being a Unit is not enough: enemies and player units no longer in AliveUnits fail this test.
    const bool listed = std::any_of(alive.begin(), alive.end(), [unit](const engine::Ref<Unit>& u) { return u.get() == unit; });
    return listed ? unit : nullptr;
}

}  // namespace

// A negative amount counts as 0, as does missing data.
std::int32_t CollectTarget::Amount() const { return Data ? std::max(0, Data->Amount) : 0; }

float CollectTarget::TimeTarget() const { return Data ? std::max(0.0f, Finite(Data->InteractionTimeTarget)) : 0.0f; }

// Can be called again to reuse the target: counters, flags and the collider list are rebuilt,
// while an existing bar is kept and only hidden.
void CollectTarget::Initialize(std::shared_ptr<CollectTargetData> data)
{
    Data = std::move(data);
    HasInteracted = false;
    _canCollect = true;
    collectedAmount = 0;
    _colliders.clear();
    // The argument includes inactive children. It is needed because SetCollidersActive can
    // deactivate their objects, which a later search would otherwise miss.
    for (engine::Collider* collider : GetComponentsInChildren<engine::Collider>(true)) {
        _colliders.emplace_back(collider);
    }
    if (_bar) {
        SetBarShown(false);
    } else if (Data && !Data->ProgressBarPrefab.AssetGUID.empty()) {
        if (AddressablesManager* assets = AddressablesManager::Instance()) {
            // The load finishes later, so the callback holds a Ref it can test instead of a bare
            // this, and its own copy of the offset.
            const engine::Ref<CollectTarget> self(this);
            const glm::vec3 offset = Data->BarOffset;
            auto reference = std::make_shared<engine::AssetReferenceGameObject>(Data->ProgressBarPrefab.AssetGUID);
            assets->InstantiateAssetAsync(AddressableGroupType::ReleaseOnDestroy, reference, transform(),
                [self, offset](engine::GameObject* bar) {
                    if (bar == nullptr) return;
                    // The target went away during the load. Nobody else holds this bar, so it is
                    // released here.
                    if (!self) {
                        if (AddressablesManager* again = AddressablesManager::Instance()) {
                            again->ReleaseAsset(AddressableGroupType::ReleaseOnDestroy, bar);
                        }
                        return;
                    }
                    bar->transform()->SetPosition(self->transform()->position() + offset);
                    if (auto* component = bar->GetComponent<CollectProgressBar>()) {
                        self->_bar = engine::Ref<CollectProgressBar>(component);
                        component->Setup(*self);
                    }
                    bar->SetActive(false);
                });
        }
    }
    // Only triggers are switched off; solid colliders keep their state, so the object can still
    // block movement before its wave.
    SetCollidersActive(true, false, true);
    _interactionTime = 0;
    _isCollecting = false;
    HasInteracted = false;
}

void CollectTarget::SetCollidersActive(bool triggers, bool active, bool setGameObject)
{
    // Before the first initialisation the load switches the object's own
    // colliders.
    std::vector<engine::Collider*> colliders;
    if (_colliders.empty()) {
        colliders = GetComponentsInChildren<engine::Collider>(true);
    } else {
        // Refs whose collider has been destroyed are skipped.
        for (const engine::Ref<engine::Collider>& collider : _colliders) {
            if (collider) colliders.push_back(collider.get());
        }
    }
    for (engine::Collider* collider : colliders) {
        // Each call affects one kind of collider, triggers or solid ones, and leaves the other as
        // it is.
        if (collider->isTrigger() != triggers) continue;
        collider->SetEnabled(active);
        // The target's own object stays: it carries this component.
        if (setGameObject && collider->gameObject() != gameObject()) collider->gameObject()->SetActive(active);
    }
}

float CollectTarget::GetInteractionPercentage() const
{
    const std::int32_t amount = Amount();
    const float target = TimeTarget();
    // Nothing to collect counts as complete (and never divides by zero).
    if (amount <= 0 || target <= 0 || collectedAmount >= amount) return 1.0f;
    // Collected units plus the share of the current one, over the amount. With amount 4, 1
    // collected and 1 of 2 seconds done, this is (1 + 0.5) / 4 = 0.375.
    return (static_cast<float>(collectedAmount) + std::min(_interactionTime, target) / target) / static_cast<float>(amount);
}

void CollectTarget::SetBarShown(bool shown)
{
    if (_bar) _bar->gameObject()->SetActive(shown);
}

// Triggers and bar are switched on before the battle screen is told, so the screen receives a
// target that is already active.
void CollectTarget::StartWave()
{
    ++WavesStarted;
    SetCollidersActive(true, true, true);
    SetBarShown(true);
    VelkoCore::Seam<IBattleScreens>::Get().StartCollectObjective(*this);
}

void CollectTarget::WaveCompleted()
{
    ++WavesCompleted;
    SetCollidersActive(true, false, true);
    SetBarShown(false);
    VelkoCore::Seam<IBattleScreens>::Get().FinishCollectObjective(*this);
}

void CollectTarget::Collected()
{
    // Closed before the event, so listeners already see a finished target. Update and both trigger
    // handlers then do nothing until Initialize opens it again.
    _canCollect = false;
    CollectCompletedEvent.Invoke(*this);
}

void CollectTarget::Update()
{
    if (!_canCollect || !Data) return;
    const float dt = engine::Time::deltaTime();
    if (_isCollecting) {
        // The factor scales time: with a factor of 2, a target of 3 seconds fills in 1.5. A
        // negative or non-finite factor adds nothing, so progress cannot run backwards here.
        _interactionTime += dt * std::max(0.0f, Finite(Data->IncreaseFactor));
        if (_interactionTime >= TimeTarget()) {
            if (_bar) _bar->Collected();
            // Counted before the event, so listeners read the new total. The last unit raises
            // CollectUpdateEvent first and CollectCompletedEvent after it.
            ++collectedAmount;
            CollectUpdateEvent.Invoke(*this);
            // Time beyond the target is dropped, so one frame yields at most one unit, however
            // long it was.
            _interactionTime = 0;
            if (collectedAmount >= Amount()) Collected();
        }
    } else if (_interactionTime > 0) {
        // Only the unit in progress drains, down to 0; units already collected are kept.
        _interactionTime = std::max(0.0f, _interactionTime - dt * std::max(0.0f, Finite(Data->DecreaseFactor)));
    }
}

bool CollectTarget::OnCollectLayer(const engine::Collider& other) const
{
    const int layer = other.gameObject()->layer();
    // Layer 3 tests bit value 8 of the mask. The range check comes first because shifting by a
    // negative count or by 32 and more is undefined.
    return Data && layer >= 0 && layer < 32 && (Data->CollisionLayerMask & (1 << layer)) != 0;
}

void CollectTarget::OnTriggerEnter(engine::Collider& other)
{
    if (!_canCollect || !OnCollectLayer(other)) return;
    // Any living unit of the player's team can start collection, not just the hero.
    if (PlayerUnitOf(other) == nullptr) return;
    _isCollecting = true;
    HasInteracted = true;
}

void CollectTarget::OnTriggerExit(engine::Collider& other)
{
    if (!_isCollecting || !_canCollect || !OnCollectLayer(other)) return;
    const GameManager* game = GameManager::Instance();
    const Unit* unit = other.GetComponentInParent<Unit>();
    // Only the hero leaving stops collection; other units may come and go.
    if (unit != nullptr && game != nullptr && unit == game->PlayerHero.get()) _isCollecting = false;
}

// Adds children without removing earlier ones, so it should run once per bar; Initialize calls it
// only for a newly loaded one.
void CollectProgressBar::Setup(CollectTarget& collectTarget)
{
    Target = engine::Ref<CollectTarget>(&collectTarget);
    FeedbacksPlayed = 0;
    if (!AmountIndicator) return;
    const std::int32_t amount = collectTarget.Amount();
    for (std::int32_t i = 0; i < amount; ++i) {
        if (SpacerPrefab) engine::Object::Instantiate(SpacerPrefab, AmountIndicator->transform());
        // Separators go between spacers and not after the last: amount 3 gives 3 spacers and 2
        // separators.
        if (i + 1 < amount && SeparatorPrefab) engine::Object::Instantiate(SeparatorPrefab, AmountIndicator->transform());
    }
}

void CollectProgressBar::Update()
{
    // Target is a Ref, so a bar that outlives its target stops updating instead of reading a
    // destroyed object.
    if (!Target || !ProgressBarImage) return;
    if (auto* image = ProgressBarImage->GetComponent<engine::ui::Image>()) image->SetFillAmount(Target->GetInteractionPercentage());
}

}  // namespace Valdrenn
