// The design-data patch run of GameDataManager: hashes of every kind to the
// server, download and check of the kinds it lists, install from the device
// store for the rest. Everything runs on the main thread inside one routine
// hosted by the manager; REST callbacks write only into state they share
// with the routine, so a routine stopped mid-request leaves nothing dangling.
//
// Bad data (undecodable Base64, a stream that does not inflate, bytes that do
// not decode as the kind) end the run like every other failure: the
// "data corrupted" popup, result false, the fail action. A record is
// installed only once it decoded completely, and the store is written only
// after the downloaded data were installed, text first, then hash, then a
// save; a cached text is used only when its hash is the stored hash.

#include "app/GameDataManager.h"
#include "app/GameManager.h"

#include "framework/ByteArrayExtensions.h"
#include "framework/HashUtil.h"
#include "framework/JsonExtensions.h"
#include "framework/Logger.h"
#include "framework/RESTBase.h"
#include "framework/RESTGameHost.h"
#include "framework/RESTGet.h"
#include "framework/RESTHelper.h"
#include "framework/RequestFailHandler.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/PlayerPrefs.h"

#include <fmt/format.h>

#include <charconv>
#include <exception>
#include <stdexcept>

namespace Valdrenn {

using HalvaneWebAPIShared::Dto::PatchInfo;
using VelkoCore::ByteArrayExtensions;
using VelkoCore::HashUtil;
using VelkoCore::Logger;

namespace {

constexpr int kClientCompressionLevel = 5;

const char* const kErrorTitle = "Error";
const char* const kOkText = "Ok";

std::string KindName(const GameData& record) { return GameDataKindName(typeid(record)); }

std::int32_t HashOfText(std::string_view base64) { return static_cast<std::int32_t>(HashUtil::GetHash32(base64)); }

// The "Error" popup with one "Ok" button that does nothing; the run does not
// wait for it. Also logged, so headless runs show why a patch stopped.
void ShowErrorPopup(const std::string& description) {
    Logger::Game().LogError("Design-data patch: " + description);
    VelkoCore::RESTGameHost().ShowOkModal(kErrorTitle, description, kOkText, [] {});
}

std::string CorruptedText() { return "Failed to patch game data (data corrupted). Click on OK to retry..."; }
std::string NullDataText(const std::string& name) { return "Failed to patch game data (null " + name + " data)."; }

// The kind's current record, encoded as patch data (Base64) with its hash;
// none (logged) when it does not encode.
struct EncodedRecord {
    std::string Text;
    std::int32_t Hash = 0;
};
std::optional<EncodedRecord> Encode(const GameData& record) {
    try {
        const std::vector<std::uint8_t> bytes = record.SerializeRecord(GameDataManager::PatchDataFormat);
        const std::optional<ByteArrayExtensions::Bytes> packed =
            ByteArrayExtensions::ZLibEncode(bytes, kClientCompressionLevel);
        if (!packed || packed->empty()) throw VelkoCore::InvalidDataError("zlib produced nothing");
        EncodedRecord encoded;
        encoded.Text = ByteArrayExtensions::ToBase64(*packed);
        encoded.Hash = HashOfText(encoded.Text);
        return encoded;
    } catch (const std::exception& e) {
        Logger::Game().LogError(fmt::format("[{}] The record could not be encoded: {}", KindName(record), e.what()));
        return std::nullopt;
    }
}

// Writes the pair (text first, the hash only when the text was written), then
// saves. A half-written pair (a failing store) is caught by the hash check of
// the next cached load.
bool StorePair(const std::string& name, const std::string& text, std::int32_t hash) {
    const bool written = engine::PlayerPrefs::SetString(GameDataCacheKey(name), text) &&
                         engine::PlayerPrefs::SetInt(GameDataHashKey(name), hash);
    engine::PlayerPrefs::Save();
    if (!written) Logger::Game().LogError("[" + name + "] The device store did not keep the design data.");
    return written;
}

// What a request's callbacks hand to the routine that waits for it. Shared,
// so that a routine stopped mid-request leaves the callbacks nothing dangling.
struct HashExchange {
    std::optional<bool> response;
    PatchHashes answer;
};
struct DownloadExchange {
    std::optional<bool> response;
    std::optional<PatchInfo> answer;
};

// Waits until a callback or the fail handler's ok action set `response`.
template <class E>
class WaitForResponse final : public engine::CustomYieldInstruction {
public:
    explicit WaitForResponse(std::shared_ptr<E> exchange) : _exchange(std::move(exchange)) {}
    bool keepWaiting() override { return !_exchange->response.has_value(); }

private:
    std::shared_ptr<E> _exchange;
};

// Requests and their callbacks are built outside the routines: captures and
// parameter lists stay out of coroutine frames.
std::unique_ptr<VelkoCore::RESTGet<PatchHashes>> SendPatchInfo(const std::shared_ptr<HashExchange>& exchange,
                                                                const VelkoCore::Json& hashes) {
    auto failHandler = std::make_shared<VelkoCore::RequestFailHandler>([exchange] { exchange->response = false; });
    const std::string data =
        ByteArrayExtensions::ToBase64(ByteArrayExtensions::AsBytes(VelkoCore::JsonExtensions::Dump(hashes, false)));
    return std::make_unique<VelkoCore::RESTGet<PatchHashes>>(
        "v2/game/patchInfoV2",
        VelkoCore::RESTParams{{"data", data},
                              {"platform", GameDataPatchSettings::Platform()},
                              {"version", std::to_string(GameDataPatchSettings::Version())}},
        [exchange](std::optional<PatchHashes> answer) {
            exchange->response = true;
            if (answer) exchange->answer.insert(answer->begin(), answer->end());
        },
        std::move(failHandler));
}

std::unique_ptr<VelkoCore::RESTGet<PatchInfo>> SendPatchDownload(const std::shared_ptr<DownloadExchange>& exchange,
                                                                 const std::string& name, std::int32_t currentHash) {
    auto failHandler = std::make_shared<VelkoCore::RequestFailHandler>([exchange] { exchange->response = false; });
    return std::make_unique<VelkoCore::RESTGet<PatchInfo>>(
        "v2/game/patchV2",
        VelkoCore::RESTParams{{"type", name},
                              {"platform", GameDataPatchSettings::Platform()},
                              {"version", std::to_string(GameDataPatchSettings::Version())},
                              {"hash", std::to_string(currentHash)}},
        [exchange](std::optional<PatchInfo> answer) {
            exchange->answer = std::move(answer);
            exchange->response = true;
        },
        std::move(failHandler));
}

// Every kind's name and current hash, in patch order (stores both entries of
// every kind that had none).
VelkoCore::Json CurrentHashes(GameDataManager& manager) {
    VelkoCore::Json hashes = VelkoCore::Json::object();
    for (const std::shared_ptr<GameData>& record : manager.GetAllGameDatas())
        if (record) hashes[KindName(*record)] = manager.GetHash(typeid(*record));
    return hashes;
}

}  // namespace

// The run's routines; a friend of the manager so that it can keep the summary.
struct GameDataPatchRun {
    using PatchAction = GameDataManager::PatchAction;

