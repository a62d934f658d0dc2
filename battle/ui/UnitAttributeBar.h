// The bars over a unit's head: UnitAttributeBar (health and shield fills
// with their over-time overlays, name and level, elite and boss marks and a
// row of status-effect icons), StatusEffectPanel (one pooled icon) and
// UnitAbilityCastBar (the cast of an ability with a cast time). The bar is
// shown exactly while it is active and the void camera is not in use.
// Status icons come from the object pool; an icon that arrives after its
// effect was removed goes straight back. Main thread only.
#pragma once

#include "app/AddressableGroupType.h"
#include "app/GameCamera.h"
#include "app/IVelkoPool.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Color.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <functional>
#include <typeindex>
#include <optional>
#include <vector>

namespace engine::ui {
class Image;
class MeshText;
}  // namespace engine::ui

namespace Valdrenn {

class AbilityEffect;
class Unit;
class UnitAbility;
class UnitAttributeBar;

class StatusEffectPanel final : public engine::CopyableComponent<StatusEffectPanel>, public IVelkoPool {
public:
    engine::Ref<engine::ui::Image> EffectIcon;
    engine::Ref<engine::ui::Image> CooldownRadial;
    std::optional<std::type_index> EffectType;
    engine::Ref<AbilityEffect> Effect;
    engine::Ref<UnitAttributeBar> FromBar;
    bool CanUpdate = false;
    engine::Ref<engine::ui::Image> BackgroundImage;
    engine::ui::Color BeneficialColor{0, 1, 0, 1};
    engine::ui::Color HarmfulColor{1, 0, 0, 1};

    void SetStatusEffect(UnitAttributeBar& bar, AbilityEffect& effect);
    void UpdateSprite(engine::Sprite* sprite, engine::ui::Color color);
    void SetVisibility(bool visible);
    void Update() override;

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
    engine::AssetReferenceGameObjectPtr _asset;
    AddressableGroupType _group{};
    bool _claimed = false;
};

class UnitAbilityCastBar final : public engine::CopyableComponent<UnitAbilityCastBar> {
public:
    engine::Ref<engine::GameObject> CastBarRootTransform;
    engine::Ref<engine::ui::Image> SkillIcon;
    engine::Ref<engine::ui::Image> SkillProgressBar;
    engine::Ref<engine::ui::MeshText> SkillNameText;
    engine::Ref<engine::ui::MeshText> SkillCastTimeText;
    float DelayInactive = 0.15f;

    void SetUnit(Unit& unit);
    void PreCast(UnitAbility* ability);
    void PostCast(UnitAbility* ability);
    void CastAbilityCanceled(UnitAbility* ability);
    void OnDeath();
    void Update() override;
    bool Shown() const;
    UnitAbility* ShownAbility() const { return _ability.get(); }

private:
    void Show(bool visible);
    void DelayedHide();
    void StopPendingHide();
    engine::Ref<UnitAbility> _ability;
    float _currentCastTime = 0;
    engine::Coroutine _activeCoroutine;
    WidgetSubscriptions _unitSubscriptions;
};

class UnitAttributeBar final : public engine::CopyableComponent<UnitAttributeBar> {
public:
    engine::Ref<engine::ui::Image> HealthProgressBar;
    engine::Ref<engine::ui::Image> ShieldProgressBar;
    engine::Ref<engine::GameObject> HealthBarRootTransform;
    engine::Ref<engine::GameObject> StatusEffectRootTransform;
    engine::Ref<UnitAbilityCastBar> CastBar;
    engine::Ref<engine::ui::MeshText> UnitNameText;
    engine::Ref<engine::ui::MeshText> UnitLevelText;
    engine::Ref<engine::ui::Image> PoisonProgressBar;
    engine::Ref<engine::ui::Image> BleedProgressBar;
    engine::Ref<engine::ui::Image> BurnProgressBar;
    engine::Ref<engine::ui::Image> HealingOverTimeProgressBar;
    engine::Ref<engine::GameObject> AttributeRoot;
    engine::Ref<engine::ui::Image> AttributeImage;  // the element icon under AttributeRoot
    engine::Ref<engine::GameObject> EliteRoot;
    engine::Ref<engine::GameObject> BossRoot;
    bool CanShowStatusEffect = false;
    engine::Ref<Valdrenn::Unit> Unit;
    bool Active = false;
    engine::Ref<AbilityEffect> CurrentPoisonEffect;
    engine::Ref<AbilityEffect> CurrentBleedEffect;
    engine::Ref<AbilityEffect> CurrentBurnEffect;
    engine::Ref<AbilityEffect> CurrentHealingOverTimeEffect;
    GameCameraType CurrentCameraType = GameCameraType::MainCamera;

    // Fetches one icon for the bar and hands it to the callback (none when
    // the pool has none). The default takes it from the object pool of the
    // screen manager's status-effect panel template.
    using PanelSource = std::function<void(UnitAttributeBar&, std::function<void(StatusEffectPanel*)>)>;
    static PanelSource& PanelFetch();

    void Setup(Valdrenn::Unit* unit);
    void Hide();
    void AddStatusEffect(AbilityEffect* effect);
    void RemoveStatusEffect(AbilityEffect* effect);
    void SetVisibility(AbilityEffect* effect, bool visible);
    void ClearStatusEffects();
    void HandleQueue(StatusEffectPanel* panel);
    void ForceReleasePanel(StatusEffectPanel* panel);
    void HealthChanged(float oldValue, float newValue);
    void ShieldChanged(float oldValue, float newValue);
    void LateUpdate() override;
    void OnDestroy() override;

    const std::vector<engine::Ref<StatusEffectPanel>>& StatusEffects() const { return _statusEffects; }
    std::size_t QueuedCount() const { return _queuedStatusEffect.size(); }

private:
    void ApplyVisibility();
    void LayoutOverlays(const engine::ui::Image* parent, float scale);
    std::vector<engine::Ref<StatusEffectPanel>> _statusEffects;
    std::vector<engine::Ref<AbilityEffect>> _queuedStatusEffect;
    engine::Ref<engine::Transform> _attributeParent;
    WidgetSubscriptions _unitSubscriptions;
    WidgetSubscriptions _cameraSubscriptions;
};

}  // namespace Valdrenn
