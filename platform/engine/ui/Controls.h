// Data-only user-interface controls: what screens wire and tests press.
//  - Selectable: the interactable switch every control shares; a control is
//    usable when its object is active, it is enabled, it is interactable
//    and no CanvasGroup above it says otherwise.
//  - Button (onClick), Toggle (isOn, onValueChanged, optional ToggleGroup),
//    Slider (min, max, whole numbers, onValueChanged), Dropdown (options,
//    value, caption), InputField (text, character limit, per-character
//    validator, value-changed, submit and end-edit events), ScrollRect
//    (content and normalised position).
// Presses come from the hit test (EventSystem.h) or straight from code and
// tests (Press, TypeText). Listeners are engine::Event listeners; copies of
// a control (Instantiate) copy them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/UIElements.h"

namespace engine::ui {

class Selectable : public Component, public IPointerHandler {
public:
    bool interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    // Active, enabled, interactable and not made non-interactable by a
    // CanvasGroup above it.
    bool IsInteractable() const;
    // The graphic that shows the control (its image); may be none.
    Ref<Graphic> targetGraphic;

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;

private:
    bool _interactable = true;
};

class Button : public CopyableComponent<Button, Selectable> {
public:
    Event<> onClick;
    // Raises onClick when the button is usable; returns whether it did.
    virtual bool Press();
    void OnPointerClick(const PointerEventData&) override { Press(); }
};

class ToggleGroup;

class Toggle final : public CopyableComponent<Toggle, Selectable> {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    // Changes the state and raises onValueChanged when it changed; a toggle
    // in a group turns the group's other toggles off.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { _isOn = value; }
    // Flips the state when usable (a group without switch-off keeps its
    // last toggle on). Returns whether the toggle was usable.
    bool Press();
    void OnPointerClick(const PointerEventData&) override { Press(); }

    ToggleGroup* group() const { return _group.get(); }
    void SetGroup(ToggleGroup* group);
    void OnDestroy() override;

private:
    bool _isOn = false;
    Ref<ToggleGroup> _group;
};

class ToggleGroup final : public CopyableComponent<ToggleGroup> {
public:
    bool allowSwitchOff = false;
    // The live toggles of the group, in joining order.
    std::vector<Toggle*> toggles() const;
    bool AnyTogglesOn() const;

private:
    friend class Toggle;
    std::vector<Ref<Toggle>> _toggles;
};

class Slider final : public CopyableComponent<Slider, Selectable> {
public:
    Event<float> onValueChanged;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;

    float value() const { return _value; }
    // Clamped to min..max (rounded with wholeNumbers); raises onValueChanged
    // when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float value) { SetValue(minValue + (maxValue - minValue) * value); }

    // Dragging sets the value from the pointer's place along the width.
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& data) override { DragTo(data); }
    void OnDrag(const PointerEventData& data) override { DragTo(data); }

private:
    float Clamp(float value) const;
    void DragTo(const PointerEventData& data);
    float _value = 0.0f;
};

class Dropdown final : public CopyableComponent<Dropdown, Selectable> {
public:
    struct OptionData {
        std::string text;
    };
    Event<int> onValueChanged;
    std::vector<OptionData> options;
    // The label that shows the chosen option's text.
    Ref<TextLabel> captionText;

    int value() const { return _value; }
    // Clamped to the options; raises onValueChanged when it changed.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    // Writes the chosen option's text into captionText.
    void RefreshShownValue();

private:
    int _value = 0;
};

class InputField final : public CopyableComponent<InputField, Selectable> {
public:
    // Per-character validator: (text so far, insert index, added character)
    // -> the character to insert, or 0 to refuse it.
    using OnValidateInput = std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onSubmit;
    Event<const std::string&> onEndEdit;
    OnValidateInput onValidateInput;
    // Most characters (code points) the field holds; 0: no limit.
    int characterLimit = 0;
    // The label that shows the text and the hint shown while it is empty.
    Ref<TextLabel> textComponent;
    Ref<Graphic> placeholder;
    // The font asset the field draws its text with (none: the default).
    FontAsset* fontAsset() const { return _fontAsset.get(); }
    void SetFontAsset(FontAsset* value) { _fontAsset = Ref<FontAsset>(value); }

    const std::string& text() const { return _text; }
    // Sets the whole text (no validation) and raises onValueChanged when it
    // changed.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // Types UTF-8 text one character at a time at the end, each through
    // the validator and the limit; every inserted character raises
    // onValueChanged. Returns how many characters were inserted. Nothing
    // when the field is not usable.
    int TypeText(const std::string& utf8);
    // Removes the last character (a back-space).
    void Backspace();
    // Enter: onSubmit, then onEndEdit; the field loses the focus.
    void Submit();
    bool isFocused() const { return _focused; }
    void ActivateInputField();
    // Leaves the field: onEndEdit when it had the focus.
    void DeactivateInputField();
    void OnPointerClick(const PointerEventData&) override { ActivateInputField(); }

private:
    void Changed();
    std::string _text;
    bool _focused = false;
    Ref<FontAsset> _fontAsset;
};

class ScrollRect final : public CopyableComponent<ScrollRect> {
public:
    Event<glm::vec2> onValueChanged;
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;

    glm::vec2 normalizedPosition() const { return _position; }
    // Each axis clamped to 0..1.
    void SetNormalizedPosition(glm::vec2 value);
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition({_position.x, value}); }

private:
    glm::vec2 _position{0.0f, 1.0f};
};

// UTF-8 helpers the text controls share: code points of a text and back.
// Decoding reads every ill-formed part (a stray or truncated byte, an
// overlong form, a surrogate, a value past U+10FFFF) as U+FFFD; encoding
// writes U+FFFD for a code point UTF-8 cannot hold.
std::vector<char32_t> DecodeUtf8(const std::string& text);
std::string EncodeUtf8(char32_t codePoint);
// Character classes for validators: letters of the alphabetic scripts
// (Latin, Greek, Cyrillic and the like, kana, CJK, Hangul), the decimal
// digits 0-9 and white space.
bool IsLetter(char32_t c);
bool IsDecimalDigit(char32_t c);
bool IsWhiteSpace(char32_t c);

} // namespace engine::ui
