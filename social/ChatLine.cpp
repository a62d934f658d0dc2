/*
 * Turns chat records into the rich text the chat shows, with colours, a name part and links. Each
 * Set function stores the record and its id on the line and then builds the text, while
 * DrawChatEntry can rebuild a message later from the stored record alone. Names and message texts
 * written by players go through ChatLiteral, so tags in them appear as typed. Colours and prefixes
 * come from the ChatLineStyle passed in, with white or no prefix when design data is absent.
 */
#include "social/ChatLine.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataAccessors.h"
#include "framework/JsonExtensions.h"
#include "items/Blueprint.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Valdrenn {

namespace {

using HalvaneWebAPIShared::Dto::UserRole;
using HalvaneWebAPIShared::Websocket::ItemPullType;
using HalvaneWebAPIShared::Websocket::WSChatData;

constexpr std::string_view kNoParseOpen = "<noparse>";
constexpr std::string_view kNoParseClose = "</noparse>";
const engine::ui::Color kCyan{0, 1, 1, 1};

bool ClosesNoParseAt(std::string_view text, std::size_t i)
{
    // `i` must not exceed the text's size, or the unsigned subtraction would wrap to a huge
    // number.
    if (text.size() - i < kNoParseClose.size()) return false;
    for (std::size_t k = 0; k < kNoParseClose.size(); ++k) {
        // The match ignores case, and the constant is already lower case, so only the text is
        // lowered. The cast is needed because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(text[i + k])) != kNoParseClose[k]) return false;
    }
    return true;
}

std::string Trim(std::string text)
{
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    // For a text of blanks alone, `first` is the end and `last` the beginning, so the result is
    // empty.
    return first < last ? std::string(first, last) : std::string();
}

// Returns a copy of the role's entry in the chosen map, or nothing when the design data or the
// role is missing, which leaves the fallback to the caller.
template <class Map>
auto Lookup(const GameManagerData::ChatGroup* chat, Map GameManagerData::ChatGroup::*member, UserRole role)
    -> std::optional<typename Map::mapped_type>
{
    if (chat == nullptr) return std::nullopt;
    const Map& map = chat->*member;
    const auto found = map.find(role);
    return found == map.end() ? std::nullopt : std::optional<typename Map::mapped_type>(found->second);
}

engine::ui::Color RarityColor(const ChatLineStyle& style, Rarities rarity)
{
    return style.Manager ? style.Manager->GetColor(rarity) : engine::ui::Color::white();
}

}  // namespace

ChatLineStyle ChatLineStyle::Live()
{
    ChatLineStyle style;
    // Without runtime data the style keeps no manager, and RarityColor then answers white.
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        style.Manager = data->GameManager();
        if (const auto ui = data->UIManager()) style.ShowTimestamp = ui->ShowChatTimestamp;
    }
    return style;
}

