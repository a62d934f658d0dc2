// The player's privacy consent as the privacy check hands it to the game
// modules, and its device storage: "EM_Valdrenn_AppConsent" holds its text
// form, a JSON object of the three statuses as numbers. Main thread only.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Valdrenn {

enum class ConsentStatus : std::int32_t { Unknown = 0, Granted = 1, Revoked = 2 };

struct ValdrennAppConsent {
    static constexpr const char* StorageKey = "EM_Valdrenn_AppConsent";

    ConsentStatus advertisingConsent = ConsentStatus::Unknown;
    ConsentStatus notificationConsent = ConsentStatus::Unknown;
    ConsentStatus analyticsConsent = ConsentStatus::Unknown;

    // All three statuses Granted.
    static ValdrennAppConsent AllGranted();
    // The JSON text form.
    std::string ToString() const;
    // Stores the text form under `key`.
    void Save(const std::string& key) const;
    // Stores `consent` under StorageKey; none does nothing.
    static void SaveAppConsent(const std::optional<ValdrennAppConsent>& consent);
    // The stored consent; none when the key is missing or empty, and none
    // (logged) when its text is unreadable.
    static std::optional<ValdrennAppConsent> LoadAppConsent();
    // The record of a stored text; none (with the reason) when it does not read.
    static std::optional<ValdrennAppConsent> Parse(std::string_view text, std::string* error = nullptr);
};
BOOST_DESCRIBE_STRUCT(ValdrennAppConsent, (), (advertisingConsent, notificationConsent, analyticsConsent))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::ValdrennAppConsent)
