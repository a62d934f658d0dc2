// The player's privacy consent as the consent flow hands it to the game
// modules. Owned by the online services once they land; kept here because the
// module life cycle passes it.
#pragma once

#include <cstdint>

namespace Valdrenn {

enum class ConsentStatus : std::int32_t { Unknown = 0, Granted = 1, Denied = 2 };

struct ValdrennAppConsent {
    ConsentStatus advertisingConsent = ConsentStatus::Unknown;
    ConsentStatus analyticsConsent = ConsentStatus::Unknown;
};

}  // namespace Valdrenn
