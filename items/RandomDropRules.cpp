// The claim road's part of the random generators (RandomDrops.h,
// RandomItemDrop.h): what each rolls when a grant is processed or a summon
// chest pulls it, and the inventory room an item generator needs; their
// stored form, place and name in the mail, and the item levels an item
// generator rolls in.
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/Currency.h"
#include "items/DropKinds.h"
#include "items/EnemyDrop.h"
#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "rewards/DropClaim.h"
#include "rewards/RewardClaimSettings.h"
#include "framework/SeedRandom.h"
#include "platform/system/NumberFormat.h"
#include "social/MailboxContentForm.h"

#include <glm/vec2.hpp>

namespace Valdrenn {

namespace {

// The artifact drawn, as the drop that grants it.
std::shared_ptr<IDropable> AsArtifactDrop(const std::shared_ptr<Artifact>& drawn)
{
    // A null draw passes through as null, so ExpandInto can test the finished drop instead of the
    // artifact and leave the output untouched.
    if (!drawn) {
        return nullptr;
    }
    // Only the id is carried over; the drop does not point back at the game data's Artifact.
    auto drop = std::make_shared<ArtifactDrop>();
    drop->ArtifactId = VelkoArtifactId(drawn->ArtifactId);
    return drop;
}

}  // namespace

// Rolls with the expansion's own source. When the generator has no rate table, or the roll comes
// back empty, nothing is added to the output.
void RandomCurrencyDrop::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>&)
{
    if (std::shared_ptr<Currency> rolled = RandomCurrency(expansion.Source)) {
        expansion.Output.push_back(rolled->Clone());
    }
}

std::shared_ptr<IDropable> RandomCurrencyDrop::PullFromChest(
    VelkoCore::IRandomizer& source, const RewardClaimSettings&, const IDropable::RarityTable&, const IDropable::DropList&)
{
    return RandomCurrency(source);
}

void RandomListDrop::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>&)
{
    // The drawn entry goes back through the expansion rather than straight into Output, so an
    // entry that is itself a generator can be rolled in its turn.
    expansion.Expand(Random(expansion.Source));
}

void RandomArtifactDrop::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>&)
{
    // Output doubles as the list of additions: Candidates skips the id of an ArtifactDrop already
    // in it. If an earlier generator of the same grant put artifact 7 there, this roll cannot give
    // 7 again. The current stage also narrows the candidates to artifacts that drop there.
    if (std::shared_ptr<IDropable> drop = AsArtifactDrop(RandomArtifact(expansion.Source, expansion.CurrentDimensionStage(), &expansion.Output))) {
        expansion.Output.push_back(std::move(drop));
    }
}

std::shared_ptr<IDropable> RandomArtifactDrop::PullFromChest(
    VelkoCore::IRandomizer& source, const RewardClaimSettings&, const IDropable::RarityTable&, const IDropable::DropList& drawn)
{
    // No stage is passed, so the artifact's drop location does not limit a chest pull as it does
    // in ExpandInto.
    return RandomArtifact(source, std::nullopt, &drawn);
}

void RandomBlueprintDrop::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>&)
{
    // Blueprints already in Output count as owned copies for this roll, so one grant with several
    // blueprint generators still respects the stack limit that Available applies.
    expansion.Output.push_back(RandomBlueprint(expansion.Source, &expansion.Output));
}

std::shared_ptr<IDropable> RandomBlueprintDrop::PullFromChest(
    VelkoCore::IRandomizer& source, const RewardClaimSettings&, const IDropable::RarityTable&, const IDropable::DropList& drawn)
{
    // Counts the chest's earlier pulls towards the stack limit, as ExpandInto does with its
    // output. A null return tells RandomChestDrops that the pull failed.
    return RandomBlueprint(source, &drawn);
}

void RandomItemDrop::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>&)
{
    std::shared_ptr<ItemData> item = RandomItem(expansion.Settings, expansion.ItemRarities);
    if (item) {
        // The artifact roll changes the item in place and has to come before the move below, which
        // leaves `item` null.
        expansion.RollArtifactOnItem(*item);
    }
    expansion.Output.push_back(std::move(item));
}

// The randomizer and the earlier pulls are left unnamed because items are not limited by what was
// already drawn; the roll is governed by the settings and the chest's rarity table.
std::shared_ptr<IDropable> RandomItemDrop::PullFromChest(
    VelkoCore::IRandomizer&, const RewardClaimSettings& settings, const IDropable::RarityTable& itemRarities, const IDropable::DropList&)
{
    const RewardClaimSettings copy = settings;
    return RandomItem(copy, itemRarities);
}

