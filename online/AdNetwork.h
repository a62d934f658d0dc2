// AdNetwork: the numbering of rewarded-ad networks. The numbers are stored
// in the user record and key design tables, so they never change.
#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Valdrenn {

enum class AdNetwork : std::int32_t {
    None = 0, AdColony = 1, AdMob = 2, AppLovin = 3, AudienceNetwork = 4, Chartboost = 5, FairBid = 6,
    IronSource = 7, MoPub = 8, TapJoy = 9, EngineAds = 10, Vungle = 11,
};
BOOST_DESCRIBE_ENUM(AdNetwork, None, AdColony, AdMob, AppLovin, AudienceNetwork, Chartboost, FairBid, IronSource,
                    MoPub, TapJoy, EngineAds, Vungle)

}  // namespace Valdrenn
