// ItemData: one owned item instance (also a grantable reward). Stores only
// what was rolled and done to it; stat values, levels and the power level are
// derived from its template and the Item group of the design data and are
// cached until the next UpdateItemData. Stored in the inventory table with
// short keys; the item owns its sub stats and perk pairs, the template and
// perk definitions belong to the design data.
//
// Main thread only.
#pragma once

#include "framework/IRandomizer.h"
#include "framework/VelkoPair.h"
#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "items/records/Stats.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"
#include "abilities/Fwd.h"
#include "app/Fwd.h"
#include "items/Fwd.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Valdrenn {

class Artifact;
struct CharacterData;
class GameManagerData;
class ItemPerkAction;
class ItemPrefabData;
class TalentAction;
class Unit;
class VelkoRuneId;
struct ItemPerk;
enum class SkillBoostTypes : std::int32_t;
enum class StatsBoostTypes : std::int32_t;

// The older stored form of the main-stat roll factor.
struct MainStatRollFactor {
    float RollFactor = 0.0f;
    friend bool operator==(const MainStatRollFactor&, const MainStatRollFactor&) = default;
};
BOOST_DESCRIBE_STRUCT(MainStatRollFactor, (), (RollFactor))
inline void DescribeMarks(engine::serializer::Marks<MainStatRollFactor>& m) { m["RollFactor"].JsonProperty("rf"); }

class ItemData : public IDropable {
public:
    using PerkSlot = VelkoCore::VelkoPair<std::int32_t, float>;
    // (utility talent id, points spent).
    using SpentUtilities = std::vector<std::pair<std::string, std::int32_t>>;

    ItemData();

    std::int32_t UniqueInstanceId = 0;
    // Id of the template; 0 means none.
    std::int32_t ItemId = 0;
    std::int32_t ItemLevel = 0;
    // Power-up steps applied, 0 to the Game group's MaxUpgradePowerLevel.
    std::int32_t PowerUpItemLevel = 0;
    Rarities Rarity = Rarities::None;
    bool IsNew = false;
    bool IsLocked = false;
    engine::DateTime ObtainedAt;
    // Used only when MainStatRollFactor is absent.
    Valdrenn::MainStatRollFactor OldMainStatRollFactor;
    ItemSubStatList SubStats;
    std::optional<float> MainStatRollFactor;
    float ItemEffectRollFactor = 0.0f;
    std::int32_t BlueprintLinkId = 0;
    std::int32_t ArtifactLinkId = 0;
    std::int32_t AmountApplyArtifact = 0;
    std::int32_t AmountReforged = 0;
    std::int32_t AmountReperked = 0;
    // Perk slot changed by the last reperk; -1 means none.
    std::optional<std::int32_t> ReperkIndex = -1;
    // (perk id, roll value in 0..1) in slot order.
    std::vector<PerkSlot> ItemPerks;

    // ---------------------------------------------------------- identity ---
    // The template, or none (ItemId 0, or no template with the id). A found
    // template is cached on the instance; a miss is looked up again.
    std::shared_ptr<ItemPrefabData> GetPrefab() const;
    // Every stored member copied (own sub-stat and perk lists), the template
    // cache and fallback type too; the derived data is recomputed on use.
    std::shared_ptr<ItemData> Clone() const;
    // Ids, levels, rarity, flags, date, effective main-stat roll factor and
    // the sub stats in order; perks, counters and links are not compared.
    bool Equals(const ItemData& other) const;
    friend bool operator==(const ItemData& a, const ItemData& b) { return a.Equals(b); }
    std::int32_t GetHashCode() const;
    std::string GetItemName() const;
    std::string ToString() const;
    // MainStatRollFactor when present, else the older stored factor.
    float EffectiveMainStatRollFactor() const;
    std::optional<ItemTypes> FallbackItemType() const { return _fallbackItemType; }
    void SetFallbackItemType(std::optional<ItemTypes> type) { _fallbackItemType = type; }

