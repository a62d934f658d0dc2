// VelkoSlotBase and VelkoSlot<T, TData>: the base of every icon slot widget
// (abilities, items, runes, pets, skins, reward drops).
//
// A slot holds the shown item (Data, none when empty), shows a tooltip while
// the pointer hovers over or presses it, and tells its owner by events when
// it is clicked, assigned, cleared, entered, left, pressed or released. T is
// the concrete slot class, so every event hands out the concrete slot. The
// base has no operation that puts data in: each slot class has its own
// Assign, which stores the new item, draws it and raises OnAssign with the
// slot and the item shown before.
//
// While Disabled every pointer notification is ignored. Main thread only.
#pragma once

#include "framework/EngineEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/UIElements.h"

#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

// What a slot lets the feature lock button on its object read.
class VelkoSlotBase : public engine::Component, public engine::ui::IPointerHandler {
public:
    virtual bool IsAssigned() const = 0;

    // A slot that decides its own lock (skill and rune slots) answers here;
    // none: the lock button's own rule decides.
    virtual std::optional<bool> SlotUnlocked() const { return std::nullopt; }
    // Item slots test the lock button's rule without the caller's account
    // test and user record.
    virtual bool LockIgnoresArguments() const { return false; }
    // Raised when the slot's own lock flag changes; none for slots without
    // one.
    virtual VelkoCore::EngineBoolEvent* SlotUnlockChangeEvent() { return nullptr; }

protected:
    VelkoSlotBase() = default;
    VelkoSlotBase(const VelkoSlotBase& other) : engine::Component(other) {}
};

using OnPointerUpEvent = engine::Event<const engine::ui::PointerEventData&>;
using OnPointerDownEvent = engine::Event<const engine::ui::PointerEventData&>;
using OnPointerExitEvent = engine::Event<const engine::ui::PointerEventData&>;
using OnPointerEnterEvent = engine::Event<const engine::ui::PointerEventData&>;

template <class T, class TData>
class VelkoSlot : public VelkoSlotBase {
public:
    using DataPtr = std::shared_ptr<TData>;
    using OnClickEvent = engine::Event<T*>;
    using OnAssignDataEvent = engine::Event<T*, DataPtr>;
    using OnUnassignDataEvent = engine::Event<T*, DataPtr>;

    bool Disabled = false;
    DataPtr Data;
    // The icon: an Image (sprite) or a RawImage (texture).
    engine::Ref<engine::ui::Graphic> IconGraphic;
    bool TooltipEnabled = true;

    OnClickEvent& OnClick() { return *_onClick; }
    OnAssignDataEvent& OnAssign() { return *_onAssign; }
    OnUnassignDataEvent& OnUnassign() { return *_onUnassign; }
    OnPointerUpEvent& PointerUpEvent() { return *_onPointerUp; }
    OnPointerDownEvent& PointerDownEvent() { return *_onPointerDown; }
    OnPointerExitEvent& PointerExitEvent() { return *_onPointerExit; }
    OnPointerEnterEvent& PointerEnterEvent() { return *_onPointerEnter; }
    bool IsTooltipShown() const { return m_IsTooltipShown; }

    bool IsAssigned() const override { return Data != nullptr; }

    // An empty slot hides its icon.
    void Start() override
    {
        if (!IsAssigned() && IconGraphic && IconGraphic->gameObject()->activeSelf()) {
            IconGraphic->gameObject()->SetActive(false);
        }
    }

    void OnPointerEnter(const engine::ui::PointerEventData& eventData) override
    {
        if (Disabled) return;
        if (isActiveAndEnabled() && TooltipEnabled) InternalShowTooltip();
        _onPointerEnter->Invoke(eventData);
    }
    void OnPointerExit(const engine::ui::PointerEventData& eventData) override
    {
        if (Disabled) return;
        InternalHideTooltip();
        _onPointerExit->Invoke(eventData);
    }
    // Pressing shows the tooltip whatever TooltipEnabled says.
    void OnPointerDown(const engine::ui::PointerEventData& eventData) override
    {
        if (Disabled) return;
        InternalShowTooltip();
        _onPointerDown->Invoke(eventData);
    }
    void OnPointerUp(const engine::ui::PointerEventData& eventData) override
    {
        if (Disabled) return;
        InternalHideTooltip();
        _onPointerUp->Invoke(eventData);
    }
    // An empty slot is clickable too.
    void OnPointerClick(const engine::ui::PointerEventData&) override
    {
        if (Disabled) return;
        _onClick->Invoke(static_cast<T*>(this));
    }

