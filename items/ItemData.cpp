/*
 * Turns a stored item into its template, level bonuses, perk objects and artifact effect, and
 * carries it through claiming, mail and summons. Template lookups go through GetPrefab, which
 * reads the live design data and keeps a hit on the instance. Boost sums go through GetItemPerks,
 * whose cache holds the bound perk objects and the sums made from them, so rebuilding the objects
 * also empties the sums. The level totals combine the stored levels with perk sums and, depending
 * on the method, artifact and talent bonuses. Claim either sells the item or offers a copy to the
 * inventory, with the mailbox as the fallback.
 */
#include "items/ItemData.h"

#include "social/MailboxContentForm.h"
#include "abilities/records/AbilityData.h"
#include "abilities/records/AbilityIds.h"
#include "abilities/records/CharacterData.h"
#include "abilities/ItemPerk.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/TalentAction.h"
#include "abilities/talents/ArtifactTalents.h"
#include "abilities/talents/StatTalentKinds.h"
#include "abilities/records/TalentNode.h"
#include "combat/units/Unit.h"
#include "combat/records/UnitStatsData.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/StrongRandom.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/StringExtensions.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/IDropableExtensions.h"
#include "items/records/ItemContentIds.h"
#include "items/records/ItemCurve.h"
#include "items/records/ItemPrefabData.h"
#include "items/LiveGameData.h"
#include "items/RaritiesExtensions.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "playerdata/PlayerSaveData.h"
#include "rewards/DropClaim.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"
#include <boost/describe/enum_to_string.hpp>

namespace Valdrenn {

ItemData::ItemData() = default;

// ------------------------------------------------------------ identity ---

std::shared_ptr<ItemPrefabData> ItemData::GetPrefab() const
{
    if (_prefab) {
        return _prefab;
    }
    if (ItemId == 0) {
        return nullptr;
    }
    GameManagerData::ItemGroup* group = LiveItemGroup();
    if (!group) {
        return nullptr;
    }
    // The id index is shared by the whole group and filled by whichever item asks first. It is
    // filled here only while empty, so a template added to Items afterwards is not picked up by
    // this code until the index is cleared. When two templates share an id, emplace keeps the
    // first.
    if (group->CachedItemDict.empty()) {
        for (const auto& [type, list] : group->Items) {
            for (const auto& prefab : list) {
                if (prefab) {
                    group->CachedItemDict.emplace(prefab->Id, prefab);
                }
            }
        }
    }
    if (auto it = group->CachedItemDict.find(ItemId); it != group->CachedItemDict.end() && it->second) {
        _prefab = it->second;
    }
    return _prefab;
}

std::shared_ptr<ItemData> ItemData::Clone() const
{
    auto copy = std::make_shared<ItemData>();
    engine::serializer::DeepCopy(*this, *copy);
    // These two fields are not in the item's described member list, so they are carried over by
    // hand. The template is shared with the copy, not duplicated.
    copy->_prefab = _prefab;
    copy->_fallbackItemType = _fallbackItemType;
    return copy;
}

float ItemData::EffectiveMainStatRollFactor() const
{
    // Presence decides, not value: a stored factor of 0 is still used instead of the older one.
    return MainStatRollFactor ? *MainStatRollFactor : OldMainStatRollFactor.RollFactor;
}

bool ItemData::Equals(const ItemData& other) const
{
    if (this == &other) {
        return true;
    }
    // Comparing the dynamic types keeps the result symmetric: an ItemData and an object of a
    // derived class differ whichever side asks.
    if (typeid(*this) != typeid(other)) {
        return false;
    }
    // The sub-stat counts are compared here so that the loop below can index both lists with one
    // counter. Roll factors are compared exactly, without a tolerance.
    if (UniqueInstanceId != other.UniqueInstanceId || ItemId != other.ItemId || ItemLevel != other.ItemLevel ||
        PowerUpItemLevel != other.PowerUpItemLevel || Rarity != other.Rarity || IsNew != other.IsNew ||
        IsLocked != other.IsLocked || ObtainedAt != other.ObtainedAt ||
        EffectiveMainStatRollFactor() != other.EffectiveMainStatRollFactor() ||
        SubStats.size() != other.SubStats.size()) {
        return false;
    }
    for (std::size_t i = 0; i < SubStats.size(); ++i) {
        if (!(SubStats[i] == other.SubStats[i])) {
            return false;
        }
    }
    return true;
}

std::int32_t ItemData::GetHashCode() const
{
    // Each field hashed here is also compared by Equals, so equal items get equal hashes; a field
    // added only here would break that. Roll factor and sub stats are left out, so items differing
    // only in those collide. The 64-bit tick count is folded by XOR of its halves.
    const auto ticks = static_cast<std::uint64_t>(ObtainedAt.Ticks());
    const std::uint32_t dateHash = static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32);
    std::uint32_t h = static_cast<std::uint32_t>(UniqueInstanceId);
    for (std::uint32_t next : {static_cast<std::uint32_t>(ItemId), static_cast<std::uint32_t>(ItemLevel),
                               static_cast<std::uint32_t>(PowerUpItemLevel), static_cast<std::uint32_t>(Rarity),
                               IsNew ? 1u : 0u, IsLocked ? 1u : 0u, dateHash}) {
        // Unsigned arithmetic makes the overflow wrap instead of being undefined. The order of the
        // fields matters: starting from 1 and mixing in 2 gives 397 ^ 2 = 399, while starting from
        // 2 and mixing in 1 gives 794 ^ 1 = 795.
        h = h * 397u ^ next;
    }
    return static_cast<std::int32_t>(h);
}

