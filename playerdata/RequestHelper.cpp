#include "playerdata/RequestHelper.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "framework/ByteArrayExtensions.h"
#include "framework/HashUtil.h"
#include "platform/system/NumberFormat.h"

#include <algorithm>
#include <cctype>

namespace Valdrenn {

namespace database_object_detail {

std::string Digest(const std::optional<std::string>& data)
{
    std::string digest = VelkoCore::HashUtil::MD5ROT13(data ? std::string_view(*data) : std::string_view("0"));
    std::transform(digest.begin(), digest.end(), digest.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return digest;
}

}  // namespace database_object_detail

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

engine::Coroutine StartHosted(engine::Routine routine)
{
    if (GameManager* manager = GameManager::Instance()) {
        return manager->StartCoroutine(std::move(routine));
    }
    return engine::Routines::StartFree(std::move(routine));
}

const GameManagerData::GameGroup& GameSettings()
{
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        if (const std::shared_ptr<GameManagerData> record = data->GameManager(); record && record->Game) {
            return *record->Game;
        }
    }
    static const GameManagerData::GameGroup defaults;
    return defaults;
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
    bool partial)
{
    using VelkoCore::ByteArrayExtensions;
    VelkoCore::RESTParams form;
    const GameManagerData::GameGroup& game = GameSettings();
    std::optional<std::string> packed;
    std::string flag;
    if (Utf16Length(json) >= kMinJsonLimit) {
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

std::string ShortName(const std::type_info& type)
{
    return VelkoCore::rest_detail::ShortTypeName(type);
}

RequestChangelog JournalEntry(const std::string& typeName, std::int32_t version, const std::string& json,
    const std::string& path, const VelkoCore::RESTParams& form)
{
    RequestChangelog entry;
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

void JournalSave(const RequestChangelog& entry)
{
    try {
        RequestChangelog::Save(entry);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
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

std::string SecondsText(double seconds)
{
    return engine::FormatNumber(seconds);
}

}  // namespace request_helper_detail

}  // namespace Valdrenn
