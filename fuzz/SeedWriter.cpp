// fuzz_seeds OUT: writes the starting inputs of every fuzz target into
// OUT/<target>/, made by the project's own writers (record JSON and binary
// forms, patch data, compressed REST answers, pickles, journals, save forms
// and the requests the client sends), so each run starts from inputs the
// parsers accept and mutates from there. Nothing here is committed.
#include "fuzz/FuzzKinds.h"
#include "fuzz/FuzzRecords.h"
#include "fuzz/FuzzSupport.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "devserver/Codec.h"
#include "devserver/routes/UserDataRoutes.h"
#include "framework/ByteArrayExtensions.h"
#include "framework/JsonExtensions.h"
#include "framework/LZ4PicklerVelkoSafe.h"
#include "framework/RESTResult.h"
#include "platform/net/HubProtocol.h"
#include "platform/net/Url.h"
#include "platform/serializer/BinarySerializer.h"
#include "platform/serializer/Json.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/RequestHelper.h"
#include "playerdata/UserDataDB.h"
#include "screens/shop/ShopProductData.h"
#include "social/MailboxRecords.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

namespace {

using VelkoCore::ByteArrayExtensions;
using Bytes = std::vector<std::uint8_t>;

// Files are named by a counter per target, so a run starts at seed-0 in every folder. A second run
// into the same root overwrites files of the same name, and leaves higher-numbered ones from an
// earlier, longer run in place.
class Seeds {
public:
    explicit Seeds(std::filesystem::path root) : _root(std::move(root)) {}

