// Text input: typed bytes are decoded to code points as the input field
// does. Every code point must be a Unicode scalar value (no surrogate,
// nothing past U+10FFFF), its encoding must decode to itself, and
// well-formed UTF-8 must come back byte for byte.
// Only the engine is linked (make test builds this target with clang), so
// the framework's fuzz support is not used here.
#include "platform/engine/ui/Controls.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string typed(reinterpret_cast<const char*>(data), size);
    const std::vector<char32_t> points = engine::ui::DecodeUtf8(typed);
    Check(points.size() <= typed.size(), "at most one code point per byte");
    std::string encoded;
    bool wellFormed = true;
    for (const char32_t c : points) {
        Check(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "a scalar value");
        wellFormed = wellFormed && c != 0xFFFD;
        encoded += engine::ui::EncodeUtf8(c);
    }
    Check(engine::ui::DecodeUtf8(encoded) == points, "decode(encode(points)) == points");
    if (wellFormed) {
        Check(encoded == typed, "well-formed text comes back unchanged");
    }
    return 0;
}
