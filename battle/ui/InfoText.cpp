/*
 * Runs one pooled text from its first content to its return. The first SetDamage, SetHeal or
 * SetText after a release goes through Init, which places the text and starts its merge window and
 * lifetime; later calls find _initialized set and change only the content. UpdateDamage and
 * UpdateHeal read the running total back from the shown string, add the new hit and pass the sum
 * to the same setters. UpdateText moves the text and hands it back when its time is up, and
 * Release clears _initialized so that the next use is placed afresh.
 */
#include "battle/ui/InfoText.h"

#include "abilities/UnitAbility.h"
#include "abilities/skills/CrowdControlSkills.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/units/Unit.h"
#include "framework/CoroutineExtensions.h"
#include "framework/SeedRandom.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Feedback.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

bool CinematicMode()
{
    const UIManager* ui = UIManager::Instance();
    return ui != nullptr && ui->IsCinematicModeActive;
}

// A number rounded up to a whole one, as text; a non-finite one shows 0.
std::string WholeUp(float value)
{
    if (!std::isfinite(value)) return "0";
    return fmt::format("{:.0f}", std::ceil(static_cast<double>(value)));
}

// A cause that is no UnitAbility, such as a status effect, does not count as a skill, and neither
// does the default weapon.
bool IsSkill(const HitInfoObject& cause)
{
    const UnitAbility* ability = cause.As<UnitAbility>();
    return ability != nullptr && !ability->IsDefaultWeaponAbility();
}

// Grows the target to `factor`, then shrinks it. The Ref is tested again after the first yield
// because the text may be destroyed while the scaling runs.
engine::Routine PopRoutine(engine::Ref<engine::Transform> target, float factor, float upTime, float downTime)
{
    if (!target) co_return;
    {
        engine::Routine up = VelkoCore::CoroutineExtensions::Scale(target.get(), glm::vec3(factor), upTime);
        co_yield std::move(up);
    }
    if (!target) co_return;
    // Shrinks back to 1.2, not to 1.
    engine::Routine down = VelkoCore::CoroutineExtensions::Scale(target.get(), glm::vec3(1.2f), downTime);
    co_yield std::move(down);
}

}  // namespace

// The window is fixed by Init and merging does not extend it: a text started at 10.0 with a
// MergeTime of 0.2 takes hits until just before 10.2.
bool InfoText::ShouldMerge(const InfoText* last)
{
    return last != nullptr && last->IsValid() && last->_initialized && engine::Time::time() < last->AllowedMergeTime;
}

// Does its work once per use. In cinematic mode it leaves _initialized false, so the object is not
// activated here and ShouldMerge refuses the text.
void InfoText::Init(Unit* unit, const HitInfo* hit)
{
    if (_initialized || CinematicMode()) return;
    _initialized = true;
    gameObject()->SetActive(true);
    const float now = engine::Time::time();
    AllowedMergeTime = now + MergeTime;
    if (DestroyAfter > 0) DestroyAfterTime = now + DestroyAfter;
    LastHitInfo.reset();
    engine::Transform* t = transform();
    const bool alive = unit == nullptr || unit->IsAlive();
    // The parent's origin is the normal place. Only a dead unit whose position is practically the
    // world origin gives no useful place, and the text then goes to the hit point.
    if (alive || hit == nullptr) {
        t->SetLocalPosition(glm::vec3(0.0f));
    } else if (glm::dot(unit->transform()->position(), unit->transform()->position()) < 1e-10f) {
        t->SetPosition(hit->HitPoint);
    } else {
        t->SetLocalPosition(glm::vec3(0.0f));
    }
    if (unit != nullptr && !unit->PlayerControlled) {
        glm::vec3 offset = EnemyPositionOffset;
        const float scaleY = t->localScale().y;
        // Dividing by the text's own scale compensates for it: an offset of 2 at scale 0.5 becomes
        // 4. A zero or non-finite scale would spoil the position, so it is skipped.
        if (WithLocalScale && scaleY != 0.0f && std::isfinite(scaleY)) offset /= scaleY;
        t->SetLocalPosition(t->localPosition() + offset);
    }
    // The three draws come from the shared seeded generator in x, y, z order; reordering them
    // changes the jitter that a given seed produces.
    VelkoCore::SeedRandom& random = VelkoCore::SeedRandom::Default();
    glm::vec3 jitter;
    jitter.x = random.Next(MinRandomPositionOffset.x, MaxRandomPositionOffset.x);
    jitter.y = random.Next(MinRandomPositionOffset.y, MaxRandomPositionOffset.y);
    jitter.z = random.Next(MinRandomPositionOffset.z, MaxRandomPositionOffset.z);
    t->SetLocalPosition(t->localPosition() + jitter);
    if (Unparent && t->parent() != nullptr) {
        // The offsets above are relative to the old parent, so the world position is saved before
        // the parent changes and restored after it.
        const glm::vec3 world = t->position();
        if (GameManager* game = GameManager::Instance()) {
            t->SetParent(game->transform());
        } else {
            t->SetParent(nullptr);
        }
        t->SetPosition(world);
    }
    t->SetLocalScale(glm::vec3(1.0f));
}

