/*
 * Serves design data in two steps: one route compares the hashes the client sends with the stored
 * ones and lists the kinds to fetch, the other delivers one kind's packed data. Content enters
 * through SetKindContent, which encodes and hashes it once, so that requests work from stored
 * text. A fault never alters the stored data: State::AnswerOf applies it to a copy per call, and
 * both routes and HashOf go through it, so they agree on the listed hash. The kinds sit behind one
 * mutex in a State shared with the route handlers.
 */
#include "devserver/routes/PatchRoutes.h"

#include "devserver/DataDir.h"

#include "devserver/Codec.h"
#include "platform/serializer/JsonParse.h"
#include "webapi/Dto/PatchInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>


namespace devserver {

namespace {

using Json = nlohmann::ordered_json;

// The hash is taken over the compressed text, so another level can change the hashes of kinds
// whose JSON did not change.
constexpr int kServerCompressionLevel = 9;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Answer {
    std::int32_t ListedHash = 0;
    std::optional<std::string> Data; // none: no "data" member
    bool Null = false;
};

} // namespace

struct PatchRoutes::State {
    struct Kind {
        std::string Data; // clean Base64 data
        std::int32_t Hash = 0;
        AnswerFault Fault = AnswerFault::None;
        Listing List = Listing::Changed;
    };

    // Guards `kinds`. It is not recursive: AnswerOf takes no lock itself because its callers
    // already hold it.
    mutable std::mutex mutex;
    std::map<std::string, Kind> kinds;

    // The answer of a kind as its fault shapes it. Caller holds the lock.
    static Answer AnswerOf(const Kind& kind)
    {
        Answer answer{kind.Hash, kind.Data, false};
        switch (kind.Fault) {
        case AnswerFault::None:
        case AnswerFault::WrongHash: // the answer's hash differs; see the route
            break;
        case AnswerFault::CorruptData: {
            std::string bytes = Base64Decode(kind.Data);
            // Flips four bits of the middle byte. ListedHash stays that of the intact data, so the
            // text sent no longer matches its hash.
            bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5A);
            answer.Data = Base64Encode(bytes);
            break;
        }
        case AnswerFault::TruncatedData: {
            const std::string bytes = Base64Decode(kind.Data);
            // Keeps the first half of the compressed bytes, at least one: 101 bytes become 50. The
            // hash is taken again from the cut text, so a hash comparison passes and the damage
            // shows only on decompression.
            answer.Data = Base64Encode(bytes.substr(0, std::max<std::size_t>(1, bytes.size() / 2)));
            answer.ListedHash = Hash32(*answer.Data);
            break;
        }
        case AnswerFault::UndecodableData:
            // 0xC1 is the one lead byte MessagePack never assigns, so decompression succeeds and
            // unpacking fails at the first byte.
            answer.Data = Base64Encode(ZlibCompress(std::string("\xc1\xc1\xc1 not a record", 17)));
            answer.ListedHash = Hash32(*answer.Data);
            break;
        case AnswerFault::EmptyData:
            // An engaged but empty string keeps the "data" member in the answer; the reset under
            // MissingData is what removes it.
            answer.Data = std::string();
            break;
        case AnswerFault::MissingData:
            answer.Data.reset();
            break;
        case AnswerFault::NullAnswer:
            answer.Null = true;
            break;
        case AnswerFault::BadBase64:
            answer.Data = "%%not*base64%%";
            break;
        }
        return answer;
    }
};

