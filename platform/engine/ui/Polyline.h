// UIPolyline: a line drawn through a list of 2D points, in the space of its
// object's RectTransform (anchored positions of siblings line up with it).
// Data only: a renderer reads the points, the colour and the thickness.
#pragma once

#include "platform/engine/ui/UIElements.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine::ui {

class UIPolyline final : public CopyableComponent<UIPolyline, Graphic> {
public:
    const std::vector<glm::vec2>& points() const { return _points; }
    void SetPoints(std::vector<glm::vec2> points) { _points = std::move(points); }
    float thickness = 4.0f;

private:
    std::vector<glm::vec2> _points;
};

}  // namespace engine::ui