std::int32_t RandomItemDrop::InventorySlots() { return 1; }

// Rolls under the game-wide settings, since a bonus has no claim settings of its own to pass. The
// item is updated before it joins the list, so whoever reads the list finds it in its updated
// state. A null roll adds nothing.
void RandomItemDrop::RollAsBonus(
    IDropable::DropList& bonus, const IDropable::RarityTable& itemRarities, const std::shared_ptr<IDropable>&)
{
    if (std::shared_ptr<ItemData> item = RandomItem(RewardClaimSettings::Game(), itemRarities)) {
        item->UpdateItemData(true);
        bonus.push_back(std::move(item));
    }
}

void RandomItemDrop::TakeFromMail(
    IDropable::DropList& items, const RewardClaimSettings& settings, const std::shared_ptr<IDropable>&)
{
    // A mail has no chest or expansion to supply a rarity table, hence the null; the claim's
    // settings are still honoured.
    if (std::shared_ptr<ItemData> item = RandomItem(settings, nullptr)) items.push_back(std::move(item));
}

std::shared_ptr<IDropable> RandomItemDrop::WithItemRarities(const IDropable::RarityTable& rarities)
{
    // The override goes on a copy because the generator may be shared, for instance as a chest's
    // entry in the game data, and writing to it would change later rolls as well.
    auto copy = std::make_shared<RandomItemDrop>(*this);
    copy->OverrideRarityDropTableNew = rarities;
    return copy;
}

void MultiRandomItemDrop::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>&)
{
    // The non-const reference lets each pointer be moved out of the returned list, which the
    // range-for keeps alive until the loop ends.
    for (std::shared_ptr<ItemData>& item : RandomItems(expansion.Settings, expansion.ItemRarities)) {
        expansion.Output.push_back(std::move(item));
    }
}

// The largest roll: max(count range upper value, guaranteed counts + chance entries).
std::int32_t MultiRandomItemDrop::InventorySlots() { return DropCount(); }

void MultiRandomItemDrop::TakeFromMail(
    IDropable::DropList& items, const RewardClaimSettings& settings, const std::shared_ptr<IDropable>&)
{
    for (std::shared_ptr<ItemData>& item : RandomItems(settings, nullptr)) items.push_back(std::move(item));
}

std::shared_ptr<IDropable> MultiRandomItemDrop::WithItemRarities(const IDropable::RarityTable& rarities)
{
    // Same rule as for the single generator: the receiver keeps its own rarities and only the
    // returned copy carries the override.
    auto copy = std::make_shared<MultiRandomItemDrop>(*this);
    copy->OverrideRarityDropTableNew = rarities;
    return copy;
}

// ---------------------------------------------------------------- a killed enemy's drop

void RandomCurrencyDrop::DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>&)
{
    // Enemy drops roll on the shared default randomizer, not on a claim's source, because no claim
    // is being processed here.
    if (const std::shared_ptr<Currency> currency = RandomCurrency(VelkoCore::SeedRandom::Default())) {
        drop.DropCurrency(*currency);
    }
}

void RandomBlueprintDrop::DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>&)
{
    // Starts empty, so only the blueprints the player already holds count towards the stack limit,
    // not what this enemy has dropped so far.
    DropableList additions;
    if (auto blueprint = RandomBlueprint(VelkoCore::SeedRandom::Default(), &additions)) {
        drop.Record(std::move(blueprint));
    }
}

void RandomItemDrop::DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>&)
{
    // The stage cap is tested before the roll, so once it is reached no item is generated at all.
    if (drop.RecordedItems() >= GameHelper::GetMaxDropsPerStage()) return;
    const std::shared_ptr<ItemData> item = RandomItem(RewardClaimSettings::Game(), drop.EnemyRarities());
    if (!item) return;
    drop.DropItem(item);
    if (item->Rarity == Rarities::Mythic) drop.PlayMythicSound();
}

void MultiRandomItemDrop::DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>&)
{
    // The whole batch is rolled first and cut afterwards. With a limit of 20 and 18 items
    // recorded, a batch of 5 can lose its last items, although all 5 were rolled.
    const auto items = RandomItems(RewardClaimSettings::Game(), drop.EnemyRarities());
    const std::int32_t limit = GameHelper::GetMaxDropsPerStage();
    for (const auto& item : items) {
        // The count is read again for each item because dropping one can bring the stage to its
        // limit in the middle of the batch.
        if (drop.RecordedItems() >= limit) break;
        if (item) drop.DropItem(item);
    }
}