    // Dropable contract: white icon tint, rarity-coloured name, order 3.
    Color ObjectColor() override;
    std::string Name() override { return GetItemName(); }
    std::int32_t SortOrder() override { return 3; }
    std::string GetRuntimeTooltipLeft() override;

    // ------------------------------------------------------ derived data ---
    // The perk boost of kind ItemLevel (SumItemPerkStatsBoost), rounded to
    // the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
    std::int32_t PerkItemLevel();
    // With an applied artifact whose effect is an artifact level talent: its
    // value at AmountApplyArtifact, truncated; else 0.
    std::int32_t ArtifactItemLevel() const;
    // Item-level bonus of the player's stat-boost talents that accept this
    // item: the selected passive skills, then the spent utility points (or
    // `overrideSpentUtils`, another player's); each value truncated. 0 until
    // the player's data is loaded.
    std::int32_t TalentItemLevel() const;
    std::int32_t TotalItemLevel();
    // Limits the levels of an item another player sent (a profile, arena or
    // squad snapshot, a shared chat item) to what the game reaches, before
    // any rule adds them: ItemLevel to 0..MaxForeignItemLevel, and
    // PowerUpItemLevel to 0..the Game group's MaxUpgradePowerLevel (to
    // MaxForeignItemLevel without design data). Sums of levels then stay far
    // inside 32 bits.
    static constexpr std::int32_t MaxForeignItemLevel = 10000;
    void ClampForeignLevels();
    // PowerUpItemLevel weighted by the Item group's PowerUpItemLevelSlots.
    float GetPowerUpItemLevel() const;
    float TotalItemLevelWithTalent();
    // Power-ups and artifacts do not raise sub stats.
    std::int32_t SubStatItemLevelWithTalent();
    std::int32_t PerkAmount() const;
    std::int32_t MissingPerks() const;

    // ------------------------------------------------------- perk slots ---
    // Makes the number of perk pairs equal PerkAmount(): drops pairs outside
    // the pools (ValidatePerks), removes pairs from the end, or appends
    // (rolled perk, randomizer.NextDouble()) pairs. A slot no perk can fill
    // ends the fill: the remaining slots stay empty until the pools change.
    void UpdateItemPerks(VelkoCore::IRandomizer& randomizer);
    // Removes stored pairs whose perk id is in none of the item's pools
    // (global, slot, template; uniqueness and rarity are not checked).
    void ValidatePerks();
    // A perk for slot `perkIndex` drawn by weight (one NextDouble) among the
    // pools' candidates: unique perks on the last slot (ordinary ones only
    // when the pools hold no unique perk), ordinary perks elsewhere; without
    // the excluded perks, the perks other slots hold and the perks the
    // item's rarity may not roll. None when no candidate remains (no draw).
    std::shared_ptr<ItemPerk> GenerateRandomItemPerk(std::int32_t perkIndex, VelkoCore::IRandomizer& randomizer,
                                                     const std::vector<std::shared_ptr<ItemPerk>>* excludeList = nullptr);

