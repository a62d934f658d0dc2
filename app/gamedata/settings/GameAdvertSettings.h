// GameAdvertSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "app/records/VelkoLocalizationId.h"
#include "framework/VelkoPair.h"
#include "online/AdNetwork.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Valdrenn {

// Rewarded adverts.
struct GameAdvertSettings {
    // weight of each rewarded-ad network when one is picked
    std::map<AdNetwork, float> AdvertisementDropTable;
    // adverts per day and network
    std::map<AdNetwork, std::int32_t> AdvertisementNetworkLimitPerDay;
    // rewarded adverts go through the mediation network
    bool AdMobMediationEnabled = false;
    // advert unit id of the mediation network
    std::string AdMobAdUnitAndroid;
    // load attempts of a rewarded advert
    std::int32_t AdMobAdvertisementLimit = 0;
    // seconds before a failed advert is loaded again
    float AdMobReloadAdvertisementTime = 0.0f;
    // advert unit id of the second network
    std::string ApplovinRewardedAdUnitAndroid;
    // SDK key of the second ad network, passed at its initialisation
    std::string ApplovinSdkKey;
    // initialises the mediation network in test mode
    bool AdMobTestMode = false;
    std::vector<std::string> AdMobTestDevices;
    std::vector<std::string> FANTestDevices;
    std::vector<std::string> FacebookTestDevices;
};
BOOST_DESCRIBE_STRUCT(GameAdvertSettings, (), (AdvertisementDropTable, AdvertisementNetworkLimitPerDay, AdMobMediationEnabled, AdMobAdUnitAndroid, AdMobAdvertisementLimit, AdMobReloadAdvertisementTime, ApplovinRewardedAdUnitAndroid, ApplovinSdkKey, AdMobTestMode, AdMobTestDevices, FANTestDevices, FacebookTestDevices))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameAdvertSettings)