    // The other overloads build their bytes and end here, so naming, folder creation and counting
    // happen in one place. Empty bytes still give an empty file, which is an input of its own.
    void Add(const std::string& target, const Bytes& bytes)
    {
        const std::filesystem::path folder = _root / target;
        // Missing parents are created too, and an existing folder is no error, so this can run
        // again for each seed of a target.
        std::filesystem::create_directories(folder);
        // The map starts an unknown target at zero and the increment comes after the read, so the
        // first file is seed-0 and the stored number is then the count of files named so far.
        std::ofstream out(folder / ("seed-" + std::to_string(_counts[target]++)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Add(const std::string& target, std::string_view text) { Add(target, Bytes(text.begin(), text.end())); }
    // The selector becomes the first byte of the file and the text follows unchanged.
    // Add("chat_line", 2, "bp:12") writes six bytes, and fuzz_chat_line takes the 2 modulo 3 to
    // reach its link parser.
    void Add(const std::string& target, std::uint8_t selector, std::string_view text)
    {
        Bytes bytes{selector};
        bytes.insert(bytes.end(), text.begin(), text.end());
        Add(target, bytes);
    }
    void Add(const std::string& target, std::uint8_t selector, const Bytes& payload)
    {
        Bytes bytes{selector};
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        Add(target, bytes);
    }
    const std::map<std::string, int>& Counts() const { return _counts; }

private:
    std::filesystem::path _root;
    std::map<std::string, int> _counts;
};

// A player record as the load rules leave it, with lists, skins, boosts and
// raw JSON members filled in.
Valdrenn::UserDataSaveData SampleUser()
{
    // The sample goes in as JSON text and through the table rather than being set member by
    // member, so it carries what loading does to it. The repeated "a" in gnids is part of that
    // input.
    Valdrenn::UserDataDB table;
    table.Data = R"({"lvl":12,"Gold":500,"ub":3,"pur_sk":[0,4,9],"sk_data":[{"s_id":4,"s_attr":2}],)"
                 R"("pur_pet":[2],"gnids":["ss1","a","a"],"bdata":[{"qe":4,"rt":2}],"par_att":{"hp":[1,2]}})";
    table.Hash = "unused";
    table.Cache();
    // The return type is a plain record, so the caller gets its own copy and does not depend on
    // the local table, which is destroyed here.
    return *table.GetData(true);
}

// An error answer with code, message, trace and data all set. The second trace frame has just a
// function, so a frame without file and line is covered as well.
VelkoCore::RestResponse SampleEnvelope()
{
    VelkoCore::RestResponse envelope;
    envelope.Code = 401;
    envelope.Message = "Invalid login (SQL: select 1)";
    envelope.Trace = VelkoCore::Json::array({{{"file", "a.php"}, {"line", 12}, {"function", "f"}}, {{"function", "g"}}});
    envelope.ResponseData = "d";
    return envelope;
}

HalvaneWebAPIShared::Dto::PatchInfo SamplePatchInfo()
{
    HalvaneWebAPIShared::Dto::PatchInfo info;
    info.type = "GameManagerData";
    info.hash = -12345;
    info.data = ByteArrayExtensions::ZLibEncodeBase64(ByteArrayExtensions::AsBytes("{}"), 5);
    return info;
}

// Kind 0 appears twice, once filled and once default, so each of the two targets gets five files.
// The kind is the byte that fuzz_binary_form hands to WithRecordKind, so these numbers have to
// follow the order used there.
void RecordSeeds(Seeds& seeds)
{
    const auto game = Valdrenn::LoadBuiltInGameData<Valdrenn::GameManagerData>();
    // The values have different types and cannot sit in one array, so this generic lambda calls
    // the writer once per value and the writer is compiled anew for each record type.
    auto each = [&](auto write) {
        write(0, SampleUser());
        write(0, Valdrenn::UserDataSaveData{});
        write(1, SampleEnvelope());
        write(2, SamplePatchInfo());
        write(3, *game);
    };
    each([&](std::uint8_t kind, const auto& value) {
        seeds.Add("record_json", kind, VelkoCore::JsonExtensions::SerializeToJson(value));
        seeds.Add("binary_form", kind, engine::serializer::ToBinary(value));
    });
}

void PatchSeeds(Seeds& seeds)
{
    // Counts along with the visits of ForEachKind and goes up only after both seeds of a kind are
    // written, so the two share one selector. Returning early from the lambda would shift the
    // selector of the kinds that follow.
    std::uint8_t index = 0;
    fuzz::ForEachKind([&]<class T>() {
        std::shared_ptr<T> record;
        try {
            record = Valdrenn::LoadBuiltInGameData<T>();
        } catch (const std::exception&) {
            // A kind whose built-in data throws on loading still gets its seeds, made from a
            // default record, and the run goes on to the next kind.
            record = std::make_shared<T>();
        }
        const Bytes binary = record->SerializeRecord(Valdrenn::GameDataManager::PatchDataFormat);
        seeds.Add("patch_record", index, *ByteArrayExtensions::ZLibEncode(binary, 5));
        // The second seed is a default record in the Binary format, whatever PatchDataFormat is
        // set to, so the target also starts from a nearly bare record.
        seeds.Add("patch_record", index, *ByteArrayExtensions::ZLibEncode(T{}.SerializeRecord(Valdrenn::DataFormat::Binary), 5));
        ++index;
    });
}

// The selector packs two things: the low two bits give the encoding (0 plain, 1 zlib in Base64, 2
// LZ4 in Base64, 3 both) and the bits above give the answer type. Type 2 with both encodings is 2
// << 2 | 3, which is 11. Each type in the loop gets 33 files: four for each of the eight non-empty
// bodies and one for the empty body.
void RestSeeds(Seeds& seeds)
{
    const std::string envelope = VelkoCore::JsonExtensions::SerializeToJson(SampleEnvelope());
    const std::string user = VelkoCore::JsonExtensions::SerializeToJson(SampleUser());
    const std::string bodies[] = {envelope, user, "123", "null", "", "[1,2]", R"({"code":200})", R"("text")",
        VelkoCore::RestResponse::MaintenancePagePrefix() + "x -->"};
    for (std::uint8_t type = 0; type < 4; ++type) {
        for (const std::string& body : bodies) {
            // An empty body is written in its plain form alone, because zlib encodes nothing for
            // an empty source.
            if (body.empty()) {
                seeds.Add("rest_answer", static_cast<std::uint8_t>(type << 2), body);
                continue;
            }
            const auto bytes = ByteArrayExtensions::AsBytes(body);
            seeds.Add("rest_answer", static_cast<std::uint8_t>(type << 2), body);
            seeds.Add("rest_answer", static_cast<std::uint8_t>(type << 2 | 1), ByteArrayExtensions::ZLibEncodeBase64(bytes, 5));
            seeds.Add("rest_answer", static_cast<std::uint8_t>(type << 2 | 2), ByteArrayExtensions::LZ4EncodeBase64(bytes));
            // The doubly packed form is built from the inside out: LZ4, then Base64, then zlib,
            // then Base64 again. A reader has to undo the zlib layer first, so the order of these
            // steps is part of the format.
            const Bytes lz4 = ByteArrayExtensions::LZ4Encode(bytes);
            seeds.Add("rest_answer", static_cast<std::uint8_t>(type << 2 | 3),
                ByteArrayExtensions::ZLibEncodeBase64(ByteArrayExtensions::AsBytes(ByteArrayExtensions::ToBase64(lz4)), 5));
        }
    }
    // The squad row, the squad search and a leaderboard's standings.
    seeds.Add("rest_answer", static_cast<std::uint8_t>(5 << 2),
        R"({"id":7,"version":1,"squad_id":3,"auto_find":0,"squad_info":{"id":3,"squad_leader":7,)"
        R"("squad_data":{"pr":2,"emb":0},"squad_member":[{"user_id":7,"player_name":"<b>A</b>"}]},"invite_list":[]})");
    seeds.Add("rest_answer", static_cast<std::uint8_t>(6 << 2), R"({"user_ids":[8,9]})");
    seeds.Add("rest_answer", static_cast<std::uint8_t>(7 << 2),
        R"({"type":"arena","ent":[{"id":1,"user_id":7,"name":"","names":["Ann","Bob"],"data":"12.6","place":1}],"me":null})");
    // A squad mate's build and a player profile.
    seeds.Add("rest_answer", static_cast<std::uint8_t>(9 << 2),
        R"({"id":8,"user_id":8,"name":"<i>Ben</i>","lvl":12,"ac":[5,6],"skin":2,"skin_data":{"s_id":2,"s_attr":4},)"
        R"("items":{"Body":{"uid":31}},"item_len":1,"updated_at":"2026-12-29T09:00:00Z"})");
    // Here lvl is text, where the build above has the number 12, and pattri and items are null, so
    // the seed covers members of an unexpected type as well as absent values.
    seeds.Add("rest_answer", static_cast<std::uint8_t>(10 << 2),
        R"({"id":7,"user_id":7,"name":"Ana","lvl":"x","pattri":null,"time":12.5,"st_zk":3,"items":null})");
}

void ByteFormSeeds(Seeds& seeds)
{
    const std::string json = VelkoCore::JsonExtensions::SerializeToJson(SampleUser());
    // The last source gives its first part an explicit length of 6 because that part contains a
    // NUL. Without the length the string would end after three bytes and the block would no longer
    // be the one described.
    std::vector<std::string> sources = {"", "a", "abcdefgh", std::string(32, 'x'), std::string(33, 'x'), json,
        // 54 bytes that are an LZ4 block of their own length: stored, they would read back changed.
        std::string("\x11x\x01\x00\xf0\x21", 6) + "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV"};
    // The letters follow a pattern that repeats every 15 bytes, so the longer texts contain
    // repeats to compress and the shortest do not. Length 7 gives "bbceeac": index 0 is 'b' + 0,
    // index 1 is 'a' + 1, index 3 is 'b' + 3.
    for (std::size_t length : {1u, 7u, 31u, 32u, 33u, 64u, 300u}) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>("ab"[i % 3 == 0] + i % 5));
        sources.push_back(text);
    }
    for (const std::string& source : sources) {
        const auto bytes = ByteArrayExtensions::AsBytes(source);
        seeds.Add("pickle", VelkoCore::LZ4PicklerVelkoSafe::Pickle(bytes));
        seeds.Add("pickle", VelkoCore::LZ4PicklerVelkoSafe::Pickle(bytes, 9));
        seeds.Add("base64", ByteArrayExtensions::ToBase64(bytes));
        if (!source.empty()) {  // zlib encodes nothing for an empty source
            seeds.Add("zlib", *ByteArrayExtensions::ZLibEncode(bytes, 5));
            // Level 0 makes zlib store the data without compressing it, so the target also sees
            // stored blocks.
            seeds.Add("zlib", *ByteArrayExtensions::ZLibEncode(bytes, 0));
            seeds.Add("base64", ByteArrayExtensions::ZLibEncodeBase64(bytes, 5));
        }
        // The selectors 0, 1 and 2 stand for Base64, zlib and the LZ4 pickle. These three lines
        // sit outside the check above, so the server's codec is also run on the empty source.
        seeds.Add("devserver_codec", 0, devserver::Base64Encode(source));
        seeds.Add("devserver_codec", 1, devserver::ZlibCompress(source));
        seeds.Add("devserver_codec", 2, devserver::Lz4Pickle(source));
    }
}

// Form keys and values may be absent while query parameters are plain strings, so an absent one
// becomes an empty string. Order and repeated keys are kept.
engine::net::QueryParams AsQuery(const VelkoCore::RESTParams& form)
{
    engine::net::QueryParams query;
    for (const auto& [key, value] : form) query.emplace_back(key.value_or(""), value.value_or(""));
    return query;
}

void TableSeeds(Seeds& seeds)
{
    const std::string settled = VelkoCore::JsonExtensions::SerializeToJson(SampleUser());
    seeds.Add("user_data_table", settled);
    seeds.Add("user_data_table", std::string_view(R"({"CommonKey":2147483647,"ub":1,"lvl":70})"));
    seeds.Add("user_data_table", std::string_view("null"));

    using Valdrenn::RequestChangelog;
    const VelkoCore::RESTParams form = Valdrenn::request_helper_detail::BuildSaveForm(
        settled, 3, engine::DateTime::UtcNow(), true, Valdrenn::TableSaveSettings{});
    using Valdrenn::request_helper_detail::JournalEntry;
    // One entry carries a full save form and the other an empty one, so both shapes are in a
    // single encoded journal. The empty journal is written separately below.
    std::vector<RequestChangelog> journal{JournalEntry("UserDataDB", 4, settled, "v2/user/dataV2", form),
                                          JournalEntry("UserDataDB", 5, "{}", "v2/user/dataV2", {})};
    seeds.Add("journal", RequestChangelog::Encode(journal));
    seeds.Add("journal", RequestChangelog::Encode({}));
    // Stored journals the load keeps aside or reads in part: not a journal,
    // text after a NUL, an entry that does not decode, numbers and versions
    // outside the plausible range.
    using namespace std::string_literals;
    // The s suffix matters for the text with a NUL: as a plain C string it would end after "[]"
    // and the part behind the NUL would be lost.
    for (const std::string& stored : {"{not a journal"s, "[]\0[{\"t\":\"UserDataDB\"}]"s,
             R"([{"t":"UserDataDB","v":"x"},{"t":"InventoryDB","v":2,"sq":3}])"s,
             R"([{"t":"UserDataDB","v":1,"sq":9223372036854775807}])"s,
             R"([{"t":"UserDataDB","v":-2147483648,"sq":1}])"s, R"([{"t":"UserDataDB","v":2147483647,"sq":1}])"s}) {
        seeds.Add("journal", stored);
    }
    // Thirteen bytes, of which a reader that stops at the NUL would see just the two of "{}". The
    // s suffix keeps the rest.
    seeds.Add("record_json", 0, "{}\0{\"Gold\":1}"s);

    // Stored quest entries: readable ones, the complete-all entry, and ones
    // this client cannot read (wrong types, a date that does not parse, an
    // event entry twice).
    for (std::uint8_t kind : {0, 1, 2}) {
        // Each kind gets all three texts, including those shaped with "be" or "ent" wrappers, so a
        // reader also meets entries laid out for another kind.
        seeds.Add("quest_entries", kind, R"([{"qi":0,"pr":3},{"qi":-2},{"qi":"zero","pr":1},{"qi":1,"pr":"many"}])"s);
        seeds.Add("quest_entries", kind,
            R"([{"be":{"qi":1000,"pr":2},"rt":0},{"be":{"qi":[1]}},{"ent":{"qi":10263,"pr":4},"cdl":2,"gen":"not a date"}])"s);
        seeds.Add("quest_entries", kind,
            R"([{"ent":{"qi":10263,"pr":4},"cdl":2},{"ent":{"qi":10263,"pr":9}},{"ent":{"qi":20061}},7,null])"s);
    }

    seeds.Add("world_map_event", std::string_view(R"([{"node_id":4,"node_progress":12},{"node_id":5}])"));
    seeds.Add("world_map_event", std::string_view(R"({"node_id":4})"));
    seeds.Add("world_map_event", std::string_view(R"([{"node_id":"x"},null,7])"));
    const std::string body = engine::net::EncodeQuery(AsQuery(form));
    seeds.Add("url_query", body);
    seeds.Add("url_query", engine::net::AppendQuery("http://127.0.0.1:8080/v2/user/dataV2", {{"ssid", "a+b/c="}, {"k&x", "v w"}}));
    // A query no encoder would write: an escape for a byte that is not valid UTF-8 by itself, an
    // escape without hex digits, empty pairs and a name without an equals sign.
    seeds.Add("url_query", std::string_view("/v2/game/patchV2?type=%FF&x=%zz&&=&a"));

    const std::string bearer = "Authorization: Bearer $TOKEN\r\n";
    const std::string host = "Host: 127.0.0.1\r\n";
    const std::string save = "ssid=$SSID&" + body;
    // The host and bearer lines bring their own line ends, so one more "\r\n" closes the header
    // block. The POST counts its length from the finished body, and the chunked request has no
    // length but ends with a chunk of size 0.
    const std::string requests[] = {
        "GET /v2/game/time HTTP/1.1\r\n" + host + "\r\n",
        "GET /v2/user/dataV2?ssid=$SSID HTTP/1.1\r\n" + host + bearer + "X-Compress: zlib,lz4\r\n\r\n",
        "POST /v2/user/dataV2 HTTP/1.1\r\n" + host + bearer + "Content-Type: application/x-www-form-urlencoded\r\n"
            + "Content-Length: " + std::to_string(save.size()) + "\r\n\r\n" + save,
        "GET /v2/game/patchInfoV2?ssid=$SSID&data=" + engine::net::PercentEncode(devserver::Base64Encode("{}"))
            + " HTTP/1.1\r\n" + host + bearer + "\r\n",
        "GET /v2/game/patchV2?type=GameManagerData&ssid=$SSID HTTP/1.1\r\n" + host + bearer + "\r\n",
        "GET /%FF HTTP/1.1\r\n" + host + "\r\n",
        "POST /api/v1/game/submit_log HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
    };
    for (const std::string& request : requests) seeds.Add("devserver_http", request);
    // Saves the server refuses rather than store changed: a key twice, an
    // integer past 64 bits, -0, a float out of range, a version at the
    // largest, text after a NUL.
    const std::pair<std::string, std::string> refused[] = {{R"({"Gold":1,"Gold":2})", "1"},
        {R"({"Gold":123456789012345678901234567890})", "1"}, {R"({"Gold":-0})", "1"}, {R"({"f":1e999})", "1"},
        {R"({"Gold":1})", "2147483647"}, {"{}\0{\"Gold\":1}"s, "1"}};
    for (const auto& [data, version] : refused) {
        // The digest is taken from the same data that is sent, so these requests carry a matching
        // hash and differ from an ordinary save in the data or version. Content-Length below is
        // counted on the encoded form, since encoding changes the size.
        const std::string form = "ssid=$SSID&" + engine::net::EncodeQuery({{"data", data},
            {"hash", devserver::routes::TableDigest(data)}, {"version", version}});
        seeds.Add("devserver_http", "POST /v2/user/dataV2 HTTP/1.1\r\n" + host + bearer
            + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size())
            + "\r\n\r\n" + form);
    }
    // A compressed table just past the server's content limit.
    seeds.Add("devserver_codec", 1, devserver::ZlibCompress(std::string(devserver::routes::kMaxTableContent + 1, '{')));
}

// Writes three common seeds and then the given samples, all behind the table's index byte, so
// UserDataDB with two samples gets five files. The index must be the table's place in the target's
// order. The samples are views, so their texts have to live until the call returns.
template <class Table>
void TableContentSeeds(Seeds& seeds, std::uint8_t index, std::initializer_list<std::string_view> samples)
{
    using Record = typename Table::Record;
    seeds.Add("player_tables", index, std::string_view("{}"));
    seeds.Add("player_tables", index, std::string_view("null"));
    // Every member named, so that mutations start from the table's keys.
    seeds.Add("player_tables", index, VelkoCore::JsonExtensions::SerializeToJson(Record{}, false, true));
    for (const std::string_view sample : samples) seeds.Add("player_tables", index, sample);
}

// The nine tables in the target's order, the journal store, zstd answers,
// text formats and typed text.
void ParserSeeds(Seeds& seeds)
{
    using namespace Valdrenn;
    const std::string user = VelkoCore::JsonExtensions::SerializeToJson(SampleUser());
    TableContentSeeds<UserDataDB>(seeds, 0, {user, R"({"CommonKey":2147483647,"ub":1,"lvl":70})"});
    TableContentSeeds<UserTalentDB>(seeds, 1, {R"({"pts":3,"upts":1,"mupts":4,"util":[{"Key":"Gold","Value":2}]})"});
    TableContentSeeds<MailboxDB>(seeds, 2, {R"({"entries":[{"id":2}]})"});
    TableContentSeeds<UserDailyQuestDataDB>(seeds, 3, {R"({"ent":[{"qi":1}],"gen":"2026-05-02T10:00:00Z"})"});
    TableContentSeeds<UserGameEventDataDB>(seeds, 4, {R"({"gee":[{"qi":5}]})"});
    TableContentSeeds<InventoryDB>(seeds, 5, {R"({"MaxSlots":40,"isu":10,"StorageSlots":5})"});
    // Index 6 does not go through the template, so it gets neither "null" nor a default record
    // with all keys. The number stays reserved for it, and the tables after it continue at 7.
    seeds.Add("player_tables", 6, std::string_view(R"({"rating":1200,"place":3,"items":{"Body":null},"all_items":[{"uid":7}],)"
                                                   R"("defender_loadout":{"ei":{"Body":7},"ac":[1]},"pattri":{"0":2}})"));
    seeds.Add("player_tables", 6, std::string_view("{}"));
    TableContentSeeds<UserCraftDB>(seeds, 7, {R"({"crl":[{"Key":3,"Value":2}]})"});
    // The four samples go from plausible values, through numbers at the 32-bit limits, to members
    // of the wrong type and finally text that is not JSON.
    TableContentSeeds<UserDimensionDB>(seeds, 8,
        {R"({"ad":{"dsi":{"id":4},"param":[{"id":1},{"id":2}],"rar":4,"lvl":57,"roll":0.38,"dur":3,"rr2":[[0.5],[]],"rsr":[[{"id":6}]]},"h_vic":{"uemu":2,"TotalSpentAntiMatter":300},"lct":638000000000000000,"tct":1})",
         R"({"ad":{"lvl":2147483647,"dur":-2147483648,"dscn":"NoSuchKind","dscv":2147483647,"rr2":[[1e30,-5],[0.1,0.2,0.3]],"rsr":[[{"id":-1}]]},"h_vic":{"uemu":2147483647},"h_q51":{"uemu":2147483647}})",
         R"({"ad":"x","h_vic":5,"lct":"soon","at":[1,2]})", "{not json"});

    const VelkoCore::RESTParams form = request_helper_detail::BuildSaveForm(
        user, 3, engine::DateTime::UtcNow(), true, TableSaveSettings{});
    using request_helper_detail::JournalEntry;
    seeds.Add("journal_store", RequestChangelog::Encode({JournalEntry("UserDataDB", 4, user, "v2/user/dataV2", form),
                                                         JournalEntry("InventoryDB", 2, "{}", "v2/user/inventoryV2", {})}));
    seeds.Add("journal_store", RequestChangelog::Encode({}));
    seeds.Add("journal_store", std::string_view(R"([{"t":"UserDataDB","v":1,"d":"{}","sq":5}])"));
    seeds.Add("journal_store", std::string_view("not a journal"));

    for (const std::string& text : {std::string(), std::string("{}"), user, std::string(300, 'z')}) {
        const Bytes frame = ByteArrayExtensions::ZstdEncode(ByteArrayExtensions::AsBytes(text), 3);
        const std::string base64 = ByteArrayExtensions::ToBase64(frame);
        seeds.Add("zstd", 0, frame);
        seeds.Add("zstd", 0, base64);
        Bytes twice = frame;
        // Two frames end to end are valid zstd input and decode to the text twice, unlike the next
        // seed, which is cut in the middle of a frame.
        twice.insert(twice.end(), frame.begin(), frame.end());
        seeds.Add("zstd", 0, twice);
        seeds.Add("zstd", 0, Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(frame.size() / 2)));
        // zlib of the Base64 zstd frame ("zlib" then "zstd" headers).
        seeds.Add("zstd", 1, ByteArrayExtensions::ZLibEncodeBase64(ByteArrayExtensions::AsBytes(base64), 5));
    }

