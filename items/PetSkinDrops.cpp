/*
 * Gives the pet, skin and pet experience drops their names, icons, colours and tooltips, and draws
 * the concrete pet or skin for the random drops. A pet or skin drop is resolved through its id at
 * each call, so its text and rarity follow the current definition, with fallbacks when there is
 * none. A random draw filters the shop's definitions by their pull rule, picks a rarity from the
 * drop's own table or the Item group's, and then picks one definition of that rarity. The CanPull
 * queries apply the same filter without drawing, and the random drops' tooltips read the same
 * table as the draw.
 */
#include "items/PetSkinDrops.h"

#include "abilities/TalentAction.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "dimensions/DimensionRecords.h"
#include "items/DropIcons.h"
#include "items/LiveGameData.h"
#include "items/RaritiesExtensions.h"
#include "platform/system/NumberFormat.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

#include <algorithm>

namespace Valdrenn {

namespace {

// Null when no manager runs or it has no shop data; the generators then give nothing.
std::shared_ptr<ShopUIData> Shop()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->ShopUI() : nullptr;
}

Color RarityColor(Rarities rarity)
{
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    // White stands in while no design data is loaded.
    return data ? data->GetColor(rarity) : Color::white();
}

// The drops of kind D among `additions`, in order (the batch a pull rule counts).
template <class D>
DropableList BatchOf(const DropableList* additions)
{
    // A null list gives an empty batch, and null entries drop out because dynamic_cast of a null
    // pointer is null.
    DropableList batch;
    if (additions) {
        for (const auto& drop : *additions) {
            if (dynamic_cast<D*>(drop.get())) batch.push_back(drop);
        }
    }
    return batch;
}

// The effective rarity table: the drop's own when it has entries, else the
// Item group's table of the kind.
const VelkoCore::DropTable<Rarities>* EffectiveTable(
    const std::shared_ptr<VelkoCore::DropTable<Rarities>>& own,
    std::shared_ptr<VelkoCore::DropTable<Rarities>> GameManagerData::ItemGroup::*fallback)
{
    // An empty table of the drop's own counts as no table, so it does not block the fallback.
    if (own && !own->Items.empty()) {
        return own.get();
    }
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    return data && data->Item ? ((*data->Item).*fallback).get() : nullptr;
}

// The shared draw of the two generators over the available definitions:
// rarity among those the available ones have, then a uniform pick.
template <class Def>
const Def* Draw(VelkoCore::IRandomizer& randomizer, const std::vector<const Def*>& available,
                const VelkoCore::DropTable<Rarities>* table)
{
    if (available.empty()) {
        return nullptr;  // nothing to give: no draw, never an empty index range
    }
    // Only rarities that an available definition has are copied, so the draw is not spent on one
    // with nothing left. With weights 70, 25 and 5 and no open definition of the first rarity,
    // just 25 and 5 go into the draw.
    VelkoCore::DropTable<Rarities> rarities;
    if (table) {
        for (const auto& entry : table->Items) {
            if (std::any_of(available.begin(), available.end(), [&](const Def* d) { return d->Rarity == entry->Object; })) {
                rarities.Add(entry->Object, entry->Weight);
            }
        }
    }
    // The rarity is drawn before the index; changing that order would change the results of a
    // seeded randomizer.
    const Rarities rarity = VelkoCore::RandomizerExtensions::RandomItem(randomizer, &rarities);
    std::vector<const Def*> pool;
    for (const Def* d : available) {
        if (d->Rarity == rarity) pool.push_back(d);
    }
    // Without a usable table the drawn rarity may match nothing. Falling back to all available
    // definitions means that a non-empty list always yields one.
    if (pool.empty()) {
        pool = available;
    }
    // The pool has at least one entry here, and the upper bound is its size, one past the last
    // index.
    return pool[static_cast<std::size_t>(randomizer.Next(0, static_cast<int>(pool.size())))];
}

// Returns plain pointers into the shop's list, so the caller must keep the shop alive while it
// uses them.
template <class Def>
std::vector<const Def*> Available(const std::vector<std::shared_ptr<Def>>& list, const DropableList& batch)
{
    std::vector<const Def*> available;
    for (const auto& def : list) {
        if (def && def->CanPull(&batch)) available.push_back(def.get());
    }
    return available;
}

// Tells whether a definition is open for the batch, optionally limited to a set of rarities. Null
// entries never match.
template <class Def>
bool AnyPullable(const std::vector<std::shared_ptr<Def>>& list, const DropableList& batch, std::optional<Rarities> rarity)
{
    return std::any_of(list.begin(), list.end(), [&](const std::shared_ptr<Def>& def) {
        if (!def || !def->CanPull(&batch)) return false;
        // The requested rarity is read as a set of flags, and the definition may have no flag
        // outside it. For a request of 6, a rarity of 4 fits because 4 & ~6 is 0, while 8 leaves 8
        // and is refused.
        return !rarity || (static_cast<std::int32_t>(def->Rarity) & ~static_cast<std::int32_t>(*rarity)) == 0;
    });
}

std::string RarityList(const VelkoCore::DropTable<Rarities>* table)
{
    // Flags are joined with a bitwise or, so a rarity that stands in several entries is listed
    // once: entries 2, 4 and 4 give 6. Weights do not matter here, and no table means no flags.
    std::int32_t flags = 0;
    if (table) {
        for (const auto& entry : table->Items) flags |= static_cast<std::int32_t>(entry->Object);
    }
    return RaritiesExtensions::JoinRarities(static_cast<Rarities>(flags), "/");
}

}  // namespace