std::string ItemData::GetItemName() const
{
    if (const std::shared_ptr<ItemPrefabData> prefab = GetPrefab()) {
        return prefab->GetItemName();
    }
    return engine::StringFormat("Item {0} {1}", UniqueInstanceId, ItemId);
}

std::string ItemData::ToString() const
{
    return engine::StringFormat("Item({0})[{1}]", UniqueInstanceId, GetItemName());
}

Color ItemData::ObjectColor()
{
    return RaritiesExtensions::ColorOf(Rarity);
}

std::string ItemData::GetRuntimeTooltipLeft()
{
    return "~" + IDropableExtensions::GetColorName(this);
}

bool ItemEquals(const ItemData* a, const ItemData* b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a->Equals(*b);
}

// Asking an item for a sum may build and cache its perk objects, so the items are modified even
// though the list is const.
float ItemDataExtensions::GetStatsPerkValue(const std::vector<std::shared_ptr<ItemData>>& items, StatsBoostTypes type)
{
    float sum = 0.0f;
    for (const auto& item : items) {
        if (item) sum += item->SumItemPerkStatsBoost(type);
    }
    return sum;
}

float ItemDataExtensions::GetStatsPerkValue(const std::map<ItemTypes, std::shared_ptr<ItemData>>& items,
                                            StatsBoostTypes type)
{
    float sum = 0.0f;
    for (const auto& [slot, item] : items) {
        if (item) sum += item->SumItemPerkStatsBoost(type);
    }
    return sum;
}

// -------------------------------------------------------- derived data ---

std::int32_t ItemData::PerkItemLevel()
{
    // The clamp keeps the cast inside the int32 range, outside of which the conversion is
    // undefined. NaN passes through a clamp unchanged, hence the separate isfinite test.
    const float sum = SumItemPerkStatsBoost(StatsBoostTypes::ItemLevel);
    // Nearest integer with halves to even (the default rounding mode).
    return std::isfinite(sum) ? static_cast<std::int32_t>(std::nearbyint(std::clamp(sum, -1.0e9f, 1.0e9f))) : 0;
}

std::int32_t ItemData::ArtifactItemLevel() const
{
    const std::shared_ptr<Artifact> artifact = GetArtifact();
    // A dynamic_cast of null gives null, so an artifact without an effect and one with another
    // kind of effect both end in the return of 0 below.
    const auto* level = artifact ? dynamic_cast<const ArtifactLevelTalentAction*>(artifact->ArtifactEffect.get()) : nullptr;
    if (level == nullptr) {
        return 0;
    }
    const float value = level->GetValueLerp(AmountApplyArtifact);
    // Truncated toward zero; a value that is not finite adds nothing.
    return std::isfinite(value) ? static_cast<std::int32_t>(std::clamp(value, -1.0e9f, 1.0e9f)) : 0;
}

namespace {

// The ItemLevel boost of a stat-boost talent that accepts `item`, truncated;
// `at` reads the record at the talent's index. 0 for any other talent.
template <class At>
std::int32_t TalentLevelBoost(const TalentAction* talent, const ItemData& item, At&& at)
{
    const auto* boost = dynamic_cast<const IBoostStatsTalent*>(talent);
    TalentValueData record;
    // The tests run left to right and stop at the first failure, so the record is read only after
    // GetBoostStats has reported success.
    if (boost == nullptr || !boost->Check(item) || !boost->GetBoostStats(StatsBoostTypes::ItemLevel, record)) {
        return 0;
    }
    const float value = at(record);
    // Each talent is truncated on its own before it is added: two boosts of 2.7 give 4, not 5. The
    // bound is tighter than for perks because many results are summed; more than two thousand
    // talents at 1.0e6 still fit in the int32 total.
    return std::isfinite(value) ? static_cast<std::int32_t>(std::clamp(value, -1.0e6f, 1.0e6f)) : 0;
}

}  // namespace

