/*
 * Draws concrete rewards from weighted tables: currency, list entries, artifacts, blueprints and
 * the contents of summon chests. Artifact and blueprint draws first build a list of candidates
 * from the game data and the player's records, then roll on it; the matching CanPull checks use
 * the same list. The chest loop rolls a set of kinds, then one kind that can be pulled now, and
 * hands over to that kind's generator through PullFromChest. What was drawn so far travels along
 * as `additions`, so a batch counts before it is granted. Nothing here writes to the player's
 * data.
 */
#include "items/RandomDrops.h"

#include "items/PetSkinDrops.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/JsonExtensions.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/DropKinds.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/RandomItemDrop.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardClaimSettings.h"

#include <algorithm>
#include <map>

namespace Valdrenn {

namespace {

// Null until the runtime game data exists, so callers test the result before using it.
std::shared_ptr<CraftManagerData> Craft()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->CraftManager() : nullptr;
}

// Picks one entry by its DropWeight. Entries are dereferenced without a test, so callers must
// filter out nulls first, as Candidates and Available do. An empty list gives null without using
// the randomizer.
template <class T>
std::shared_ptr<T> RollByWeight(VelkoCore::IRandomizer& randomizer, const std::vector<std::shared_ptr<T>>& list)
{
    if (list.empty()) {
        return nullptr;
    }
    VelkoCore::DropTable<std::shared_ptr<T>> table;
    for (const auto& entry : list) {
        table.Add(entry, entry->DropWeight);
    }
    return VelkoCore::RandomizerExtensions::RandomItem(randomizer, &table);
}

// (blueprint id, count) of the blueprints the player holds: the stored
// copies of the craft table, the crafting record's default blueprints once
// each and the batch's blueprints.
std::map<std::int32_t, std::int32_t> OwnedBlueprints(const DropableList* batch)
{
    // Only the Blueprint entries of the batch matter here; other drops are passed over.
    std::vector<std::shared_ptr<Blueprint>> pulled;
    if (batch) {
        for (const auto& drop : *batch) {
            if (auto blueprint = std::dynamic_pointer_cast<Blueprint>(drop)) pulled.push_back(std::move(blueprint));
        }
    }
    const std::shared_ptr<UserCraftSaveData> record = UserCraftSaveData::Current();
    // Without a craft record, a default-built one answers instead, so the batch's blueprints are
    // still counted for a player who has no stored copies.
    const auto list = record ? record->GetAllOwnedBlueprints(&pulled) : UserCraftSaveData{}.GetAllOwnedBlueprints(&pulled);
    std::map<std::int32_t, std::int32_t> owned;
    // emplace keeps the first pair of an id, so the list is expected to hold one total per id, not
    // one pair per copy.
    for (const auto& pair : list) owned.emplace(pair.Key, pair.Value);
    return owned;
}

// Accepts exactly the five named rarities. Any other value, such as a combination of several, is
// refused, so a drop table entry like that cannot be drawn as a blueprint's rarity.
bool IsSingleRarity(Rarities rarity)
{
    switch (rarity) {
        case Rarities::Common:
        case Rarities::Rare:
        case Rarities::Epic:
        case Rarities::Legendary:
        case Rarities::Mythic:
            return true;
        default:
            return false;
    }
}

}  // namespace

// ------------------------------------------------------------ currency ---

std::shared_ptr<Currency> RandomCurrencyDrop::RandomCurrency(VelkoCore::IRandomizer& randomizer) const
{
    if (!CurrencyDropRate) {
        return nullptr;
    }
    const std::shared_ptr<Currency> rolled = VelkoCore::RandomizerExtensions::RandomItem(randomizer, CurrencyDropRate.get());
    // The caller gets a clone, so changing the amount of a granted currency cannot alter the entry
    // in the rate table.
    return rolled ? rolled->Clone() : nullptr;
}

std::string RandomCurrencyDrop::ToString() const
{
    return "[RandomCurrencyDrop]\n" + VelkoCore::JsonExtensions::SerializeToJson(*this, true, true);
}