// -------------------------------------------------------------------- pet ---

Rarities PetDrop::Rarity() const
{
    // An id without a definition counts as Epic, which then also decides the colour, the shop
    // value and the summon tally.
    const std::shared_ptr<PetData> pet = GetPetId().GetData();
    return pet ? pet->Rarity : Rarities::Epic;
}

AssetReference PetDrop::IconAssetReference()
{
    const std::shared_ptr<PetData> pet = GetPetId().GetData();
    return pet ? pet->ContentImageAssetReference : AssetReference{};
}

Color PetDrop::ObjectColor()
{
    return RarityColor(Rarity());
}

namespace {

// The unlock text, after the passive's description when the pet or skin
// carries a passive talent.
std::string UnlockBody(TalentAction* passive, const char* unlock)
{
    // Without a passive the unlock line stands alone, with no size tag around it.
    if (passive == nullptr) {
        return unlock;
    }
    return "<size=28>" + passive->GetRuntimeDescription(passive->TalentDescription()) + "\n" + unlock + "</size>";
}

}  // namespace

std::string PetDrop::Name()
{
    const std::shared_ptr<PetData> pet = GetPetId().GetData();
    // An empty name in the definition is treated like a missing definition.
    return pet && !pet->PetName.empty() ? pet->PetName : std::string("Unnamed Pet");
}

std::string PetDrop::GetRuntimeTooltipLeft()
{
    const std::shared_ptr<PetData> pet = GetPetId().GetData();
    // Only the first passive is described. The emptiness test must precede front(), and the local
    // pet keeps the talent alive while the tooltip is built.
    TalentAction* passive = pet && !pet->Passives.empty() ? pet->Passives.front().get() : nullptr;
    return "~" + Name() + "\n`" + UnlockBody(passive, "Unlocks a new pet.");
}

std::string PetDrop::ToString()
{
    return engine::StringFormat("[{0}] {1}", PetId, Name());
}

// ------------------------------------------------------------------- skin ---

Rarities SkinDrop::Rarity() const
{
    const std::shared_ptr<SkinData> skin = GetSkinId().GetData();
    return skin ? skin->Rarity : Rarities::Epic;
}

AssetReference SkinDrop::IconAssetReference()
{
    const std::shared_ptr<SkinData> skin = GetSkinId().GetData();
    // A skin without a usable image key gets the general skin icon; pets have no such second
    // choice and return their reference as it is.
    if (skin && skin->ContentImageAssetReference.RuntimeKeyIsValid()) {
        return skin->ContentImageAssetReference;
    }
    return DropIcon(MenuSprite::SkinDrop);
}

Color SkinDrop::ObjectColor()
{
    return RarityColor(Rarity());
}

std::string SkinDrop::Name()
{
    const std::shared_ptr<SkinData> skin = GetSkinId().GetData();
    return skin && !skin->Name.empty() ? skin->Name : std::string("Unnamed skin");
}

std::string SkinDrop::GetRuntimeTooltipLeft()
{
    // Held in a local for the whole call because UnlockBody works on a plain pointer to the skin's
    // passive.
    const std::shared_ptr<SkinData> skin = GetSkinId().GetData();
    return "~" + Name() + "\n`" + UnlockBody(skin ? skin->SkinPassive.get() : nullptr, "Unlocks a new appearance.");
}

std::string SkinDrop::ToString()
{
    return engine::StringFormat("[{0}] {1}", GetSkinId().SkinId, Name());
}

// -------------------------------------------------------- pet experience ---

AssetReference PetXpDrop::IconAssetReference()
{
    return DropIcon(MenuSprite::PetXpDrop);
}

std::string PetXpDrop::Name()
{
    const std::int32_t v = GetXpValue();
    return engine::StringFormat("+{0} Pet Experience {1}", v, Plural(v, "Points", "Point"));
}

std::string PetXpDrop::GetRuntimeTooltipLeft()
{
    const std::shared_ptr<HunterData> hunter = VelkoHunterId::Q51190mn.GetData();
    // If the hunter has no record, the sentence is built with an empty name.
    return "~" + Name() + "\n`Pet experience points are required to upgrade your pet. Visit " +
           (hunter ? hunter->Name : std::string{}) + " to upgrade your pet.";
}

