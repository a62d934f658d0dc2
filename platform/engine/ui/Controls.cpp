/*
 * Holds the state changes of the UI controls and the character helpers that text input relies on.
 * User actions such as Press, DragTo and TypeText first ask IsInteractable, while setters such as
 * SetValue and SetIsOn work regardless. A setter brings the value into range, stores it and then
 * raises its event, and only if the value has changed; the WithoutNotify forms leave the event
 * out. Text is stored as UTF-8 but limited, validated and deleted by whole characters.
 */
#include "platform/engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace engine::ui {

bool Selectable::IsInteractable() const
{
    if (!_interactable || !isActiveAndEnabled()) {
        return false;
    }
    // The walk starts at the control's own node and goes up to the root. One group that is not
    // interactable is enough to block, and no group further down can lift that.
    for (const Transform* at = transform(); at != nullptr; at = at->parent()) {
        if (const auto* group = at->gameObject()->GetComponent<CanvasGroup>(); group != nullptr && !group->interactable) {
            return false;
        }
    }
    return true;
}

bool Button::Press()
{
    if (!IsInteractable()) {
        return false;
    }
    onClick.Invoke();
    return true;
}

// ---- toggles ----

void Toggle::SetIsOn(bool value)
{
    // This check also ends the exchange within a group: switching the others off enters here with
    // false, which never reaches the group loop.
    if (_isOn == value) {
        return;
    }
    _isOn = value;
    if (value) {
        if (ToggleGroup* owner = _group.get()) {
            // toggles() returns a separate vector, so the loop does not walk the group's own list
            // while listeners run. The others raise their off events before this toggle raises its
            // on event.
            for (Toggle* other : owner->toggles()) {
                if (other != this) {
                    other->SetIsOn(false);
                }
            }
        }
    }
    onValueChanged.Invoke(value);
}

bool Toggle::Press()
{
    if (!IsInteractable()) {
        return false;
    }
    // The press counts as taken although nothing changes. This rule applies to presses only;
    // SetIsOn(false) can still leave a group with no toggle on.
    if (_isOn && _group && !_group->allowSwitchOff) {
        return true;
    }
    SetIsOn(!_isOn);
    return true;
}

void Toggle::SetGroup(ToggleGroup* group)
{
    if (ToggleGroup* old = _group.get()) {
        // Leaving a group also clears out references whose toggle no longer exists.
        std::erase_if(old->_toggles, [this](const Ref<Toggle>& t) { return t.get() == this || !t; });
    }
    _group = Ref<ToggleGroup>(group);
    if (group != nullptr) {
        group->_toggles.push_back(Ref<Toggle>(this));
    }
}

void Toggle::OnDestroy()
{
    // Takes the toggle off its group's list while it is still a live object.
    SetGroup(nullptr);
}

std::vector<Toggle*> ToggleGroup::toggles() const
{
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& toggle : _toggles) {
        if (Toggle* live = toggle.get()) {
            out.push_back(live);
        }
    }
    return out;
}

bool ToggleGroup::AnyTogglesOn() const
{
    const auto all = toggles();
    return std::any_of(all.begin(), all.end(), [](const Toggle* t) { return t->isOn(); });
}

// ---- slider ----

