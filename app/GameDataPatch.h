// The design-data patch: the records it exchanges with the server and what
// it tells the server about the client. The run itself is on
// GameDataManager (DownloadPatch, GetHash, GetPatchInfo, OnPatchDownloadV2;
// implemented in GameDataPatch.cpp).
//
// Patch data of one kind: the record in the binary serializer form
// (GameDataManager::PatchDataFormat), compressed with zlib, as Base64 text
// (the cached form). Its hash is HashUtil::GetHash32 of that Base64 text,
// read as a signed 32-bit integer everywhere.
//
// Device store, per kind: "GameData_" + name (text: the Base64 data) and
// "GameDataHash_" + name (integer: its hash), always written as a pair and
// followed by a save.
#pragma once

#include "webapi/Dto/PatchInfo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Valdrenn {

// One per patch run, shared by all its kinds: true at the start, true after
// every installed kind, false once a kind failed.
class PatchResultData {
public:
    bool Result = true;
};

// Kind name -> hash, as "v2/game/patchInfoV2" answers it.
using PatchHashes = std::map<std::string, std::int32_t>;

// What one patch run did, for logs and the executable's summary.
struct PatchRunSummary {
    int FromServer = 0;     // kinds installed from downloaded data
    int FromCache = 0;      // kinds installed from the device store
    int NotLoaded = 0;      // kinds left with their built-in record (no cache, not listed)
    bool Finished = false;  // the run ended (complete or fail action raised)
    bool Failed = false;    // a kind failed and ended the run
    std::string FailedKind; // the kind that failed, empty otherwise
};

// What the patch requests tell the server about the client. Set at
// start-up, read on the main thread.
struct GameDataPatchSettings {
    // The application's version text ("1.23").
    static inline std::string ApplicationVersion = "1.0";
    // Overrides the platform word when set (tests, tools).
    static inline std::function<std::string()> PlatformOverride;

    // "editor" in editor mode (VelkoCore::RESTHelper::IsEditor()), otherwise
    // VelkoEngineManager::GetPlatform(false).
    static std::string Platform();
    // ToAndroidVersion(ApplicationVersion).
    static int Version();
    // GameManager::ToAndroidVersion: "a.b" as the decimal integer of the two
    // parts written one after the other (1.23 -> 123, 2.5 -> 25); 0 for
    // another number of parts or when the joined text is not a number.
    static int ToAndroidVersion(std::string_view version);
};

// The store keys of a kind.
inline std::string GameDataCacheKey(std::string_view kindName) { return "GameData_" + std::string(kindName); }
inline std::string GameDataHashKey(std::string_view kindName) { return "GameDataHash_" + std::string(kindName); }

}  // namespace Valdrenn
