// The pieces a table save and a journal replay are made of: the save form
// posted, the journal entry written before it, the replay decision a load
// takes for a pending entry, and the content digest both compare.
#include "playerdata/RequestHelper.h"

#include "framework/ByteArrayExtensions.h"
#include "framework/HashUtil.h"
#include "framework/Logger.h"
#include "framework/VelkoTime.h"
#include "playerdata/ContentDigest.h"
#include "playerdata/VelkoDatabaseObject.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <exception>
#include <limits>
#include <string_view>

namespace Valdrenn {

namespace request_helper_detail {

namespace {

// Length in UTF-16 code units, as the save's compression threshold counts.
std::size_t Utf16Length(std::string_view text)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) {
            continue;  // continuation byte
        }
        units += c >= 0xF0 ? 2 : 1;  // four-byte sequences need a surrogate pair
    }
    return units;
}

}  // namespace

RequestChangelog JournalEntry(const std::string& typeName, std::int32_t version, const std::string& json,
    const std::string& path, const VelkoCore::RESTParams& form, std::string contentHash)
{
    RequestChangelog entry;
    entry.ContentHash = std::move(contentHash);
    entry.TypeName = typeName;
    entry.Version = version;
    entry.DirtyJsonData = json;
    entry.SaveTime = ::VelkoTime::CurrentServerTime();
    entry.PostPath = path;
    entry.PostParameters.emplace();
    for (const auto& [key, value] : form) {
        entry.PostParameters->push_back({key.value_or(std::string()), value.value_or(std::string())});
    }
    return entry;
}

std::string ContentDigest(const std::optional<std::string>& json)
{
    if (!json) {
        return {};
    }
    // Content this thread has just printed from its tree was digested then.
    if (std::optional<std::string> noted = content_digest::Recall(*json)) {
        return std::move(*noted);
    }
    try {
        // nlohmann::json keeps members sorted by key: its text is the same
        // for every order.
        const auto tree = engine::serializer::ParseJsonText<nlohmann::json>(*json);
        return VelkoCore::HashUtil::MD5ROT13(tree.dump());
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<std::int32_t> NextVersion(std::int32_t version)
{
    if (version < 0 || version == std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return version + 1;
}

JournalReplay ReplayOf(const RequestChangelog& entry, std::int32_t serverVersion,
    const std::optional<std::string>& serverContent)
{
    // The entry was built on version Version - 1 (in 64 bits: a list handed
    // in need not come from the journal, which keeps versions in bounds).
    if (std::int64_t{serverVersion} == std::int64_t{entry.Version} - 1) {
        return JournalReplay::Post;
    }
    if (std::int64_t{serverVersion} < std::int64_t{entry.Version} - 1) {
        return JournalReplay::Keep;  // below the entry's base: the post could never be taken now
    }
    // At or past the entry's version: either the server stored this save
    // and its answer was lost, or another save got there first (an earlier
    // one whose answer was lost, on the same base) and this change is not on
    // the server yet. An entry stored before digests were kept cannot tell:
    // it is taken as stored, as it always was.
    if (entry.ContentHash.empty() || entry.ContentHash == ContentDigest(serverContent)) {
        return JournalReplay::Drop;
    }
    return JournalReplay::PostOnServerVersion;
}

RequestChangelog OnServerVersion(RequestChangelog entry, std::int32_t serverVersion)
{
    const std::optional<std::int32_t> next = NextVersion(serverVersion);
    if (entry.PostParameters && next) {
        for (RequestChangelogParameter& p : *entry.PostParameters) {
            if (p.Key == "version") {
                p.Value = std::to_string(*next);
            }
        }
    }
    return entry;
}

// Journal writes that fail (no signed-in user id) are logged; the save goes on.
void JournalSave(RequestChangelog& entry)
{
    try {
        RequestChangelog::Save(entry);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
    }
}

std::shared_ptr<RequestChangelog::QueuedWrite> JournalSaveQueued(RequestChangelog& entry)
{
    try {
        return RequestChangelog::SaveQueued(entry);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
        return nullptr;
    }
}

void JournalRemove(const RequestChangelog& entry)
{
    try {
        RequestChangelog::Remove(entry);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
    }
}

VelkoCore::RESTParams CompressionParams(VelkoCompressionType type)
{
    switch (type) {
    case VelkoCompressionType::LZ4:
        return {{std::string("lz4"), std::string("1")}};
    case VelkoCompressionType::Zstd:
        return {{std::string("zstd"), std::string("1")}};
    case VelkoCompressionType::Zlib:
        return {{std::string("zlib"), std::string("1")}};
    default:
        return {};
    }
}

VelkoCore::RESTParams BuildSaveForm(const std::string& json, std::int32_t version, engine::DateTime updatedAt,
    bool partial, const TableSaveSettings& game)
{
    using VelkoCore::ByteArrayExtensions;
    VelkoCore::RESTParams form;
    std::optional<std::string> packed;
    std::string flag;
    if (Utf16Length(json) >= RequestHelperBase::MinJsonLimit) {
        if (game.PreferredCompression == VelkoCompressionType::LZ4) {
            packed = ByteArrayExtensions::LZ4EncodeBase64(
                ByteArrayExtensions::AsBytes(json), static_cast<int>(game.Lz4CompressionLevel));
            flag = "lz4";
        } else if (game.PreferredCompression == VelkoCompressionType::Zlib) {
            packed = ByteArrayExtensions::ZLibEncodeBase64(ByteArrayExtensions::AsBytes(json), game.ZlibCompressionLevel);
            flag = "zlib";
        }
    }
    if (packed && packed->size() < Utf16Length(json)) {
        form.emplace_back(std::string("data"), *packed);
        form.emplace_back(std::string("hash"), database_object_detail::Digest(*packed));
        form.emplace_back(flag, std::string("1"));
    } else {
        form.emplace_back(std::string("data"), json);
        form.emplace_back(std::string("hash"), database_object_detail::Digest(json));
    }
    form.emplace_back(std::string("version"), std::to_string(static_cast<std::int64_t>(version) + 1));
    form.emplace_back(std::string("updated_at"), updatedAt.ToString());
    if (partial) {
        form.emplace_back(std::string("partial"), std::string("1"));
    }
    return form;
}

int ParseResult(const std::optional<std::string>& text)
{
    if (!text) {
        return 0;
    }
    std::string_view view(*text);
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front()))) {
        view.remove_prefix(1);
    }
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back()))) {
        view.remove_suffix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (view.empty() || error != std::errc() || end != view.data() + view.size()) {
        return 0;
    }
    return value;
}

}  // namespace request_helper_detail

}  // namespace Valdrenn
