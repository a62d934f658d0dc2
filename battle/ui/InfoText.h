// InfoText: a pooled world-space text over a unit — a damage number
// coloured by its cause, a heal number or a free word — placed at the unit
// with an offset and a seeded jitter, rising, popping on critical hits,
// merging follow-up hits into the number it shows, and going back to its
// pool at the end of its life. Damage numbers are also handed to the
// floating-text recorder at the unit's head. Main thread only.
#pragma once

#include "app/AddressableGroupType.h"
#include "app/IVelkoPool.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Color.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class TextLabel;
}

namespace Valdrenn {

class Unit;

class InfoText final : public engine::CopyableComponent<InfoText>, public IVelkoPool {
public:
    using Color = engine::ui::Color;
    Color HealColor{0, 1, 0, 1};
    Color DamageColor{1, 1, 1, 1};
    Color SkillDamageColor{1, 0.8f, 0, 1};
    Color ShieldDamageColor{0.5f, 0.5f, 1, 1};
    Color PoisonDamageColor{0.4f, 1, 0.2f, 1};
    Color FlashbangDamageColor{1, 1, 0.6f, 1};
    engine::Ref<engine::ui::TextLabel> Text;
    float NormalHitFontSize = 8;
    float CriticalHitFontSize = 12;
    float DestroyAfter = 1;
    bool MoveUp = true;
    float MoveUpSpeed = 1;
    glm::vec3 EnemyPositionOffset{0, 2, 0};
    glm::vec3 MinRandomPositionOffset{0, 0, 0};
    glm::vec3 MaxRandomPositionOffset{0, 0, 0};
    bool Unparent = true;
    float TextScaleUpTime = 0.12f;
    float TextScaleDownTime = 0.06f;
    float TextScaleFactor = 1.33f;
    Color AttackMissColor{0, 0, 1, 1};
    float AttackMissFontSize = 10;
    std::string MissText = "Miss";
    Color SpellCastColor{0, 1, 1, 1};
    float SpellCastFontSize = 10;
    float MergeTime = 0.2f;
    float AllowedMergeTime = 0;
    std::optional<HitInfo> LastHitInfo;
    bool WithLocalScale = false;
    bool OverrideObjectSizeDelta = false;
    glm::vec2 ObjectSizeDelta{50, 50};
    float DestroyAfterTime = 0;
    bool IsInPool = false;

    // What the text shows besides its string (nothing is drawn).
    float FontSize = 0;
    bool Bold = false;
    int Pops = 0;

    void Init(Unit* unit, const HitInfo* hit);
    void SetDamage(Unit* unit, const HitInfo& hit, bool animate);
    void SetHeal(Unit* unit, const HitInfo& hit, bool animate);
    void SetText(Unit* unit, const std::string& text, const Color& color, float fontSize);
    void UpdateDamage(Unit* unit, HitInfo hit);
    void UpdateHeal(Unit* unit, HitInfo hit);
    void UpdateText();
    bool IsValid() const { return !IsInPool; }
    bool Initialized() const { return _initialized; }
    std::size_t RecordedPops() const { return _coroutines.size(); }

    // The merge rule of the texts' owner: a new hit on a unit goes into its
    // last text while that text is out of its pool and its merge time has
    // not passed; otherwise it gets a new text.
    static bool ShouldMerge(const InfoText* last);

    // ---- pool ----
    void SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr reference) override { _asset = std::move(reference); }
    void SetAssetGroupType(AddressableGroupType group) override { _group = group; }
    bool IsClaimed() const override { return _claimed; }
    void SetIsClaimed(bool claimed) override { _claimed = claimed; }
    void Claim() override;
    void Release() override;
    void OnInstantiated() override {}
    const engine::AssetReferenceGameObjectPtr& AssetReferenceGameObject() const { return _asset; }
    AddressableGroupType AssetGroupType() const { return _group; }

private:
    void StopPops();
    void Pop(bool record);
    void ApplySize();
    void ReturnToPool();
    // The shown text as a whole number; none when it is not one (or does
    // not fit a 32-bit integer).
    std::optional<std::int64_t> ShownNumber() const;

    bool _initialized = false;
    bool _claimed = false;
    std::vector<engine::Coroutine> _coroutines;
    engine::AssetReferenceGameObjectPtr _asset;
    AddressableGroupType _group{};
};

}  // namespace Valdrenn
