// Hashes, the data reader and the text form of the hub records.
#include "webapi/Websocket/WSRecords.h"

#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"

#include <fmt/format.h>

namespace HalvaneWebAPIShared::Websocket {

// None gives 0, but an empty string gives the starting value, so the two hash differently.
std::int32_t HubHash(const std::optional<std::string>& text)
{
    if (!text) return 0;
    // FNV-1a over the bytes: stable across runs and platforms.
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : *text) h = (h ^ c) * 16777619u;
    // Values from 2^31 up become negative; an empty string gives -2128831035.
    return static_cast<std::int32_t>(h);
}

std::int32_t HubHash(const std::optional<engine::DateTime>& time)
{
    if (!time) return 0;
    const auto ticks = static_cast<std::uint64_t>(time->Ticks());
    // Both halves of the tick count take part: a high half of 5 and a low half of 3 give 6.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32));
}

void ReadHubData(const std::string& text, void* out, const engine::serializer::TypeOps& type)
{
    engine::serializer::JsonOptions options;
    options.includeNull = false;
    options.includeDefaults = false;
    options.loops = engine::serializer::ReferenceLoopHandling::Ignore;
    engine::serializer::ReadContext ctx(options);
    // The text is parsed before `out` is touched, so malformed JSON leaves it unchanged. `out`
    // must point to an object of the very type that `type` describes, since the pointer carries no
    // type.
    engine::serializer::ReadValue(engine::serializer::ParseJsonText(text), out, type, ctx);
}

std::string WSWorldMapEvent::ToString() const
{
    // A missing time or data prints as nothing, as in "[LIVE] Id: 7, EventStartTime: , EventId: 3,
    // Data: ". The region is not printed.
    return fmt::format("[{0}] {1}: {2}, {3}: {4}, {5}: {6}, {7}: {8}", EditorEvent ? "EDITOR" : "LIVE", "Id", Id,
        "EventStartTime", EventStartTime ? EventStartTime->ToString() : std::string(), "EventId", EventId, "Data",
        Data.value_or(std::string()));
}

}  // namespace HalvaneWebAPIShared::Websocket
