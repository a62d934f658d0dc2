/*
 * Carries a conversation with the hero from the first turn of the head to the moment the hero is
 * handed back. StartInteraction freezes regeneration and starts a coroutine that shows the
 * dialogue and waits for it. StopInteraction is reached from the dialogue's stop event or from the
 * end of that coroutine; it undoes the freeze and starts a second coroutine that releases the
 * hero. IsInteracting is the flag both paths test, so one talk is not ended twice.
 */
#include "combat/units/InteractableAlly.h"

#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "battle/BattleQueries.h"
#include "battle/BattleHud.h"
#include "battle/DialogScreen.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/HitInfo.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <cmath>

namespace Valdrenn {

void InteractableAlly::Awake()
{
    AnimancerUnit::Awake();
    OriginalConversation = Conversation;
    const engine::Ref<InteractableAlly> self(this);
    // The clip may arrive after this ally is gone, so the callback goes through the reference and
    // drops the clip if it no longer resolves.
    LoadAnimation(InteractionClipAssetReference, [self](engine::AnimationClipPtr clip) {
        if (InteractableAlly* ally = self.get()) ally->InteractionClip = std::move(clip);
    });
}

void InteractableAlly::Update()
{
    if (RegularUnitUpdate()) {
        Unit::Update();
        return;
    }
    // The reduced update still records positions, because Unit::LookAt aims at the target's
    // LastTransformPosition; without this the hero would turn towards an old spot. Behaviour,
    // cooldowns and the fall check of Unit::Update are skipped.
    engine::Transform* own = transform();
    LastHeadTransformPosition = HeadTransform ? HeadTransform->position() : own->position();
    LastTransformPosition = own->position();
    if (IsAlive()) {
        const float deltaTime = engine::Time::deltaTime();
        Health()->Update(deltaTime);
        Shield()->Update(deltaTime);
        Energy()->Update(deltaTime);
    }
}

void InteractableAlly::Respawn(const glm::vec3& position, const glm::quat& rotation)
{
    AnimancerUnit::Respawn(position, rotation);
    // A pooled ally can return with the flags of its last life, so they are cleared to let it be
    // talked to again.
    IsInteracting = false;
    HasInteractedWith = false;
    // Skins come with the skin switcher of the unit templates.
    if (engine::GameObject* icon = InteractionIcon.get()) {
        icon->SetActive(true);
    }
    if (UnitBehavior* behavior = Behavior()) {
        behavior->SetUnitState(UnitState::Idle);
    }
    PlayAnimation(IdleClip, false, 1.0f, true, 0, 0.25f);
}

void InteractableAlly::FreezeRegeneration(bool frozen)
{
    std::vector<Unit*> units;
    if (TeamManager* teams = TeamManager::Instance()) {
        for (const auto& ref : teams->PlayerTeam()->AliveUnits) {
            if (Unit* unit = ref.get(); unit != nullptr && unit->IsAlive()) units.push_back(unit);
        }
    }
    // The ally is added by hand because it need not be in the player's team; if it is, it just
    // gets the same value twice. The shield is left out, as Unit::Awake gives it no regeneration.
    units.push_back(this);
    for (Unit* unit : units) {
        if (unit->Health()) unit->Health()->SetCanUpdate(!frozen);
        if (unit->Energy()) unit->Energy()->SetCanUpdate(!frozen);
    }
}

void InteractableAlly::StartInteraction(Unit* interactingUnit)
{
    PlayAnimation(InteractionClip, false, 1.0f, true, 0, 0.25f);
    IsInteracting = true;
    _currentInteractingUnit = engine::Ref<Unit>(interactingUnit);
    if (interactingUnit != nullptr) {
        interactingUnit->LookAt(this);
        LookAt(interactingUnit);
    }
    // The freeze comes before the coroutine starts: with an empty Conversation the routine calls
    // StopInteraction, which unfreezes, and the reverse order could leave the freeze on.
    FreezeRegeneration(true);
    LongRoutineHost(this)->StartCoroutine(ConversationRoutine());
    if (engine::GameObject* icon = InteractionIcon.get()) {
        icon->SetActive(false);
    }
}

engine::Routine InteractableAlly::ConversationRoutine()
{
    const engine::Ref<InteractableAlly> self(this);
    if (Conversation.empty()) {
        StopInteraction(false);
        co_return;
    }
    IDialogScreen& dialog = VelkoCore::Seam<IDialogScreen>::Get();
    IBattleHud& hud = BattleHud();
    // The subscription is kept in a member so it lasts through the wait. The IsInteracting test
    // ignores a stop event that comes when the talk has already ended.
    _dialogStop = dialog.OnDialogStop([self](bool skipped) {
        if (InteractableAlly* ally = self.get(); ally != nullptr && ally->IsInteracting) ally->StopInteraction(skipped);
    });
    Unit* hero = BattleQueries::PlayerHero();
    if (hero != nullptr) {
        hero->LookAt(this);
        LookAt(hero);
    }
    hud.StopMoveInputUpdater(true);
    // Read once and kept, so that hiding and showing the battle screen stay paired even if auto
    // battle is switched during the dialogue.
    const bool autoBattle = BattleQueries::AutoBattleActive();
    if (hero != nullptr) {
        if (UnitBehavior* behavior = hero->Behavior()) behavior->SetUnitState(UnitState::Interacting);
    }
    if (!autoBattle) {
        hud.SetBattleScreenVisible(false);
    }
    engine::Routine nested1 = dialog.StartDialog(Conversation);
    co_yield std::move(nested1);
    // Comes before the check on the ally, so the battle screen is restored even if the ally
    // vanished during the talk.
    if (!autoBattle) {
        BattleHud().SetBattleScreenVisible(true);
        engine::Routine nested2 = BattleHud().AnimateBattleScreen();
        co_yield std::move(nested2);
    }
    InteractableAlly* ally = self.get();
    if (ally == nullptr) {
        co_return;
    }
    ally->_dialogStop = {};
    // A conversation that ended without the screen's stop event still ends
    // the interaction (the hero is not left talking).
    if (ally->IsInteracting) {
        ally->StopInteraction(false);
    }
}

void InteractableAlly::StopInteraction(bool skipped)
{
    (void)skipped;
    PlayAnimation(IdleClip, false, 1.0f, true, 0, 0.25f);
    FreezeRegeneration(false);
    // Both flags change before InteractionBehavior runs, so a behaviour that reads them there sees
    // a finished talk.
    IsInteracting = false;
    HasInteractedWith = true;
    Conversation = OriginalConversation;
    if (UnitBehavior* behavior = Behavior()) {
        behavior->InteractionBehavior();
    }
    LongRoutineHost(this)->StartCoroutine(ReleaseHero());
}

engine::Routine InteractableAlly::ReleaseHero()
{
    // Looks the hero up again at each step, because the hero or its behaviour may have gone or
    // changed during a wait.
    const auto heroBehavior = [] {
        Unit* hero = BattleQueries::PlayerHero();
        return hero != nullptr ? hero->Behavior() : nullptr;
    };
    if (UnitBehavior* behavior = heroBehavior()) behavior->SetUnitState(UnitState::None);
    co_yield engine::WaitForSeconds(1.0f);
    if (UnitBehavior* behavior = heroBehavior()) behavior->SetAgentEnabled(false);
    co_yield engine::WaitForNextFrame{};
    if (UnitBehavior* behavior = heroBehavior()) behavior->SetAgentEnabled(true);
    co_yield engine::WaitForNextFrame{};
    if (Unit* hero = BattleQueries::PlayerHero()) {
        engine::Transform* t = hero->transform();
        const glm::vec3 forward = t->forward();
        // Keeps only the heading, removing any tilt; a forward of (1, 0, 0) gives 90 degrees. A
        // vertical forward has no heading, so the rotation is left alone.
        if (forward.x * forward.x + forward.z * forward.z > 1e-12f) {
            t->SetRotation(glm::angleAxis(std::atan2(forward.x, forward.z), glm::vec3(0.0f, 1.0f, 0.0f)));
        }
    }
}

// ------------------------------------------------------------ escort

std::int32_t EscortAlly::AverageGearLevel() const
{
    return BattleQueries::StageLevel().value_or(Level);
}

void EscortAlly::Respawn(const glm::vec3& position, const glm::quat& rotation)
{
    InteractableAlly::Respawn(position, rotation);
    // Done after the base respawn, so the search setting is applied to a behaviour that has
    // already been put in Idle.
    if (UnitBehavior* behavior = Behavior()) {
        behavior->SetAgentCanSearch(true);
    }
}

void EscortAlly::TakeDamage()
{
    HitInfo hit;
    hit.AmountDamage = 1;
    Damage(hit);
}

}  // namespace Valdrenn
