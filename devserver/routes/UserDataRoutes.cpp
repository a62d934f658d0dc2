#include "devserver/routes/UserDataRoutes.h"

#include "devserver/Codec.h"
#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/Params.h"
#include "devserver/routes/PlayerSummaries.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/JsonParse.h"
#include "platform/system/TextHash.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace devserver::routes {

namespace {

constexpr const char* kUserDataSchema = R"sql(
CREATE TABLE IF NOT EXISTS player_tables (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER NOT NULL,
    table_name TEXT NOT NULL,
    data TEXT,
    version INTEGER NOT NULL,
    updated_at TEXT NOT NULL,
    hash TEXT NOT NULL,
    UNIQUE (user_id, table_name)
);
)sql";

using HalvaneWebAPIShared::Dto::VelkoBaseUserData;

struct TableRoute {
    const char* Path;
    const char* Table;  // the server table
    bool Saves;         // false: load only (the arena row is written by the arena paths)
};
const TableRoute kTables[] = {
    {"v2/user/dataV2", "user_data", true},
    {"v2/user/talentV2", "user_talent", true},
    {"v2/user/mailboxV2", "user_mailbox", true},
    {"v2/user/quest_dataV2", "user_quest_data", true},
    {"v2/user/game_eventV2", "user_game_event", true},
    {"v2/user/inventoryV2", "user_inventory", true},
    {"v2/user/craftV2", "user_craft", true},
    {"v2/user/dimensionV2", "user_dimension", true},
};

using Json = nlohmann::ordered_json;

// Answers carry the dates as they are stored: all seven fraction digits.
engine::serializer::JsonOptions AnswerOptions()
{
    engine::serializer::JsonOptions options;
    options.fullDateFraction = true;
    return options;
}

// Writes the row of the user's table, creating it when missing, with the
// given digest.
void UpsertPlayerTableDigest(Database& db, std::int64_t userId, const std::string& table, const Database::Value& content,
    std::int64_t version, const std::string& updatedAt, const std::string& digest)
{
    db.Execute("INSERT INTO player_tables (user_id, table_name, data, version, updated_at, hash) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(user_id, table_name) DO UPDATE SET "
               "data = excluded.data, version = excluded.version, updated_at = excluded.updated_at, hash = excluded.hash",
        {userId, table, content, version, updatedAt, digest});
}

// The same; the digest is that of `digestOf` (the stored text, or "0" for none).
void UpsertPlayerTable(Database& db, std::int64_t userId, const std::string& table, const Database::Value& content,
    std::int64_t version, const std::string& updatedAt, const std::string& digestOf)
{
    UpsertPlayerTableDigest(db, userId, table, content, version, updatedAt, TableDigest(digestOf));
}

// The parsed content of each user's row of one table as this route last
// stored it, under the stored digest, with the printed text of each of its
// top-level members: a difference save merges into it instead of parsing
// the stored text again, and prints only the members it changed. A row
// written any other way has another digest (or the same content), so a
// stale tree is never used.
struct StoredTree {
    nlohmann::ordered_json tree;
    std::vector<std::string> members;  // `"name":value` of each member of tree, in its order
};

class StoredTrees {
public:
    // The tree stored under `digest`, taken out of the cache; none on a miss.
    std::optional<StoredTree> Take(std::int64_t userId, const std::string& digest)
    {
        std::lock_guard lock(_mutex);
        const auto it = _trees.find(userId);
        if (it == _trees.end() || it->second.digest != digest)
            return std::nullopt;
        std::optional<StoredTree> tree = std::move(it->second.stored);
        _trees.erase(it);
        return tree;
    }
    void Keep(std::int64_t userId, std::string digest, StoredTree stored)
    {
        std::lock_guard lock(_mutex);
        if (_trees.size() >= kMaxUsers && !_trees.contains(userId))
            _trees.erase(_trees.begin());
        _trees[userId] = Entry{std::move(digest), std::move(stored)};
    }

private:
    static constexpr std::size_t kMaxUsers = 16;
    struct Entry {
        std::string digest;
        StoredTree stored;
    };
    std::mutex _mutex;
    std::map<std::int64_t, Entry> _trees;
};