std::shared_ptr<IDropable> RandomListDrop::Random(VelkoCore::IRandomizer& randomizer) const
{
    // Returns the table's own entry, not a copy; a caller that changes it changes the list as
    // well.
    return Drops ? VelkoCore::RandomizerExtensions::RandomItem(randomizer, Drops.get()) : nullptr;
}

// ------------------------------------------------------------ artifact ---

std::vector<std::shared_ptr<Artifact>> RandomArtifactDrop::Candidates(
    std::optional<VelkoDimensionStageId> dimensionStageId, const DropableList* additions)
{
    // Ids that may not be drawn: the player's artifacts and the ArtifactDrops of the batch. If the
    // player owns 3, the batch holds a drop for 7 and the game has 3, 5 and 7, only 5 remains.
    std::vector<std::int32_t> excluded;
    if (const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord(); user && user->Artifacts) {
        for (const VelkoArtifactId& id : *user->Artifacts) excluded.push_back(id.ArtifactId);
    }
    if (additions) {
        for (const auto& drop : *additions) {
            if (const auto* artifactDrop = dynamic_cast<const ArtifactDrop*>(drop.get())) {
                excluded.push_back(artifactDrop->ArtifactId.ArtifactId);
            }
        }
    }
    std::vector<std::shared_ptr<Artifact>> candidates;
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<DimensionManagerData> dimensions = manager ? manager->DimensionManager() : nullptr;
    // Without game data there are no candidates, so CanPullArtifact answers false and
    // RandomArtifact gives null.
    if (!dimensions) {
        return candidates;
    }
    for (const auto& artifact : dimensions->GetAllArtifacts()) {
        // With no stage given, the drop location is not looked at and only null entries are
        // skipped.
        if (!artifact || (dimensionStageId && !(artifact->ArtifactDropLocation == *dimensionStageId))) {
            continue;
        }
        if (std::find(excluded.begin(), excluded.end(), artifact->ArtifactId) == excluded.end()) {
            candidates.push_back(artifact);
        }
    }
    return candidates;
}

std::shared_ptr<Artifact> RandomArtifactDrop::RandomArtifact(VelkoCore::IRandomizer& randomizer,
                                                             std::optional<VelkoDimensionStageId> dimensionStageId,
                                                             const DropableList* additions) const
{
    return RollByWeight(randomizer, Candidates(dimensionStageId, additions));
}

bool RandomArtifactDrop::CanPullArtifact(std::optional<VelkoDimensionStageId> dimensionStageId,
                                         const DropableList* additions)
{
    // Asks the same list that RandomArtifact rolls on, so with the same arguments the check and
    // the roll agree on what is available.
    return !Candidates(dimensionStageId, additions).empty();
}

// ----------------------------------------------------------- blueprint ---

std::vector<std::shared_ptr<Blueprint>> RandomBlueprintDrop::Available(std::optional<ItemTypes> itemType,
                                                                       const DropableList* additions)
{
    std::vector<std::shared_ptr<Blueprint>> available;
    const std::shared_ptr<CraftManagerData> craft = Craft();
    if (!craft) {
        return available;
    }
    for (const auto& blueprint : craft->AllBlueprints()) {
        // A blueprint with item id 0 makes no item and is never offered.
        if (!blueprint || blueprint->ItemId == 0) {
            continue;
        }
        if (itemType) {
            // The item type is known only through the item's prefab, so a temporary ItemData
            // carrying just the id is used to look it up. An item without a prefab is dropped when
            // a type is asked for, but stays in when none is.
            ItemData probe;
            probe.ItemId = blueprint->ItemId;
            const std::shared_ptr<ItemPrefabData> prefab = probe.GetPrefab();
            if (!prefab || prefab->ItemType != *itemType) {
                continue;
            }
        }
        available.push_back(blueprint);
    }
    for (const auto& [id, count] : OwnedBlueprints(additions)) {
        const auto first = std::find_if(available.begin(), available.end(),
                                        [id](const auto& b) { return b->InternalBlueprintId == id; });
        // A blueprint the player holds may be missing from the list, for example because the type
        // filter above removed it; there is then nothing to limit.
        if (first == available.end()) {
            continue;
        }
        // The limit depends on rarity, and a rarity without an entry has none. With a limit of 3,
        // two stored copies and one in the batch make 3, so the blueprint is no longer offered;
        // with two in total it still is.
        const auto limit = craft->MaxBlueprintStackByRarity.find((*first)->Rarity);
        if (limit != craft->MaxBlueprintStackByRarity.end() && count >= limit->second) {
            // Erases by id, so several list entries sharing the id go together. `first` is invalid
            // after this and must not be used again.
            std::erase_if(available, [id](const auto& b) { return b->InternalBlueprintId == id; });
        }
    }
    return available;
}

