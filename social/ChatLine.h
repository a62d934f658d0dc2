// ChatLine: one line of a chat channel (a player message, a shared blueprint
// or a shared item) as the chat rules keep it, with the rich text the chat
// screen draws for it. The text builders are pure: they read the chat design
// data and the time-stamp switch they are given, so tests drive them alone.
//
// Everything of another player's making (the message, the sender's name) is
// put into <noparse> runs that it cannot close: markup in it shows as typed.
#pragma once

#include "app/gamedata/GameManagerData.h"
#include "platform/engine/ui/Color.h"
#include "webapi/Websocket/WSRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Valdrenn {

class Blueprint;
class ItemData;

struct ChatLine {
    using WSChatData = HalvaneWebAPIShared::Websocket::WSChatData;

    std::int32_t ChatId = 0;
    // The record of the line's kind; the other two are none.
    std::optional<WSChatData> ChatData;
    std::optional<WSChatData> BlueprintData;
    std::optional<WSChatData> ItemData;
    bool Read = false;
    bool ShowTranslationText = false;
    bool ShowTranslateButton = false;
    std::string Text;

    bool IsChatEntry(const WSChatData& record) const { return ChatData && *ChatData == record; }
    bool IsBlueprintEntry(const WSChatData& record) const { return BlueprintData && *BlueprintData == record; }
    bool IsItemDataEntry(const WSChatData& record) const { return ItemData && *ItemData == record; }
};

// What the text builders read besides the record.
struct ChatLineStyle {
    // None: white names and messages, no prefixes, white rarity colours.
    std::shared_ptr<const GameManagerData> Manager;
    bool ShowTimestamp = false;
    const GameManagerData::ChatGroup* Chat() const { return Manager ? Manager->Chat.get() : nullptr; }
    // The live design data's chat group and time-stamp switch.
    static ChatLineStyle Live();
};

// "RRGGBBAA", each channel clamped to 0..1, times 255, rounded.
std::string ChatColorHex(const engine::ui::Color& color);

// `text` as one literal <noparse> run that shows exactly as typed: every
// "<" that would start a closing no-parse tag is given its own run.
std::string ChatLiteral(std::string_view text);

// Time stamp, role prefix and sender, trimmed (the sender literal).
std::string ChatNamePart(const HalvaneWebAPIShared::Websocket::WSChatData& record,
    HalvaneWebAPIShared::Dto::UserRole role, const ChatLineStyle& style);

// A message line: stores the record, shows the translate button when there
// is a translation and draws with the translation shown.
void SetChatEntry(ChatLine& line, const HalvaneWebAPIShared::Websocket::WSChatData& record, const ChatLineStyle& style);
// Redraws a message line with or without the translation.
void DrawChatEntry(ChatLine& line, bool showTranslation, const ChatLineStyle& style);
// A blueprint line; `blueprint` may be none (the text stays empty).
void SetBlueprintEntry(ChatLine& line, const HalvaneWebAPIShared::Websocket::WSChatData& record,
    const Blueprint* blueprint, const ChatLineStyle& style);
// An item line for a Receive or PowerUp pull; `item` is recomputed first.
// True when the line shows the item (the caller then keeps it in the item
// history); any other pull type, or no item, leaves the text empty.
bool SetItemDataEntry(ChatLine& line, const HalvaneWebAPIShared::Websocket::WSChatData& record, ItemData* item,
    const ChatLineStyle& style);

}  // namespace Valdrenn