// Parses posted or stored text with the client's nesting limit (the merge,
// the copies and the dump below recurse per level); none when malformed or
// nested too deeply.
std::optional<Json> ParseObject(const std::string& text)
{
    try {
        Json tree = engine::serializer::ParseJsonText<Json>(text);
        if (tree.is_object())
            return tree;
    } catch (const engine::serializer::SerializerError&) {
    }
    return std::nullopt;
}

// Objects merge member by member; any other value replaces the stored one
// (moved out of the difference, which is used up).
void MergeDifference(Json& stored, Json&& difference)
{
    for (auto member = difference.begin(); member != difference.end(); ++member) {
        Json& value = member.value();
        auto it = stored.find(member.key());
        if (value.is_object() && it != stored.end() && it->is_object())
            MergeDifference(*it, std::move(value));
        else
            stored[member.key()] = std::move(value);
    }
}

// Prints `stored` as stored.dump() does, a member at a time: the members
// named in `changed` (and any past the end of `members`) are printed again,
// the others are taken from `members`, which is left holding the printed
// text of every member.
std::string PrintByMembers(const Json& stored, std::vector<std::string>& members, const std::set<std::string>& changed)
{
    members.resize(std::min(members.size(), stored.size()));
    std::size_t i = 0;
    std::size_t length = 2;
    for (auto member = stored.begin(); member != stored.end(); ++member, ++i) {
        if (i == members.size())
            members.emplace_back();
        else if (!changed.contains(member.key()))
            continue;
        members[i] = Json(member.key()).dump() + ':' + member.value().dump();
    }
    for (const std::string& text : members)
        length += text.size() + 1;
    std::string content;
    content.reserve(length);
    content.push_back('{');
    for (std::size_t k = 0; k < members.size(); ++k) {
        if (k > 0)
            content.push_back(',');
        content.append(members[k]);
    }
    content.push_back('}');
    return content;
}

// Walks posted content for what the stored tree would not keep as posted:
// a key twice in one object (the tree keeps the last), an integer past 64
// bits (it becomes a double) or a float out of range (it becomes null).
class StrictContent {
public:
    using Sax = nlohmann::json;
    std::optional<std::string> refusal;

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Sax::number_integer_t) { return true; }
    bool number_unsigned(Sax::number_unsigned_t) { return true; }
    bool number_float(Sax::number_float_t value, const Sax::string_t& text)
    {
        if (!std::isfinite(value))
            return Refuse("data holds the number " + text + ", which is out of range.");
        if (text.find_first_of(".eE") == std::string::npos)
            return Refuse("data holds the integer " + text + ", which does not fit in 64 bits.");
        return true;
    }
    bool string(Sax::string_t&) { return true; }
    bool binary(Sax::binary_t&) { return true; }
    bool key(Sax::string_t& name)
    {
        if (!_keys.empty() && _keys.back() && !_keys.back()->insert(name).second)
            return Refuse("data holds the key \"" + name + "\" twice in one object.");
        return true;
    }
    bool start_object(std::size_t)
    {
        _keys.emplace_back(std::in_place);
        return true;
    }
    bool end_object()
    {
        _keys.pop_back();
        return true;
    }
    bool start_array(std::size_t)
    {
        _keys.emplace_back(std::nullopt);
        return true;
    }
    bool end_array()
    {
        _keys.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&)
    {
        return Refuse("data is not valid JSON.");
    }

private:
    bool Refuse(std::string why)
    {
        refusal = std::move(why);
        return false;
    }
    std::vector<std::optional<std::set<std::string>>> _keys;
};

// Whether the text holds the integer -0 (outside strings): the stored tree
// would write it as 0.
bool HasNegativeZero(const std::string& text)
{
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '0') {
            const char after = i + 2 < text.size() ? text[i + 2] : ' ';
            if (after != '.' && after != 'e' && after != 'E' && !(after >= '0' && after <= '9'))
                return true;
        }
    }
    return false;
}

bool Asked(const Request& request, const char* key)
{
    const std::optional<std::string> value = request.Param(key);
    return value && *value == "1";
}

} // namespace

