// RewardClaimSettings: the options of one grant. The generators read its
// random source and pass a copy on to every item roll; the claim road reads
// the flags. A value record: copies share the random source and the rarity
// table objects.
#pragma once

#include "battle/GameMode.h"
#include "battle/GameStatistics.h"
#include "framework/DropTable.h"
#include "framework/IRandomizer.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

struct RewardClaimSettings {
    enum class RewardClaimType : std::int32_t { Default = 0, Silent = 1, MailboxSilent = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(RewardClaimType, Default, Silent, MailboxSilent)

    // Title of the reward screen and name of a mail made from the grant.
    std::optional<std::string> Title;
    RewardClaimType ClaimType = RewardClaimType::Default;
    // The random source of every roll of the claim; none: SeedRandom::Default().
    // A live object: never written to JSON.
    std::shared_ptr<VelkoCore::IRandomizer> Randomizer;
    bool BonusReward = false;
    bool IgnoreSort = false;
    bool CanClaimExperienceBoost = false;
    bool GameOverReward = false;
    std::optional<Valdrenn::GameMode> GameMode;
    bool HideInventoryButton = false;
    bool BroadcastToChat = false;
    bool AddStageExperience = false;
    // Rarity weights for random items; none or empty: the item design's table.
    std::shared_ptr<std::map<Rarities, float>> RarityDropTable;
    bool SkipClaimReward = false;
    bool ApplyAutoSellTalent = false;
    bool SendGameEvent = false;
    // Carried with the grant; no claim step reads it (not written to JSON).
    std::shared_ptr<GameStatistics> GameStats;

    // The random source to draw from: Randomizer, or the shared seeded one.
    VelkoCore::IRandomizer& Source() const;
    // Randomizer, or a non-owning handle of SeedRandom::Default() when none
    // is set (for records that keep the source, such as mail).
    std::shared_ptr<VelkoCore::IRandomizer> SourceHandle() const;

    // Each call returns a new value.
    // No title, Default, the shared seeded source, every flag off.
    static RewardClaimSettings Global();
    // Global with GameOverReward set: item rolls in battle.
    static RewardClaimSettings Game();
    // Global with the claim type Silent.
    static RewardClaimSettings Silent();
    // Silent with GameOverReward set.
    static RewardClaimSettings SilentGame();
};
BOOST_DESCRIBE_STRUCT(RewardClaimSettings, (),
                      (Title, ClaimType, Randomizer, BonusReward, IgnoreSort, CanClaimExperienceBoost, GameOverReward,
                       GameMode, HideInventoryButton, BroadcastToChat, AddStageExperience, RarityDropTable,
                       SkipClaimReward, ApplyAutoSellTalent, SendGameEvent, GameStats))

void DescribeMarks(engine::serializer::Marks<RewardClaimSettings>& m);

// A non-owning handle of the shared seeded source.
std::shared_ptr<VelkoCore::IRandomizer> SharedSeedRandom();

}  // namespace Valdrenn

// Type tables built once, in RewardClaimSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::RewardClaimSettings)
