// The publishing tools' settings records: identity-compared lists, the JSON
// names, and credentials that never reach the text form.
#include "online/records/PublishingSettings.h"

#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace Valdrenn::testing {
namespace {

// Checks how the settings records compare, travel through JSON and print. Each call here allocates
// new lists, so two results hold equal values but are not equal records; tests that need equality
// copy one record, which shares its lists.
GoogleUploadSettings Upload()
{
    GoogleUploadSettings s;
    s.Track = "internal";
    s.PackageName = "com.example.valdrenn";
    // Above the 32-bit range (4294967295 at most), so narrowing anywhere on the way to JSON would
    // change the number.
    s.BundleVersions = std::make_shared<std::vector<std::int64_t>>(std::vector<std::int64_t>{5000000001LL});
    s.FilePaths = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"build/a.aab"});
    s.ReleaseName = "1.2";
    s.ReleaseDescription = "notes";
    return s;
}

TEST(PublishingSettings, UploadEqualityComparesListsByIdentity)
{
    const GoogleUploadSettings a = Upload();
    GoogleUploadSettings sameLists = a;  // shares both lists
    EXPECT_EQ(a, sameLists);
    EXPECT_EQ(a.GetHashCode(), sameLists.GetHashCode());
    EXPECT_EQ(a, a);

    GoogleUploadSettings equalContent = a;
    // Only the pointer differs from the original, so this isolates identity from content.
    equalContent.FilePaths = std::make_shared<std::vector<std::string>>(*a.FilePaths);
    EXPECT_NE(a, equalContent) << "separate lists with equal content";

    GoogleUploadSettings otherText = a;
    otherText.ReleaseName = "1.3";
    EXPECT_NE(a, otherText);

    GoogleUploadSettings none1, none2;
    EXPECT_EQ(none1, none2) << "no lists on either side";
    // A record with nothing set hashes to exactly 0.
    EXPECT_EQ(none1.GetHashCode(), 0);
}

TEST(PublishingSettings, UploadJsonUsesToolNames)
{
    const engine::serializer::Json j = engine::serializer::ToJson(Upload());
    EXPECT_EQ(j.at("track"), "internal");
    EXPECT_EQ(j.at("packageName"), "com.example.valdrenn");
    EXPECT_EQ(j.at("bundleVersions").at(0).get<std::int64_t>(), 5000000001LL);
    EXPECT_EQ(j.at("filePaths").at(0), "build/a.aab");
    const auto back = engine::serializer::FromJson<GoogleUploadSettings>(j);
    ASSERT_TRUE(back.FilePaths);
    // Compares the contents, since reading from JSON builds its own list and comparing whole
    // records would report a difference.
    EXPECT_EQ(*back.FilePaths, *Upload().FilePaths);
    EXPECT_EQ(back.ReleaseDescription, "notes");
}

TEST(PublishingSettings, GoogleSettingsTextHidesCredentials)
{
    VelkoGoogleSettings s;
    s.ApplicationName = "Valdrenn";
    // 100 filler characters plus 20 make the 120 that the text form must report. The word at the
    // end is easy to search for, so even a partly printed tail would be found.
    s.AndroidPublisherCredentials = std::string(100, 'k') + "SECRETSECRETSECRETSE";
    ASSERT_EQ(s.AndroidPublisherCredentials->size(), 120u);
    const std::string text = s.ToString();
    EXPECT_NE(text.find("\"(AndroidPublisherCredentials)size=120\""), std::string::npos) << text;
    // An unset credential is still listed, with size 0.
    EXPECT_NE(text.find("\"(TranslateCredentials)size=0\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"applicationName\": \"Valdrenn\""), std::string::npos) << text;
    EXPECT_EQ(text.find("SECRET"), std::string::npos);
    EXPECT_NE(text.find('\n'), std::string::npos) << "indented";
    // The record itself is untouched.
    EXPECT_EQ(s.AndroidPublisherCredentials->size(), 120u);
    // Printing must not turn an unset credential into an empty one.
    EXPECT_FALSE(s.TranslateCredentials);

    const auto j = engine::serializer::ToJson(s);
    // Both keys are present although one credential is unset, so a missing value does not drop its
    // key.
    EXPECT_TRUE(j.contains("apc"));
    EXPECT_TRUE(j.contains("tc"));
}

}  // namespace
}  // namespace Valdrenn::testing
