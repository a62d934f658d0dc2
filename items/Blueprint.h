// Blueprint: a crafting recipe of the crafting design data (one item
// template at one rarity), grantable and shown as a reward. Its craft cost
// and item-level range read the crafting record, the player's craft table
// and hunter craft level. Main thread only.
#pragma once

#include "abilities/ItemEffectAction.h"
#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "items/records/Stats.h"
#include "platform/serializer/Describe.h"
#include "items/Fwd.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class Blueprint : public IDropable {
public:
    using GuaranteedSubStatMap = std::map<SubStat::SubStatTypes, std::map<std::int32_t, Statistic>>;

    // The key a blueprint reference matches, the craft table's key and the
    // BlueprintLinkId of crafted items.
    std::int32_t InternalBlueprintId = 0;
    // The item template the recipe makes; 0 means none.
    std::int32_t ItemId = 0;
    Rarities Rarity = Rarities::None;
    // Weight among the blueprints a random blueprint pull may give.
    float DropWeight = 1.0f;
    // The special effect items made from the recipe carry; none for plain
    // recipes. Items of the blueprint's template and rarity link to it and
    // roll the effect's strength when generated.
    std::shared_ptr<Valdrenn::ItemEffectAction> ItemEffectAction;
    // Replaces the template's guaranteed sub stats for crafted items.
    std::optional<GuaranteedSubStatMap> OverrideGuaranteedSubStats;
    // Replaces the rarity's default cost when it has at least one entry.
    std::optional<std::vector<std::shared_ptr<Currency>>> OverrideCosts;

    // The template of ItemId; none for 0 or a miss (looked up again next
    // time). A found template is cached on the blueprint.
    std::shared_ptr<ItemPrefabData> GetItemPrefab() const;
    // Copies of this blueprint the player owns (stored, or 1 for a default
    // blueprint); 0 when none.
    std::int32_t OwnedCopies() const;
    // (lowest, highest) item level of a craft: the craft table's range for
    // the rarity, both ends raised by the extra copies x DupeLevelMultiplier,
    // the hunter craft level and IncreasedItemLevelByRarity. Not clamped:
    // users clamp each end they use to 1..MaxItemLevel.
    glm::ivec2 GetCraftItemLevelRange() const;
    // The craft cost as new currencies: gold (scaled by the current stage
    // level when read), scrap and power cores, each left out when it ends at
    // 0 or below.
    std::vector<std::shared_ptr<Currency>> GetCost() const;
    // "Blueprint(" + item name + ")" ("null" without a template).
    std::string ToString() const;

    // Dropable contract.
    AssetReference IconAssetReference() override;
    // "Blueprint: " + the item name in the rarity colour.
    std::string Name() override;
    std::int32_t SortOrder() override { return 4; }
    std::string GetRuntimeTooltipLeft() override;

private:
    mutable std::shared_ptr<ItemPrefabData> _prefab;

public:
    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    std::optional<DropRarity> ObjectRarity() override;
    std::optional<SummonTally> TallyInSummon() override;
    void AnnounceIn(GrantAnnouncement& announcement) override;
};
BOOST_DESCRIBE_STRUCT(Blueprint, (IDropable),
                      (InternalBlueprintId, ItemId, Rarity, DropWeight, ItemEffectAction, OverrideGuaranteedSubStats,
                       OverrideCosts))

}  // namespace Valdrenn

// Type tables built once, in Blueprint.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::Blueprint)