// Picks the number and colour from the first amount above zero: damage, then damage without shield
// absorb, then the absorbed part. A hit with AmountDamage 12.3 shows "13". Poison, bleed and
// flashbang are tested before the general skill case, since a flashbang ability could otherwise
// take the skill colour.
void InfoText::SetDamage(Unit* unit, const HitInfo& hit, bool animate)
{
    Init(unit, &hit);
    std::string shown;
    Color color = DamageColor;
    const HitInfoObject& cause = hit.InfoObject;
    if (hit.AmountDamage > 0) {
        shown = WholeUp(hit.AmountDamage);
        if (cause.As<PoisonEffect>() != nullptr || cause.As<BleedEffect>() != nullptr) {
            color = PoisonDamageColor;
        } else if (cause.As<ThrowFlashbangAbility>() != nullptr) {
            color = FlashbangDamageColor;
        } else if (IsSkill(cause)) {
            color = SkillDamageColor;
        }
    } else if (hit.AmountDamageWithoutShieldAbsorb > 0) {
        shown = WholeUp(hit.AmountDamageWithoutShieldAbsorb);
        if (IsSkill(cause)) color = SkillDamageColor;
    } else {
        // Reached when neither damage amount is positive; a negative absorb is shown as 0.
        shown = WholeUp(std::max(hit.AmountDamageShieldAbsorb, 0.0f));
        color = ShieldDamageColor;
    }
    if (Text) {
        Text->SetText(shown);
        Text->SetColor(color);
    }
    ApplySize();
    Bold = hit.CriticalHit;
    FontSize = hit.CriticalHit ? CriticalHitFontSize : NormalHitFontSize;
    if (animate && hit.CriticalHit) Pop(true);
    LastHitInfo = hit;
    // Falls back to the text's own position when there is no unit or no head transform.
    const glm::vec3 at = unit != nullptr && unit->HeadTransform ? unit->HeadTransform->position() : transform()->position();
    engine::FloatingText::Show(hit.CriticalHit ? "critical" : "normal", shown, at);
}

void InfoText::SetHeal(Unit* unit, const HitInfo& hit, bool animate)
{
    Init(unit, &hit);
    if (Text) {
        Text->SetText(WholeUp(hit.AmountHeal));
        Text->SetColor(HealColor);
    }
    Bold = hit.CriticalHit;
    FontSize = hit.CriticalHit ? CriticalHitFontSize : NormalHitFontSize;
    ApplySize();
    if (animate && hit.CriticalHit) {
        StopPops();
        Pop(true);
    }
    LastHitInfo = hit;
}

// Passes no hit to Init, so LastHitInfo stays empty on a fresh text.
void InfoText::SetText(Unit* unit, const std::string& text, const Color& color, float fontSize)
{
    Init(unit, nullptr);
    if (Text) {
        Text->SetText(text);
        Text->SetColor(color);
    }
    Bold = true;
    FontSize = fontSize;
    ApplySize();
    Pop(true);
}

