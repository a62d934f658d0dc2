/*
 * Turns the link id of a rich-text line into a typed ChatLink and strips the tags from such lines.
 * ParseChatLink removes the quotes, splits the id at its colons and picks a branch by prefix. A
 * branch sets the kind only once its parts fit, so a malformed id comes back as None. No state is
 * shared between calls.
 */
#include "social/ChatLinks.h"

#include "framework/JsonExtensions.h"

#include <charconv>
#include <vector>

namespace Valdrenn {

namespace {

// The parts are views into the text, which must outlive them. Empty parts are kept: "a:" gives "a"
// and "", so callers can rely on the part count.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool ParseInt(std::string_view text, std::int32_t& out)
{
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Trailing characters fail the parse, but the number is already written by then: "12x" leaves
    // 12 behind. Read a link's ids only after checking its kind.
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string StripLinkQuotes(std::string_view id)
{
    const auto quote = [](char c) { return c == '\'' || c == '"'; };
    while (!id.empty() && quote(id.front())) id.remove_prefix(1);
    while (!id.empty() && quote(id.back())) id.remove_suffix(1);
    return std::string(id);
}

ChatLink ParseChatLink(std::string_view raw)
{
    const std::string id = StripLinkQuotes(raw);
    ChatLink link;
    const std::vector<std::string_view> parts = Split(id, ':');
    if (id.starts_with("bp:")) {
        if (parts.size() == 2 && ParseInt(parts[1], link.BlueprintId)) link.LinkKind = ChatLink::Kind::Blueprint;
    } else if (id.starts_with("item:")) {
        if (parts.size() != 2) return link;
        const std::vector<std::string_view> ids = Split(parts[1], '_');
        if (ids.size() == 2 && ParseInt(ids[0], link.UniqueInstanceId) && ParseInt(ids[1], link.ItemId))
            link.LinkKind = ChatLink::Kind::Item;
    } else if (id.starts_with("player:")) {
        if (parts.size() != 2) return link;
        try {
            link.PlayerName = VelkoCore::JsonExtensions::DeserializeJsonBase64<std::string>(parts[1]);
            link.LinkKind = ChatLink::Kind::Player;
        } catch (const std::exception&) {
            link.PlayerName.clear();  // a bad name decodes to nothing
        }
    } else if (id.starts_with("monthlycard:")) {
        if (parts.size() == 2) link.LinkKind = ChatLink::Kind::MonthlyCard;
    } else if (id.starts_with("slayerpass")) {
        link.LinkKind = ChatLink::Kind::SlayerPass;
    }
    return link;
}

std::string StripRichTags(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            // A "<" with no ">" after it is kept as text: "<b>hi</b> <3" becomes "hi <3".
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace Valdrenn
