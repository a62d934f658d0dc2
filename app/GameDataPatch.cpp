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
#include "platform/serializer/Json.h"

#include <fmt/format.h>

#include <charconv>
#include <exception>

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
    std::optional<ByteArrayExtensions::Bytes> packed;
    std::string error = "zlib produced nothing";
    try {
        packed = ByteArrayExtensions::ZLibEncode(record.SerializeRecord(GameDataManager::PatchDataFormat),
                                                 kClientCompressionLevel);
    } catch (const std::exception& e) {  // the serializer's refusal of the record
        error = e.what();
        packed.reset();
    }
    if (!packed || packed->empty()) {
        Logger::Game().LogError(fmt::format("[{}] The record could not be encoded: {}", KindName(record), error));
        return std::nullopt;
    }
    EncodedRecord encoded;
    encoded.Text = ByteArrayExtensions::ToBase64(*packed);
    encoded.Hash = HashOfText(encoded.Text);
    return encoded;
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

// The patch of one kind: the manager it installs into, the kind's holder,
// the run's shared result and its fail action. A friend of the manager so
// that it can keep the summary. Lives in the routine that patches the kind
// (or on the stack of OnPatchDownloadV2), so its routines may use `this`.
struct GameDataPatchRun {
    using PatchAction = GameDataManager::PatchAction;

    GameDataPatchRun(GameDataManager& manager, std::shared_ptr<GameData> record, PatchResultData& result,
                     const PatchAction& failAction)
        : _manager(manager), _record(std::move(record)), _name(_record ? KindName(*_record) : std::string()),
          _result(result), _failAction(failAction) {}

    // The whole run: the hashes to the server, then every kind in order
    // until one fails.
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
            GameDataPatchRun kind(manager, record, result, failAction);
            co_yield kind.CheckPatchData(patchInfo);
            if (!result.Result) {
                manager._lastPatchSummary.Finished = true;
                co_return;
            }
        }
        manager._lastPatchSummary.Finished = true;
        if (invokeEvent) manager.InvokePatchLoaded();
        if (completeAction) completeAction();
    }

    // Downloads the kind when the server lists it, else installs it from the
    // device store when that has it, else leaves the built-in record.
    engine::Routine CheckPatchData(const PatchHashes& patchInfo) {
        if (auto listed = patchInfo.find(_name); listed != patchInfo.end()) {
            co_yield DoDownloadPatch(listed->second);
        } else if (engine::PlayerPrefs::HasKey(GameDataCacheKey(_name))) {
            LoadCached(true);
        } else {
            Logger::Game().LogError("Failed to load local patch (" + _name + ")");
            ++_manager._lastPatchSummary.NotLoaded;
        }
    }

    void OnPatchDownloadV2(const std::optional<PatchInfo>& answer) {
        if (!answer || !_record) {
            ShowErrorPopup(NullDataText(_name));
            Fail();
            return;
        }
        if (_manager.GetHash(typeid(*_record)) == answer->hash &&
            engine::PlayerPrefs::HasKey(GameDataCacheKey(_name))) {
            LoadCached(false);
            return;
        }
        const std::string& data = answer->data ? *answer->data : std::string();
        if (data.empty()) {
            ShowErrorPopup("Failed to patch game data (empty data).");
            Fail();
            return;
        }
        const std::optional<ByteArrayExtensions::Bytes> bytes = FromBase64(data);
        std::string text;
        std::int32_t hash = 0;
        if (bytes && !bytes->empty()) {
            Logger::Game().Log(
                fmt::format("[{}] Loading from remote (hash={}, size={})", _name, answer->hash, bytes->size()));
            text = ByteArrayExtensions::ToBase64(*bytes);
            hash = HashOfText(text);
        }
        if (!bytes || bytes->empty() || hash != answer->hash) {
            Logger::Game().LogError(fmt::format("[{}] Data is invalid (hash={})", _name, hash));
            ShowErrorPopup(CorruptedText());
            Fail();
            return;
        }
        if (!Load(*bytes)) return;
        StorePair(_name, text, hash);
        ++_manager._lastPatchSummary.FromServer;
    }