// "13" gives 13, while "Miss" or "3000000000" gives none, and the caller then leaves the string as
// it is.
std::optional<std::int64_t> InfoText::ShownNumber() const
{
    if (!Text) return std::nullopt;
    const std::string& shown = Text->text();
    std::int32_t value = 0;
    const char* end = shown.data() + shown.size();
    const auto [ptr, ec] = std::from_chars(shown.data(), end, value);
    // Only a whole text that is a number that fits; no exceptions, no overflow.
    if (ec != std::errc() || ptr != end || shown.empty()) return std::nullopt;
    return value;
}

// Adds to the rounded number on screen, not to the exact earlier amounts: 13 shown plus a hit of
// 4.2 makes 17.2, shown as "18". The total goes into the amount that SetDamage will display.
// `animate` is false because the Pop below already animates, critical or not.
void InfoText::UpdateDamage(Unit* unit, HitInfo hit)
{
    if (const std::optional<std::int64_t> shown = ShownNumber()) {
        if (hit.AmountDamage > 0) {
            hit.AmountDamage += static_cast<float>(*shown);
        } else {
            hit.AmountDamageWithoutShieldAbsorb += static_cast<float>(*shown);
        }
        SetDamage(unit, hit, false);
    }
    Pop(true);
    LastHitInfo = hit;
}

// Same scheme as UpdateDamage, but this pop is not recorded, so StopPops does not reach it.
void InfoText::UpdateHeal(Unit* unit, HitInfo hit)
{
    if (const std::optional<std::int64_t> shown = ShownNumber()) {
        hit.AmountHeal += static_cast<float>(*shown);
        SetHeal(unit, hit, false);
    }
    Pop(false);
    LastHitInfo = hit;
}

void InfoText::UpdateText()
{
    if (!_initialized) return;
    if (MoveUp) {
        transform()->SetLocalPosition(transform()->localPosition() + glm::vec3(0, MoveUpSpeed * engine::Time::deltaTime(), 0));
    }
    // DestroyAfterTime is an absolute time set by Init, so merged hits do not prolong the text's
    // life.
    if (engine::Time::time() >= DestroyAfterTime) ReturnToPool();
}

void InfoText::ApplySize()
{
    if (!OverrideObjectSizeDelta || !Text) return;
    if (auto* rect = Text->gameObject()->GetComponent<engine::ui::RectTransform>()) rect->sizeDelta = ObjectSizeDelta;
}

// Starts the routine on the UIManager, not on this object, so StopPops has to go through the same
// manager. Without one, the pop is counted but nothing animates.
void InfoText::Pop(bool record)
{
    ++Pops;
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    engine::Transform* target = Text ? Text->transform() : transform();
    const engine::Coroutine running = ui->StartCoroutine(
        PopRoutine(engine::Ref<engine::Transform>(target), TextScaleFactor, TextScaleUpTime, TextScaleDownTime));
    if (record) _coroutines.push_back(running);
}

void InfoText::StopPops()
{
    if (UIManager* ui = UIManager::Instance()) {
        for (const engine::Coroutine& running : _coroutines) ui->StopCoroutine(running);
    }
    _coroutines.clear();
}

void InfoText::Claim()
{
    StopPops();
    IsInPool = false;
}

// Pops are stopped first because they run on the UIManager and would otherwise go on scaling a
// pooled text. Clearing _initialized lets the next Init run in full.
void InfoText::Release()
{
    StopPops();
    gameObject()->SetActive(false);
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) transform()->SetParent(pools->transform());
    _initialized = false;
    IsInPool = true;
}

// Goes through the pool that matches the text's group and asset; when none is found, the text
// releases itself.
void InfoText::ReturnToPool()
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (pools != nullptr) {
        if (const ObjectPoolManager::PoolPtr pool = pools->GetAssetReferencePool(_group, _asset)) {
            pool->Release(this);
            return;
        }
    }
    Release();
}

}  // namespace Valdrenn