// ---- in the mail ----

std::shared_ptr<IDropable> RandomCurrencyDrop::ForMail(VelkoCore::IRandomizer& source, const std::shared_ptr<IDropable>&)
{
    // The roll happens when the mail is made, so the mail carries a fixed currency amount and not
    // a generator to be rolled on opening.
    return RandomCurrency(source);
}

bool RandomItemDrop::StoreInMail(MailBoxContent& content)
{
    // The generator is stored through a separate data form, which the reader registered below
    // turns back into a generator. The two must change together, or stored mails no longer read
    // back as they were written.
    return StoreMailForm(content, MailBoxContent::ContentType::RandomItemDrop, ToRandomItemDropData());
}
VALDRENN_REGISTER_MAIL_FORM(RandomItemDrop, [](const std::string& data, MailBoxContent::ContentType kind) -> std::shared_ptr<IDropable> {
    return ReadMailForm<SerializedRandomItemDropData>(
        data, kind, [](const SerializedRandomItemDropData& v) { return v.ToRandomItemDrop(); });
});

std::optional<std::int32_t> RandomItemDrop::MailRank() { return 30; }

std::string RandomItemDrop::MailName(const std::optional<std::string>& title) { return MailTitleOr(title, "Random Item"); }

bool MultiRandomItemDrop::StoreInMail(MailBoxContent& content)
{
    return StoreMailForm(content, MailBoxContent::ContentType::MultiRandomItemDrop, ToMultiRandomItemDropData());
}
VALDRENN_REGISTER_MAIL_FORM(MultiRandomItemDrop, [](const std::string& data, MailBoxContent::ContentType kind) -> std::shared_ptr<IDropable> {
    return ReadMailForm<SerializedMultiRandomItemDropData>(
        data, kind, [](const SerializedMultiRandomItemDropData& v) { return v.ToMultiRandomItemDrop(); });
});

std::optional<std::int32_t> MultiRandomItemDrop::MailRank() { return 40; }

std::string MultiRandomItemDrop::MailName(const std::optional<std::string>& title)
{
    // DropCount is the largest possible roll, so the default name is an upper bound. With a count
    // range up to 5, two guaranteed entries and one chance entry, it reads "5 Random Items" even
    // if the roll gives fewer.
    return MailTitleOr(title, engine::StringFormat("{0} Random Items", DropCount()));
}

bool RandomBlueprintDrop::StoreInMail(MailBoxContent& content)
{
    // Unlike the item generators, the record is stored as itself, so its reader needs no
    // conversion step.
    return StoreMailForm(content, MailBoxContent::ContentType::RandomBlueprintDrop, *this);
}
VALDRENN_REGISTER_MAIL_FORM(RandomBlueprintDrop, &ReadMailDrop<RandomBlueprintDrop>);

std::optional<std::int32_t> RandomBlueprintDrop::MailRank() { return 110; }

// The mail's own title is ignored here, while the item generators prefer it over their default
// name.
std::string RandomBlueprintDrop::MailName(const std::optional<std::string>&) { return "Random Blueprint Drop"; }

// ---- among a stage's rewards ----

std::optional<glm::ivec2> RandomItemDrop::RolledItemLevels() { return ItemLevelRange; }

void RandomItemDrop::RollItemLevelsIn(const glm::ivec2& range) { ItemLevelRange = range; }

// The batch is asked through a getter because its levels live in its entries, where
// RollItemLevelsIn writes them.
std::optional<glm::ivec2> MultiRandomItemDrop::RolledItemLevels() { return GetItemLevelRange(); }

// Sets one range on the guaranteed, chance and filler entries alike; absent lists and null entries
// are skipped. The writes go through pointers, so anything else that holds the same entries sees
// the new range too.
void MultiRandomItemDrop::RollItemLevelsIn(const glm::ivec2& range)
{
    if (GuaranteedDrops) {
        for (const auto& entry : *GuaranteedDrops) if (entry) entry->ItemLevelRange = range;
    }
    if (RandomDrops) {
        for (const auto& entry : *RandomDrops) if (entry) entry->ItemLevelRange = range;
    }
    if (FillerDrops) FillerDrops->ItemLevelRange = range;
}

}  // namespace Valdrenn
