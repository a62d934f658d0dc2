// IDropable: anything grantable and showable (currencies, items, drops,
// random generators, blueprints, artifacts, display-only entries). Reward
// screens, mail, shop and tooltips work on lists of it. Held by design data
// through std::shared_ptr<IDropable> and written with the registered name of
// its kind; a kind name read from data is looked up only under this base.
//
// The display members are not const: some kinds fix a rolled amount the
// first time they are shown (a ranged event point's name).
//
// Each kind answers for itself on the claim road: how it expands when a
// grant is processed, how it is claimed, and the one player operation it
// grants. A new kind overrides what it needs in its own file; nothing else
// names it.
#pragma once

#include "app/records/AssetReference.h"
#include "platform/serializer/Describe.h"
#include "app/records/Color.h"

#include <glm/fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace VelkoCore {
class IRandomizer;
template <class T>
class DropTable;
}  // namespace VelkoCore

namespace Valdrenn {

class EnemyDrop;
class PlayerSaveData;
struct MailBoxContent;
struct DropClaim;
struct DropExpansion;
struct RewardClaimSettings;
class ShopUIData;
class ItemData;
class Blueprint;
class IRewardServices;
enum class DropGrantResult;
enum class Rarities : std::int32_t;

// The rarity of a drop (IDropable::ObjectRarity).
struct DropRarity {
    Rarities Rarity;
    // False when the kind's design record is missing; Rarity is then Epic.
    bool Resolved = true;
};

// The groups of a summon's logged distribution, in the log's order.
enum class SummonTallyGroup : std::int32_t { Items, Pets, Skins, Blueprints, Currencies };

// One object's share of a summon's logged distribution: its group, its key
// there (a rarity's name, a currency's kind name), the count it adds and the
// sell price it adds (items only).
struct SummonTally {
    SummonTallyGroup Group = SummonTallyGroup::Items;
    std::string Key;
    std::int64_t Amount = 1;
    std::int64_t SellPrice = 0;
};

// A pet or a skin, by its id in the shop's lists.
enum class CosmeticKind : std::int32_t { Pet, Skin };
struct CosmeticRef {
    CosmeticKind Kind = CosmeticKind::Pet;
    std::int32_t Id = 0;
};

// What the player owns, as the summon intro's gift filter reads it.
struct SummonGiftState {
    std::size_t Pets = 0;
    std::size_t Skins = 0;
    // Whether the inventory holds an item; none: items are given whatever it
    // holds.
    std::optional<bool> HoldsItems;
};

// What the level-up screen writes for a new ability.
struct NewAbilityNote {
    std::string Label;
    std::optional<std::string> Description;
};

// What a processed grant announces, each in list order: the Mythic items and
// blueprints broadcast to chat, the items' rarities and the number of
// blueprints for the quests.
struct GrantAnnouncement {
    std::vector<ItemData*> MythicItems;
    std::vector<Blueprint*> MythicBlueprints;
    std::vector<Rarities> ItemRarities;
    std::int32_t Blueprints = 0;
};

class IDropable {
public:
    using DropList = std::vector<std::shared_ptr<IDropable>>;
    using RarityTable = std::shared_ptr<VelkoCore::DropTable<Rarities>>;

    virtual ~IDropable() = default;

    // Icon of reward and inventory slots; none by default.
    virtual AssetReference IconAssetReference() { return {}; }
    virtual Color IconColor() { return Color::white(); }
    // Colour of the name text (GetColorName).
    virtual Color ObjectColor() { return Color::white(); }
    virtual std::string Name() { return {}; }
    // Reward lists sort by ascending order, stable among equal keys.
    virtual std::int32_t SortOrder() { return 0; }
    // Tooltip columns: rich text where "~" opens the title style and "`" the
    // body style ("~" + title + "\n`" + body).
    virtual std::string GetRuntimeTooltipLeft() { return {}; }
    virtual std::string GetRuntimeTooltipRight() { return {}; }