private:
    // The bytes of a Base64 text; none when it is not Base64.
    static std::optional<ByteArrayExtensions::Bytes> FromBase64(std::string_view text) {
        try {
            return ByteArrayExtensions::FromBase64(text);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    void Fail() {
        _result.Result = false;
        _manager._lastPatchSummary.Failed = true;
        _manager._lastPatchSummary.FailedKind = _name;
        if (_failAction) _failAction();
    }

    // zlib -> the kind's DeserializeRecord -> InternalUpdate. False (popup,
    // failed) when the bytes do not decode; the holder keeps its record then.
    bool Load(std::span<const std::uint8_t> bytes) {
        std::string error;
        std::shared_ptr<GameData> decoded;
        try {
            // The decoder throws on a stream that inflates too far and on
            // bytes that are not the kind's form.
            const std::optional<ByteArrayExtensions::Bytes> raw = ByteArrayExtensions::ZLibDecode(bytes);
            if (!raw)
                error = "the data are not a zlib stream";
            else if (!(decoded = _record->DeserializeRecord(*raw, GameDataManager::PatchDataFormat)))
                error = "the kind has no decoder";
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!error.empty() || !decoded) {
            Logger::Game().LogError(fmt::format("[{}] Data could not be decoded: {}", _name, error));
            ShowErrorPopup(CorruptedText());
            Fail();
            return false;
        }
        _manager.InternalUpdate(decoded);
        _result.Result = true;
        return true;
    }

    // Installs the stored data of the kind. A stored text that is not Base64,
    // whose hash is not the stored hash, or that does not decode fails the
    // kind; the pair is then rewritten from the current record, so that the
    // next run's hash differs from the server's and the kind is downloaded
    // again instead of failing at every start.
    bool LoadCached(bool logSize) {
        const std::string text = engine::PlayerPrefs::GetString(GameDataCacheKey(_name));
        const std::int32_t storedHash = _manager.GetHash(typeid(*_record));
        const std::optional<ByteArrayExtensions::Bytes> bytes = FromBase64(text);
        if (logSize)
            Logger::Game().Log(fmt::format("[{}] Loading from cache (hash={}, size={})", _name, storedHash,
                                           bytes ? bytes->size() : 0));
        else
            Logger::Game().Log(fmt::format("[{}] Loading from cache (hash={})", _name, storedHash));
        const bool intact = bytes && HashOfText(text) == storedHash;
        if (!intact) {
            Logger::Game().LogError(
                fmt::format("[{}] The cached design data are damaged (hash={})", _name, storedHash));
            ShowErrorPopup(CorruptedText());
            Fail();
        }
        if (!intact || !Load(*bytes)) {
            if (std::optional<EncodedRecord> fresh = Encode(*_record)) StorePair(_name, fresh->Text, fresh->Hash);
            return false;
        }
        ++_manager._lastPatchSummary.FromCache;
        return true;
    }

    engine::Routine DoDownloadPatch(std::int32_t expectedHash) {
        Logger::Game().Log("Downloading patch data (" + _name + ")");
        const auto exchange = std::make_shared<DownloadExchange>();
        const std::unique_ptr<VelkoCore::RESTGet<PatchInfo>> request =
            SendPatchDownload(exchange, _name, _manager.GetHash(typeid(*_record)));
        co_yield *request;
        WaitForResponse<DownloadExchange> wait(exchange);
        co_yield wait;

        if (*exchange->response) {
            if (exchange->answer && exchange->answer->hash == expectedHash) {
                OnPatchDownloadV2(exchange->answer);
                co_return;
            }
            if (exchange->answer)
                ShowErrorPopup(fmt::format("Failed to patch game data (invalid data). {} != {}", expectedHash,
                                           exchange->answer->hash));
            else
                ShowErrorPopup(NullDataText(_name));
        } else {
            Logger::Game().LogError("Failed to download patch data (" + _name + ")");
        }
        Fail();
    }

    GameDataManager& _manager;
    std::shared_ptr<GameData> _record;
    std::string _name;
    PatchResultData& _result;
    const PatchAction& _failAction;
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
    GameDataPatchRun(*this, record, result, failAction).OnPatchDownloadV2(answer);
}

std::string GameDataPatchSettings::Platform() {
    if (PlatformOverride) return PlatformOverride();
    if (VelkoCore::RESTHelper::IsEditor()) return "editor";
    return VelkoCore::VelkoEngineManager::GetPlatform(false);
}

int GameDataPatchSettings::Version() { return ToAndroidVersion(ApplicationVersion); }

int GameDataPatchSettings::ToAndroidVersion(std::string_view version) { return GameManager::ToAndroidVersion(version); }

}  // namespace Valdrenn
