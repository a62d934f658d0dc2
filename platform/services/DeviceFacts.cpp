/*
 * Finds or makes the device id and keeps crash-report keys in a process-wide map. The id is looked
 * for in order: the configured one, the file beside the key-value store, then one held in memory
 * for this process. The file is read again on each call that gets that far.
 */
#include "platform/services/DeviceFacts.h"

#include "platform/engine/PlayerPrefs.h"

#include <fstream>
#include <map>
#include <random>

namespace engine::services {

namespace {

std::string FreshId()
{
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
        id.push_back(kHex[device() % 16]);
    return id;
}

bool IsHexId(const std::string& id)
{
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::map<std::string, std::string>& CrashKeys()
{
    static std::map<std::string, std::string> keys;
    return keys;
}

} // namespace

std::string DeviceFacts::ReadOrCreateDeviceId(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / "device-id";
    std::string id;
    // The stream's scope ends with the if, so the file is closed before it may be rewritten below.
    if (std::ifstream in(file); in)
        std::getline(in, id);
    if (IsHexId(id))
        return id;
    id = FreshId();
    // Passing ec keeps a failed folder creation from throwing; the id is returned even when it
    // could not be stored.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream(file, std::ios::trunc) << id << '\n';
    return id;
}

std::string DeviceFacts::DeviceUniqueIdentifier()
{
    if (!_udid.empty())
        return _udid;
    const std::filesystem::path store = PlayerPrefs::store().path();
    if (!store.empty())
        return ReadOrCreateDeviceId(store.parent_path());
    if (_processId.empty())
        _processId = FreshId();
    return _processId;
}

void CrashReportMetadata::SetCustomKey(const std::string& key, const std::string& value) { CrashKeys()[key] = value; }

std::string CrashReportMetadata::Get(const std::string& key)
{
    // Unlike [], find does not add a missing key.
    const auto it = CrashKeys().find(key);
    return it == CrashKeys().end() ? std::string() : it->second;
}

void CrashReportMetadata::Reset() { CrashKeys().clear(); }

} // namespace engine::services