PatchRoutes::PatchRoutes(DevServer& server, std::filesystem::path folder) : _state(std::make_shared<State>())
{
    std::error_code ec;
    // With the error code, a folder that can't be opened yields an empty range, so the server
    // starts without kinds instead of throwing here.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json")
            continue;
        try {
            SetKindContent(entry.path().stem().string(), ReadFile(entry.path()));
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(entry.path().string() + ": " + e.what());
        }
    }

    // The client patches its design data while signing in, before it has a
    // session, so both paths are open.
    const RouteOptions kBeforeSignIn{Access::Public, Compression::None};
    // The handlers hold the state and not `this`, which lets them go on working after the
    // PatchRoutes object is gone.
    const std::shared_ptr<State> state = _state;
    server.Route("GET", "v2/game/patchInfoV2", [state](const Request& request) {
        Json client;
        try {
            client = engine::serializer::ParseJsonText<Json>(Base64Decode(request.Param("data").value_or("")));
        } catch (const std::exception& e) {
            return Response::Envelope(400, std::string("Invalid patch hashes: ") + e.what());
        }
        if (!client.is_object())
            return Response::Envelope(400, "Invalid patch hashes: expected a JSON object of kind names and hashes");
        Json listed = Json::object();
        std::lock_guard lock(state->mutex);
        auto consider = [&](const std::string& name, const State::Kind& kind) {
            const Answer answer = State::AnswerOf(kind);
            const auto sent = client.find(name);
            // Anything but an integer counts as different, so a hash sent as the text "5" gets the
            // kind listed even when the server's hash is 5. The 64-bit read keeps an oversized
            // number from being cut down to a false match.
            const bool same = sent != client.end() && sent->is_number_integer() && sent->get<std::int64_t>() == answer.ListedHash;
            if (kind.List == Listing::Always || (kind.List == Listing::Changed && !same))
                listed[name] = answer.ListedHash;
        };
        // Kinds the client named come first, in the client's order, then the remaining ones by
        // name. Names unknown to the server are passed over.
        for (const auto& item : client.items())
            if (const auto kind = state->kinds.find(item.key()); kind != state->kinds.end())
                consider(kind->first, kind->second);
        for (const auto& [name, kind] : state->kinds)
            if (!client.contains(name))
                consider(name, kind);
        return Response::Json(listed);
    }, kBeforeSignIn);

    server.Route("GET", "v2/game/patchV2", [state](const Request& request) {
        const std::string type = request.Param("type").value_or("");
        std::lock_guard lock(state->mutex);
        const auto kind = state->kinds.find(type);
        if (kind == state->kinds.end())
            return Response::Envelope(404, "Unknown design-data kind: " + type);
        const Answer answer = State::AnswerOf(kind->second);
        if (answer.Null)
            return Response::Text("null", 200, "application/json; charset=utf-8");
        HalvaneWebAPIShared::Dto::PatchInfo info;
        info.type = type;
        // The addition is done unsigned because the largest signed hash would overflow: 2147483647
        // becomes -2147483648. The listing still shows the unshifted hash.
        info.hash = kind->second.Fault == AnswerFault::WrongHash ? static_cast<std::int32_t>(static_cast<std::uint32_t>(answer.ListedHash) + 1u)
                                                                 : answer.ListedHash;
        info.data = answer.Data;
        // Without data the answer has no "data" member at all.
        engine::serializer::JsonOptions options;
        options.includeNull = false;
        return Response::Json(engine::serializer::ToJson(info, options));
    }, kBeforeSignIn);
}

std::filesystem::path PatchRoutes::DefaultFolder()
{
    return std::filesystem::path(VALDRENN_DATA_DIR) / "gamedata";
}

std::vector<std::string> PatchRoutes::Kinds() const
{
    std::lock_guard lock(_state->mutex);
    std::vector<std::string> names;
    for (const auto& entry : _state->kinds)
        names.push_back(entry.first);
    return names;
}

void PatchRoutes::SetKindContent(const std::string& kind, std::string_view json)
{
    // Encoding comes before the lock: a throw leaves the old content in place, and requests don't
    // wait for the compression.
    std::string data = Encode(json);
    const std::int32_t hash = Hash32(data);
    std::lock_guard lock(_state->mutex);
    // Updates the entry in place, so a fault or listing mode set earlier survives new content; a
    // new kind starts with the defaults.
    State::Kind& entry = _state->kinds[kind];
    entry.Data = std::move(data);
    entry.Hash = hash;
}

void PatchRoutes::SetAnswerFault(const std::string& kind, AnswerFault fault)
{
    std::lock_guard lock(_state->mutex);
    // at() throws std::out_of_range for an unknown kind, so the content has to be set first.
    _state->kinds.at(kind).Fault = fault;
}

void PatchRoutes::SetListing(const std::string& kind, Listing listing)
{
    std::lock_guard lock(_state->mutex);
    _state->kinds.at(kind).List = listing;
}

std::optional<std::int32_t> PatchRoutes::HashOf(const std::string& kind) const
{
    std::lock_guard lock(_state->mutex);
    const auto it = _state->kinds.find(kind);
    if (it == _state->kinds.end())
        return std::nullopt;
    return State::AnswerOf(it->second).ListedHash;
}

std::optional<std::string> PatchRoutes::DataOf(const std::string& kind) const
{
    std::lock_guard lock(_state->mutex);
    const auto it = _state->kinds.find(kind);
    if (it == _state->kinds.end())
        return std::nullopt;
    // Unlike HashOf this skips AnswerOf, so under TruncatedData the two results do not belong
    // together.
    return it->second.Data;
}

std::int32_t PatchRoutes::Hash32(std::string_view text)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // The cast keeps bytes above 0x7F from being sign-extended into the upper 24 bits. The
        // product wraps modulo 2^32; "a" gives 0xE40C292C, returned as -468965076.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

std::string PatchRoutes::Encode(std::string_view json)
{
    Json tree;
    try {
        tree = engine::serializer::ParseJsonText<Json>(json);
    } catch (const std::exception& e) {
        throw std::invalid_argument(std::string("Design data are not JSON: ") + e.what());
    }
    // The ordered tree keeps the members as written, so reordering them changes the hash while
    // changing white space does not.
    const std::vector<std::uint8_t> packed = Json::to_msgpack(tree);
    return Base64Encode(ZlibCompress(std::string(packed.begin(), packed.end()), kServerCompressionLevel));
}

} // namespace devserver
