#include "platform/system/Base64.h"

#include <stdexcept>

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> value)
{
    std::string s;
    s.reserve((value.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= value.size(); i += 3) {
        const std::uint32_t n = value[i] << 16 | value[i + 1] << 8 | value[i + 2];
        s += kAlphabet[n >> 18];
        s += kAlphabet[(n >> 12) & 63];
        s += kAlphabet[(n >> 6) & 63];
        s += kAlphabet[n & 63];
    }
    if (const std::size_t rest = value.size() - i; rest > 0) {
        const std::uint32_t n = value[i] << 16 | (rest == 2 ? value[i + 1] << 8 : 0);
        s += kAlphabet[n >> 18];
        s += kAlphabet[(n >> 12) & 63];
        s += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        s += '=';
    }
    return s;
}

std::vector<std::uint8_t> Base64::Decode(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
    if (clean.size() % 4 != 0)
        throw std::invalid_argument("The input is not a valid Base-64 string: its length (" + std::to_string(clean.size()) +
                          " characters without white space) is not a multiple of 4.");
    std::size_t padding = 0;
    if (!clean.empty() && clean.back() == '=') ++padding;
    if (clean.size() >= 2 && clean[clean.size() - 2] == '=') ++padding;
    std::vector<std::uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        int v[4];
        for (int k = 0; k < 4; ++k) {
            const std::size_t pos = i + static_cast<std::size_t>(k);
            const char c = clean[pos];
            if (c == '=' && pos >= clean.size() - padding) {
                v[k] = 0;
                continue;
            }
            v[k] = Base64Value(c);
            if (v[k] < 0)
                throw std::invalid_argument("The input is not a valid Base-64 string: character '" + std::string(1, c) +
                                  "' at position " + std::to_string(pos) + ".");
        }
        const std::uint32_t n = static_cast<std::uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(n));
    }
    out.resize(out.size() - padding);
    return out;
}

}  // namespace engine