std::shared_ptr<Blueprint> RandomBlueprintDrop::RandomBlueprint(VelkoCore::IRandomizer& randomizer,
                                                                const DropableList* additions) const
{
    const std::vector<std::shared_ptr<Blueprint>> available = Available(ItemType, additions);
    // Rarities that have at least one available blueprint. The switch below then switches off
    // those the summon type does not give.
    std::map<Rarities, bool> present;
    for (const auto& blueprint : available) present[blueprint->Rarity] = true;
    const auto clear = [&present](std::initializer_list<Rarities> rarities) {
        for (const Rarities r : rarities) present[r] = false;
    };
    // The summon type sets a lowest rarity: Unknown leaves Epic and up, Ancient leaves Legendary
    // and up, both Masterwork types leave Mythic alone, and Unstable removes nothing.
    switch (SummonType) {
        case SummonTypes::Unknown:
            clear({Rarities::Common, Rarities::Rare});
            break;
        case SummonTypes::Ancient:
            clear({Rarities::Common, Rarities::Rare, Rarities::Epic});
            break;
        case SummonTypes::Masterwork:
        case SummonTypes::MasterworkPicker:
            clear({Rarities::Common, Rarities::Rare, Rarities::Epic, Rarities::Legendary});
            break;
        case SummonTypes::Unstable:
            break;
    }
    const std::shared_ptr<CraftManagerData> craft = Craft();
    // The generator's own table wins whenever it is set, even if it is empty; the craft data's
    // table is used only when the pointer is null.
    const std::shared_ptr<VelkoCore::DropTable<Rarities>> source =
        BlueprintDropRate ? BlueprintDropRate : (craft ? craft->BlueprintDropTable : nullptr);
    VelkoCore::DropTable<Rarities> rarities;
    if (source) {
        for (const auto& entry : source->Items) {
            // Remaining entries keep their weights. From Epic 10, Legendary 5 and Mythic 1 with no
            // Legendary blueprint available, the roll is made between 10 and 1. Looking up a
            // rarity not yet in `present` yields false, so it is left out.
            if (IsSingleRarity(entry->Object) && present[entry->Object]) rarities.Add(entry->Object, entry->Weight);
        }
    }
    // Rarity is drawn before the blueprint, so having many blueprints of one rarity does not make
    // that rarity more likely.
    const Rarities rarity = VelkoCore::RandomizerExtensions::RandomItem(randomizer, &rarities);
    std::vector<std::shared_ptr<Blueprint>> ofRarity;
    for (const auto& blueprint : available) {
        if (blueprint->Rarity == rarity) ofRarity.push_back(blueprint);
    }
    // The second roll uses the blueprints' own DropWeight. If none has the drawn rarity, the
    // result is null and no other rarity is tried.
    return RollByWeight(randomizer, ofRarity);
}