    // ---- the claim road (rewards/DropClaim.h holds the contexts) ----
    // Appends what this drop becomes when a grant is processed (a generator
    // rolls, a currency is fixed at its amount, an artifact already owned
    // drops out). `self` is the shared handle of this object. Default: the
    // drop itself.
    virtual void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self);
    // Claims one concrete drop: appends what is shown in its place to the
    // claim's result and grants it. Default: shown as it is, granted
    // through GrantTo.
    virtual void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self);
    // The kind's one player operation (see playerdata/DropKindGrants.h for
    // the results). Default: not a kind with an operation of its own.
    virtual DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings);
    // What a summon chest's pull of this generator draws (`drawn`: the
    // chest's drops so far); default none: not a chest generator.
    virtual std::shared_ptr<IDropable> PullFromChest(VelkoCore::IRandomizer& source, const RewardClaimSettings& settings,
        const IDropable::RarityTable& itemRarities, const IDropable::DropList& drawn);
    // What a killed enemy does with this drop when its drop table rolled it
    // (items/EnemyDrop.h). Default: collected for the end-of-battle claim.
    virtual void DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>& self);
    // What a drawn bonus reward grants (`itemRarities`: the bonus rarity
    // table): a currency a copy of itself, an item generator its rolled item.
    // Default: the drop itself.
    virtual void RollAsBonus(DropList& bonus, const RarityTable& itemRarities, const std::shared_ptr<IDropable>& self);
    // The items this drop puts into the inventory when it is taken out of
    // the mail (a generator rolls on its own rarity table). Default: the drop
    // itself.
    virtual void TakeFromMail(DropList& items, const RewardClaimSettings& settings, const std::shared_ptr<IDropable>& self);
    // A copy of this item generator rolling on `rarities` in place of any
    // other table; none (the default): not an item generator.
    virtual std::shared_ptr<IDropable> WithItemRarities(const RarityTable& rarities);
    // Inventory slots the drop takes when granted (its largest roll for a
    // generator of several items); default none.
    virtual std::int32_t InventorySlots() { return 0; }
    // An item, or a generator of items: mailed whole when the inventory is
    // short; default no.
    virtual bool IsItemKind() { return false; }
    // The rarity by which a duplicate pull converts into hero experience
    // (skins and pets); none by default.
    virtual std::optional<Rarities> HeroConvertRarity() { return std::nullopt; }
    // The kind the reward screen draws this drop as: its own type, or a
    // family's shared one (every currency draws as a currency).
    virtual std::type_index DrawKind() { return typeid(*this); }

    // What this drop gives as of now, where a list of rewards is shown,
    // counted or claimed: the drop itself (the default); a conditional drop
    // its reward while its condition holds, else none.
    virtual std::shared_ptr<IDropable> RewardNow(const std::shared_ptr<IDropable>& self);

    // ---- the mailbox (social/MailboxRecords.h) ----
    // What this drop becomes when it is put into a mail (`source`: the
    // mail's random source): a random currency the currency it rolls, a
    // currency a copy that keeps only the amount its drop type reads.
    // Default: the drop itself.
    virtual std::shared_ptr<IDropable> ForMail(VelkoCore::IRandomizer& source, const std::shared_ptr<IDropable>& self);
    // Writes this drop into a mail content in its kind's stored form (the
    // content's kind and data) and answers true; false (the default): the
    // kind has no stored form and the content is left as it is.
    virtual bool StoreInMail(MailBoxContent& content);
    // Where a mail content of this kind stands when the mail's rewards are
    // claimed and counted: lower first, contents of one rank in the mail's
    // order. None (the default): the mail gives nothing for it. The ranks in
    // use: currencies 10; items and item generators 20-40; experience of
    // every sort and boosts 50-80; blueprints and artifacts 90-110; storage
    // and inventory slots and utility points 120-140; skins, blueprint
    // drops, pets, subscription cards and artifact drops 150-190; conditional
    // drops 1000, after every other kind.
    virtual std::optional<std::int32_t> MailRank();
    // Whether the reward slots of a mail entry show this drop; default no.
    virtual bool ShownInMailSlots();
    // The name of a mail whose one reward is this drop (`title`: the mail's
    // own name, when it has one); default "1 objects".
    virtual std::string MailName(const std::optional<std::string>& title);

    // ---- stage rewards ----
    // The item levels an item generator rolls in (a generator of several:
    // the range of its entry with the highest middle); none (the default):
    // not an item generator, or one without a range of its own.
    virtual std::optional<glm::ivec2> RolledItemLevels();
    // Makes an item generator roll its items in `range` (a generator of
    // several: each of its entries); other kinds ignore it.
    virtual void RollItemLevelsIn(const glm::ivec2& range);
    // ---- rarity, summons, shop and shown lists ----
    // The rarity of this drop as an object: an item's or blueprint's own, a
    // pet's, skin's or blueprint drop's from its design record. A missing
    // record answers Epic (the rarity those kinds show) with Resolved false;
    // none (the default): a kind without a rarity. The end-of-stage chest and
    // the summon's best rarity count the answer as it is; a summon's
    // guaranteed object needs a resolved one.
    virtual std::optional<DropRarity> ObjectRarity();
    // Where a rolled object counts in a summon's logged distribution; none
    // (the default): not counted.
    virtual std::optional<SummonTally> TallyInSummon();
    // The pet or skin this drop is (its kind and id); none by default.
    virtual std::optional<CosmeticRef> Cosmetic();
    // How many times the shop's mutated value of this kind (the shop's
    // ItemMutatedValues under the kind's registered name) counts in a
    // product's value: a currency its stored Value, slots and utility points
    // their Amount; once by default.
    virtual std::int64_t MutatedValueCount();
    // What this drop adds to a product's value when the shop lists no
    // mutated value for its kind (`shop` may be null): a skin or pet the
    // shop's price of its rarity, gold a hundredth of its amount rounded half
    // to even; 0 by default.
    virtual std::int64_t PurchaseValue(const ShopUIData* shop);
    // Whether a summon intro still gives this drop as a gift, given what the
    // player owns: a pet generator while fewer than 2 pets are owned, a skin
    // generator fewer than 2 skins, an item or a random item drop unless the
    // inventory is asked about and holds an item; every other drop yes.
    virtual bool GivenAsSummonGift(const SummonGiftState& owned);
    // Appends what `group` (the drops of this drop's exact kind in list
    // order, this one first) becomes in IDropableExtensions::
    // MergeObjectsTogether; default the group unchanged.
    virtual void MergeInto(DropList& out, const DropList& group, bool forVisualization);
    // An artifact, an artifact drop or an artifact generator; default no.
    virtual bool IsArtifactKind();
    // A copy of this item generator showing the item levels a dungeon floor
    // rolls (`floorRange` for entries without a range of their own,
    // `defaultModifier` for entries without a modifier); none (the
    // default): shown as it is.
    virtual std::shared_ptr<IDropable> ShownAtFloor(const glm::ivec2& floorRange, const glm::vec2& defaultModifier);
    // What an automatic battle's summary shows once this drop stacks onto
    // the shown entry `shown`: none (the default) when they do not stack; a
    // currency of the same kind and tag the merged currency (a null drop when
    // the merge leaves nothing), experience `shown` with the amount added.
    virtual std::optional<std::shared_ptr<IDropable>> StackedOnto(const std::shared_ptr<IDropable>& shown,
                                                                  const std::shared_ptr<IDropable>& self);
    // Whether the claim sells this drop at once, so an automatic battle's
    // summary leaves it out: an item of a rarity the player's auto-sell
    // talents cover; default no.
    virtual bool AutoSoldBy(IRewardServices& services);
    // What the level-up screen writes for a new ability (its label, and its
    // description when the ability resolves); none (the default): not an
    // ability.
    virtual std::optional<NewAbilityNote> NewAbility();
    // The level-up screen's label of any other reward: the coloured name,
    // led by "x{amount} " for a currency.
    virtual std::string LevelUpLabel();
    // Adds what a processed grant of this drop announces (GrantAnnouncement);
    // default nothing.
    virtual void AnnounceIn(GrantAnnouncement& announcement);
};
BOOST_DESCRIBE_STRUCT(IDropable, (), ())

}  // namespace Valdrenn

// Type tables built once, in IDropable.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::IDropable)
