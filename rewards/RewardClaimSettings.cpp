#include "rewards/RewardClaimSettings.h"

#include "framework/SeedRandom.h"

namespace Valdrenn {

VelkoCore::IRandomizer& RewardClaimSettings::Source() const
{
    return Randomizer ? *Randomizer : VelkoCore::SeedRandom::Default();
}

RewardClaimSettings RewardClaimSettings::Global()
{
    return RewardClaimSettings{};
}

RewardClaimSettings RewardClaimSettings::Game()
{
    RewardClaimSettings settings;
    settings.GameOverReward = true;
    return settings;
}

RewardClaimSettings RewardClaimSettings::Silent()
{
    RewardClaimSettings settings;
    settings.ClaimType = RewardClaimType::Silent;
    return settings;
}

}  // namespace Valdrenn
