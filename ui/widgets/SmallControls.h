// Small independent components that many screens place on their objects:
//  - XPBar: the player's experience (and rested experience) bar.
//  - TabButtonEntry / TabEntry: a tab button and its content.
//  - VelkoSafeArea: pushes an edge-anchored rect clear of a notch.
//  - GridScaler: rescales a grid's cells with the screen width.
//  - VelkoHeroPositionAspectRatio: keeps a hero model's framing across
//    aspect ratios.
//  - ScrollviewEvent: relays a scroll view's drag phases.
//  - HelpButton, HelpTranslateButton: the community and translation
//    buttons.
// Each re-applies only when its inputs change. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/widgets/WidgetSubscriptions.h"
#include "playerdata/Fwd.h"

#include <any>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::ui {
class Button;
class GridLayoutGroup;
class LayoutGroupBase;
class Toggle;
class UIParticle;
}

namespace Valdrenn {

class GameLockButton;

class XPBar final : public engine::CopyableComponent<XPBar> {
public:
    engine::Ref<engine::ui::Image> ProgressBar;
    engine::Ref<engine::ui::Image> RestedProgressBar;
    engine::Ref<engine::ui::TextLabel> XPText;
    engine::Ref<engine::ui::RectTransform> XPRectTransform;
    engine::Ref<engine::ui::UIParticle> ExpParticle;
    bool ShowLevel = false;
    bool ShowExperience = true;
    bool DrawNextFrame = false;

    // Shows the record's experience against the requirement of its level
    // (of its paragon level from the maximum level on). The particle plays
    // at the end of the next frame.
    void Set(const UserDataSaveData& saveData);
    void LateUpdate() override;

private:
    int _setFrame = -1;
};

class TabButtonEntry final : public engine::CopyableComponent<TabButtonEntry> {
public:
    using Callback = std::function<void(TabButtonEntry*, const std::any&)>;

    engine::Ref<engine::ui::TextLabel> ButtonText;
    engine::Ref<engine::ui::Button> Button;
    engine::Ref<engine::GameObject> SelectedRoot;
    engine::ui::Color SelectedColor = engine::ui::Color::white();
    engine::ui::Color DeselectColor = engine::ui::Color::white();
    engine::Ref<engine::ui::Image> Icon;
    engine::Ref<engine::Transform> ContentTransform;
    engine::Ref<Valdrenn::GameLockButton> GameLockButton;
    std::any Data;

    // Stores the data, sets the label (when not empty) and adds one more
    // click listener: the callback with this tab and the data, then the
    // click sound.
    void SetData(std::any data, const std::string& tabName, Callback clickCallback);
    // Data as T; none (a default T) when empty; data of another type throws
    // std::bad_any_cast.
    template <class T>
    T GetData() const
    {
        if (!Data.has_value()) return T{};
        return std::any_cast<T>(Data);
    }
    void SetSelected(bool selected);
    void SetSprite(const engine::AssetReferenceSpritePtr& assetReference);

private:
    WidgetSubscriptions _clicks;
};

class TabEntry final : public engine::CopyableComponent<TabEntry> {
public:
    std::string TabName;
    engine::Ref<engine::Transform> ShopEntryContentTransform;
};

class VelkoSafeArea final : public engine::CopyableComponent<VelkoSafeArea> {
public:
    bool RespectLayoutPadding = false;
    bool Inversed = false;

    void Awake() override;
    void Update() override;
    glm::vec2 PushedOffset() const { return _pushedOffset; }

private:
    engine::Ref<engine::ui::RectTransform> _rt;
    std::optional<engine::ui::Rect> _lastRect;
    engine::Ref<engine::ui::LayoutGroupBase> _layoutGroup;
    glm::vec2 _pushedOffset{0.0f};
    engine::ScreenOrientation _lastOrientation = engine::ScreenOrientation::LandscapeLeft;
};

class GridScaler final : public engine::CopyableComponent<GridScaler> {
public:
    int OriginalWidth = 1920;
    bool IgnoreWidth = false;
    bool IgnoreHeight = false;
    bool Inversed = false;
    // The width to scale by instead of the screen's (a narrower area).
    std::function<int()> WidthInjection;

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::ui::GridLayoutGroup> _gridLayoutGroup;
    int _currentScreenWidth = 0;
    glm::vec2 _startCellSize{0.0f};
};

class VelkoHeroPositionAspectRatio final : public engine::CopyableComponent<VelkoHeroPositionAspectRatio> {
public:
    glm::vec2 ReferenceResolution{1920.0f, 1080.0f};

    void Awake() override;
    void Update() override;

private:
    glm::vec3 _initialPosition{0.0f};
    glm::vec3 _initialScale{1.0f};
    float _aspectRatio = 0.0f;
    float _initialAspectRatio = 0.0f;
};

class ScrollviewEvent final : public engine::CopyableComponent<ScrollviewEvent>, public engine::ui::IPointerHandler {
public:
    engine::Event<> InitializePotentialDrag;
    engine::Event<> BeginDrag;
    engine::Event<> EndDrag;

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const engine::ui::PointerEventData&) override { InitializePotentialDrag.Invoke(); }
    void OnBeginDrag(const engine::ui::PointerEventData&) override { BeginDrag.Invoke(); }
    void OnEndDrag(const engine::ui::PointerEventData&) override { EndDrag.Invoke(); }
};

class HelpButton final : public engine::CopyableComponent<HelpButton> {
public:
    engine::Ref<engine::ui::Button> Button;

    void Awake() override;

private:
    WidgetSubscriptions _click;
};

class HelpTranslateButton final : public engine::CopyableComponent<HelpTranslateButton> {
public:
    engine::Ref<engine::ui::Button> Button;
    engine::Ref<engine::ui::Toggle> InnerToggle;

    void Awake() override;
    // Flips the opt-in, stores it ("HelpTranslate" 1 or 0), tells the
    // localization manager and explains the choice in a popup.
    void Select();

private:
    WidgetSubscriptions _click;
};

}  // namespace Valdrenn