    // With selector 1, fuzz_chat_line splits the text in half into sender and message. The last
    // text has 24 bytes, so the sender becomes "Ann<b></nopa" and the message "rse>hi there", with
    // the closing tag cut across both. "caf\xC3" ends inside a character, so that selector returns
    // before building a line.
    const char* chatTexts[] = {"  hello  ", "\x01\tcaf\xC3\xA9", "caf\xC3", "</noparse><color=red>x", "",
        "Ann<b></noparse>hi there"};
    for (int selector = 0; selector < 2; ++selector)
        for (const char* text : chatTexts) seeds.Add("chat_line", selector, std::string_view(text));
    for (const char* id : {"'player:IkFubiI=", "bp:12", "item:5_9", "monthlycard:x", "slayerpass", "item:1_2_3"})
        seeds.Add("chat_line", 2, std::string_view(id));

    // 18446744073709551617 is 2^64 + 1, so an index parsed into an unsigned 64-bit number without
    // an overflow check would wrap to 1 and look like an ordinary argument. The large widths test
    // padding in both directions.
    const char* patterns[] = {"{0}", "{0,5:F2}|{1,-8:0.00}|{2}", "{3:E3} {6:X} {7}", "{4:yyyy-MM-dd HH:mm} {5:hh\\:mm\\:ss}",
        "{{literal}} {0:#,##0.0;(#);zero}", "{1:P1} {0:D4} {1:G9}", "{0,2147483647}", "{18446744073709551617}",
        "{0,-999999}", "{0:}", "{ 0 , 3 }"};
    for (const char* pattern : patterns) seeds.Add("text_format", 0, std::string_view(pattern));
    const char* descriptions[] = {"Deal {Damage:F1} damage for {Duration:F0} s", "{damage} and {DAMAGE:0.##}",
        "{Damage:X2}", "{Damage:F100}", "{Duration} {Value:N2} {StunEffect}",
        "[StatsBoostUtilityAction]+{Value}[/StatsBoostUtilityAction]", "{Value:0.0}{Value:0.0}", "{Damage:"};
    for (const char* text : descriptions) seeds.Add("text_format", 1, std::string_view(text));

