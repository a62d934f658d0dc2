#include "playerdata/RequestChangelog.h"
#include "playerdata/RequestChangelogQueue.h"

#include "framework/JsonExtensions.h"
#include "framework/Logger.h"
#include "framework/RESTBase.h"
#include "framework/RESTGameHost.h"
#include "framework/RESTPost.h"
#include "framework/RestResponse.h"
#include "framework/VelkoTask.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"
#include "platform/system/DeviceClock.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace Valdrenn {

namespace {

constexpr const char* kNoUserId = "Unable to save changelog, RESTBase.CustomFetchUserId not set";

std::int32_t CurrentUserId()
{
    return VelkoCore::RESTGameHost().FetchUserId();
}

}  // namespace

std::optional<engine::DateTime>& RequestChangelog::LastSavedTime()
{
    static std::optional<engine::DateTime> value;
    return value;
}

std::map<std::int32_t, std::vector<RequestChangelog>>& RequestChangelog::CachedChangelogs()
{
    static std::map<std::int32_t, std::vector<RequestChangelog>> cached;
    return cached;
}

std::string RequestChangelog::StoreKey(std::int32_t userId)
{
    return fmt::format("RCL2_{}", userId);
}

std::vector<RequestChangelog>& RequestChangelog::LoadAll()
{
    const std::int32_t userId = CurrentUserId();
    if (userId == 0) {
        throw RequestChangelogError(kNoUserId);
    }
    auto& cached = CachedChangelogs();
    if (auto it = cached.find(userId); it != cached.end()) {
        return it->second;
    }
    std::vector<RequestChangelog> list;
    const std::string key = StoreKey(userId);
    if (engine::PlayerPrefs::HasKey(key)) {
        const std::string text = engine::PlayerPrefs::GetString(key);
        std::size_t rejected = 0;
        std::string problem;
        try {
            list = DecodeReadable(text, rejected);
            if (rejected > 0) {
                problem = fmt::format("{} of its entries do not decode or lie outside the plausible range", rejected);
            }
        } catch (const std::exception& error) {
            list.clear();
            problem = error.what();
        }
        if (!problem.empty()) {
            // The text is kept as it was, so nothing of it is lost; the
            // journal goes on with what could be read, and the server's
            // copies load as usual.
            const std::string quarantine = QuarantineKey(userId);
            engine::PlayerPrefs::SetString(quarantine, text);
            engine::PlayerPrefs::SetString(key, Encode(list));
            engine::PlayerPrefs::Save();
            VelkoCore::Logger::Core().LogError(fmt::format(
                "The pending-change journal \"{}\" could not be read whole ({}); its text is kept under \"{}\" and "
                "{} readable entries are used.",
                key, problem, quarantine, list.size()));
        }
    }
    return cached.emplace(userId, std::move(list)).first->second;
}

std::string RequestChangelog::QuarantineKey(std::int32_t userId)
{
    const std::string base = fmt::format("RCL2_{}_unreadable", userId);
    if (!engine::PlayerPrefs::HasKey(base)) {
        return base;
    }
    for (int n = 2;; ++n) {
        std::string key = fmt::format("{}_{}", base, n);
        if (!engine::PlayerPrefs::HasKey(key)) {
            return key;
        }
    }
}

namespace {

std::int64_t& LastSequence()
{
    static std::int64_t last = 0;
    return last;
}

}  // namespace

std::int64_t RequestChangelog::NextSequence()
{
    std::int64_t& last = LastSequence();
    for (const RequestChangelog& e : LoadAll()) {
        last = std::max(last, e.Sequence);
    }
    std::int64_t next = 0;
    if (__builtin_add_overflow(last, 1, &next) || next > MaxSequence) {
        throw RequestChangelogError(fmt::format("The pending-change journal has used up its entry numbers ({}).", last));
    }
    last = next;
    return next;
}

bool RequestChangelog::Save(const RequestChangelog& entry)
{
    RequestChangelog copy = entry;
    return Save(copy);
}