    // Shows `sprite` in an Image icon with `color`; the icon's object follows
    // whether there is a sprite. False (nothing done) without an Image icon.
    bool SetSprite(engine::Sprite* sprite, const engine::ui::Color& color)
    {
        auto* image = dynamic_cast<engine::ui::Image*>(IconGraphic.get());
        if (image == nullptr) return false;
        image->SetSprite(sprite);
        image->SetColor(color);
        engine::GameObject* icon = image->gameObject();
        if (sprite != nullptr && !icon->activeSelf()) icon->SetActive(true);
        if (sprite == nullptr && icon->activeSelf()) icon->SetActive(false);
        return true;
    }
    // Shows a texture in a RawImage icon; false without a texture or a
    // RawImage icon.
    bool SetTexture(const std::string& texture, const engine::ui::Color& color)
    {
        auto* raw = dynamic_cast<engine::ui::RawImage*>(IconGraphic.get());
        if (texture.empty() || raw == nullptr) return false;
        raw->texture = texture;
        raw->SetColor(color);
        if (!raw->gameObject()->activeSelf()) raw->gameObject()->SetActive(true);
        return true;
    }

    // Clears the icon and Data and raises OnUnassign with the old item (none
    // when already empty). Without an icon graphic nothing happens at all.
    virtual void Unassign()
    {
        if (!IconGraphic) return;
        if (auto* image = dynamic_cast<engine::ui::Image*>(IconGraphic.get())) image->SetSprite(nullptr);
        if (auto* raw = dynamic_cast<engine::ui::RawImage*>(IconGraphic.get())) raw->texture.clear();
        DataPtr old = std::move(Data);
        Data = nullptr;
        IconGraphic->gameObject()->SetActive(false);
        _onUnassign->Invoke(static_cast<T*>(this), old);
    }

protected:
    VelkoSlot() = default;
    // A copy (Instantiate) gets events of its own: listeners of the
    // template's slot never hear the copy.
    VelkoSlot(const VelkoSlot& other)
        : VelkoSlotBase(other), Disabled(other.Disabled), Data(other.Data), IconGraphic(other.IconGraphic),
          TooltipEnabled(other.TooltipEnabled)
    {
    }

    // Called on a change of the shown state only.
    virtual void OnTooltip(bool show) { (void)show; }
    void InternalShowTooltip()
    {
        if (m_IsTooltipShown) return;
        m_IsTooltipShown = true;
        OnTooltip(true);
    }
    void InternalHideTooltip()
    {
        if (!m_IsTooltipShown) return;
        m_IsTooltipShown = false;
        OnTooltip(false);
    }

private:
    std::unique_ptr<OnClickEvent> _onClick = std::make_unique<OnClickEvent>();
    std::unique_ptr<OnAssignDataEvent> _onAssign = std::make_unique<OnAssignDataEvent>();
    std::unique_ptr<OnUnassignDataEvent> _onUnassign = std::make_unique<OnUnassignDataEvent>();
    std::unique_ptr<OnPointerUpEvent> _onPointerUp = std::make_unique<OnPointerUpEvent>();
    std::unique_ptr<OnPointerDownEvent> _onPointerDown = std::make_unique<OnPointerDownEvent>();
    std::unique_ptr<OnPointerExitEvent> _onPointerExit = std::make_unique<OnPointerExitEvent>();
    std::unique_ptr<OnPointerEnterEvent> _onPointerEnter = std::make_unique<OnPointerEnterEvent>();
    bool m_IsTooltipShown = false;
};

}  // namespace Valdrenn
