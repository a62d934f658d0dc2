/*
 * Percent-encodes and decodes text, and builds, splits and masks the URLs and queries made of it.
 * PercentEncode and EncodeQuery share one appending encoder, and AppendQuery adds EncodeQuery's
 * text to a URL. ParseQuery and RedactUrl cut the raw text at its separators before they call
 * PercentDecode, so an encoded "&" or "=" inside a value can't split it. The functions share only
 * constant tables, so calls need no order, and malformed text is carried through without an error.
 */
#include "platform/net/Url.h"

#include <array>
#include <cctype>

namespace engine::net {
namespace {

constexpr bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Gives 0 to 15 for a hexadecimal digit of either case, else -1; PercentDecode needs the negative
// value to tell a malformed escape from a zero digit.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter: std::tolower is undefined for the negative values that bytes from 0x80 up
    // have where char is signed.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

namespace {

// Built at compile time and indexed by the unsigned byte value, so both encoder passes cost one
// lookup per byte.
constexpr std::array<bool, 256> kUnreserved = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = IsUnreserved(static_cast<unsigned char>(c));
    return table;
}();

// Appends the encoded text, sized once: form bodies carry texts of hundreds
// of kilobytes.
void AppendPercentEncoded(std::string& out, std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::size_t escaped = 0;
    for (const char ch : text)
        escaped += kUnreserved[static_cast<unsigned char>(ch)] ? 0 : 1;
    const std::size_t at = out.size();
    // An escaped byte takes three characters instead of one, hence two extra: "a b" has 3 bytes
    // and one escape, so 3 + 2 * 1 = 5 for "a%20b". The loop below writes through a raw pointer,
    // so this count must match its output exactly.
    out.resize(at + text.size() + 2 * escaped);
    char* p = out.data() + at;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (kUnreserved[c]) {
            *p++ = ch;
        } else {
            *p++ = '%';
            *p++ = digits[c >> 4];
            *p++ = digits[c & 0x0F];
        }
    }
}

} // namespace

std::string PercentEncode(std::string_view text)
{
    std::string out;
    AppendPercentEncoded(out, text);
    return out;
}

std::string PercentDecode(std::string_view text, bool plusAsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text: in "%41" index 0 + 2 is below size 3, while a
        // trailing "%4" fails the test and is copied as it stands.
        if (c == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>((hi << 4) | lo);
                i += 2;
                continue;
            }
        }
        out += (plusAsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

std::string EncodeQuery(const QueryParams& params)
{
    std::string out;
    for (const auto& [key, value] : params) {
        // Works for empty keys too, since a written pair leaves at least its "=": two empty pairs
        // give "=&=".
        if (!out.empty())
            out += '&';
        AppendPercentEncoded(out, key);
        out += '=';
        AppendPercentEncoded(out, value);
    }
    return out;
}

QueryParams ParseQuery(std::string_view query)
{
    QueryParams out;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (part.empty())
            continue;
        // Only the first "=" separates, so "a=b=c" reads as key "a" with value "b=c".
        const auto eq = part.find('=');
        if (eq == std::string_view::npos)
            out.emplace_back(PercentDecode(part, true), std::string{});
        else
            out.emplace_back(PercentDecode(part.substr(0, eq), true), PercentDecode(part.substr(eq + 1), true));
    }
    return out;
}

std::string AppendQuery(std::string url, const QueryParams& params)
{
    if (params.empty())
        return url;
    const auto query = url.find('?');
    if (query == std::string::npos)
        url += '?';
    else if (url.back() != '?' && url.back() != '&')
        url += '&';
    url += EncodeQuery(params);
    return url;
}

std::string JoinPath(std::string_view base, std::string_view path)
{
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    std::string out{base};
    out += '/';
    out += path;
    return out;
}

std::string RedactUrl(std::string_view url)
{
    const auto query = url.find('?');
    if (query == std::string_view::npos)
        return std::string{url};
    std::string out{url.substr(0, query + 1)};
    std::string_view rest = url.substr(query + 1);
    std::string_view fragment;
    // The fragment is set aside so that masking the last value doesn't swallow it: "?token=x#top"
    // becomes "?token=***#top".
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash);
        rest = rest.substr(0, hash);
    }
    bool first = true;
    while (true) {
        const auto amp = rest.find('&');
        const std::string_view part = rest.substr(0, amp);
        if (!first)
            out += '&';
        first = false;
        const auto eq = part.find('=');
        // The key is compared decoded but written raw, so "%74oken=x" is recognised as "token" and
        // comes out as "%74oken=***".
        const std::string key = PercentDecode(part.substr(0, eq), true);
        if (eq != std::string_view::npos &&
            (EqualsIgnoreCase(key, "ssid") || EqualsIgnoreCase(key, "session") || EqualsIgnoreCase(key, "token"))) {
            out += part.substr(0, eq);
            out += "=***";
        } else {
            out += part;
        }
        // Ending here rather than on an empty rest keeps empty segments and a trailing "&" in the
        // output.
        if (amp == std::string_view::npos)
            break;
        rest = rest.substr(amp + 1);
    }
    out += fragment;
    return out;
}

bool IsSecretHeader(std::string_view name)
{
    return EqualsIgnoreCase(name, "Authorization") || EqualsIgnoreCase(name, "Proxy-Authorization") ||
           EqualsIgnoreCase(name, "Cookie") || EqualsIgnoreCase(name, "Set-Cookie");
}

} // namespace engine::net
