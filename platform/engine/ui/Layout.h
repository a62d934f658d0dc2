// Layout components as data: the values a layout engine would read. No
// layout pass runs; screens set them and tests read them. Main thread only.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"

namespace engine::ui {

struct Padding {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class LayoutGroupBase : public Component {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

protected:
    LayoutGroupBase() = default;
    LayoutGroupBase(const LayoutGroupBase&) = default;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroupBase {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // Lays the children out last to first.
    bool reverseArrangement = false;

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;
};

class HorizontalLayoutGroup final : public CopyableComponent<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {};
class VerticalLayoutGroup final : public CopyableComponent<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {};

class GridLayoutGroup final : public CopyableComponent<GridLayoutGroup, LayoutGroupBase> {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
};

class LayoutElement final : public CopyableComponent<LayoutElement> {
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
};

class ContentSizeFitter final : public CopyableComponent<ContentSizeFitter> {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

// No layout pass runs here: an immediate rebuild request is counted, so
// tests see that the game asked for one.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(Component& root)
    {
        (void)root;
        ++RequestCount();
    }
    // Requests since the process started.
    static int& RequestCount()
    {
        static int requests = 0;
        return requests;
    }
};

} // namespace engine::ui