    static void Fail(GameDataManager& manager, const std::string& name, PatchResultData& result,
                     const PatchAction& failAction) {
        result.Result = false;
        manager._lastPatchSummary.Failed = true;
        manager._lastPatchSummary.FailedKind = name;
        if (failAction) failAction();
    }

    // zlib -> the kind's DeserializeRecord -> InternalUpdate. False (popup,
    // failed) when the bytes do not decode; the holder keeps its record then.
    static bool Load(GameDataManager& manager, const std::shared_ptr<GameData>& record,
                     std::span<const std::uint8_t> bytes, PatchResultData& result, const PatchAction& failAction) {
        const std::string name = KindName(*record);
        std::shared_ptr<GameData> decoded;
        try {
            const std::optional<ByteArrayExtensions::Bytes> raw = ByteArrayExtensions::ZLibDecode(bytes);
            if (!raw) throw VelkoCore::InvalidDataError("the data are not a zlib stream");
            decoded = record->DeserializeRecord(*raw, GameDataManager::PatchDataFormat);
            if (!decoded) throw VelkoCore::InvalidDataError("the kind has no decoder");
        } catch (const std::exception& e) {
            Logger::Game().LogError(fmt::format("[{}] Data could not be decoded: {}", name, e.what()));
            ShowErrorPopup(CorruptedText());
            Fail(manager, name, result, failAction);
            return false;
        }
        manager.InternalUpdate(decoded);
        result.Result = true;
        return true;
    }

