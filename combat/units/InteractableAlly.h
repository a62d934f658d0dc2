// InteractableAlly: a non-combatant on the player's side that the hero walks
// up to and talks to (a missing person, a survivor to escort, a story
// character). It waits idle with a marker icon and cannot be targeted;
// StartInteraction plays its conversation through the dialogue screen while
// the hero stands still and the player's side stops regenerating, and its
// behaviour reacts when the conversation ends. EscortAlly joins the fight as
// a targetable low-priority unit; StoryAlly starts the wave's horde event.
// Main thread only.
#pragma once

#include "combat/units/AnimancerUnit.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"

#include <string>

namespace Valdrenn {

class InteractableAlly : public AnimancerUnit {
public:
    bool IsInteracting = false;
    // The conversation has been held since the last respawn.
    bool HasInteractedWith = false;
    std::string OriginalConversation;
    // Key handed to the dialogue screen; empty: no conversation.
    std::string Conversation;
    engine::Ref<engine::GameObject> InteractionIcon;
    std::string EventObjectName = "Rescue missing person";
    engine::AssetReferencePtr InteractionClipAssetReference;
    engine::AnimationClipPtr InteractionClip;

    bool IsTargetable() const override { return false; }
    bool IsZombie() const override { return _isZombie; }
    // Whether the unit runs the full frame update (behaviour included).
    virtual bool RegularUnitUpdate() const { return _regularUnitUpdate; }
    Unit* CurrentInteractingUnit() const { return _currentInteractingUnit.get(); }

    void StartInteraction(Unit* interactingUnit);
    void StopInteraction(bool skipped);

    void Awake() override;
    void Update() override;
    void Respawn(const glm::vec3& position, const glm::quat& rotation) override;

protected:
    bool _isZombie = false;
    bool _regularUnitUpdate = false;

private:
    engine::Routine ConversationRoutine();
    static engine::Routine ReleaseHero();
    void FreezeRegeneration(bool frozen);

    engine::Ref<Unit> _currentInteractingUnit;
    engine::EventSubscription _dialogStop;
};

class EscortAlly : public InteractableAlly {
public:
    EscortAlly()
    {
        _isZombie = false;
        _regularUnitUpdate = true;
    }
    bool IsTargetable() const override { return true; }
    bool LowPriorityTarget() const override { return true; }
    // The loaded stage's level, else the unit's level.
    std::int32_t AverageGearLevel() const override;
    void Respawn(const glm::vec3& position, const glm::quat& rotation) override;
    // A hit of 1 damage with no attacker (bound to an animation event or a control).
    void TakeDamage();
};

class StoryAlly : public InteractableAlly {};

}  // namespace Valdrenn
