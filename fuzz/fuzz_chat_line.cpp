// Chat lines and links: the first byte picks the message rules (cleaning a
// typed text), the line builder (another player's name and message into a
// line, then its links read back) or the link parser on a raw link id.
// Nothing throws; a built line always shows the sender and the message
// exactly as given and its only link is the sender's name.
#include "fuzz/FuzzSupport.h"
#include "platform/engine/ui/RichText.h"
#include "social/ChatLine.h"
#include "social/ChatLinks.h"
#include "webapi/Websocket/ChatText.h"

VALDRENN_FUZZ_INIT

namespace {

using namespace Valdrenn;
namespace ws = HalvaneWebAPIShared::Websocket;

void Clean(std::string_view text)
{
    const ws::CleanChatText cleaned = ws::CleanChatMessage(text);
    if (cleaned.verdict != ws::ChatTextVerdict::Ok) return;
    fuzz::Check(!cleaned.text.empty(), "an accepted message is not empty");
    fuzz::Check(ws::Utf8CodePoints(cleaned.text) <= ws::kMaxChatMessageCodePoints, "an accepted message fits the limit");
    fuzz::Check(ws::CleanChatMessage(cleaned.text).text == cleaned.text, "cleaning is idempotent");
}

void Line(std::string_view text)
{
    // Hub records are parsed JSON: their texts are valid UTF-8.
    const std::size_t half = text.size() / 2;
    if (ws::Utf8CodePoints(text.substr(0, half)) == std::string_view::npos
        || ws::Utf8CodePoints(text.substr(half)) == std::string_view::npos)
        return;
    ws::WSChatData record;
    record.Sender = std::string(text.substr(0, half));
    record.ChatData = ws::WSChat{std::string(text.substr(half)), std::nullopt, ws::UserRole::Member};
    ChatLine line;
    SetChatEntry(line, record, ChatLineStyle{});
    fuzz::Check(engine::ui::RichText::VisibleText(line.Text) == *record.Sender + ": " + *record.ChatData->Message,
        "the line shows name and message as given");
    const auto links = engine::ui::RichText::Links(line.Text);
    // A link without visible text has nothing to tap.
    fuzz::Check(links.size() == (record.Sender->empty() ? 0u : 1u), "the line has only its own link");
    if (links.empty()) return;
    const ChatLink link = ParseChatLink(links[0].id);
    fuzz::Check(link.LinkKind == ChatLink::Kind::Player && link.PlayerName == *record.Sender,
        "the name link names the sender");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const std::string_view text = fuzz::Text(input.payload.data(), input.payload.size());
    switch (input.selector % 3) {
    case 0: Clean(text); break;
    case 1: Line(text); break;
    default:
        (void)ParseChatLink(text);
        (void)StripRichTags(text);
        break;
    }
    return 0;
}