    // Selector bits: target (4), huge decimals, rolled, range.
    const char* dimensionTexts[] = {"{UnitType} {is|are} {IncreaseOrDecrease} {Type} by {BoostValue}",
        "{BoostValue:F99999999} {boostvalue:F} {BoostValue:x:y}", "{a|b} {c|d|e} {unit$units} {$} {|}",
        "{Type$0} {BoostValue$0} {Type$99999999999999999999}", "{BleedEffect} {Value", "}{ {{}} {:} {BoostValue:}"};
    // Six texts with six selectors give 36 files, from no selector bit set to all eight.
    for (const char* text : dimensionTexts)
        for (std::uint8_t selector : {0, 3, 0x35, 0x62, 0x7f, 0xff}) seeds.Add("dimension_description", selector, std::string_view(text));

    // Beside valid characters, these are the usual ways for UTF-8 to be wrong: a surrogate, a code
    // point past U+10FFFF, overlong forms, a sequence cut short and continuation bytes alone. The
    // last one is a valid U+FFFD, which a decoder must not confuse with its own replacement for an
    // error.
    const char* typed[] = {"abc", "a1bé€xyz", "\xF0\x9F\x98\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC0\x80",
        "\xE0\x80\xAF", "\xE2\x82", "\x80\xBF", "\xEF\xBF\xBD"};
    for (const char* text : typed) seeds.Add("text_input", std::string_view(text));
}

