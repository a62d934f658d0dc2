// Color: an RGBA colour of floats (0..1), as screens draw it and design data
// holds it (described below for the serializer; a new colour is white).
#pragma once

#include <boost/describe/class.hpp>

namespace engine::ui {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color white() { return Color{1, 1, 1, 1}; }
    static constexpr Color black() { return Color{0, 0, 0, 1}; }
    static constexpr Color clear() { return Color{0, 0, 0, 0}; }
    friend bool operator==(const Color&, const Color&) = default;
    // Channel-wise a + (b - a) * t, t not clamped.
    static Color Lerp(const Color& a, const Color& b, float t);
};
BOOST_DESCRIBE_STRUCT(Color, (), (r, g, b, a))

} // namespace engine::ui