namespace {

// Numbers of journal writes: handed out in call order; each user's stored
// journal is the text of the write numbered `stored[user]`.
struct JournalWrites {
    std::uint64_t issued = 0;
    std::map<std::int32_t, std::uint64_t> stored;
};

JournalWrites& Writes()
{
    static JournalWrites writes;
    return writes;
}

// Journal writes reach the store from the main thread and from workers
// (queued writes); the number check and the write are one step under this
// lock, so an older write never replaces a newer one.
std::mutex& WriteLock()
{
    static std::mutex lock;
    return lock;
}

// Puts the text of write `number` into the store, unless a later write is
// there already (it holds this list's successor); whether it wrote. Any
// thread.
bool StoreText(std::int32_t userId, std::uint64_t number, const std::string& text)
{
    std::lock_guard lock(WriteLock());
    std::uint64_t& stored = Writes().stored[userId];
    if (number <= stored || text.empty()) {
        return false;
    }
    stored = number;
    // The write is committed (it survives a killed process) before the
    // post goes out; the sync against a power loss runs beside the save, so
    // the main thread and the post do not wait for the disk.
    engine::PlayerPrefs::SetString(RequestChangelog::StoreKey(userId), text);
    engine::PlayerPrefs::SaveInBackground();
    return true;
}

// Whether write `number` of the user, or a later one, is in the store.
bool InStore(std::int32_t userId, std::uint64_t number)
{
    std::lock_guard lock(WriteLock());
    return number <= Writes().stored[userId];
}

// Places the entry in the user's list (numbering it when unnumbered); false
// when it is out of range or older than the table's entry there.
bool PlaceEntry(std::vector<RequestChangelog>& list, RequestChangelog& entry)
{
    using J = RequestChangelog;
    if (entry.Version < J::MinVersion || entry.Version > J::MaxVersion || entry.Sequence < 0
        || entry.Sequence > J::MaxSequence) {
        VelkoCore::Logger::Core().LogError(fmt::format(
            "[RequestChangelog] The save of {} with version {} and number {} is not journaled: outside the plausible range.",
            entry.TypeName, entry.Version, entry.Sequence));
        return false;
    }
    if (entry.Sequence == 0) {
        entry.Sequence = J::NextSequence();
    }
    auto it = std::find_if(list.begin(), list.end(), [&](const RequestChangelog& e) { return e.TypeName == entry.TypeName; });
    if (it == list.end()) {
        list.push_back(entry);
    } else if (entry.Sequence >= it->Sequence) {
        *it = entry;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool RequestChangelog::Save(RequestChangelog& entry)
{
    std::vector<RequestChangelog>& list = LoadAll();
    if (!PlaceEntry(list, entry)) {
        return false;
    }
    InternalSave(list);
    return true;
}

RequestChangelog::QueuedWrite::QueuedWrite(std::int32_t userId, std::uint64_t number, std::shared_ptr<Pending> pending)
    : _userId(userId), _number(number), _pending(std::move(pending))
{
}

RequestChangelog::QueuedWrite::~QueuedWrite()
{
    try {
        Store();
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
    }
}

void RequestChangelog::QueuedWrite::Store()
{
    if (_stored) {
        return;
    }
    _stored = true;
    if (InStore(_userId, _number)) {
        // The worker wrote it, or a later write is there already.
        LastSavedTime() = engine::DeviceClock::UtcNow();
        return;
    }
    // The worker is late or failed: the same text, made and written here.
    // A worker that gets to it afterwards finds it stored and writes nothing.
    const std::string text = IsEncoded() && !_pending->text.empty() ? _pending->text : Encode(_pending->list);
    if (StoreText(_userId, _number, text)) {
        LastSavedTime() = engine::DeviceClock::UtcNow();
    }
}

namespace {

// Queues the write of `list` as it is now: a worker encodes it and writes it
// to the store (unless a later write got there first), then marks it ready.
std::shared_ptr<RequestChangelog::QueuedWrite> QueueWrite(const std::vector<RequestChangelog>& list)
{
    const std::int32_t userId = CurrentUserId();
    auto pending = std::make_shared<RequestChangelog::QueuedWrite::Pending>();
    pending->list = list;
    const std::uint64_t number = ++Writes().issued;
    auto write = std::make_shared<RequestChangelog::QueuedWrite>(userId, number, pending);
    VelkoCore::VelkoTask::StartNewTask([pending, userId, number] {
        try {
            pending->text = RequestChangelog::Encode(pending->list);
        } catch (const std::exception&) {
            pending->text.clear();  // Store encodes on the main thread, where the error is reported
        }
        if (!pending->text.empty()) {
            StoreText(userId, number, pending->text);
        }
        pending->ready.store(true, std::memory_order_release);
    });
    return write;
}

}  // namespace

std::shared_ptr<RequestChangelog::QueuedWrite> RequestChangelog::SaveQueued(RequestChangelog& entry)
{
    std::vector<RequestChangelog>& list = LoadAll();
    if (!PlaceEntry(list, entry)) {
        return nullptr;
    }
    return QueueWrite(list);
}

std::shared_ptr<RequestChangelog::QueuedWrite> RemoveQueued(const RequestChangelog& entry)
{
    std::vector<RequestChangelog>& list = RequestChangelog::LoadAll();
    std::erase_if(
        list, [&](const RequestChangelog& e) { return e.TypeName == entry.TypeName && e.Sequence == entry.Sequence; });
    return QueueWrite(list);
}

void RequestChangelog::Remove(const RequestChangelog& entry)
{
    std::vector<RequestChangelog>& list = LoadAll();
    std::erase_if(
        list, [&](const RequestChangelog& e) { return e.TypeName == entry.TypeName && e.Sequence == entry.Sequence; });
    InternalSave(list);
}

void RequestChangelog::InternalSave(const std::vector<RequestChangelog>& list)
{
    const std::int32_t userId = CurrentUserId();
    if (userId == 0) {
        VelkoCore::Logger::Core().LogError(kNoUserId);
        return;
    }
    // Numbered before encoding, so a queued write made earlier and stored
    // later cannot replace this one.
    const std::uint64_t number = ++Writes().issued;
    if (StoreText(userId, number, Encode(list))) {
        LastSavedTime() = engine::DeviceClock::UtcNow();
    }
}

std::string RequestChangelog::Encode(const std::vector<RequestChangelog>& list)
{
    return VelkoCore::JsonExtensions::SerializeToJson(list, false, false);
}

std::vector<RequestChangelog> RequestChangelog::Decode(const std::string& text)
{
    return VelkoCore::JsonExtensions::DeserializeJson<std::vector<RequestChangelog>>(text, true);
}

std::vector<RequestChangelog> RequestChangelog::DecodeReadable(const std::string& text, std::size_t& rejected)
{
    rejected = 0;
    const auto tree = engine::serializer::ParseJsonText<VelkoCore::Json>(text);
    if (!tree.is_array()) {
        throw RequestChangelogError("the stored text is not a JSON array");
    }
    std::vector<RequestChangelog> list;
    for (const auto& element : tree) {
        if (element.is_null()) {
            continue;  // a null entry matches nothing and is dropped by the next write
        }
        try {
            RequestChangelog entry = VelkoCore::JsonExtensions::DeserializeJson<RequestChangelog>(element.dump(), true);
            if (entry.Version < MinVersion || entry.Version > MaxVersion || entry.Sequence < 0
                || entry.Sequence > MaxSequence) {
                VelkoCore::Logger::Core().LogError(fmt::format(
                    "[RequestChangelog] Dropped the pending save of {}: version {} or number {} is outside the plausible "
                    "range.",
                    entry.TypeName, entry.Version, entry.Sequence));
                ++rejected;
                continue;
            }
            list.push_back(std::move(entry));
        } catch (const std::exception& error) {
            VelkoCore::Logger::Core().LogError(
                fmt::format("[RequestChangelog] Dropped a pending save that does not decode: {}", error.what()));
            ++rejected;
        }
    }
    return list;
}

engine::Routine RequestChangelog::SynchronizeDirtyData(RequestChangelog entry,
    std::function<void(std::optional<VelkoCore::RestResponse>)> callback)
{
    VelkoCore::Logger::Core().Log("[RequestChangelog] Trying to save at path : " + entry.PostPath);
    VelkoCore::RESTParams form;
    if (entry.PostParameters) {
        for (const RequestChangelogParameter& p : *entry.PostParameters) {
            form.emplace_back(p.Key, p.Value);
        }
    }
    auto response = std::make_shared<std::optional<VelkoCore::RestResponse>>();
    VelkoCore::RESTPost<VelkoCore::RestResponse> post(
        entry.PostPath, form, [response](std::optional<VelkoCore::RestResponse> answer) { *response = std::move(answer); });
    co_yield post;
    if (callback) {
        callback(std::move(*response));
    }
}

}  // namespace Valdrenn
