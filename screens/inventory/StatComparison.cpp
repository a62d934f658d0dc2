/*
 * Classifies the direction of a stat difference and computes the bar fraction between two stat
 * values. Both entry points branch on the alternative the variant holds; the fraction path reduces
 * decimal vectors to component sums and hands every pair of numbers to Ratio.
 */
#include "screens/inventory/StatComparison.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Valdrenn {

namespace {

template <class V>
double SumOf(const V& v)
{
    double sum = 0.0;
    for (int i = 0; i < V::length(); ++i) sum += static_cast<double>(v[i]);
    return sum;
}

// The bar between two numbers; equal values (two zeros included) fill it.
float Ratio(double a, double b)
{
    // Tested before dividing, since 0 / 0 is NaN and would end as an empty bar.
    if (a == b) {
        return 1.0f;
    }
    const double r = std::min(a, b) / std::max(a, b);
    // -5 against 0 divides by zero and gives negative infinity, which becomes 0 here.
    return std::isfinite(r) ? static_cast<float>(r) : 0.0f;
}

}  // namespace

StatTrend StatTrendOf(const StatValue& d)
{
    if (const auto* x = std::get_if<double>(&d)) {
        // Written as a negation so that NaN, which fails every ordering comparison, comes out as
        // Neutral.
        if (!(std::abs(*x) >= 0.001)) return StatTrend::Neutral;
        return *x > 0.0 ? StatTrend::Up : StatTrend::Down;
    }
    if (const auto* x = std::get_if<std::int64_t>(&d)) {
        if (*x == 0) return StatTrend::Neutral;
        return *x >= 1 ? StatTrend::Up : StatTrend::Down;
    }
    if (const auto* v = std::get_if<glm::ivec2>(&d)) {
        if (v->x == 0 && v->y == 0) return StatTrend::Neutral;
        // One positive component is enough: (3, -5) is Up.
        return v->x > 0 || v->y > 0 ? StatTrend::Up : StatTrend::Down;
    }
    auto decimalVector = [](auto v) {
        double squared = 0.0;
        for (int i = 0; i < decltype(v)::length(); ++i) squared += static_cast<double>(v[i]) * v[i];
        if (!(squared >= 1e-10)) return StatTrend::Neutral;
        return v.x > 0.0f || v.y > 0.0f ? StatTrend::Up : StatTrend::Down;
    };
    if (const auto* v = std::get_if<glm::vec2>(&d)) return decimalVector(*v);
    if (const auto* v = std::get_if<glm::vec3>(&d)) return decimalVector(*v);
    return StatTrend::Neutral;
}

float StatFillBar(const StatValue& value1, const StatValue& value2)
{
    if (std::holds_alternative<std::monostate>(value2)) {
        return 1.0f;
    }
    // Guards the std::get calls below, which throw when the variant holds another alternative.
    if (value1.index() != value2.index()) {
        return 1.0f;
    }
    if (const auto* a = std::get_if<double>(&value1)) return Ratio(*a, std::get<double>(value2));
    if (const auto* a = std::get_if<std::int64_t>(&value1)) {
        return Ratio(static_cast<double>(*a), static_cast<double>(std::get<std::int64_t>(value2)));
    }
    if (const auto* a = std::get_if<glm::vec2>(&value1)) return Ratio(SumOf(*a), SumOf(std::get<glm::vec2>(value2)));
    if (const auto* a = std::get_if<glm::vec3>(&value1)) return Ratio(SumOf(*a), SumOf(std::get<glm::vec3>(value2)));
    return 1.0f;
}

}  // namespace Valdrenn
