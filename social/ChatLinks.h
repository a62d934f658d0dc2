// The link ids of rich-text lines and what they name: "bp:<blueprint id>",
// "item:<unique instance id>_<item id>", "player:<Base64 of the name as a
// JSON string>", "monthlycard:<anything without a colon>" and "slayerpass…".
// Parsing never throws: an id that does not fit its kind is Kind::None.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Valdrenn {

struct ChatLink {
    enum class Kind { None, Blueprint, Item, Player, MonthlyCard, SlayerPass };
    Kind LinkKind = Kind::None;
    std::int32_t BlueprintId = 0;
    std::int32_t UniqueInstanceId = 0;
    std::int32_t ItemId = 0;
    std::string PlayerName;
};

// The link id with single and double quotes removed from both ends.
std::string StripLinkQuotes(std::string_view id);
// The kinds are tested in the order above, after the quotes are stripped.
ChatLink ParseChatLink(std::string_view id);
// The text with every "<...>" tag removed (shortest matches).
std::string StripRichTags(std::string_view text);

}  // namespace Valdrenn