nlohmann::ordered_json SavedTableObject(Database& db, std::int64_t userId, const std::string& table)
{
    const auto rows = db.Query("SELECT data FROM player_tables WHERE user_id = ?1 AND table_name = ?2", {userId, table});
    if (rows.empty()) return nlohmann::ordered_json::object();
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(AsText(rows[0][0]), nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::ordered_json::object();
}

std::optional<std::string> ContentRefusal(const std::string& text)
{
    if (HasNegativeZero(text))
        return std::string("data holds the number -0, which is stored as 0.");
    StrictContent check;
    nlohmann::json::sax_parse(text, &check, nlohmann::json::input_format_t::json, true);
    return check.refusal;
}

Response CompressAsAsked(Response response, const Request& request)
{
    const char* flag = nullptr;
    if (Asked(request, "lz4")) {
        response.Body = Base64Encode(Lz4Pickle(response.Body));
        flag = "lz4";
    } else if (Asked(request, "zstd")) {
        response.Body = Base64Encode(ZstdCompress(response.Body));
        flag = "zstd";
    } else if (Asked(request, "zlib")) {
        response.Body = Base64Encode(ZlibCompress(response.Body));
        flag = "zlib";
    }
    if (flag != nullptr) {
        response.Headers.emplace_back(flag, "1");
        response.ContentType = "text/plain; charset=utf-8";
    }
    return response;
}

namespace {

Response LoadTable(DevServer& server, const std::string& table, const Request& request)
{
    std::optional<VelkoBaseUserData> row = GetPlayerTable(server, request.UserId, table);
    if (!row) {
        // A player without a stored table: no content and no write yet (the
        // earliest time), so any pending save of the client is newer than
        // this copy.
        row.emplace();
        row->UpdatedAt = engine::DateTime(0, engine::DateTimeKind::Utc);
        row->Hash = TableDigest("0");
    }
    Response response = Response::Json(engine::serializer::ToJson(*row, AnswerOptions()));
    return CompressAsAsked(std::move(response), request);
}

Response SaveTable(DevServer& server, const std::string& table, StoredTrees& trees, const Request& request)
{
    const std::optional<std::string> data = request.Param("data");
    const std::optional<std::string> hash = request.Param("hash");
    const std::optional<std::string> versionText = request.Param("version");
    if (!data || !hash || !versionText)
        return Response::Envelope(400, "data, hash and version are required.");
    if (*hash != TableDigest(*data))
        return Response::Envelope(400, "hash does not match the posted data.");
    const std::optional<std::int64_t> version = ParseInt(*versionText);
    if (!version)
        return Response::Envelope(400, "version must be an integer.");
    // Versions are 32-bit on both sides; a larger one could never be read
    // back, and a row at the largest could never be saved again.
    if (*version < 0 || *version >= std::numeric_limits<std::int32_t>::max())
        return Response::Envelope(400, "version must be between 0 and 2147483646.");
    std::string text = *data;
    const bool compressed = Asked(request, "lz4") || Asked(request, "zstd") || Asked(request, "zlib");
    if (!compressed && text.size() > kMaxTableContent)
        return Response::Envelope(413, "data is longer than " + std::to_string(kMaxTableContent) + " bytes.");
    try {
        // Decoding stops at the content limit, so a small body that inflates
        // without end costs no more than content of that size.
        if (Asked(request, "lz4"))
            text = Lz4Unpickle(Base64Decode(text), kMaxTableContent);
        else if (Asked(request, "zstd"))
            text = ZstdDecompress(Base64Decode(text), kMaxTableContent);
        else if (Asked(request, "zlib"))
            text = ZlibDecompress(Base64Decode(text), kMaxTableContent);
    } catch (const CodecLimitError&) {
        return Response::Envelope(413, "data decompresses to more than " + std::to_string(kMaxTableContent) + " bytes.");
    } catch (const CodecError& error) {
        return Response::Envelope(400, std::string("data could not be decompressed: ") + error.what());
    }
    std::optional<Json> parsed = ParseObject(text);
    if (!parsed)
        return Response::Envelope(400, "data must be a JSON object nested at most "
                + std::to_string(engine::serializer::MaxJsonDepth) + " levels deep.");
    if (const std::optional<std::string> refusal = ContentRefusal(text))
        return Response::Envelope(400, *refusal);
    const bool partial = Asked(request, "partial");

    std::optional<Response> refusal;
    server.Db().Transaction([&](Database& db) {
        const std::vector<Database::Row> head = db.Query(
            "SELECT version, hash, data IS NULL FROM player_tables WHERE user_id = ?1 AND table_name = ?2",
            {request.UserId, table});
        const std::int64_t current = head.empty() ? 0 : AsInt(head[0][0]);
        if (*version != current + 1) {
            refusal = Response::Envelope(409,
                "version " + std::to_string(*version) + " does not follow the stored version " + std::to_string(current) + ".");
            return;
        }
        StoredTree stored{Json::object(), {}};
        if (partial && !head.empty() && AsInt(head[0][2]) == 0) {
            if (std::optional<StoredTree> kept = trees.Take(request.UserId, AsText(head[0][1]))) {
                stored = std::move(*kept);
            } else {
                const auto rows = db.Query(
                    "SELECT data FROM player_tables WHERE user_id = ?1 AND table_name = ?2", {request.UserId, table});
                if (!rows.empty())
                    stored.tree = ParseObject(AsText(rows[0][0])).value_or(Json::object());
            }
        }
        std::set<std::string> changed;
        if (partial) {
            for (auto member = parsed->begin(); member != parsed->end(); ++member)
                changed.insert(member.key());
            MergeDifference(stored.tree, std::move(*parsed));
        } else {
            stored.tree = std::move(*parsed);
        }
        const std::string content = PrintByMembers(stored.tree, stored.members, changed);
        if (content.size() > kMaxTableContent) {
            refusal = Response::Envelope(413, "the table would be longer than " + std::to_string(kMaxTableContent) + " bytes.");
            return;
        }
        std::string digest = TableDigest(content);
        UpsertPlayerTableDigest(db, request.UserId, table, content, *version, FormatIsoUtc(server.Now()), digest);
        SummarizeSavedTable(db, request.UserId, table, stored.tree, digest);
        trees.Keep(request.UserId, std::move(digest), std::move(stored));
    });
    if (refusal)
        return *refusal;
    Response saved = Response::Json(*version);
    if (server.Options().WithholdSaveAnswers) {
        std::fprintf(stdout, "committed %s version %lld\n", request.Path.c_str(), static_cast<long long>(*version));
        std::fflush(stdout);
        saved.Withhold = true;
    }
    return saved;
}

} // namespace

std::string TableDigest(const std::string& text)
{
    // The client's rule: MD5 of the ROT13 text in which every UTF-16 code
    // unit outside 7-bit ASCII counts as "?" (one for "é", two for a
    // character beyond the basic plane), in lower-case hex.
    std::string digest = engine::AsciiMd5Hex(engine::Rot13(text));
    for (char& c : digest)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return digest;
}

void RegisterUserDataRoutes(DevServer& server)
{
    server.Db().ExecuteScript(kUserDataSchema);
    for (const TableRoute& route : kTables) {
        const std::string table = route.Table;
        server.Route("GET", route.Path, [&server, table](const Request& r) { return LoadTable(server, table, r); });
        if (route.Saves) {
            auto trees = std::make_shared<StoredTrees>();
            server.Route("POST", route.Path,
                [&server, table, trees](const Request& r) { return SaveTable(server, table, *trees, r); });
        }
    }
}

void SetPlayerTable(DevServer& server, std::int64_t userId, const std::string& table,
    const std::optional<std::string>& data, std::int64_t version)
{
    const Database::Value content = data ? Database::Value(*data) : Database::Value(nullptr);
    server.Db().Transaction([&](Database& db) {
        UpsertPlayerTable(db, userId, table, content, version, FormatIsoUtc(server.Now()), data.value_or("0"));
        SummarizeSavedTable(db, userId, table, ParseObject(data.value_or("{}")).value_or(Json::object()),
            TableDigest(data.value_or("0")));
    });
}

std::optional<VelkoBaseUserData> GetPlayerTable(DevServer& server, std::int64_t userId, const std::string& table)
{
    const std::vector<Database::Row> rows = server.Db().Query(
        "SELECT id, data, version, updated_at, hash FROM player_tables WHERE user_id = ?1 AND table_name = ?2",
        {userId, table});
    if (rows.empty())
        return std::nullopt;
    VelkoBaseUserData row;
    row.Id = static_cast<std::int32_t>(AsInt(rows[0][0]));
    if (!std::holds_alternative<std::nullptr_t>(rows[0][1]))
        row.Data = AsText(rows[0][1]);
    row.Version = static_cast<std::int32_t>(AsInt(rows[0][2]));
    row.UpdatedAt = engine::DateTime::Parse(AsText(rows[0][3]));
    row.Hash = AsText(rows[0][4]);
    return row;
}

} // namespace devserver::routes
