/*
 * Turns the consent record into JSON text and back, and keeps that text in PlayerPrefs. Saving
 * goes through ToString. Loading goes through Parse, which turns unreadable text into an empty
 * result with a reason, so LoadAppConsent gives the caller either a full record or none.
 */
#include "app/ValdrennAppConsent.h"

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"

#include <stdexcept>

VALDRENN_RECORD_TABLES(Valdrenn::ValdrennAppConsent)

namespace Valdrenn {

ValdrennAppConsent ValdrennAppConsent::AllGranted()
{
    ValdrennAppConsent consent;
    consent.advertisingConsent = ConsentStatus::Granted;
    consent.notificationConsent = ConsentStatus::Granted;
    consent.analyticsConsent = ConsentStatus::Granted;
    return consent;
}

std::string ValdrennAppConsent::ToString() const { return engine::serializer::ToJson(*this).dump(); }

// Only sets the preference. The PlayerPrefs::Save call is made by SaveAppConsent, so a direct
// caller has to make it.
void ValdrennAppConsent::Save(const std::string& key) const { engine::PlayerPrefs::SetString(key, ToString()); }

void ValdrennAppConsent::SaveAppConsent(const std::optional<ValdrennAppConsent>& consent)
{
    if (consent) {
        consent->Save(StorageKey);
        engine::PlayerPrefs::Save();
    }
}

std::optional<ValdrennAppConsent> ValdrennAppConsent::Parse(std::string_view text, std::string* error)
{
    try {
        const auto json = engine::serializer::ParseJsonText<engine::serializer::Json>(text);
        // Valid JSON such as 5 or [] is refused here and leaves by the same catch as a syntax
        // error.
        if (!json.is_object()) {
            throw std::invalid_argument("not a JSON object");
        }
        return engine::serializer::FromJson<ValdrennAppConsent>(json);
    } catch (const std::exception& failure) {
        if (error != nullptr) *error = failure.what();
        return std::nullopt;
    }
}

std::optional<ValdrennAppConsent> ValdrennAppConsent::LoadAppConsent()
{
    const std::string text = engine::PlayerPrefs::GetString(StorageKey);
    // No stored answer is an ordinary case, so it returns without the warning below.
    if (text.empty()) {
        return std::nullopt;
    }
    std::string error;
    std::optional<ValdrennAppConsent> consent = Parse(text, &error);
    if (!consent) {
        engine::Debug::LogWarning("The stored consent cannot be read; the player is asked again: " + error);
    }
    return consent;
}

}  // namespace Valdrenn