bool RandomBlueprintDrop::CanPullBlueprint(std::optional<ItemTypes> itemType, std::optional<Rarities> rarity,
                                           const DropableList* additions)
{
    // Looks at availability and, if given, one exact rarity. Being static, it knows neither
    // SummonType nor BlueprintDropRate, so RandomBlueprint can still return null after a true
    // answer; RandomChestDrops treats that as a failed pull.
    const std::vector<std::shared_ptr<Blueprint>> available = Available(itemType, additions);
    return std::any_of(available.begin(), available.end(),
                       [&rarity](const auto& b) { return !rarity || b->Rarity == *rarity; });
}

// ---------------------------------------------------------------- chest ---

DropableList RandomChestItemDrop::RandomChestDrops(const RewardClaimSettings& settings, std::int32_t numDrops,
                                                   IDropable* chestDropReference) const
{
    (void)chestDropReference;
    DropableList drawn;
    if (numDrops <= 0) {
        return drawn;
    }
    VelkoCore::IRandomizer& source = settings.Source();
    const std::shared_ptr<CraftManagerData> craft = Craft();
    // Looks up this chest's entry in one of the craft maps. The decltype names the mapped type
    // itself, not a reference, so the result is a copy, and a missing chest gives a null pointer
    // or an empty map.
    const auto find = [&craft](const auto& map, SummonChestType chest) -> decltype(map.begin()->second) {
        if (!craft) return {};
        const auto it = map.find(chest);
        return it != map.end() ? it->second : decltype(map.begin()->second){};
    };
    // The test for `craft` has to stand here as well, because the argument dereferences it before
    // the lookup runs.
    const auto kindSets = craft ? find(craft->ChestDropTypes, ChestType) : nullptr;
    const auto kindWeights = craft ? find(craft->ChestDropTypesWeights, ChestType) : nullptr;
    const auto itemRarities = craft ? find(craft->ChestRandomItemRarityDropTable, ChestType) : nullptr;
    const std::map<SummonChestDropType, std::shared_ptr<IDropable>> generators =
        craft ? find(craft->ChestDropRandomDrop, ChestType) : std::map<SummonChestDropType, std::shared_ptr<IDropable>>{};

    // Kind sets that failed once. The list lasts for the whole call, so a set is not rolled again
    // for later drops either.
    std::vector<SummonChestDropType> ignored;
    // Widened to 64 bits before multiplying, so a large numDrops cannot overflow. The allowance
    // covers the whole call and a success does not reset the count.
    const std::int64_t maxFailures = static_cast<std::int64_t>(numDrops) * MaxFailedPullsPerDrop;
    std::int64_t failures = 0;
    // The header has no increment: `i` grows only after a successful pull, so a failed one repeats
    // the same slot.
    for (std::int32_t i = 0; i < numDrops;) {
        // 1. The kind set: the picked one, or a roll among the sets not ignored.
        SummonChestDropType set = SummonChestDropType::None;
        // A picked set is used on each pass and does not consult `ignored`, so if its pulls keep
        // failing, only the failure limit ends the loop.
        if (SelectedPickerType) {
            set = *SelectedPickerType;
        } else {
            VelkoCore::DropTable<SummonChestDropType> sets;
            if (kindSets) {
                for (const auto& entry : kindSets->Items) {
                    if (std::find(ignored.begin(), ignored.end(), entry->Object) == ignored.end()) {
                        sets.Add(entry->Object, entry->Weight);
                    }
                }
            }
            set = VelkoCore::RandomizerExtensions::RandomItem(source, &sets);
        }
        // 2. and 3. The single kinds of the set that can be pulled now, by weight.
        VelkoCore::DropTable<SummonChestDropType> kinds;
        for (const SummonChestDropType kind :
             {SummonChestDropType::Currency, SummonChestDropType::Item, SummonChestDropType::Blueprint,
              SummonChestDropType::Skin, SummonChestDropType::Pet, SummonChestDropType::Artifact}) {
            // A set is a bit mask of kinds: one made of Item and Pet lets just those two through.
            if ((static_cast<std::int32_t>(set) & static_cast<std::int32_t>(kind)) == 0) continue;
            // Currency and items do not run out, so they need no check. The other kinds are asked
            // again on each pass, because what has been drawn in the meantime can use them up.
            bool pullable = kind == SummonChestDropType::Currency || kind == SummonChestDropType::Item;
            if (kind == SummonChestDropType::Blueprint) pullable = RandomBlueprintDrop::CanPullBlueprint({}, {}, &drawn);
            if (kind == SummonChestDropType::Artifact) pullable = RandomArtifactDrop::CanPullArtifact({}, &drawn);
            if (kind == SummonChestDropType::Skin) pullable = RandomSkinDrop::CanPullSkin({}, &drawn);
            if (kind == SummonChestDropType::Pet) pullable = RandomPetDrop::CanPullPet({}, &drawn);
            if (!pullable) continue;
            // A kind missing from the weight table, or a chest without such a table, counts with
            // weight 1 rather than being left out. If the table lists only Pet with 4, a set of
            // Item and Pet is rolled at 1 to 4.
            double weight = 1.0;
            if (kindWeights) {
                for (const auto& entry : kindWeights->Items) {
                    if (entry->Object == kind) {
                        weight = entry->Weight;
                        break;
                    }
                }
            }
            kinds.Add(kind, weight);
        }
        SummonChestDropType kind = VelkoCore::RandomizerExtensions::RandomItem(source, &kinds);
        // A roll that names no kind falls back to an item, so the slot can still be filled.
        if (kind == SummonChestDropType::None) {
            kind = SummonChestDropType::Item;
        }
        // 4. Expand the kind's generator.
        std::shared_ptr<IDropable> result;
        const auto generator = generators.find(kind);
        // A chest without a generator for the kind, or with a null one, leaves `result` empty and
        // counts as a failed pull.
        if (IDropable* g = generator != generators.end() ? generator->second.get() : nullptr) {
            result = g->PullFromChest(source, settings, itemRarities, drawn);
        }
        // 5. A pull that gave nothing is made again without its kind set.
        if (!result) {
            ignored.push_back(set);
            // Keeps the loop from running forever when nothing can be drawn. If the allowance were
            // 50 per drop, a request for 2 drops would stop at the 100th failure.
            if (++failures >= maxFailures) {
                engine::Debug::LogError(engine::StringFormat(
                    "[RandomChestItemDrop] {0} pulls gave nothing for chest {1}; returning {2} of {3} drops", failures,
                    static_cast<std::int32_t>(ChestType), static_cast<std::int32_t>(drawn.size()), numDrops));
                // The drops already drawn are kept, so callers must be ready for a list shorter
                // than numDrops.
                break;
            }
            continue;
        }
        // The drop joins `drawn` before the next pass, where the availability checks and the
        // generators receive it.
        drawn.push_back(std::move(result));
        ++i;
    }
    return drawn;
}

std::shared_ptr<IDropable> RandomChestItemDrop::RandomChestDrop(const RewardClaimSettings& settings,
                                                                IDropable* chestDropReference) const
{
    const RewardClaimSettings copy = settings;
    DropableList one = RandomChestDrops(copy, 1, chestDropReference);
    // The list is empty when the failures ran out before a drop was found; the caller then gets
    // null.
    return one.empty() ? nullptr : one.front();
}

}  // namespace Valdrenn

// The type tables of the records in RandomDrops.h.
VALDRENN_RECORD_TABLES(Valdrenn::RandomCurrencyDrop, Valdrenn::RandomListDrop, Valdrenn::RandomArtifactDrop,
                       Valdrenn::RandomBlueprintDrop, Valdrenn::RandomChestItemDrop)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(RandomCurrencyDrop, IDropable);
VALDRENN_REGISTER_TYPE(RandomListDrop, IDropable);
VALDRENN_REGISTER_TYPE(RandomArtifactDrop, IDropable);
VALDRENN_REGISTER_TYPE(RandomBlueprintDrop, IDropable);
VALDRENN_REGISTER_TYPE(RandomChestItemDrop, IDropable);

}  // namespace Valdrenn