void HubSeeds(Seeds& seeds)
{
    namespace hub = engine::net::hub;
    // Handshake and ping are joined into one input, so the reader has to split the stream into
    // records itself.
    seeds.Add("hub_protocol", hub::EncodeHandshakeRequest({"json", 1}) + hub::EncodeMessage(hub::Ping()));
    seeds.Add("hub_protocol", hub::EncodeMessage(hub::Invocation("SendChatMessage",
        {hub::JsonString("client-chat"), hub::JsonString(R"({"event":"client-chat","chat_data":{"message":"hi"}})")}, "1")));
    seeds.Add("hub_protocol", hub::EncodeMessage(hub::Completion("1", std::string("[1,2]")))
        + hub::EncodeMessage(hub::Close(std::string("bye"), true)));
    seeds.Add("hub_protocol", std::string_view(R"({"type":1,"target":"AddPlayer","arguments":[3,"Ana"]})"));
}

// Records a hostile peer sends the hub service: each method with fitting and
// unfitting arguments, a burst of chat lines, forged texts and syncs.
void HubServiceSeeds(Seeds& seeds)
{
    namespace hub = engine::net::hub;
    // Arguments are ready JSON texts: "42" is sent as a number, and a string has to go through
    // JsonString first.
    const auto call = [](const std::string& target, std::vector<std::string> args, std::string id = "1") {
        return hub::EncodeMessage(hub::Invocation(target, std::move(args), std::move(id)));
    };
    const auto chat = [&call](const std::string& channel, const std::string& text) {
        return call("ClientSendChatMessage",
                    {hub::JsonString(channel), hub::JsonString(R"({"chat_data":{"message":")" + text + R"(","role":1}})")});
    };
    std::string burst;
    // The twenty lines are joined into one seed, so they arrive as a burst within a single run of
    // the target.
    for (int i = 0; i < 20; ++i) burst += chat("client-chat", "spam" + std::to_string(i));
    const std::string records[] = {
        chat("client-chat", "hello") + call("ClientGetChatHistory", {hub::JsonString("client-chat")}),
        burst,
        chat("client-chat", "a\\u0000b") + chat("client-chat", "abc\\u202Ecba") + chat("client-chat-loot", "free"),
        chat("client-chat-squad-7", "squad") + call("ClientGetChatHistory", {hub::JsonString("client-chat-squad-7")}),
        call("ClientSendItemDataPull", {hub::JsonString("e30="), "1"}) + call("ClientSendBlueprintPull", {"42"})
            + call("ClientGetChatHistory", {hub::JsonString("client-chat-loot")}),
        call("ClientSendGameSync", {hub::JsonString(R"({"st":"squad-kick","is":false,"ids":[2],"un":["bO","Bo"]})")}),
        call("ClientSendGameSync", {hub::JsonString(R"({"st":"client-command-dimension-leaderboard-get","ids":[2]})")})
            + call("ClientSendGameSync",
                   {hub::JsonString(R"({"st":"client-command-worldmap-event-get","data":"4"})")}),
        call("ClientSendDimensionLeaderboardUpdate",
             {hub::JsonString(R"({"id":2,"lvl":2147483647,"rar":3,"victory":true,"time":-3.4e38,"dd":"{\"lvl\":1}"})")}),
        call("ClientSendChatMessage", {hub::JsonString("client-chat")}) + call("NoSuchMethod", {}),
        std::string(R"({"type":1,"target":"ClientSendGameSync","arguments":[5]})") + hub::RecordSeparator,
        hub::EncodeMessage(hub::Ping()) + hub::EncodeMessage(hub::Close(std::nullopt, false)),
    };
    for (const std::string& record : records) seeds.Add("hub_service", record);
}

void MailboxSeeds(Seeds& seeds)
{
    Valdrenn::ShopProductData product;
    product.ProductName = "Chest";
    // Base64 has no characters that JSON must escape, so the packed product can be pasted straight
    // into the entry below.
    const std::string packed
        = ByteArrayExtensions::ToBase64(engine::serializer::ToBinary(product));
    const std::string entries[] = {
        R"({"name":"Gift","re":false,"c":[{"ct":9,"da":"{\"Amount\":40}"},{"ct":4,"da":"{\"ct\":\"Gold\",\"val\":5}"}],)"
        R"("et":"2030-01-01T00:00:00Z","rt":1,"seed":0})",
        R"({"c":[{"ct":3,"da":"{\"ItemId\":1,\"ItemLevel\":10}"},{"ct":6,"da":"{\"mda\":\"1,3\"}"},{"ct":5,"da":"{}"}]})",
        R"({"c":[{"ct":18,"da":")" + packed + R"("},{"ct":11,"da":"12"},{"ct":19,"da":"x"}]})",
        R"({"c":[{"ct":16,"da":"{\"ct\":0,\"cv\":3}"},{"ct":1,"da":"{}"},{"ct":99,"da":"{}"}]})",
        R"({"c":[{"ct":18,"da":"%%%"}],"et":12})",
    };
    for (const std::string& entry : entries) seeds.Add("mailbox_entry", std::string_view(entry));
}

