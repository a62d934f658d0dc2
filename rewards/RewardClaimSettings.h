// RewardClaimSettings: the options of one grant. The generators read its
// random source and pass a copy on to every item roll; the claim road reads
// the flags. A value record: copies share the random source object.
#pragma once

#include "battle/GameMode.h"
#include "framework/DropTable.h"
#include "framework/IRandomizer.h"
#include "items/ItemEnums.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

struct RewardClaimSettings {
    enum class RewardClaimType : std::int32_t { Default = 0, Silent = 1, MailboxSilent = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(RewardClaimType, Default, Silent, MailboxSilent)

    std::string Title;
    RewardClaimType ClaimType = RewardClaimType::Default;
    // The random source of every roll of the claim; none: SeedRandom::Default().
    std::shared_ptr<VelkoCore::IRandomizer> Randomizer;
    bool BonusReward = false;
    bool IgnoreSort = false;
    bool CanClaimExperienceBoost = false;
    bool GameOverReward = false;
    std::optional<Valdrenn::GameMode> GameMode;
    bool HideInventoryButton = false;
    bool BroadcastToChat = false;
    bool AddStageExperience = false;
    std::shared_ptr<VelkoCore::DropTable<Rarities>> RarityDropTable;
    bool SkipClaimReward = false;
    bool ApplyAutoSellTalent = false;
    bool SendGameEvent = false;

    // The random source to draw from: Randomizer, or the shared seeded one.
    VelkoCore::IRandomizer& Source() const;

    // No title, Default, the shared seeded source, every flag off.
    static RewardClaimSettings Global();
    // Global with GameOverReward set: item rolls in battle.
    static RewardClaimSettings Game();
    // Global with the claim type Silent.
    static RewardClaimSettings Silent();
};

}  // namespace Valdrenn
