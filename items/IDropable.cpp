// The type tables of the records in IDropable.h, and the claim road's
// defaults shared by every kind.
#include "items/IDropable.h"

#include "items/EnemyDrop.h"
#include "items/IDropableExtensions.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/DropKindGrants.h"
#include "rewards/DropClaim.h"

#include <glm/vec2.hpp>

// Supplies the fallback behaviour a kind of drop inherits when it does not override a hook. Most
// of these methods either pass the shared handle on unchanged or give an empty answer (null,
// nullopt, false, zero) by which the kind stays out of that step. Claim goes further and calls the
// virtual GrantTo, so a kind that overrides GrantTo alone is still claimed through the shared
// path.
VALDRENN_RECORD_TABLES(Valdrenn::IDropable)

namespace Valdrenn {

// `self` must be the handle that already owns this object. Building a new shared_ptr from `this`
// would start a second owner and delete the object twice.
void IDropable::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self)
{
    expansion.Output.push_back(self);
}

void IDropable::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    // The drop joins the result before the grant runs, and GrantTo's answer is not read, so it is
    // listed even when that answer is NotHandled.
    claim.Result.push_back(self);
    GrantTo(claim.Save, claim.Settings);
}

void IDropable::DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>& self) { drop.Record(self); }

void IDropable::RollAsBonus(DropList& bonus, const RarityTable& itemRarities, const std::shared_ptr<IDropable>& self)
{
    (void)itemRarities;
    bonus.push_back(self);
}

void IDropable::TakeFromMail(DropList& items, const RewardClaimSettings& settings, const std::shared_ptr<IDropable>& self)
{
    (void)settings;
    items.push_back(self);
}

std::shared_ptr<IDropable> IDropable::WithItemRarities(const RarityTable& rarities)
{
    (void)rarities;
    return nullptr;
}

std::shared_ptr<IDropable> IDropable::ForMail(VelkoCore::IRandomizer& source, const std::shared_ptr<IDropable>& self)
{
    (void)source;
    return self;
}

bool IDropable::StoreInMail(MailBoxContent& content)
{
    (void)content;
    return false;
}

// No rank differs from rank 0, which would sort ahead of the currencies at 10.
std::optional<std::int32_t> IDropable::MailRank() { return std::nullopt; }

bool IDropable::ShownInMailSlots() { return false; }

std::shared_ptr<IDropable> IDropable::RewardNow(const std::shared_ptr<IDropable>& self) { return self; }

std::string IDropable::MailName(const std::optional<std::string>& title)
{
    (void)title;
    return engine::StringFormat("{0} objects", 1);
}

std::optional<glm::ivec2> IDropable::RolledItemLevels() { return std::nullopt; }

void IDropable::RollItemLevelsIn(const glm::ivec2& range) { (void)range; }

std::optional<DropRarity> IDropable::ObjectRarity() { return std::nullopt; }

std::optional<SummonTally> IDropable::TallyInSummon() { return std::nullopt; }

std::optional<CosmeticRef> IDropable::Cosmetic() { return std::nullopt; }

std::int64_t IDropable::MutatedValueCount() { return 1; }

std::int64_t IDropable::PurchaseValue(const ShopUIData* shop)
{
    (void)shop;
    return 0;
}

// Unlike the other yes/no hooks here this one defaults to true, so a kind limited by what the
// player owns has to override it.
bool IDropable::GivenAsSummonGift(const SummonGiftState& owned)
{
    (void)owned;
    return true;
}

void IDropable::MergeInto(DropList& out, const DropList& group, bool forVisualization)
{
    (void)forVisualization;
    // Nothing is summed: an `out` of 2 drops and a `group` of 3 give 5 entries. The two lists must
    // be different vectors, since a vector cannot insert a range of itself.
    out.insert(out.end(), group.begin(), group.end());
}

bool IDropable::IsArtifactKind() { return false; }

std::shared_ptr<IDropable> IDropable::ShownAtFloor(const glm::ivec2& floorRange, const glm::vec2& defaultModifier)
{
    (void)floorRange, (void)defaultModifier;
    return nullptr;
}

std::optional<std::shared_ptr<IDropable>> IDropable::StackedOnto(const std::shared_ptr<IDropable>& shown,
                                                                 const std::shared_ptr<IDropable>& self)
{
    (void)shown, (void)self;
    // Must stay nullopt: returning nullptr would make a filled optional holding a null drop, which
    // means the two stacked and left nothing.
    return std::nullopt;
}

bool IDropable::AutoSoldBy(IRewardServices& services)
{
    (void)services;
    return false;
}

std::optional<NewAbilityNote> IDropable::NewAbility() { return std::nullopt; }

std::string IDropable::LevelUpLabel() { return IDropableExtensions::GetColorName(this); }

void IDropable::AnnounceIn(GrantAnnouncement& announcement) { (void)announcement; }

DropGrantResult IDropable::GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings)
{
    (void)save, (void)settings;
    return DropGrantResult::NotHandled;
}

std::shared_ptr<IDropable> IDropable::PullFromChest(VelkoCore::IRandomizer& source, const RewardClaimSettings& settings,
    const IDropable::RarityTable& itemRarities, const IDropable::DropList& drawn)
{
    (void)source, (void)settings, (void)itemRarities, (void)drawn;
    return nullptr;
}

}  // namespace Valdrenn
