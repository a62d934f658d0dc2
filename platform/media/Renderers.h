// Lights, trails and line renderers as data: the values the game sets, so
// tests can read them. Nothing is drawn.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace engine {

class Light final : public CopyableComponent<Light> {
public:
    glm::vec4 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
};

class TrailRenderer final : public CopyableComponent<TrailRenderer> {
public:
    float time = 0.5f; // seconds a point stays
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    bool emitting = true;
    void Clear() { ++_clears; }
    int clearCount() const { return _clears; }

private:
    int _clears = 0;
};

class LineRenderer final : public CopyableComponent<LineRenderer> {
public:
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    bool useWorldSpace = true;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};

    int positionCount() const { return static_cast<int>(_positions.size()); }
    // Grows with zero points or drops the tail; a negative count is refused.
    void SetPositionCount(int count);
    // Out-of-range indices log an error and change nothing (read zero).
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> positions) { _positions = std::move(positions); }
    const std::vector<glm::vec3>& positions() const { return _positions; }

private:
    std::vector<glm::vec3> _positions;
};

} // namespace engine