    // Recomputes everything: template (or fallback), power-up clamp, perk
    // objects, sub-stat values and the main stat. `spentUtils` replaces the
    // player's spent utility points (another player's items).
    void UpdateItemData(bool updatePerks = true, std::optional<SpentUtilities> spentUtils = std::nullopt,
                        VelkoCore::IRandomizer* randomizer = nullptr);
    bool HasUpdatedItemData() const { return _hasUpdatedItemData; }
    // The computed main stat, cached unless `forced`; a default one (not
    // cached) without a template. Strength, Dexterity and Intelligence are
    // refused (logged; the default main stat is returned).
    const MainStat& GetMainStat(bool forced = false);
    // The item's perks as behaviour objects in slot order: for each pair
    // whose definition exists and has a prototype, a copy of the prototype
    // bound to the definition, its id, the roll and this item. Cached until
    // the next recomputation (or `forceUpdate`), which also empties the boost
    // sums. The objects belong to the item and point back at it without
    // owning it: a caller that keeps one beyond the item clones it.
    const std::vector<std::shared_ptr<ItemPerkAction>>& GetItemPerks(bool forceUpdate = false);
    // The perks of kind T, in slot order.
    template <class T>
    std::vector<std::shared_ptr<T>> GetItemPerkAs()
    {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& perk : GetItemPerks()) {
            if (auto typed = std::dynamic_pointer_cast<T>(perk)) out.push_back(std::move(typed));
        }
        return out;
    }
    // Sum over the stat-boost perks of the value of each one's entry of
    // `type` (0 for a perk without one); cached per type.
    float SumItemPerkStatsBoost(StatsBoostTypes type);
    // Sum over the skill-boost perks of kind `type` for any skill or for
    // `skillType`, of their StatValue at the roll; cached per kind (every
    // caller passes no skill type).
    float SumItemPerkSkillBoost(SkillBoostTypes type, const std::optional<std::string>& skillType = std::nullopt);
    // The applied artifact (ArtifactLinkId), or none.
    std::shared_ptr<Artifact> GetArtifact() const;
    // A copy of the applied artifact's effect talent for `unit`, the build and
    // the optional rune; an artifact talent copy gets this item (`self`, the
    // caller's owning pointer, or a copy of the item when none) as its source
    // and the artifact as its link. None without an artifact or effect.
    std::shared_ptr<TalentAction> GetArtifactEffect(Unit* unit, std::shared_ptr<CharacterData> characterData,
                                                    const VelkoRuneId* rune = nullptr,
                                                    std::shared_ptr<ItemData> self = nullptr);
    std::int32_t GetPowerLevel();
    std::int32_t GetPotentialPowerLevel(float predictedPerkRollValue);
    glm::vec2 MinMaxDamage();
    // 0 unless the template is a weapon body; else the mean of MinMaxDamage
    // times the template's FireRate.
    float DamagePerSecond();

    // ---------------------------------------------------------- upgrades ---
    // (ItemUpgrades.cpp) Each changes the item in place and recomputes its
    // derived data; saving is the caller's.
    // Power-up steps added, limited to 0..MaxUpgradePowerLevel; a perk slot
    // the step unlocks is rolled from the shared strong source.
    void PowerUp(std::int32_t amount, bool updatePerks);
    // Counts a reforge; with doActualReforge first rolls sub stats and perks
    // anew from a generator seeded by the instance id and the reforge count,
    // so a preview on a copy equals the result.
    void Reforge(bool doActualReforge);
    // Puts the perk into slot `index`; an index outside the slots is refused
    // (logged, nothing changes). Whether it was put.
    bool Reperk(std::int32_t index, const ItemPerkAction& perkAction);
    // Links the artifact; a second copy of the same one counts up.
    void ApplyArtifact(const Artifact& artifact);
    // The generator seed of the next reforge: id x (reforges + 1), wrapping.
    std::int32_t ReforgeSeed() const;

    // ------------------------------------------------------------ prices ---
    // Gold of the power-up step taken at total item level `targetItemLevel`
    // (default: the current TotalItemLevel): (target - ItemLevel + 1) x the
    // cost curve at target floored to tens, less the player's power-up cost
    // reduction, times the rarity's price factor; 0 below ItemLevel.
    std::int32_t GetPowerUpPrice(std::optional<std::int32_t> targetItemLevel = std::nullopt);
    // Gold paid for the power-ups the item has: each step's integer price summed.
    std::int32_t GetTotalInvestedPowerUpPrice();
    // Gold the item sells for: a base over the levels without power-ups,
    // scaled by slot, rarity and sub-stat rolls (single precision), plus a
    // share of the gold invested in power-ups.
    std::int32_t GetSellPrice();

