// Data-only user-interface elements: what screens set and tests read. Nothing
// here draws or lays out; each element keeps the values a renderer would use.
//  - RectTransform: size of a user-interface element, beside the object's
//    Transform (which keeps position, rotation and scale).
//  - Graphic: an element with a colour; Image (sprite, fill amount), Text
//    (plain label with an optional rich-text switch) and MeshText (the mesh
//    text label, rich text always on) derive from it.
//  - CanvasGroup: one alpha and one interactable switch for a subtree.
//  - RadialLayout: places its children on an arc (settings only).
// All are copied with their object (Object::Instantiate). Main thread only.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/Asset.h"

namespace engine::ui {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color white() { return Color{1, 1, 1, 1}; }
    static constexpr Color clear() { return Color{0, 0, 0, 0}; }
    friend bool operator==(const Color&, const Color&) = default;
    // Channel-wise a + (b - a) * t, t not clamped.
    static Color Lerp(const Color& a, const Color& b, float t);
};

class RectTransform final : public CopyableComponent<RectTransform> {
public:
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};
};

class Graphic : public Component {
public:
    Color color() const { return _color; }
    void SetColor(const Color& value) { _color = value; }
    // The object's RectTransform, added on first use.
    RectTransform* rectTransform();

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

private:
    Color _color;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };

class Image final : public CopyableComponent<Image, Graphic> {
public:
    Sprite* sprite() const { return _sprite.get(); }
    void SetSprite(Sprite* value) { _sprite = Ref<Sprite>(value); }
    float fillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float value);
    ImageType type = ImageType::Simple;

private:
    Ref<Sprite> _sprite;
    float _fillAmount = 1.0f;
};

// Base of both text labels.
class TextLabel : public Graphic {
public:
    const std::string& text() const { return _text; }
    virtual void SetText(std::string value) { _text = std::move(value); }
    virtual bool richText() const = 0;

protected:
    TextLabel() = default;
    TextLabel(const TextLabel&) = default;

private:
    std::string _text;
};

// The plain text label.
class Text final : public CopyableComponent<Text, TextLabel> {
public:
    bool supportRichText = true;
    bool richText() const override { return supportRichText; }
};

// The mesh text label (rich text always on).
class MeshText final : public CopyableComponent<MeshText, TextLabel> {
public:
    bool richText() const override { return true; }
};

class CanvasGroup final : public CopyableComponent<CanvasGroup> {
public:
    float alpha() const { return _alpha; }
    // Clamped to 0..1.
    void SetAlpha(float value);
    bool interactable = true;
    bool blocksRaycasts = true;

private:
    float _alpha = 1.0f;
};

class RadialLayout final : public CopyableComponent<RadialLayout> {
public:
    float fDistance = 0.0f;
    float MinAngle = 0.0f;
    float MaxAngle = 360.0f;
    float StartAngle = 0.0f;
};

} // namespace engine::ui