    // Installs the stored data of a kind. A stored text that is not Base64,
    // whose hash is not the stored hash, or that does not decode fails the
    // kind; the pair is then rewritten from the current record, so that the
    // next run's hash differs from the server's and the kind is downloaded
    // again instead of failing at every start.
    static bool LoadCached(GameDataManager& manager, const std::shared_ptr<GameData>& record,
                           PatchResultData& result, const PatchAction& failAction, bool logSize) {
        const std::string name = KindName(*record);
        const std::string text = engine::PlayerPrefs::GetString(GameDataCacheKey(name));
        const std::int32_t storedHash = manager.GetHash(typeid(*record));
        std::optional<ByteArrayExtensions::Bytes> bytes;
        try {
            bytes = ByteArrayExtensions::FromBase64(text);
        } catch (const std::exception&) {
        }
        if (logSize)
            Logger::Game().Log(fmt::format("[{}] Loading from cache (hash={}, size={})", name, storedHash,
                                           bytes ? bytes->size() : 0));
        else
            Logger::Game().Log(fmt::format("[{}] Loading from cache (hash={})", name, storedHash));
        const bool intact = bytes && HashOfText(text) == storedHash;
        if (!intact) {
            Logger::Game().LogError(fmt::format("[{}] The cached design data are damaged (hash={})", name, storedHash));
            ShowErrorPopup(CorruptedText());
        }
        if (!intact || !Load(manager, record, *bytes, result, failAction)) {
            if (!intact) Fail(manager, name, result, failAction);
            if (std::optional<EncodedRecord> fresh = Encode(*record)) StorePair(name, fresh->Text, fresh->Hash);
            return false;
        }
        ++manager._lastPatchSummary.FromCache;
        return true;
    }

    static engine::Routine DoPatch(GameDataManager& manager, bool invokeEvent, PatchAction failAction,
                                   PatchAction completeAction) {
        manager._lastPatchSummary = {};
        PatchHashes patchInfo;
        co_yield manager.GetPatchInfo(patchInfo);
        PatchResultData result;
        for (const std::shared_ptr<GameData>& record : manager.GetAllGameDatas()) {
            if (!record) {
                Logger::Game().LogError("Design-data patch: a kind has no holder and is skipped.");
                continue;
            }
            co_yield CheckPatchData(manager, record, patchInfo, result, failAction);
            if (!result.Result) {
                manager._lastPatchSummary.Finished = true;
                co_return;
            }
        }
        manager._lastPatchSummary.Finished = true;
        if (invokeEvent) manager.InvokePatchLoaded();
        if (completeAction) completeAction();
    }

    static engine::Routine CheckPatchData(GameDataManager& manager, std::shared_ptr<GameData> record,
                                          const PatchHashes& patchInfo, PatchResultData& result,
                                          const PatchAction& failAction) {
        const std::string name = KindName(*record);
        if (auto listed = patchInfo.find(name); listed != patchInfo.end()) {
            co_yield DoDownloadPatch(manager, record, listed->second, result, failAction);
        } else if (engine::PlayerPrefs::HasKey(GameDataCacheKey(name))) {
            LoadCached(manager, record, result, failAction, true);
        } else {
            Logger::Game().LogError("Failed to load local patch (" + name + ")");
            ++manager._lastPatchSummary.NotLoaded;
        }
    }

    static engine::Routine DoDownloadPatch(GameDataManager& manager, std::shared_ptr<GameData> record,
                                           std::int32_t expectedHash, PatchResultData& result,
                                           const PatchAction& failAction) {
        const std::string name = KindName(*record);
        Logger::Game().Log("Downloading patch data (" + name + ")");
        const auto exchange = std::make_shared<DownloadExchange>();
        const std::unique_ptr<VelkoCore::RESTGet<PatchInfo>> request =
            SendPatchDownload(exchange, name, manager.GetHash(typeid(*record)));
        co_yield *request;
        WaitForResponse<DownloadExchange> wait(exchange);
        co_yield wait;

        if (*exchange->response) {
            if (exchange->answer && exchange->answer->hash == expectedHash) {
                manager.OnPatchDownloadV2(record, exchange->answer, result, failAction);
                co_return;
            }
            if (exchange->answer)
                ShowErrorPopup(fmt::format("Failed to patch game data (invalid data). {} != {}", expectedHash,
                                           exchange->answer->hash));
            else
                ShowErrorPopup(NullDataText(name));
        } else {
            Logger::Game().LogError("Failed to download patch data (" + name + ")");
        }
        Fail(manager, name, result, failAction);
    }