std::int32_t ItemData::TalentItemLevel() const
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) {
        return 0;
    }
    std::int32_t total = 0;
    if (const std::shared_ptr<UserDataSaveData> user = save.UserRecord(); user && user->SelectedPassiveSkills) {
        for (const std::int32_t id : *user->SelectedPassiveSkills) {
            const auto* talent = dynamic_cast<const TalentAction*>(VelkoPassiveAbilityId(id).GetData().get());
            total += TalentLevelBoost(talent, *this, [talent](const TalentValueData& r) { return talent->GetValue(r, 0); });
        }
    }
    const auto addUtility = [&](const std::string& id, std::int32_t points) {
        const std::shared_ptr<const TalentNode> node = save.GetUtilityNodeById(id);
        // Unknown nodes and counts of zero or less add nothing, which also keeps the index points
        // - 1 from going negative.
        if (!node || points <= 0) return;
        // The value at the node's own points (one point reads StartValue).
        total += TalentLevelBoost(node->TalentAction.get(), *this,
                                  [points](const TalentValueData& r) { return r.GetValue(points - 1); });
    };
    // An override replaces the player's own points completely. An empty override list therefore
    // means no utility bonus, not a fallback to the save.
    if (_overrideSpentUtils) {
        for (const auto& [id, points] : *_overrideSpentUtils) addUtility(id, points);
    } else if (const auto table = save.Talent().CurrentData()) {
        if (const auto record = table->GetData(true); record && record->SpentUtils) {
            for (const auto& pair : *record->SpentUtils) addUtility(pair.Key, pair.Value);
        }
    }
    return total;
}

void ItemData::ClampForeignLevels()
{
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    // A design limit of 0 or less counts as not set, and a limit above MaxForeignItemLevel is cut
    // down to it. The result is at least 1, so the lower bound of the clamp below never exceeds
    // the upper one.
    const std::int32_t maxPowerUp = data && data->Game && data->Game->MaxUpgradePowerLevel > 0
        ? std::min(data->Game->MaxUpgradePowerLevel, MaxForeignItemLevel)
        : MaxForeignItemLevel;
    ItemLevel = std::clamp(ItemLevel, 0, MaxForeignItemLevel);
    PowerUpItemLevel = std::clamp(PowerUpItemLevel, 0, maxPowerUp);
}

std::int32_t ItemData::TotalItemLevel()
{
    // Counts each power-up step as a full level, unlike TotalItemLevelWithTalent, which weights
    // the steps by slot. With levels inside the ClampForeignLevels limits the sum fits in int32
    // even if both bonuses reach their bound: 20,000 + 2 x 1.0e9 is below 2,147,483,647.
    return ItemLevel + PowerUpItemLevel + PerkItemLevel() + ArtifactItemLevel();
}

float ItemData::GetPowerUpItemLevel() const
{
    return PowerUpItemLevelIn(LiveGameManagerData().get());
}

float ItemData::PowerUpItemLevelIn(const GameManagerData* data) const
{
    // Without design data, a template or an entry for the template's slot, each step weighs 1. For
    // example, 10 steps with a slot weight of 0.5 give 5.0, and 10.0 when the slot has no entry.
    const GameManagerData::ItemGroup* group = data ? data->Item.get() : nullptr;
    const std::shared_ptr<ItemPrefabData> prefab = group ? GetPrefab() : nullptr;
    if (group && prefab) {
        if (auto it = group->PowerUpItemLevelSlots.find(prefab->ItemType); it != group->PowerUpItemLevelSlots.end()) {
            return static_cast<float>(PowerUpItemLevel) * it->second;
        }
    }
    return static_cast<float>(PowerUpItemLevel);
}

float ItemData::TotalItemLevelWithTalent()
{
    // Only the weighted power-up term can carry a fraction; the other terms are already whole
    // numbers when they are converted.
    return GetPowerUpItemLevel() + static_cast<float>(ItemLevel) + static_cast<float>(TalentItemLevel()) +
           static_cast<float>(PerkItemLevel()) + static_cast<float>(ArtifactItemLevel());
}

std::int32_t ItemData::SubStatItemLevelWithTalent()
{
    return ItemLevel + TalentItemLevel() + PerkItemLevel();
}

