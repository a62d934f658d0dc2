#include "playerdata/RequestChangelog.h"

#include "framework/JsonExtensions.h"
#include "framework/Logger.h"
#include "framework/RESTBase.h"
#include "framework/RESTGameHost.h"
#include "framework/RESTPost.h"
#include "framework/RestResponse.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/system/DeviceClock.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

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
        try {
            list = Decode(engine::PlayerPrefs::GetString(key));
        } catch (const std::exception& error) {
            throw RequestChangelogError(fmt::format("The pending-change journal \"{}\" could not be read: {}", key, error.what()));
        }
    }
    return cached.emplace(userId, std::move(list)).first->second;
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
    return ++last;
}

bool RequestChangelog::Save(const RequestChangelog& entry)
{
    RequestChangelog copy = entry;
    return Save(copy);
}

bool RequestChangelog::Save(RequestChangelog& entry)
{
    std::vector<RequestChangelog>& list = LoadAll();
    if (entry.Sequence == 0) {
        entry.Sequence = NextSequence();
    }
    auto it = std::find_if(list.begin(), list.end(), [&](const RequestChangelog& e) { return e.TypeName == entry.TypeName; });
    if (it == list.end()) {
        list.push_back(entry);
    } else if (entry.Sequence >= it->Sequence) {
        *it = entry;
    } else {
        return false;
    }
    InternalSave(list);
    return true;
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
    // Encoding runs here, on the main thread, so writes land in call order
    // and every one is kept; the snapshot time is recorded for reference.
    const std::string text = Encode(list);
    if (text.empty()) {
        return;
    }
    engine::PlayerPrefs::SetString(StoreKey(userId), text);
    engine::PlayerPrefs::Save();
    LastSavedTime() = engine::DeviceClock::UtcNow();
}

std::string RequestChangelog::Encode(const std::vector<RequestChangelog>& list)
{
    return VelkoCore::JsonExtensions::SerializeToJson(list, false, false);
}

std::vector<RequestChangelog> RequestChangelog::Decode(const std::string& text)
{
    return VelkoCore::JsonExtensions::DeserializeJson<std::vector<RequestChangelog>>(text, true);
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