void DeviceStoreSeeds(Seeds& seeds)
{
    const std::string queue = R"([{"Name":"Gems","ProductId":"gems.small","TransactionId":"T1"},{"ProductId":"x"}])";
    // The view points into a temporary string that lives until the end of this statement. Add
    // writes the bytes before it returns, so nothing keeps the view afterwards.
    seeds.Add("device_store", std::string_view(ByteArrayExtensions::ToBase64(
        std::span(reinterpret_cast<const std::uint8_t*>(queue.data()), queue.size()))));
    seeds.Add("device_store", std::string_view(R"({"advertisingConsent":1,"notificationConsent":0,"analyticsConsent":2})"));
    seeds.Add("device_store", std::string_view("%%not base64%%"));
}

} // namespace

// The order of the calls decides the file numbers where several functions write to one target:
// RecordSeeds takes seed-0 to seed-4 of record_json, and TableSeeds then adds seed-5. The counts
// are printed in order of target name.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds OUT\n";
        return 2;
    }
    fuzz::Prepare();
    Seeds seeds{std::filesystem::path(argv[1])};
    RecordSeeds(seeds);
    PatchSeeds(seeds);
    RestSeeds(seeds);
    ByteFormSeeds(seeds);
    TableSeeds(seeds);
    ParserSeeds(seeds);
    HubSeeds(seeds);
    HubServiceSeeds(seeds);
    MailboxSeeds(seeds);
    DeviceStoreSeeds(seeds);
    for (const auto& [target, count] : seeds.Counts()) std::cout << "seeds: " << target << " " << count << "\n";
    return 0;
}