const std::vector<std::shared_ptr<ItemPerkAction>>& ItemData::GetItemPerks(bool forceUpdate)
{
    std::vector<std::shared_ptr<ItemPerkAction>>& perks = _perkCache.perks;
    // An empty list is not treated as cached, so an item without bound perks repeats the lookup on
    // each call. That lets perks appear as soon as the design data can supply them.
    if (!forceUpdate && !perks.empty()) {
        return perks;
    }
    perks.clear();
    // The sums are derived from the perk objects and have to go with them. Otherwise a sum of 0
    // taken before the design data was there would survive the rebuild.
    _perkCache.statBoosts.clear();
    _perkCache.skillBoosts.clear();
    if (ItemPerks.empty()) {
        return perks;  // nothing to look up
    }
    const GameManagerData::ItemGroup* group = LiveItemGroup();
    if (!group) {
        return perks;
    }
    // The objects point back at this item without owning it (the item owns
    // them; an owning pointer would keep both alive for ever).
    const std::shared_ptr<ItemData> self(std::shared_ptr<ItemData>(), this);
    for (const PerkSlot& slot : ItemPerks) {
        auto it = std::find_if(group->AllItemPerks.begin(), group->AllItemPerks.end(),
                               [&](const std::shared_ptr<ItemPerk>& p) { return p && p->PerkId == slot.Key; });
        if (it == group->AllItemPerks.end() || !(*it)->ItemPerkAction) {
            // A skipped slot leaves no gap, so a position in the result is not a slot index: if
            // slot 1 of three has no definition, the second object belongs to slot 2.
            continue;
        }
        // The definition's action serves as a prototype shared by items, so each slot gets its own
        // bound copy. A null copy is left out like a missing definition.
        if (auto bound = (*it)->ItemPerkAction->Clone(*it, slot.Key, slot.Value, self)) {
            perks.push_back(std::move(bound));
        }
    }
    return perks;
}

float ItemData::SumItemPerkStatsBoost(StatsBoostTypes type)
{
    // This call must come before the cached sums are read, because it may rebuild the perks and
    // empty those sums. The reference stays valid below, since adding a sum touches a different
    // vector.
    const auto& perks = GetItemPerks();
    for (const auto& [cached, value] : _perkCache.statBoosts) {
        if (cached == type) return value;
    }
    float sum = 0.0f;
    for (const auto& perk : perks) {
        const auto* boost = dynamic_cast<const StatsBoostItemPerkAction*>(perk.get());
        if (boost == nullptr) continue;
        if (const auto entry = boost->StatsBoostDict.find(type); entry != boost->StatsBoostDict.end()) {
            sum += boost->GetValue(entry->second);
        }
    }
    // A sum of 0 is stored as well, so a type that no perk boosts is not searched again while the
    // perk objects stay cached.
    _perkCache.statBoosts.emplace_back(type, sum);
    return sum;
}

float ItemData::SumItemPerkSkillBoost(SkillBoostTypes type, const std::optional<std::string>& skillType)
{
    // As in SumItemPerkStatsBoost, the perks are fetched first because a rebuild clears the sums.
    const auto& perks = GetItemPerks();
    for (const auto& [cached, value] : _perkCache.skillBoosts) {
        if (cached == type) return value;
    }
    float sum = 0.0f;
    for (const auto& perk : perks) {
        const auto* boost = dynamic_cast<const SkillBoostItemPerkAction*>(perk.get());
        if (boost == nullptr || boost->BoostType != type) continue;
        // A perk without a skill counts for any request. A perk tied to a skill counts only when
        // the request names that same skill, so a call without a skill type leaves it out.
        if (boost->SkillType && boost->SkillType != skillType) continue;
        sum += boost->GetValue(boost->StatValue);
    }
    _perkCache.skillBoosts.emplace_back(type, sum);
    return sum;
}

std::shared_ptr<Artifact> ItemData::GetArtifact() const
{
    return ArtifactLinkId != 0 ? VelkoArtifactId(ArtifactLinkId).GetData() : nullptr;
}

