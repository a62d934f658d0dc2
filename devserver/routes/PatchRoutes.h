// The design-data patch paths of the dev server:
//
//   GET v2/game/patchInfoV2  data=<Base64 of the JSON {kind: hash}>, platform, version
//        -> {kind: hash} for every served kind whose hash differs from the
//           client's (or that the client did not send)
//   GET v2/game/patchV2      type, platform, version, hash
//        -> {"type", "hash", "data"} (PatchInfo) of one kind
//
// Served data of a kind: its JSON (data/gamedata/<kind>.json unless a test
// replaced it) packed as MessagePack (the client's binary serializer form),
// zlib-compressed and Base64-encoded; its hash is the 32-bit FNV-1a of that
// Base64 text as a signed integer. Both paths need a session.
//
//   devserver::PatchRoutes patch(server);              // serves data/gamedata/
//   patch.SetKindContent("ArenaUIData", R"({"X":1})");  // new content, new hash
//   patch.SetAnswerFault("ShopUIData", PatchRoutes::AnswerFault::CorruptData);
//
// Threads: the routes run on the server thread; every member may be called
// from any thread. The routes keep the state alive, so the object may go
// before the server.
#pragma once
#include "devserver/DevServer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

class PatchRoutes {
public:
    // How "v2/game/patchV2" spoils its answer for one kind.
    enum class AnswerFault {
        None,
        WrongHash,       // "hash" differs from the listed hash
        CorruptData,     // "data" altered, "hash" still the listed one
        TruncatedData,   // "data" a cut zlib stream; "hash" (listed too) is its own hash
        UndecodableData, // "data" valid zlib of bytes that are no record; hash matches
        EmptyData,       // "data" is ""
        MissingData,     // no "data" member
        NullAnswer,      // the body "null"
        BadBase64,       // "data" is not Base64; hash is the listed one
    };

    // Registers both paths on `server`, serving every "*.json" file of
    // `folder` (the kind's name is the file name without ".json").
    explicit PatchRoutes(DevServer& server, std::filesystem::path folder = DefaultFolder());

    // The source tree's data/gamedata.
    static std::filesystem::path DefaultFolder();

    // The served kinds, sorted by name.
    std::vector<std::string> Kinds() const;
    // Replaces (or adds) a kind's served JSON. Throws std::invalid_argument
    // when `json` is not JSON.
    void SetKindContent(const std::string& kind, std::string_view json);
    // Spoils the answer of "v2/game/patchV2" for the kind (None: clean again).
    void SetAnswerFault(const std::string& kind, AnswerFault fault);
    // When "v2/game/patchInfoV2" lists a kind: Changed when the client's
    // hash differs from the server's (or is missing), Always, or Never.
    enum class Listing { Changed, Always, Never };
    void SetListing(const std::string& kind, Listing listing);

    // The hash the server lists for a kind (after any fault); none for an
    // unknown kind.
    std::optional<std::int32_t> HashOf(const std::string& kind) const;
    // The served Base64 data of a kind as a clean answer carries them.
    std::optional<std::string> DataOf(const std::string& kind) const;

    // FNV-1a 32 of a text of 8-bit code units (Base64 is ASCII).
    static std::int32_t Hash32(std::string_view text);
    // JSON text -> MessagePack -> zlib -> Base64. Throws std::invalid_argument
    // for text that is not JSON.
    static std::string Encode(std::string_view json);

    struct State;

private:
    std::shared_ptr<State> _state;
};

} // namespace devserver