std::string ChatColorHex(const engine::ui::Color& color)
{
    const auto channel = [](float v) {
        // Clamping does not remove a NaN, and rounding one gives no defined number, so values that
        // are not finite count as 0. A channel of 0.5 becomes 127.5, rounds to 128 and prints as
        // "80".
        if (!std::isfinite(v)) v = 0;
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

std::string ChatLiteral(std::string_view text)
{
    std::string out(kNoParseOpen);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a "<" that starts a closing noparse tag could end the literal run early. That one
        // character gets a run of its own, and the rest of the tag, now without its "<", is copied
        // as ordinary text by the following passes. Any other "<" can stay where it is.
        if (text[i] == '<' && ClosesNoParseAt(text, i)) {
            // Close the run, show the "<" in a run of its own, reopen.
            out += kNoParseClose;
            out += kNoParseOpen;
            out += '<';
            out += kNoParseClose;
            out += kNoParseOpen;
            continue;
        }
        out += text[i];
    }
    out += kNoParseClose;
    return out;
}

std::string ChatNamePart(const WSChatData& record, UserRole role, const ChatLineStyle& style)
{
    std::string stamp;
    if (style.ShowTimestamp && record.Time) {
        const engine::DateTime local = record.Time->ToLocalTime();
        const engine::ui::Color timeColor = style.Chat() ? style.Chat()->DefaultTimeColor : engine::ui::Color::white();
        stamp = fmt::format("<color=#{}>[{:02}:{:02}:{:02}]</color>", ChatColorHex(timeColor), local.Hour(),
            local.Minute(), local.Second());
    }
    const std::string sender = ChatLiteral(record.Sender.value_or(std::string()));
    const auto prefix = Lookup(style.Chat(), &GameManagerData::ChatGroup::RolePlayerNamePrefixDict, role);
    // Without a timestamp the joined text starts with a space, which Trim removes. Blanks inside
    // the sender's name survive, because they stand within the literal run. The prefix is inserted
    // as it is, so tags in the design data take effect.
    return Trim(prefix ? stamp + " " + *prefix + " " + sender : stamp + " " + sender);
}

void SetChatEntry(ChatLine& line, const WSChatData& record, const ChatLineStyle& style)
{
    // The record must be stored first, because DrawChatEntry reads it from the line.
    // ToggleTranslation also depends on this copy.
    line.ChatData = record;
    line.ChatId = record.ChatId;
    line.ShowTranslateButton = record.ChatData && record.ChatData->TranslatedMessage
        && !record.ChatData->TranslatedMessage->empty();
    // A new message starts with its translation when there is one.
    DrawChatEntry(line, true, style);
}

void DrawChatEntry(ChatLine& line, bool showTranslation, const ChatLineStyle& style)
{
    if (!line.ChatData) return;
    const WSChatData& record = *line.ChatData;
    const UserRole role = record.ChatData ? record.ChatData->Role : UserRole::Member;
    const GameManagerData::ChatGroup* chat = style.Chat();
    const engine::ui::Color white = engine::ui::Color::white();
    const engine::ui::Color name = Lookup(chat, &GameManagerData::ChatGroup::PlayerNameColorDict, role)
                                       .value_or(chat ? chat->DefaultMemberColor : white);
    const engine::ui::Color message = Lookup(chat, &GameManagerData::ChatGroup::RoleMessageColorPrefixDict, role)
                                          .value_or(chat ? chat->DefaultMemberMessageColor : white);
    // Base64 has no quotes or angle brackets, so a name containing them cannot break up the link
    // tag.
    const std::string sender64 = VelkoCore::JsonExtensions::SerializeToJsonBase64(record.Sender.value_or(std::string()));
    std::string text;
    if (record.ChatData) {
        const auto& translated = record.ChatData->TranslatedMessage;
        // A missing or empty translation falls back to the message as sent.
        text = showTranslation && translated && !translated->empty() ? *translated
                                                                     : record.ChatData->Message.value_or(std::string());
    }
    line.Text = "<color=#" + ChatColorHex(name) + "><link='player:" + sender64 + ">" + ChatNamePart(record, role, style)
        + "</link></color>: <color=#" + ChatColorHex(message) + ">" + ChatLiteral(text) + "</color>";
    // This keeps what was asked for, even when the fallback was shown, and ToggleTranslation
    // inverts it on the next press.
    line.ShowTranslationText = showTranslation;
}

void SetBlueprintEntry(ChatLine& line, const WSChatData& record, const Blueprint* blueprint, const ChatLineStyle& style)
{
    line.BlueprintData = record;
    line.ChatId = record.ChatId;
    line.ShowTranslateButton = false;
    // The line keeps its record and id even when no text can be built.
    if (blueprint == nullptr) return;
    const UserRole role = record.BlueprintData ? record.BlueprintData->Role : UserRole::Member;
    const auto prefab = blueprint->GetItemPrefab();
    const std::string itemName = prefab ? prefab->GetItemName() : std::string("UNNAMED");
    line.Text = fmt::format("<color=#{0}>{1} just got </color><color=#{2}>[<link='bp:{3}'>{4} blueprint</link>]</color>",
        ChatColorHex(kCyan), ChatNamePart(record, role, style), ChatColorHex(RarityColor(style, blueprint->Rarity)),
        blueprint->InternalBlueprintId, itemName);
}

bool SetItemDataEntry(ChatLine& line, const WSChatData& record, ItemData* item, const ChatLineStyle& style)
{
    line.ItemData = record;
    line.ChatId = record.ChatId;
    line.ShowTranslateButton = false;
    if (item == nullptr || !record.ItemData) return false;
    const ItemPullType pull = record.ItemData->PullType;
    // Other pull types have no wording here. False tells AddItemDataEntry not to put the item in
    // the history.
    if (pull != ItemPullType::Receive && pull != ItemPullType::PowerUp) return false;
    // The update runs before the rarity and name are read, so the text describes the updated item.
    item->UpdateItemData(true, ItemData::SpentUtilities{});
    const char* verb = pull == ItemPullType::Receive ? " just got " : " fully upgraded a ";
    // The link carries the two ids that FindHistoryItem matches, instance first: instance 12 of
    // item 345 gives "item:12_345".
    line.Text = fmt::format("<color=#{0}>{1}{2}</color><color=#{3}>[<link='item:{4}_{5}'>{6}</link>]</color>",
        ChatColorHex(kCyan), ChatNamePart(record, record.ItemData->Role, style), verb,
        ChatColorHex(RarityColor(style, item->Rarity)), item->UniqueInstanceId, item->ItemId,
        item->GetItemName());
    return true;
}

}  // namespace Valdrenn