std::shared_ptr<TalentAction> ItemData::GetArtifactEffect(Unit* unit, std::shared_ptr<CharacterData> characterData,
                                                          const VelkoRuneId* rune, std::shared_ptr<ItemData> self)
{
    const std::shared_ptr<Artifact> artifact = GetArtifact();
    if (!artifact || !artifact->ArtifactEffect) {
        return nullptr;
    }
    std::optional<VelkoRuneId> runeId;
    // The rune is copied into an optional, so a null pointer becomes an empty value and the clone
    // receives no pointer to the caller's object.
    if (rune != nullptr) runeId = *rune;
    std::shared_ptr<TalentAction> copy =
        artifact->ArtifactEffect->Clone(engine::Ref<Unit>(unit), std::move(characterData), runeId);
    // Only artifact talents receive a source and a link; other effects are returned as plain
    // clones. The caller's pointer is used only if it points at this very item, so passing another
    // item leads to a copy of this one. Such a copy starts with an empty perk cache and binds its
    // own perk objects on first use.
    if (auto* effect = dynamic_cast<IArtifactTalentAction*>(copy.get())) {
        // The copy keeps its source alive: the caller's owning pointer, else
        // a copy of this item.
        effect->SetSourceItem(self && self.get() == this ? std::move(self) : std::make_shared<ItemData>(*this));
        effect->SetLinkedArtifact(artifact);
    }
    return copy;
}

}  // namespace Valdrenn

// The type tables of the records in ItemData.h.
VALDRENN_RECORD_TABLES(Valdrenn::MainStatRollFactor, Valdrenn::ItemData)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(ItemData, IDropable);
// The stored sub-stat form must be in the converter list before any item is
// written or read.
[[maybe_unused]] const bool ValdrennItemStatConverters = (RegisterItemStatConverters(), true);

// ------------------------------------------------------------- claim road

void ItemData::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    // A sale replaces the grant: Result then holds what the sale pays, and the item reaches
    // neither the inventory nor the mailbox.
    if (claim.SellsOnReceipt(*this)) {
        claim.Sold = true;
        // The cast is unchecked and relies on self owning this same object.
        claim.Result = RewardMenu::GetAutoSellRewards({std::static_pointer_cast<ItemData>(self)}, !claim.Settings.SkipClaimReward);
        if (claim.Settings.GameOverReward || claim.Settings.BonusReward) {
            for (const std::shared_ptr<IDropable>& currency : claim.Result) {
                claim.Visualize(currency);
            }
        }
        return;
    }
    // Recorded before the inventory is tried, so the item appears in Result even when it ends up
    // in the mailbox.
    claim.Result.push_back(self);
    // An item of the design data (a starter kit's) carries no instance id:
    // the granted copy draws one, so two such grants never share an id (the
    // after-load pass would delete one as a duplicate) and the design item
    // stays as it is.
    ItemData granted = *this;
    // The new id is set on the local copy only; Result and a possible mail entry keep self as it
    // came in.
    if (granted.UniqueInstanceId == 0) granted.UniqueInstanceId = claim.Save.GetUniqueItemInstanceId();
    if (!claim.Save.InventoryAddItem(granted)) {
        // The bag refused it (full): it goes to the mailbox instead of being
        // lost.
        claim.AddMail(claim.Settings.Title, {self});
    }
}

std::int32_t ItemData::InventorySlots() { return 1; }

bool ItemData::StoreInMail(MailBoxContent& content)
{
    return StoreMailForm(content, MailBoxContent::ContentType::ItemData, *this);
}
// Counterpart of StoreInMail: registers the function that reads this class back from its mail
// form.
VALDRENN_REGISTER_MAIL_FORM(ItemData, &ReadMailDrop<ItemData>);

std::optional<std::int32_t> ItemData::MailRank() { return 20; }

std::string ItemData::MailName(const std::optional<std::string>&) { return GetItemName(); }

std::optional<DropRarity> ItemData::ObjectRarity() { return DropRarity{Rarity}; }

std::optional<SummonTally> ItemData::TallyInSummon()
{
    // The text "None" is the fallback for a rarity value that matches no enumerator.
    return SummonTally{SummonTallyGroup::Items, std::string(boost::describe::enum_to_string(Rarity, "None")), 1,
                       GetSellPrice()};
}

// An unset HoldsItems counts as false, so the gift is withheld only when the state says outright
// that items are held.
bool ItemData::GivenAsSummonGift(const SummonGiftState& owned) { return !owned.HoldsItems.value_or(false); }

bool ItemData::AutoSoldBy(IRewardServices& services)
{
    // Each of the two rarities depends on its own talent, so a Rare item is not sold on the
    // strength of the grey talent. Items of other rarities are never sold automatically here.
    return (Rarity == Rarities::Common && services.HasAutoSellGreyTalent())
        || (Rarity == Rarities::Rare && services.HasAutoSellRareTalent());
}

void ItemData::AnnounceIn(GrantAnnouncement& announcement)
{
    // A Mythic item enters both lists. The pointer passes no ownership, so the item has to live
    // for as long as the announcement uses MythicItems.
    if (Rarity == Rarities::Mythic) announcement.MythicItems.push_back(this);
    announcement.ItemRarities.push_back(Rarity);
}

}  // namespace Valdrenn
