// The settings records of the build publishing tools: where a build goes in
// the Google Play store (GoogleUploadSettings) and which credentials the
// store-publishing and translation services use (VelkoGoogleSettings). The
// tools read and write them as JSON; the game never does.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

struct GoogleUploadSettings {
    std::optional<std::string> Track;
    std::optional<std::string> PackageName;
    // The lists compare by identity: equal records share them (or both have none).
    std::shared_ptr<std::vector<std::int64_t>> BundleVersions;
    std::shared_ptr<std::vector<std::string>> FilePaths;
    std::optional<std::string> ReleaseName;
    std::optional<std::string> ReleaseDescription;

    bool operator==(const GoogleUploadSettings& other) const;
    // The members' hashes in field order (none counts as 0), hash * 397 ^ next.
    std::int32_t GetHashCode() const;
};
BOOST_DESCRIBE_STRUCT(GoogleUploadSettings, (),
                      (Track, PackageName, BundleVersions, FilePaths, ReleaseName, ReleaseDescription))
inline void DescribeMarks(engine::serializer::Marks<GoogleUploadSettings>& m)
{
    m["Track"].JsonProperty("track");
    m["PackageName"].JsonProperty("packageName");
    m["BundleVersions"].JsonProperty("bundleVersions");
    m["FilePaths"].JsonProperty("filePaths");
    m["ReleaseName"].JsonProperty("releaseName");
    m["ReleaseDescription"].JsonProperty("releaseDescription");
}

struct VelkoGoogleSettings {
    std::optional<std::string> ApplicationName;
    std::optional<std::string> AndroidPublisherCredentials;
    std::optional<std::string> TranslateCredentials;

    // Indented JSON with the credentials replaced by their lengths, so the
    // text can go to logs: "(AndroidPublisherCredentials)size=120".
    std::string ToString() const;
};
BOOST_DESCRIBE_STRUCT(VelkoGoogleSettings, (), (ApplicationName, AndroidPublisherCredentials, TranslateCredentials))
inline void DescribeMarks(engine::serializer::Marks<VelkoGoogleSettings>& m)
{
    m["ApplicationName"].JsonProperty("applicationName");
    m["AndroidPublisherCredentials"].JsonProperty("apc");
    m["TranslateCredentials"].JsonProperty("tc");
}

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::GoogleUploadSettings, Valdrenn::VelkoGoogleSettings)
