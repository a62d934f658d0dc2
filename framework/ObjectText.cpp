#include "framework/ObjectText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#if __has_include("platform/system/NumberFormat.cpp")
#include "platform/system/NumberFormat.h"
#define VALDRENN_HAVE_NUMBER_FORMAT 1
#endif

namespace VelkoCore {

namespace {
template <class F>
std::string Shortest(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, r.ptr);
    // .NET writes exponents as "E+dd"/"E-dd".
    if (auto e = s.find('e'); e != std::string::npos) {
        std::string mant = s.substr(0, e);
        int exp = std::stoi(s.substr(e + 1));
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        s = mant + eb;
    }
    return s;
}
}  // namespace

std::string NumberText(double value) {
#ifdef VALDRENN_HAVE_NUMBER_FORMAT
    return engine::FormatNumber(value);
#else
    return Shortest(value);
#endif
}

std::string NumberText(float value) {
#ifdef VALDRENN_HAVE_NUMBER_FORMAT
    return engine::FormatNumber(value);
#else
    return Shortest(value);
#endif
}

std::string NumberText(std::int64_t value) { return std::to_string(value); }
std::string NumberText(std::uint64_t value) { return std::to_string(value); }

std::string FixedText(double value, int decimals) {
#ifdef VALDRENN_HAVE_NUMBER_FORMAT
    return engine::FormatNumber(value, "F" + std::to_string(decimals));
#else
    // Halves away from zero, as the invariant "F" format rounds.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value * scale) < 1e15 ? rounded : value);
    return buf;
#endif
}

std::string GroupedText(double value, int decimals) {
#ifdef VALDRENN_HAVE_NUMBER_FORMAT
    return engine::FormatNumber(value, "N" + std::to_string(decimals));
#else
    std::string fixed = FixedText(value, decimals);
    std::size_t start = fixed[0] == '-' ? 1 : 0;
    std::size_t point = fixed.find('.');
    if (point == std::string::npos) point = fixed.size();
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(point) - 3; i > static_cast<std::ptrdiff_t>(start); i -= 3)
        fixed.insert(static_cast<std::size_t>(i), ",");
    return fixed;
#endif
}

std::string EnumText(std::int64_t value, const engine::serializer::EnumInfo* info) {
    if (info)
        for (const auto& e : info->entries)
            if (e.value == value) return e.name;
    return std::to_string(value);
}

}  // namespace VelkoCore
