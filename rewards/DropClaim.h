// The grant in progress as a drop kind sees it: DropExpansion while a grant
// is processed (RewardMenu::ProcessRewards), DropClaim while one concrete
// drop is claimed (RewardMenu::ClaimReward). Each kind's ExpandInto and
// Claim (items/IDropable.h) work on them, so the claim road names no kind.
//
// Main thread only; both live for one call of the claim road.
#pragma once

#include "items/IDropable.h"
#include "dimensions/DimensionIds.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

class Currency;
class IRewardServices;
class ItemData;

// A copy of `currency` fixed at the amount it grants: its kept roll when it
// has rolled, else its amount now (a range or roll table is rolled on the
// copy, so the caller's object, design data among them, is not changed).
std::shared_ptr<Currency> FixedAtItsAmount(const Currency& currency);

struct DropExpansion {
    const RewardClaimSettings& Settings;
    VelkoCore::IRandomizer& Source;
    // The rarity table of the run's item rolls.
    const IDropable::RarityTable& ItemRarities;
    // What the grant becomes; a kind appends to it (a null input stays a
    // null entry, removed after the run).
    IDropable::DropList& Output;

    // Expands one more input into Output (a list generator's draw).
    void Expand(const std::shared_ptr<IDropable>& input);
    // The dimension stage of the loaded map's current stage; none without a
    // map, a stage, or when the stage is no dimension stage.
    std::optional<VelkoDimensionStageId> CurrentDimensionStage() const;
    // A game-over item of a dimension battle may carry an artifact: rolled
    // with the dimension design's chance on the shared cryptographic source,
    // among the artifacts that fit the item's type (in a dungeon only those
    // the current stage drops), picked by weight.
    void RollArtifactOnItem(ItemData& item) const;
};

struct DropClaim {
    const RewardClaimSettings& Settings;
    PlayerSaveData& Save;
    IRewardServices& Services;
    // What was granted in place of the drop, for display.
    IDropable::DropList Result{};
    // Sold on receipt (auto-sell) or player experience: the automatic
    // battle's screen shows these itself.
    bool Sold = false;
    bool Experience = false;

    // The reward screen is open, or about to show the grant being
    // processed: experience gains and bonus drops belong to it.
    bool ScreenTakesGrantDetails() const;
    // The grant sells this item on receipt (the auto-sell utility talents
    // on a battle's, a bonus or an auto-sell claim).
    bool SellsOnReceipt(const ItemData& item) const;
    // Keeps drops in one mail of the claim (7 days); false, logged, when the
    // mailbox has not loaded.
    bool AddMail(const std::optional<std::string>& name, const IDropable::DropList& drops) const;
    // Claims another drop with the same settings (a conditional drop's
    // reward); what was granted in its place.
    IDropable::DropList ClaimNested(const std::shared_ptr<IDropable>& drop) const;
    // The automatic battle's screen shows a reward (unset: nothing).
    void Visualize(const std::shared_ptr<IDropable>& drop) const;
};

}  // namespace Valdrenn