private:
    std::int32_t PowerLevelFor(std::int32_t t, float roll, std::int32_t extraPerks, float extraPerkRoll);
    // The bodies of GetPowerUpItemLevel and GetMainStat(true) on design data
    // the caller has already looked up (none: no design data).
    float PowerUpItemLevelIn(const GameManagerData* data) const;
    const Valdrenn::MainStat& ComputeMainStat(const GameManagerData* data);

    mutable std::shared_ptr<ItemPrefabData> _prefab;
    std::optional<ItemTypes> _fallbackItemType;
    std::optional<Valdrenn::MainStat> _cachedMainStat;
    bool _hasUpdatedItemData = false;
    std::optional<SpentUtilities> _overrideSpentUtils;
    // The bound perk objects and the boost sums; a copy of the item starts
    // with none of them (the objects point at the item they were made for).
    struct PerkCache {
        std::vector<std::shared_ptr<ItemPerkAction>> perks;
        std::vector<std::pair<StatsBoostTypes, float>> statBoosts;
        std::vector<std::pair<SkillBoostTypes, float>> skillBoosts;
        PerkCache() = default;
        PerkCache(const PerkCache&) {}
        PerkCache& operator=(const PerkCache&)
        {
            perks.clear();
            statBoosts.clear();
            skillBoosts.clear();
            return *this;
        }
    };
    PerkCache _perkCache;

public:
    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;
    std::int32_t InventorySlots() override;
    bool IsItemKind() override { return true; }

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    bool ShownInMailSlots() override { return true; }
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    std::optional<DropRarity> ObjectRarity() override;
    std::optional<SummonTally> TallyInSummon() override;
    bool GivenAsSummonGift(const SummonGiftState& owned) override;
    bool AutoSoldBy(IRewardServices& services) override;
    void AnnounceIn(GrantAnnouncement& announcement) override;
};
BOOST_DESCRIBE_STRUCT(ItemData, (IDropable),
                      (UniqueInstanceId, ItemId, ItemLevel, PowerUpItemLevel, Rarity, IsNew, IsLocked, ObtainedAt,
                       OldMainStatRollFactor, SubStats, MainStatRollFactor, ItemEffectRollFactor, BlueprintLinkId,
                       ArtifactLinkId, AmountApplyArtifact, AmountReforged, AmountReperked, ReperkIndex, ItemPerks))

inline void DescribeMarks(engine::serializer::Marks<ItemData>& m) {
    m["UniqueInstanceId"].JsonProperty("uid");
    m["ItemId"].JsonProperty("item_id");
    m["ItemLevel"].JsonProperty("ilvl");
    m["PowerUpItemLevel"].JsonProperty("pu_ilvl");
    m["Rarity"].JsonProperty("rarity");
    m["IsNew"].JsonProperty("new");
    m["IsLocked"].JsonProperty("lock");
    m["ObtainedAt"].JsonProperty("obt");
    m["OldMainStatRollFactor"].JsonProperty("ms");
    m["SubStats"].JsonProperty("ss");
    m["MainStatRollFactor"].JsonProperty("msrf");
    m["ItemEffectRollFactor"].JsonProperty("ierf");
    m["BlueprintLinkId"].JsonProperty("bli");
    m["ArtifactLinkId"].JsonProperty("ali");
    m["AmountApplyArtifact"].JsonProperty("aaa");
    m["AmountReforged"].JsonProperty("aref");
    m["AmountReperked"].JsonProperty("arep");
    m["ReperkIndex"].JsonProperty("repind");
    m["ItemPerks"].JsonProperty("ip");
}

// Two absent items are equal; one absent item is not.
bool ItemEquals(const ItemData* a, const ItemData* b);

class ItemDataExtensions {
public:
    // The sum of SumItemPerkStatsBoost(type) over a set of items (an
    // equipped set); absent items add nothing.
    static float GetStatsPerkValue(const std::vector<std::shared_ptr<ItemData>>& items, StatsBoostTypes type);
    static float GetStatsPerkValue(const std::map<ItemTypes, std::shared_ptr<ItemData>>& items, StatsBoostTypes type);
};

}  // namespace Valdrenn

// Type tables built once, in ItemData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::MainStatRollFactor, Valdrenn::ItemData)