float Slider::Clamp(float value) const
{
    // NaN and infinities keep the present value, so SetValue sees no change and raises no event.
    if (!std::isfinite(value)) {
        return _value;
    }
    // std::clamp needs its lower limit first, so limits given in reverse order are sorted here.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    value = std::clamp(value, lo, hi);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value)
{
    const float next = Clamp(value);
    if (next == _value) {
        return;
    }
    _value = next;
    onValueChanged.Invoke(next);
}

void Slider::SetValueWithoutNotify(float value) { _value = Clamp(value); }

float Slider::normalizedValue() const
{
    // Equal limits would divide by zero; they read as 0.
    return maxValue == minValue ? 0.0f : (_value - minValue) / (maxValue - minValue);
}

void Slider::DragTo(const PointerEventData& data)
{
    if (!IsInteractable()) {
        return;
    }
    const auto* rect = GetComponent<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    const Rect area = rect->WorldRect();
    // A rectangle without width gives no scale to measure against, so the drag is ignored.
    if (area.width <= 0.0f) {
        return;
    }
    // Measured from the left edge in widths: x = 550 on a bar from 400 to 600 gives 0.75. Pointers
    // beyond either end stay at 0 or 1.
    SetNormalizedValue(std::clamp((data.position.x - area.x) / area.width, 0.0f, 1.0f));
}

// ---- dropdown ----

void Dropdown::SetValue(int value)
{
    // The comparison uses the clamped index: with two options and 1 selected, SetValue(5) ends at
    // 1 again and raises nothing.
    const int before = _value;
    SetValueWithoutNotify(value);
    if (_value != before) {
        onValueChanged.Invoke(_value);
    }
}

void Dropdown::SetValueWithoutNotify(int value)
{
    _value = options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    if (TextLabel* caption = captionText.get()) {
        // With options present, _value must be a valid index into them; SetValueWithoutNotify
        // clamps it just before calling this.
        caption->SetText(options.empty() ? std::string() : options[static_cast<std::size_t>(_value)].text);
    }
}

// ---- input field ----

void InputField::Changed()
{
    // The label and the placeholder are updated before the event, so listeners find the display
    // already matching the text.
    if (TextLabel* label = textComponent.get()) {
        label->SetText(_text);
    }
    if (Graphic* hint = placeholder.get()) {
        hint->gameObject()->SetActive(_text.empty());
    }
    onValueChanged.Invoke(_text);
}

void InputField::SetText(std::string value)
{
    if (value == _text) {
        return;
    }
    _text = std::move(value);
    Changed();
}

void InputField::SetTextWithoutNotify(std::string value)
{
    _text = std::move(value);
    if (TextLabel* label = textComponent.get()) {
        label->SetText(_text);
    }
}

int InputField::TypeText(const std::string& utf8)
{
    if (!IsInteractable()) {
        return 0;
    }
    int inserted = 0;
    for (char32_t c : DecodeUtf8(utf8)) {
        // Counted again for each character, since the text grows in this loop and listeners may
        // change it as well. The count is in characters, so é is one although it takes two bytes.
        const int length = static_cast<int>(DecodeUtf8(_text).size());
        if (characterLimit > 0 && length >= characterLimit) {
            break;
        }
        if (onValidateInput) {
            // The validator can replace the character as well as refuse it with 0. A refusal skips
            // that one character and goes on to the next, whereas reaching the limit ends the
            // input.
            c = onValidateInput(_text, length, c);
        }
        if (c == 0) {
            continue;
        }
        _text += EncodeUtf8(c);
        ++inserted;
        Changed();
    }
    return inserted;
}

void InputField::Backspace()
{
    if (_text.empty() || !IsInteractable()) {
        return;
    }
    std::size_t cut = _text.size() - 1;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its lead byte. For
    // é (C3 A9) it steps over A9 and removes both.
    while (cut > 0 && (static_cast<unsigned char>(_text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    _text.resize(cut);
    Changed();
}

void InputField::Submit()
{
    onSubmit.Invoke(_text);
    // Submit listeners still see the field focused; end-edit listeners do not, and they get any
    // text that a submit listener has set.
    DeactivateInputField();
    onEndEdit.Invoke(_text);
}

void InputField::ActivateInputField()
{
    if (IsInteractable()) {
        _focused = true;
    }
}

void InputField::DeactivateInputField()
{
    _focused = false;
}

// ---- scroll view ----

void ScrollRect::SetNormalizedPosition(glm::vec2 value)
{
    // Clamped before the comparison, so pushing further against an end raises no more events.
    value = glm::clamp(value, glm::vec2(0.0f), glm::vec2(1.0f));
    if (value == _position) {
        return;
    }
    _position = value;
    onValueChanged.Invoke(value);
}

// ---- text helpers ----

std::vector<char32_t> DecodeUtf8(const std::string& text)
{
    // Well-formed sequences only (the Unicode standard's table of UTF-8 byte
    // ranges): no overlong forms, no surrogates (U+D800-U+DFFF), nothing past
    // U+10FFFF. Each ill-formed part reads as one U+FFFD: a lead byte with the
    // continuation bytes that still fit it, or a stray byte on its own.
    std::vector<char32_t> out;
    // Every output character uses up at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int extra = 0;
        unsigned char low = 0x80;  // the range of the second byte
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            // 0xE0 needs a second byte from 0xA0, as lower ones would be overlong; 0xED stops at
            // 0x9F, just before the surrogates. The four-byte leads below are narrowed the same
            // way, 0xF0 against overlong forms and 0xF4 at U+10FFFF.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead's payload: five bits with one byte to follow, four with two, three with
        // three. For C3 A9 that is 3, and (3 << 6) | 0x29 = 0xE9.
        char32_t c = lead & (0x3F >> extra);
        std::size_t next = i + 1;
        int taken = 0;
        for (; taken < extra && next < text.size(); ++taken, ++next) {
            const unsigned char b = byte(next);
            const bool fits = taken == 0 ? (b >= low && b <= high) : (b & 0xC0) == 0x80;
            if (!fits) {
                break;
            }
            c = (c << 6) | (b & 0x3F);
        }
        out.push_back(taken == extra ? c : 0xFFFD);
        // A byte that did not fit is not consumed; it is read again as a possible lead. The lead
        // itself always is, so the loop moves on.
        i = next;
    }
    return out;
}

std::string EncodeUtf8(char32_t c)
{
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = 0xFFFD;  // no UTF-8 form
    }
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, splits into 2, 2 and 0x2C, giving E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool IsLetter(char32_t c)
{
    // A test on fixed ranges, not a full Unicode table: scripts outside them are not letters here,
    // and neither is U+FFFD.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return true;
    }
    if (c >= 0xC0 && c <= 0x24F) {
        return c != 0xD7 && c != 0xF7;  // the multiplication and division signs
    }
    return (c >= 0x370 && c <= 0x3FF && c != 0x37E && c != 0x387)  // Greek
        || (c >= 0x400 && c <= 0x52F)                               // Cyrillic
        || (c >= 0x3041 && c <= 0x30FF && c != 0x30FB)               // kana
        || (c >= 0x4E00 && c <= 0x9FFF)                              // CJK ideographs
        || (c >= 0xAC00 && c <= 0xD7A3);                             // Hangul
}

// ASCII digits only; digits of other scripts do not count.
bool IsDecimalDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool IsWhiteSpace(char32_t c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A)
        || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

} // namespace engine::ui