// ------------------------------------------------------------- generators ---

std::shared_ptr<PetDrop> RandomPetDrop::RandomPet(VelkoCore::IRandomizer& randomizer, const DropableList* additions) const
{
    // The shared pointer stays in scope to the end, which keeps the definition behind the plain
    // pointer below valid until its id has been copied.
    const std::shared_ptr<ShopUIData> shop = Shop();
    if (!shop) {
        return nullptr;
    }
    // Only pets count in the batch; skins and other drops drawn alongside do not affect a pet's
    // pull rule.
    const DropableList batch = BatchOf<PetDrop>(additions);
    const PetData* pet = Draw(randomizer, Available(shop->PetObjects, batch),
                              EffectiveTable(RarityDropTable, &GameManagerData::ItemGroup::PetRarityDropTable));
    if (!pet) {
        return nullptr;
    }
    auto drop = std::make_shared<PetDrop>();
    // The new drop takes over just the id; name, rarity and icon are looked up from it later.
    drop->PetId = pet->PetId;
    return drop;
}

// Does not look at the drop table. Without a rarity it is true exactly when RandomPet would find a
// pet for the same batch, since that draw falls back to any open pet.
bool RandomPetDrop::CanPullPet(std::optional<Rarities> rarity, const DropableList* additions)
{
    const std::shared_ptr<ShopUIData> shop = Shop();
    return shop && AnyPullable(shop->PetObjects, BatchOf<PetDrop>(additions), rarity);
}

AssetReference RandomPetDrop::IconAssetReference()
{
    return DropIcon(MenuSprite::RandomPetDrop);
}

// Lists the rarities of the table in force, not of the pets still open, so it may name one that
// can no longer be drawn.
std::string RandomPetDrop::GetRuntimeTooltipLeft()
{
    return "`x1 random " +
           RarityList(EffectiveTable(RarityDropTable, &GameManagerData::ItemGroup::PetRarityDropTable)) + " Pet.";
}

// Same steps as RandomPet, with the shop's skins, the skin batch and the skin table of the Item
// group. Null means that there is no shop or no open skin.
std::shared_ptr<SkinDrop> RandomSkinDrop::RandomSkin(VelkoCore::IRandomizer& randomizer,
                                                     const DropableList* additions) const
{
    const std::shared_ptr<ShopUIData> shop = Shop();
    if (!shop) {
        return nullptr;
    }
    const DropableList batch = BatchOf<SkinDrop>(additions);
    const SkinData* skin = Draw(randomizer, Available(shop->SkinObjects, batch),
                                EffectiveTable(RarityDropTable, &GameManagerData::ItemGroup::SkinRarityDropTable));
    if (!skin) {
        return nullptr;
    }
    auto drop = std::make_shared<SkinDrop>();
    // The definition calls its id SkinIndex; this is the value that the drop is later resolved by.
    drop->SkinId = skin->SkinIndex;
    return drop;
}

bool RandomSkinDrop::CanPullSkin(std::optional<Rarities> rarity, const DropableList* additions)
{
    const std::shared_ptr<ShopUIData> shop = Shop();
    // The shop test comes first, since the list is read through that pointer; without a shop no
    // skin can be pulled.
    return shop && AnyPullable(shop->SkinObjects, BatchOf<SkinDrop>(additions), rarity);
}

AssetReference RandomSkinDrop::IconAssetReference()
{
    return DropIcon(MenuSprite::RandomSkinDrop);
}

std::string RandomSkinDrop::GetRuntimeTooltipLeft()
{
    // Uses the same table choice as RandomSkin, so a table set on the drop itself shows up here as
    // well.
    return "`x1 random " +
           RarityList(EffectiveTable(RarityDropTable, &GameManagerData::ItemGroup::SkinRarityDropTable)) + " Skin.";
}

}  // namespace Valdrenn

// The type tables of the records in PetSkinDrops.h.
VALDRENN_RECORD_TABLES(Valdrenn::PetDrop, Valdrenn::SkinDrop, Valdrenn::PetXpDrop, Valdrenn::RandomPetDrop,
                       Valdrenn::RandomSkinDrop)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(PetDrop, IDropable);
// The types registered here are the same five that the record tables above list, so a new drop
// kind in this family needs its name in both places.
VALDRENN_REGISTER_TYPE(SkinDrop, IDropable);
VALDRENN_REGISTER_TYPE(PetXpDrop, IDropable);
VALDRENN_REGISTER_TYPE(RandomPetDrop, IDropable);
VALDRENN_REGISTER_TYPE(RandomSkinDrop, IDropable);

}  // namespace Valdrenn