    static void OnPatchDownloadV2(GameDataManager& manager, const std::shared_ptr<GameData>& record,
                                  const std::optional<PatchInfo>& answer, PatchResultData& result,
                                  const PatchAction& failAction) {
        const std::string name = record ? KindName(*record) : std::string();
        if (!answer || !record) {
            ShowErrorPopup(NullDataText(name));
            Fail(manager, name, result, failAction);
            return;
        }
        if (manager.GetHash(typeid(*record)) == answer->hash &&
            engine::PlayerPrefs::HasKey(GameDataCacheKey(name))) {
            LoadCached(manager, record, result, failAction, false);
            return;
        }
        const std::string& data = answer->data ? *answer->data : std::string();
        if (data.empty()) {
            ShowErrorPopup("Failed to patch game data (empty data).");
            Fail(manager, name, result, failAction);
            return;
        }
        std::optional<ByteArrayExtensions::Bytes> bytes;
        try {
            bytes = ByteArrayExtensions::FromBase64(data);
        } catch (const std::exception&) {
        }
        std::string text;
        std::int32_t hash = 0;
        if (bytes && !bytes->empty()) {
            Logger::Game().Log(fmt::format("[{}] Loading from remote (hash={}, size={})", name, answer->hash, bytes->size()));
            text = ByteArrayExtensions::ToBase64(*bytes);
            hash = HashOfText(text);
        }
        if (!bytes || bytes->empty() || hash != answer->hash) {
            Logger::Game().LogError(fmt::format("[{}] Data is invalid (hash={})", name, hash));
            ShowErrorPopup(CorruptedText());
            Fail(manager, name, result, failAction);
            return;
        }
        if (!Load(manager, record, *bytes, result, failAction)) return;
        StorePair(name, text, hash);
        ++manager._lastPatchSummary.FromServer;
    }
};

void GameDataManager::DownloadPatch(bool invokeEvent, PatchAction failAction, PatchAction completeAction) {
    StartCoroutine(GameDataPatchRun::DoPatch(*this, invokeEvent, std::move(failAction), std::move(completeAction)));
}

std::int32_t GameDataManager::GetHash(const std::type_info& recordType) {
    const std::string name = GameDataKindName(recordType);
    if (!name.empty() && engine::PlayerPrefs::HasKey(GameDataHashKey(name)))
        return engine::PlayerPrefs::GetInt(GameDataHashKey(name));
    for (const std::shared_ptr<GameData>& record : GetAllGameDatas()) {
        if (!record || typeid(*record) != recordType) continue;
        const std::optional<EncodedRecord> encoded = Encode(*record);
        if (!encoded) return 0;
        StorePair(KindName(*record), encoded->Text, encoded->Hash);
        return encoded->Hash;
    }
    return 0;
}

engine::Routine GameDataManager::GetPatchInfo(PatchHashes& result) {
    const auto exchange = std::make_shared<HashExchange>();
    const std::unique_ptr<VelkoCore::RESTGet<PatchHashes>> request = SendPatchInfo(exchange, CurrentHashes(*this));
    co_yield *request;
    WaitForResponse<HashExchange> wait(exchange);
    co_yield wait;
    result.insert(exchange->answer.begin(), exchange->answer.end());
}

void GameDataManager::OnPatchDownloadV2(const std::shared_ptr<GameData>& record, const std::optional<PatchInfo>& answer,
                                        PatchResultData& result, const PatchAction& failAction) {
    GameDataPatchRun::OnPatchDownloadV2(*this, record, answer, result, failAction);
}

std::string GameDataPatchSettings::Platform() {
    if (PlatformOverride) return PlatformOverride();
    if (VelkoCore::RESTHelper::IsEditor()) return "editor";
    return VelkoCore::VelkoEngineManager::GetPlatform(false);
}

int GameDataPatchSettings::Version() { return ToAndroidVersion(ApplicationVersion); }

int GameDataPatchSettings::ToAndroidVersion(std::string_view version) { return GameManager::ToAndroidVersion(version); }

}  // namespace Valdrenn
