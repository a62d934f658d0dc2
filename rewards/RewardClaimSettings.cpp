/*
 * Builds the options of a grant and describes how they are written as JSON. The presets are
 * layered: each starts from another preset and changes one field of the copy, so a change to the
 * base reaches the ones built on it. Code that draws random numbers goes through the two source
 * accessors, which agree on the same fallback.
 */
#include "rewards/RewardClaimSettings.h"

#include "framework/SeedRandom.h"

namespace Valdrenn {

void DescribeMarks(engine::serializer::Marks<RewardClaimSettings>& m)
{
    m["Title"].JsonProperty("ti");
    m["ClaimType"].JsonProperty("ct");
    // A live generator has no JSON form, so the key is named but the field is left out, as with
    // GameStats below.
    m["Randomizer"].JsonProperty("ran").JsonIgnore();
    m["BonusReward"].JsonProperty("br");
    m["IgnoreSort"].JsonProperty("isort");
    m["CanClaimExperienceBoost"].JsonProperty("cceb");
    m["GameOverReward"].JsonProperty("gor");
    m["GameMode"].JsonProperty("gm");
    m["HideInventoryButton"].JsonProperty("hib");
    m["BroadcastToChat"].JsonProperty("btc");
    m["AddStageExperience"].JsonProperty("ase");
    m["RarityDropTable"].JsonProperty("rdt");
    m["SkipClaimReward"].JsonProperty("scr");
    m["ApplyAutoSellTalent"].JsonProperty("aast");
    m["SendGameEvent"].JsonProperty("sge");
    m["GameStats"].JsonProperty("gs").JsonIgnore();
}

// Deleting nothing on release is what lets this handle be copied into settings and mails freely.
std::shared_ptr<VelkoCore::IRandomizer> SharedSeedRandom()
{
    // Aliasing handle: shares no ownership, the shared source lives forever.
    return std::shared_ptr<VelkoCore::IRandomizer>(std::shared_ptr<void>(), &VelkoCore::SeedRandom::Default());
}

// The reference is borrowed: with Randomizer set, it lasts only while some settings copy holds
// that object.
VelkoCore::IRandomizer& RewardClaimSettings::Source() const
{
    return Randomizer ? *Randomizer : VelkoCore::SeedRandom::Default();
}

std::shared_ptr<VelkoCore::IRandomizer> RewardClaimSettings::SourceHandle() const
{
    return Randomizer ? Randomizer : SharedSeedRandom();
}

RewardClaimSettings RewardClaimSettings::Global()
{
    RewardClaimSettings settings;
    settings.Randomizer = SharedSeedRandom();
    return settings;
}

RewardClaimSettings RewardClaimSettings::Game()
{
    RewardClaimSettings settings = Global();
    settings.GameOverReward = true;
    return settings;
}

RewardClaimSettings RewardClaimSettings::Silent()
{
    RewardClaimSettings settings = Global();
    settings.ClaimType = RewardClaimType::Silent;
    return settings;
}

// Starts from Silent, not Game, so both the claim type and the flag end up set.
RewardClaimSettings RewardClaimSettings::SilentGame()
{
    RewardClaimSettings settings = Silent();
    settings.GameOverReward = true;
    return settings;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::RewardClaimSettings)
