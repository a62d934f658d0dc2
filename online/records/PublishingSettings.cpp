/*
 * Compares and hashes upload settings so that equal records hash alike, and renders the Google
 * settings as JSON text that shows only the credentials' lengths.
 */
#include "online/records/PublishingSettings.h"

#include "platform/serializer/Json.h"

#include <functional>

VALDRENN_RECORD_TABLES(Valdrenn::GoogleUploadSettings, Valdrenn::VelkoGoogleSettings)

namespace Valdrenn {

namespace {

std::int32_t Combine(std::int32_t hash, std::int32_t next)
{
    // Multiplied unsigned, because signed overflow would be undefined: Combine(2, 5) is 794 ^ 5 =
    // 799.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(hash) * 397u) ^ next;
}

std::int32_t HashOf(const std::optional<std::string>& text)
{
    // std::hash is stable only within one run, so the result must not be stored.
    return text ? static_cast<std::int32_t>(std::hash<std::string>{}(*text)) : 0;
}

// Hashes the pointer, not the elements, to agree with operator==, which compares the shared_ptrs.
template <class T>
std::int32_t HashOf(const std::shared_ptr<T>& list)
{
    return list ? static_cast<std::int32_t>(std::hash<const void*>{}(list.get())) : 0;
}

std::string SizeText(const char* label, const std::optional<std::string>& credential)
{
    // A missing and an empty credential both give size=0.
    return std::string("(") + label + ")size=" + std::to_string(credential ? credential->size() : 0);
}

}  // namespace

bool GoogleUploadSettings::operator==(const GoogleUploadSettings& other) const
{
    if (this == &other) {
        return true;
    }
    return Track == other.Track && PackageName == other.PackageName && BundleVersions == other.BundleVersions
        && FilePaths == other.FilePaths && ReleaseName == other.ReleaseName
        && ReleaseDescription == other.ReleaseDescription;
}

std::int32_t GoogleUploadSettings::GetHashCode() const
{
    std::int32_t hash = HashOf(Track);
    hash = Combine(hash, HashOf(PackageName));
    hash = Combine(hash, HashOf(BundleVersions));
    hash = Combine(hash, HashOf(FilePaths));
    hash = Combine(hash, HashOf(ReleaseName));
    return Combine(hash, HashOf(ReleaseDescription));
}

std::string VelkoGoogleSettings::ToString() const
{
    // Filled from an empty record, so an optional credential added later prints as null until it
    // is masked here.
    VelkoGoogleSettings shown;
    shown.ApplicationName = ApplicationName;
    shown.AndroidPublisherCredentials = SizeText("AndroidPublisherCredentials", AndroidPublisherCredentials);
    shown.TranslateCredentials = SizeText("TranslateCredentials", TranslateCredentials);
    engine::serializer::JsonOptions options;
    options.includeNull = true;
    return engine::serializer::ToJson(shown, options).dump(2);
}

}  // namespace Valdrenn
