// Color: an RGBA colour of floats (0..1), as design data and screens hold it.
#pragma once

#include "platform/serializer/Describe.h"

namespace Valdrenn {

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    static constexpr Color white() { return Color{1, 1, 1, 1}; }
    static constexpr Color black() { return Color{0, 0, 0, 1}; }
    static constexpr Color clear() { return Color{0, 0, 0, 0}; }

    friend bool operator==(const Color&, const Color&) = default;
};
BOOST_DESCRIBE_STRUCT(Color, (), (r, g, b, a))

}  // namespace Valdrenn

// Type tables built once, in Color.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::Color)
