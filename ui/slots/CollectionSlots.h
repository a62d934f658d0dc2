// The pet, skin and rune slots, and two small controls.
//  - VelkoPetSlot / VelkoSkinSlot: a pet or hero skin in the pet and
//    appearance screens: rarity border, a frame in the rarity's colour when
//    owned (a separate colour otherwise), the icon in full colour when owned
//    and black when not, the duplicates waiting to be converted, and a
//    pulsing border while selected; the skin slot also has an attribute tag.
//  - VelkoRuneSlot: a rune in the skill and rune pickers, with a lock like
//    the skill slot's, a tooltip and a selection outline. A lock button on
//    its object answers from the rune slot's own flag.
//  - VelkoSlider: writes its slider's value as a whole percentage.
//  - VelkoToggle: shows one child while its toggle is on, another while off.
// The slider and toggle sit beside the engine's control on the same object.
// Main thread only.
#pragma once

#include "abilities/RuneAbilityTalentAction.h"
#include "framework/EngineEvents.h"
#include "platform/engine/Coroutine.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"
#include "playerdata/LevelUnlock.h"
#include "ui/slots/VelkoSlot.h"
#include "ui/widgets/WidgetSubscriptions.h"

namespace engine::ui {
class HoverTooltip;
class Slider;
class Toggle;
}

namespace Valdrenn {

// What the pet and skin slots share; T is the concrete slot.
template <class T, class TData>
class CollectionSlot : public VelkoSlot<T, TData> {
public:
    engine::Ref<engine::ui::TextLabel> PullAmountText;
    engine::Ref<engine::ui::Image> SlotImage;
    engine::Ref<engine::ui::Image> SelectedBorder;
    engine::ui::Color TargetBorderColor = engine::ui::Color::white();
    engine::ui::Color StartingBorderColor = engine::ui::Color::white();
    engine::ui::Color NotOwnedFrameColor{0.5f, 0.5f, 0.5f, 1.0f};
    float PingPongDuration = 1.0f;
    bool IsSelected = false;
    bool IsOwned = false;

    // Draws the pet or skin; false (nothing changed) when the same object
    // is already shown, and for none.
    bool Assign(std::shared_ptr<TData> data);
    void Unassign() override;
    void SetIsOwned(bool owned);
    void SetSelected(bool selected);
    bool Pulsing() const { return _animationCoroutine.running(); }

    void OnDestroy() override;

protected:
    CollectionSlot() = default;
    CollectionSlot(const CollectionSlot& other);
    // The player's copies of the shown item not yet converted.
    virtual std::int32_t ConvertAmount(const TData& data) const = 0;
    // Whether the count shows for n unconverted copies.
    virtual bool ShowsCount(std::int32_t n) const = 0;
    virtual void DrawExtras(const TData*) {}

    engine::Coroutine _animationCoroutine;
};

class VelkoPetSlot final : public engine::CopyableComponent<VelkoPetSlot, CollectionSlot<VelkoPetSlot, PetData>> {
protected:
    std::int32_t ConvertAmount(const PetData& data) const override;
    bool ShowsCount(std::int32_t n) const override { return n > 1; }
};

class VelkoSkinSlot final : public engine::CopyableComponent<VelkoSkinSlot, CollectionSlot<VelkoSkinSlot, SkinData>> {
public:
    engine::Ref<engine::ui::Image> TagImage;
    // Unassigns and assigns the shown skin again.
    void Refresh();

protected:
    std::int32_t ConvertAmount(const SkinData& data) const override;
    bool ShowsCount(std::int32_t n) const override { return n > 0; }
    void DrawExtras(const SkinData* data) override;
};

class VelkoRuneSlot final : public engine::CopyableComponent<VelkoRuneSlot, VelkoSlot<VelkoRuneSlot, RuneAbilityTalentAction>> {
public:
    engine::Ref<engine::GameObject> LockedRoot;
    engine::Ref<engine::GameObject> UnlockTextRoot;
    engine::Ref<engine::ui::TextLabel> UnlockText;
    engine::Ref<engine::GameObject> SelectedOutline;
    float ShowTooltipDelay = 0.5f;
    bool Unlocked = true;
    VelkoCore::EngineBoolEvent& UnlockChangeEvent() { return *_unlockChangeEvent; }

    VelkoRuneSlot() = default;
    VelkoRuneSlot(const VelkoRuneSlot& other);

    void Init();
    void Start() override { Init(); }
    void Assign(std::shared_ptr<RuneAbilityTalentAction> rune, bool unlocked, const LevelUnlock& rule);
    void Unassign() override;
    void SetLocked(bool locked, const LevelUnlock& rule);
    void SetupTooltip(const RuneAbilityTalentAction* rune);
    void ShowSelectedOutline(bool enable);
    engine::ui::HoverTooltip* Tooltip() const;

    std::optional<bool> SlotUnlocked() const override { return Unlocked; }
    VelkoCore::EngineBoolEvent* SlotUnlockChangeEvent() override { return _unlockChangeEvent.get(); }

protected:
    void OnTooltip(bool) override {}

private:
    std::unique_ptr<VelkoCore::EngineBoolEvent> _unlockChangeEvent = std::make_unique<VelkoCore::EngineBoolEvent>();
    bool _didInit = false;
};

class VelkoSlider final : public engine::CopyableComponent<VelkoSlider> {
public:
    engine::Ref<engine::ui::TextLabel> SliderValue;
    void Start() override;
    // "{0}%" with the value x 100 rounded up.
    void UpdateSlider(float value);

private:
    WidgetSubscriptions _changed;
};

class VelkoToggle final : public engine::CopyableComponent<VelkoToggle> {
public:
    engine::Ref<engine::GameObject> TransformOn;
    engine::Ref<engine::GameObject> TransformOff;
    void Start() override;
    // A state set without notification shows within a frame.
    void Update() override;
    void UpdateToggle(bool on);

private:
    WidgetSubscriptions _changed;
};

}  // namespace Valdrenn
