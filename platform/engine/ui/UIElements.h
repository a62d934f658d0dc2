// Data-only user-interface elements: what screens set and tests read. Nothing
// here draws or lays out; each element keeps the values a renderer would use.
//  - RectTransform: size, pivot and anchors of a user-interface element,
//    beside the object's Transform (which keeps position, rotation and
//    scale). WorldRect is the rectangle the hit test uses.
//  - Canvas: the root of a drawn user-interface tree (sorting order, the
//    camera that renders it, plane distance).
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
#include "platform/engine/ui/Color.h"

namespace engine::ui {

// An axis-aligned rectangle in world units (x, y: lower left corner).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool Contains(const glm::vec2& point) const
    {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform final : public CopyableComponent<RectTransform> {
public:
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};
    // Anchors as fractions of the parent's rectangle (kept as data; no
    // layout pass moves anything).
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    // The rectangle at the object's world position, size scaled by the
    // lossy scale, placed by the pivot.
    Rect WorldRect() const;
};

class Canvas final : public CopyableComponent<Canvas> {
public:
    // Higher orders draw (and are hit) above lower ones.
    int sortingOrder = 0;
    // Name of the camera object that renders the canvas; empty: overlay.
    Ref<GameObject> worldCamera;
    float planeDistance = 100.0f;
};

class Graphic : public Component {
public:
    // Whether the hit test sees this graphic.
    bool raycastTarget = true;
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
    // Touches count only where the sprite's alpha is at least this (0: everywhere).
    float alphaHitTestMinimumThreshold = 0.0f;

private:
    Ref<Sprite> _sprite;
    float _fillAmount = 1.0f;
};

// A texture shown as is (render textures of model previews).
class RawImage final : public CopyableComponent<RawImage, Graphic> {
public:
    std::string texture;
};

// Base of both text labels.
class TextLabel : public Graphic {
public:
    const std::string& text() const { return _text; }
    virtual void SetText(std::string value) { _text = std::move(value); }
    virtual bool richText() const = 0;
    // The height the renderer gives the text at the label's width (headless:
    // set by whoever lays the text out, 0 until then).
    float preferredHeight = 0.0f;
    // Inner margins: left, top, right, bottom.
    float marginLeft = 0.0f;
    float marginTop = 0.0f;
    float marginRight = 0.0f;
    float marginBottom = 0.0f;

protected:
    TextLabel() = default;
    TextLabel(const TextLabel&) = default;

private:
    std::string _text;
};

// The plain text label; draws with a font file (none: the default font).
class Text final : public CopyableComponent<Text, TextLabel> {
public:
    bool supportRichText = true;
    bool richText() const override { return supportRichText; }
    Font* font() const { return _font.get(); }
    void SetFont(Font* value) { _font = Ref<Font>(value); }

private:
    Ref<Font> _font;
};

// The mesh text label (rich text always on); draws with a font asset (none:
// the renderer's default font).
class MeshText final : public CopyableComponent<MeshText, TextLabel> {
public:
    bool richText() const override { return true; }
    FontAsset* font() const { return _font.get(); }
    void SetFont(FontAsset* value) { _font = Ref<FontAsset>(value); }

private:
    Ref<FontAsset> _font;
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
