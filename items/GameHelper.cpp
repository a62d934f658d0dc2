/*
 * Rolls item types, rarities, levels and templates for drops, works out XP and inventory space for
 * rewards, polls the game server and draws direction markers along a path. A full item drop runs
 * from type to rarity to a weighted pick among the fitting templates, and the picked template
 * builds the item. Design data, player save and battle state are looked up again on each call, and
 * most lookups have a fallback for data that is not there yet. The rarity table, the scratch
 * lists, the marker list and the enemy info map are static state shared by all callers without
 * locks. Marker drawing and polling finish later, in callbacks and coroutines, so their results
 * are not there when the call returns.
 */
#include "items/GameHelper.h"
#include "battle/BattleQueries.h"

#include "abilities/talents/UtilityTalents.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "app/SubsystemSeams.h"
#include "battle/LevelManager.h"
#include "progression/stages/Stage.h"
#include "combat/particles/VelkoParticle.h"
#include "framework/AddressablesExtensions.h"
#include "items/Currency.h"
#include "playerdata/PlayerTables.h"
#include "items/CraftManager.h"
#include "abilities/itemeffects/ItemEffectKinds.h"
#include "framework/Logger.h"
#include "framework/RESTGet.h"
#include "framework/StringExtensions.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/LiveGameData.h"
#include "items/RandomItemDrop.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Mathf.h"
#include "platform/navigation/AstarPath.h"
#include "platform/system/DeviceClock.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardClaimSettings.h"
#include "app/PopupNotices.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Valdrenn {

namespace {

// Reads 0 while no design data is loaded, which makes LimitToMaxItemLevel turn any level into 0.
std::int32_t MaxItemLevel()
{
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    return data && data->Game ? data->Game->MaxItemLevel : 0;
}

// a when v < a, else b when v > b, else v (no ordering of a and b assumed).
std::int32_t ClampTo(std::int32_t v, std::int32_t a, std::int32_t b)
{
    // The lower test comes first, so crossed bounds still give a defined result, where std::clamp
    // would be undefined. With a = 5 and b = 2, v = 3 gives 5 and v = 6 gives 2.
    return v < a ? a : (v > b ? b : v);
}

// With a maximum of 100, 120 becomes 100 and -3 becomes 0.
std::int32_t LimitToMaxItemLevel(std::int32_t v)
{
    return ClampTo(v, 0, MaxItemLevel());
}

// Whether a Mythic blueprint exists for the template id (the crafting
// record's blueprints, matched by their item id).
bool HasMythicBlueprint(std::int32_t templateId)
{
    // Without a manager or crafting data the answer is false, so no template passes as Mythic in
    // GenerateItemDrop until that data is present.
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<CraftManagerData> craft = manager ? manager->CraftManager() : nullptr;
    if (!craft) {
        return false;
    }
    for (const auto& blueprint : craft->AllBlueprints()) {
        if (blueprint && blueprint->ItemId == templateId && blueprint->Rarity == Rarities::Mythic) {
            return true;
        }
    }
    return false;
}

}  // namespace

// -------------------------------------------------------- items for a drop ---

ItemTypes GameHelper::RandomItemType(VelkoCore::IRandomizer& randomizer)
{
    // Helmet is the fallback when there is no type table to roll on; in that case the randomizer
    // is not advanced.
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    if (!data || !data->Item || !data->Item->ItemTypeDropTable) {
        return ItemTypes::Helmet;
    }
    return VelkoCore::RandomizerExtensions::RandomItem(randomizer, data->Item->ItemTypeDropTable.get());
}

std::shared_ptr<ItemData> GameHelper::GenerateItemDrop(VelkoCore::IRandomizer& randomizer,
                                                       const std::shared_ptr<RarityTable>& dropChanceDict,
                                                       std::optional<std::int32_t> itemId, std::int32_t itemLevel,
                                                       std::optional<ConditionTypes> conditionType)
{
    // The order of the draws matters for a seeded randomizer: type first, then rarity, then the
    // template pick in the overload below. The type is rolled even when a known itemId will
    // replace it, so passing an id does not shift the later draws.
    const ItemTypes type = RandomItemType(randomizer);
    const Rarities rarity = RandomRarity(dropChanceDict, randomizer);
    return GenerateItemDrop(randomizer, itemId, type, rarity, itemLevel, conditionType);
}

std::shared_ptr<ItemData> GameHelper::GenerateItemDrop(VelkoCore::IRandomizer& randomizer,
                                                       std::optional<std::int32_t> itemId, ItemTypes itemType,
                                                       Rarities rarity, std::int32_t itemLevel,
                                                       std::optional<ConditionTypes> conditionType)
{
    // Held for the whole call: group and the raw candidate pointers below point into this data.
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    if (!data || !data->Item) {
        engine::Debug::LogError("[GameHelper] GenerateItemDrop: no design data is loaded");
        return nullptr;
    }
    GameManagerData::ItemGroup& group = *data->Item;
    // A known template id fixes the slot; an unknown one is dropped.
    std::int32_t wantedId = 0;
    // Set only when the id resolves to a template. Otherwise the call goes on as a normal roll
    // within the itemType that was passed in.
    bool byId = false;
    if (itemId) {
        // The temporary item serves only to look up the template behind the id.
        ItemData probe;
        probe.ItemId = itemId.value_or(0);
        if (const std::shared_ptr<ItemPrefabData> known = probe.GetPrefab()) {
            itemType = known->ItemType;
            wantedId = known->Id;
            byId = true;
        }
    }
    // Scratch lists reused across calls (main thread only).
    static std::vector<ItemPrefabData*> candidates;
    static std::vector<double> weights;
    // Cleared before use because the static lists still hold the previous call's entries, whose
    // pointers may belong to design data that has since been replaced.
    candidates.clear();
    weights.clear();
    if (auto it = group.Items.find(itemType); it != group.Items.end()) {
        for (const auto& prefab : it->second) {
            if (!prefab) {
                continue;
            }
            // A requested id skips the CanDrop and level range tests, but it must still pass the
            // rarity test below. A requested template that does not come in the rolled rarity
            // therefore ends in the error path and a null result.
            const bool wanted = byId ? prefab->Id == wantedId : prefab->CanDrop && prefab->IsInLevelRange(itemLevel);
            if (!wanted) {
                continue;
            }
            // Rarities are bit flags here: every bit of the rolled rarity must be set in the
            // template's mask. With mask 6, rarity 4 fits because 4 & ~6 is 0; with mask 3 it does
            // not. Mythic ignores the mask and depends on a blueprint for the template instead.
            const auto mask = static_cast<std::int32_t>(prefab->AvailableRarities);
            const auto r = static_cast<std::int32_t>(rarity);
            const bool rarityFits = rarity == Rarities::Mythic ? HasMythicBlueprint(prefab->Id)
                                                               : (r & ~mask) == 0;
            if (!rarityFits) {
                continue;
            }
            // An override replaces the template's own DropWeight, it does not multiply it. Both
            // lists grow together, so an index into weights is also an index into candidates. An
            // override of 0 keeps the template in the list but makes it impossible to pick.
            const auto weight = group.OverrideItemDropWeight.find(prefab->Id);
            candidates.push_back(prefab.get());
            weights.push_back(weight != group.OverrideItemDropWeight.end() ? weight->second : prefab->DropWeight);
        }
    }
    // One number is drawn even when there are no candidates, so the randomizer moves on by the
    // same amount either way. A negative index means that nothing could be picked.
    const int picked = PickWeightedIndex(randomizer.NextDouble(), weights);
    if (picked < 0) {
        // The table's text form, as the drop table writes it.
        VelkoCore::DropTable<std::int32_t> shown;
        for (std::size_t i = 0; i < candidates.size(); ++i) shown.Add(candidates[i]->Id, weights[i]);
        engine::Debug::LogError("The Drop table is null: " + shown.ToString());
        return nullptr;
    }
    return candidates[static_cast<std::size_t>(picked)]->GenerateItemData(randomizer, rarity, itemLevel, conditionType,
                                                                          nullptr);
}

std::int32_t GameHelper::RandomItemLevel(const RewardClaimSettings& settings)
{
    // A game-over reward of a loaded stage draws in the stage's range,
    // except in the squad dimension.
    LevelManager* level = LevelManager::Instance();
    // CurrentMap and CurrentStage are tested before use because a game-over reward can be asked
    // for when no stage is loaded; such a call falls through to the range from the player's
    // progression.
    if (settings.GameOverReward && level && level->CurrentMap && level->CurrentMap->CurrentStage &&
        level->CurrentMap->GameMode != GameMode::SquadDimension) {
        return level->CurrentMap->RandomItemLevel(settings.Source());
    }
    // Both ends of the range are meant to be drawn, hence the + 1 on the exclusive upper bound
    // below: 10 to 12 becomes Next(10, 13). A range whose end lies below its start gives its start
    // without drawing.
    const glm::ivec2 range = PlayerSaveData::Instance().GetItemLevelRangeFromProgression();
    if (range.y < range.x) {
        return range.x;
    }
    // The exclusive bound would wrap at the int32 maximum.
    if (range.y == std::numeric_limits<std::int32_t>::max()) {
        return settings.Source().Next(range.x, range.y);
    }
    return settings.Source().Next(range.x, range.y + 1);
}

// Gives the lowest and highest item level around a player level. The factor for the lower end sets
// the level to reach, and the distance down to it is then held within the cap. With level 20,
// factor 0.5 and cap 1 to 5, the target is 10, the distance 10 is cut to 5 and the low end is 15.
// For the upper end the factor gives the distance itself: 0.25 with cap 1 to 3 gives 5, cut to 3,
// so 23.
glm::ivec2 GameHelper::GetItemLevelRange(std::int32_t level, bool includeMax, std::optional<float> customFactor)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = manager ? manager->LevelManager() : nullptr;
    // Default-constructed rules stand in when no level data is loaded, so l can be read without
    // null checks.
    const LevelManagerData defaults;
    const LevelManagerData& l = levels ? *levels : defaults;
    const float f = customFactor.value_or(l.ItemLevelMinRangeProgressionFactor);
    // Single precision, floored, as the level rules state.
    const auto lowest = static_cast<std::int32_t>(std::floor(f * static_cast<float>(level)));
    const std::int32_t down = ClampTo(level - std::max(1, lowest), l.ItemLevelMinRangeProgressionCap.x,
                                      l.ItemLevelMinRangeProgressionCap.y);
    // Stays 0 without includeMax, which makes the player's own level the top of the range.
    std::int32_t up = 0;
    if (includeMax) {
        const auto above = static_cast<std::int32_t>(
            std::floor(l.ItemLevelMaxRangeProgressionFactor * static_cast<float>(level)));
        up = ClampTo(std::max(1, above), l.ItemLevelMaxRangeProgressionCap.x, l.ItemLevelMaxRangeProgressionCap.y);
    }
    // The floor of 1 is applied before the limit, so a maximum item level of 0 still brings both
    // ends down to 0.
    return {LimitToMaxItemLevel(std::max(1, level - down)), LimitToMaxItemLevel(std::max(1, level + up))};
}

// Has no default case on purpose of the fall-through: a value that is no single listed rarity,
// such as a combination of flags, leaves the switch, is logged and gives an empty result that
// callers must check.
std::optional<std::int32_t> GameHelper::GetStatCount(Rarities rarity)
{
    switch (rarity) {
        case Rarities::None:
        case Rarities::Common:
            return 1;
        case Rarities::Rare:
            return 2;
        case Rarities::Epic:
            return 3;
        case Rarities::Legendary:
        case Rarities::Mythic:
            return 4;
    }
    engine::Debug::LogError(
        engine::StringFormat("Rarity ''{0}'' not implemented!", static_cast<std::int32_t>(rarity)));
    return std::nullopt;
}

std::uint32_t GameHelper::ItemRollSeed(std::int32_t uniqueInstanceId, std::int32_t count)
{
    // The + 1 keeps a count of 0 from wiping out the id: id 7 gives 7 for count 0 and 21 for count
    // 2. The casts make the product wrap as unsigned arithmetic, where signed overflow would be
    // undefined.
    return static_cast<std::uint32_t>(uniqueInstanceId) * (static_cast<std::uint32_t>(count) + 1u);
}

int GameHelper::PickWeightedIndex(double roll, const std::vector<double>& weights)
{
    // Only positive weights count, so a negative one can neither win nor turn
    // the sum (and with it every interval) round.
    double sum = 0;
    for (const double w : weights) {
        if (w > 0) sum += w;
    }
    // Written as a negation so that a sum that is not a number is turned away as well.
    if (!(sum > 0)) {
        return -1;
    }
    const double f = 1.0 / sum;
    double a = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (!(weights[i] > 0)) continue;
        const double w = f * weights[i];
        // A tiny weight can shrink to 0 once scaled; skipping it keeps an empty interval from
        // winning on its edge.
        if (!(w > 0)) continue;
        const double upper = a + w;
        if (a <= roll && roll <= upper) return static_cast<int>(i);
        a = upper;
    }
    return -1;
}

// ---------------------------------------------------------------- rarities ---

GameHelper::CachedRarityTable& GameHelper::CachedDropTable()
{
    // One slot for all sources: building a table for another source replaces the one held here.
    static CachedRarityTable cache;
    return cache;
}

bool GameHelper::MagicFindApplies()
{
    // False outside a running battle and in the arena, so magic find leaves the weights alone
    // there.
    LevelManager* level = LevelManager::Instance();
    if (!level || !level->IsInGame || !level->CurrentMap) {
        return false;
    }
    return level->CurrentMap->GameMode != GameMode::Arena;
}

namespace {

// The cached table when it was built from `source` less than the cache time ago.
VelkoCore::DropTable<Rarities>* FreshCachedTable(const std::shared_ptr<GameHelper::RarityTable>& source,
                                                 const engine::DateTime& now)
{
    // The Table test is needed because an unused cache has no source and would otherwise match a
    // null source. Sources are compared by pointer, so changing the weights inside the same source
    // shows only after the cache time has run out.
    GameHelper::CachedRarityTable& cache = GameHelper::CachedDropTable();
    if (cache.Table && cache.Source == source &&
        (now - cache.BuiltAt).TotalSeconds() < GameHelper::RarityCacheSeconds) {
        return cache.Table.get();
    }
    return nullptr;
}

}  // namespace

// Rolls on the cached table if it is fresh; otherwise the overload below builds one with the
// player's magic find. Magic find is passed as a function so that it is worked out only when a
// table is built.
Rarities GameHelper::RandomRarity(const std::shared_ptr<RarityTable>& source, VelkoCore::IRandomizer& randomizer)
{
    // The battle test is only needed when a table is built.
    if (RarityTable* cached = FreshCachedTable(source, engine::DeviceClock::UtcNow())) {
        return VelkoCore::RandomizerExtensions::RandomItem(randomizer, cached);
    }
    return RandomRarity(source, randomizer, [] { return PlayerSaveData::Instance().GetMagicFind(); },
                        MagicFindApplies());
}

// Copies the source's weights, raises the better ones in a boosted battle, caches the result and
// rolls on it. The boost is part of the cached table, so a change of magic find or battle mode
// takes effect at the next build.
Rarities GameHelper::RandomRarity(const std::shared_ptr<RarityTable>& source, VelkoCore::IRandomizer& randomizer,
                                  const std::function<float()>& magicFind, bool boostedBattle)
{
    CachedRarityTable& cache = CachedDropTable();
    const engine::DateTime now = engine::DeviceClock::UtcNow();
    if (RarityTable* cached = FreshCachedTable(source, now)) {
        return VelkoCore::RandomizerExtensions::RandomItem(randomizer, cached);
    }
    const float mf = magicFind ? magicFind() : 0.0f;
    auto table = std::make_shared<RarityTable>();
    if (source) {
        for (const auto& entry : source->Items) {
            const Rarities r = entry->Object;
            double w = entry->Weight;
            const bool better = r == Rarities::Epic || r == Rarities::Legendary || r == Rarities::Mythic;
            if (boostedBattle && better) {
                // Only the better rarities grow, and the total grows with them. With Common 90,
                // Epic 10 and magic find 0.5, Epic becomes 15 of 105, so its chance goes from 10
                // to about 14.3 percent.
                const double bonus = w * mf;
                if (mf > 0) {
                    VelkoCore::Logger::Game().Log(engine::StringFormat(
                        "Magic find: {0} (Bonus Factor: {1} (increase: {2}))", w, mf, bonus));
                }
                w += bonus;
            }
            table->Add(r, w);
        }
    }
    // The cache shares this table with the local pointer, so the Common entry added below for a
    // null or empty source is cached too.
    cache.Table = table;
    cache.Source = source;
    cache.BuiltAt = now;
    if (table->Items.empty()) {
        table->Add(Rarities::Common, 1.0);
    }
    return VelkoCore::RandomizerExtensions::RandomItem(randomizer, table.get());
}

// ----------------------------------------------------------- reward sizing ---

std::int32_t GameHelper::GetXpRequirement(std::int32_t targetLevel)
{
    // The save is asked for its user record only once its data has loaded; until then the
    // requirement is 0.
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.DataLoaded() ? save.UserRecord() : nullptr;
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    if (!user || !data || !data->Game) {
        return 0;
    }
    // The curve is chosen by the player's current level, not by targetLevel: from MaxLevel on, the
    // paragon curve is read even for a lower target.
    const auto& curve = user->Level < data->Game->MaxLevel ? data->Game->XPCurveLevel : data->Game->XPCurveParagonLevel;
    const float value = curve ? curve->Evaluate(static_cast<float>(targetLevel)) : 0.0f;
    // Truncated toward zero; a value that is not finite counts as 0.
    const auto x = std::isfinite(value) ? static_cast<std::int32_t>(std::clamp(value, -2.0e9f, 2.0e9f)) : 0;
    // The clamp to 2.0e9 above keeps the cast within int32, since converting an out-of-range float
    // is undefined, and leaves some room below the int32 maximum for this rounding.
    return VelkoCore::NumberExtensions::RoundValue(x, 50);
}

std::int32_t GameHelper::SlotsOf(IDropable* drop)
{
    return drop != nullptr ? drop->InventorySlots() : 0;
}

namespace {

// The player's equipped items whose blueprint effect adds an item to every
// stage reward; 0 in the modes that give no such item (and before the
// inventory has loaded).
std::int32_t AdditionalStageItems(std::optional<GameMode> gameMode)
{
    // A missing game mode counts as one that gives no extra item.
    if (!gameMode || *gameMode == GameMode::Arena || *gameMode == GameMode::SquadDimension ||
        *gameMode == GameMode::Dungeon) {
        return 0;
    }
    std::int32_t count = 0;
    if (const auto table = PlayerSaveData::Instance().Inventory().CurrentData()) {
        if (const auto record = table->GetData(true); record && record->EquippedItems) {
            for (const auto& [slot, item] : *record->EquippedItems) {
                // Items without a linked blueprint are skipped before the effect lookup.
                if (!item || item->BlueprintLinkId == 0) continue;
                const auto effect = CraftManager::GetBlueprintItemEffect(item->BlueprintLinkId);
                // A null effect needs no test of its own, because dynamic_cast on a null pointer
                // gives null.
                if (dynamic_cast<const AdditionalItemFromStageItemEffect*>(effect.get()) != nullptr) ++count;
            }
        }
    }
    return count;
}

// The metal-detector utility talents the player has spent points in: one
// more item drop per stage each, whatever their value.
std::int32_t MetalDetectors()
{
    const TalentAction reader;  // no build: the player's own spent points
    return static_cast<std::int32_t>(reader.GetAllUserUtility<MetalDetectorTalentAction>().size());
}

}  // namespace

std::int32_t GameHelper::GetRequiredInventorySpaceFromRewards(const std::vector<std::shared_ptr<IDropable>>* drops,
                                                              std::optional<GameMode> gameMode,
                                                              bool includeMonsterItemDrops)
{
    // The equipment's extra items count even when drops is null.
    std::int32_t slots = AdditionalStageItems(gameMode);
    if (drops) {
        for (const auto& drop : *drops) {
            // Saturating sums keep very large slot counts from wrapping into a negative
            // requirement.
            slots = CurrencyMath::SaturatingAdd(slots, SlotsOf(drop.get()));
        }
    }
    if (includeMonsterItemDrops) {
        const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
        slots = CurrencyMath::SaturatingAdd(slots, data && data->Game ? data->Game->MaxDropsPerStage : 0);
    }
    return slots;
}

// The configured cap plus one for each metal-detector talent: a cap of 3 with two such talents
// gives 5. Dimension stages give 0 whatever the talents.
std::int32_t GameHelper::GetMaxDropsPerStage()
{
    if (BattleQueries::IsDimensionStage()) {
        return 0;
    }
    const std::int32_t metalDetectors = MetalDetectors();
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    const std::int32_t base = data && data->Game ? data->Game->MaxDropsPerStage : 0;
    return CurrencyMath::SaturatingAdd(base, metalDetectors);
}

// Reserves space for the most a stage can give, not for what will really drop. With one extra
// equipment item, a cap of 5, two metal detectors and a single one-slot reward it asks for 1 + 5 +
// 2 + 1 = 9 slots. A null stage leaves only the equipment's items.
std::int32_t GameHelper::GetRequiredInventorySpaceFromRewards(const Stage* stage, GameMode gameMode)
{
    std::int32_t slots = AdditionalStageItems(gameMode);
    if (!stage) {
        return slots;
    }
    if (stage->IncludeItemMonsterDrops) {
        const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
        slots = CurrencyMath::SaturatingAdd(slots, data && data->Game ? data->Game->MaxDropsPerStage : 0);
        slots = CurrencyMath::SaturatingAdd(slots, MetalDetectors());
    }
    for (const auto& drop : stage->GetRewards()) {
        slots = CurrencyMath::SaturatingAdd(slots, SlotsOf(drop.get()));
    }
    return slots;
}

// ----------------------------------------------------------- liveness poll ---

namespace {

// The Ok button has an empty handler, so closing the notice starts nothing.
void ShowLostConnection()
{
    PopupNotices().ShowOk(std::string("Error"),
                                std::string("Lost connection to the game server. Please check your connection."),
                                std::string("Ok"), [] {});
}

}  // namespace

// Asks the server for a sign of life and reports the outcome through pollResult, which may be
// empty. On failure the notice is opened first and pollResult(false) follows without waiting for
// the player to close it.
engine::Routine GameHelper::Poll(std::function<void(bool)> pollResult)
{
    // Empty until the request has answered, then true or false. It is shared with the request's
    // callback, so the value stays valid for whichever of the two lives longer.
    auto answer = std::make_shared<std::optional<bool>>();
    // The changing tick count makes each request's address differ, so a cached reply is not taken
    // for a live one.
    const std::string path = fmt::format("{}?rnd={}", PollPath, engine::DeviceClock::Now().Ticks());
    {
        // Only a body of exactly "1" counts as alive. No text, an empty body or "1" followed by a
        // line break all count as a lost connection.
        VelkoCore::RESTGet<std::string> request(path, {}, [answer](std::optional<std::string> text) {
            *answer = text.has_value() && text->size() == 1 && text->front() == '1';
        });
        co_yield request;
    }
    // Waits for the answer itself, since reading the optional below is valid only once it holds a
    // value.
    engine::WaitUntil answered([answer] { return answer->has_value(); });
    co_yield answered;
    if (**answer) {
        if (pollResult) {
            pollResult(true);
        }
        co_return;
    }
    ShowLostConnection();
    if (pollResult) {
        pollResult(false);
    }
}

// ------------------------------------------------------- direction markers ---

std::vector<engine::Ref<DefaultVelkoParticle>>& GameHelper::DirectionParticles()
{
    // Holds the markers now on display: PlaceDirectionMarker adds to it and
    // ClearDirectionParticles empties it.
    static std::vector<engine::Ref<DefaultVelkoParticle>> markers;
    return markers;
}

namespace {

// Null when a manager is missing or the marker asset is not set, so callers must test the result.
ObjectPoolManager::PoolPtr DirectionMarkerPool()
{
    GameManager* game = GameManager::Instance();
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (game == nullptr || pools == nullptr ||
        !VelkoCore::AddressablesExtensions::IsValidReference(game->MoveTargetDirectionParticleAssetReference)) {
        return nullptr;
    }
    return pools->GetAssetReferencePool(AddressableGroupType::ReleaseOnDestroy,
                                        game->MoveTargetDirectionParticleAssetReference);
}

// Takes one marker from the pool, puts it slightly above a and turns it towards b. The parameters
// are taken by value because the coroutine can outlive the caller's loop variables.
engine::Routine PlaceDirectionMarker(ObjectPoolManager::PoolPtr pool, glm::vec3 a, glm::vec3 b)
{
    engine::Routine take = pool->GetCoroutineAs<DefaultVelkoParticle>([a, b](DefaultVelkoParticle* marker) {
        if (marker == nullptr) {
            return;
        }
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        const glm::vec3 look = b - a;
        // Two equal (or nearly equal) middles give no direction: the marker keeps no turn.
        const glm::quat rotation = engine::Vector3::Normalize(look) != engine::Vector3::zero ? engine::Quaternion::LookRotation(look, up)
                                                                                               : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        marker->Initialize(a + 0.1f * up, rotation);
        // Recorded here, once the marker really exists, so that the next clear can give it back to
        // the pool.
        GameHelper::DirectionParticles().emplace_back(marker);
    });
    co_yield std::move(take);
}

}  // namespace

void GameHelper::ClearDirectionParticles()
{
    std::vector<engine::Ref<DefaultVelkoParticle>>& markers = DirectionParticles();
    if (markers.empty()) {
        return;
    }
    const ObjectPoolManager::PoolPtr pool = DirectionMarkerPool();
    // Forget the list first: releasing may run code that draws again.
    std::vector<engine::Ref<DefaultVelkoParticle>> placed;
    placed.swap(markers);
    for (const engine::Ref<DefaultVelkoParticle>& marker : placed) {
        // A marker may have been destroyed since it was placed, in which case its reference gives
        // null and there is nothing to release.
        if (DefaultVelkoParticle* live = marker.get(); live && pool) {
            pool->Release(live);
        }
    }
}

// Asks for a path and replaces the old markers when the answer arrives. A failed search keeps the
// markers already shown, while a path of two points or fewer clears them and draws none.
void GameHelper::DrawDirectionParticle(const glm::vec3& from, const glm::vec3& to)
{
    engine::AstarPath* paths = engine::AstarPath::active();
    if (paths == nullptr) {
        return;
    }
    paths->StartPath(from, to, [](engine::Path& path) {
        if (path.error) {
            return;
        }
        ClearDirectionParticles();
        // A copy, so the loop below does not depend on the path object while coroutines are being
        // started.
        const std::vector<glm::vec3> points = path.vectorPath;
        if (points.size() <= 2) {
            return;
        }
        GameManager* game = GameManager::Instance();
        const ObjectPoolManager::PoolPtr pool = DirectionMarkerPool();
        if (game == nullptr || !pool) {
            return;
        }
        // Markers sit at the middles of the path's segments, each facing the next middle, so n
        // points give n - 2 markers. Points at 0, 2, 4 and 6 have middles 1, 3 and 5: one marker
        // at 1 faces 3, and one at 3 faces 5.
        for (std::size_t i = 0; i + 2 < points.size(); ++i) {
            const glm::vec3 a = (points[i] + points[i + 1]) * 0.5f;
            const glm::vec3 b = (points[i + 1] + points[i + 2]) * 0.5f;
            game->StartCoroutine(PlaceDirectionMarker(pool, a, b));
        }
    });
}

}  // namespace Valdrenn

namespace Valdrenn {

// Returns the shared map itself, so what a caller adds or removes is seen by all others. It is
// created empty on first use and lives until the program ends.
std::map<std::string, std::shared_ptr<EnemyInfoData>>& GameHelper::EnemyInfoDatas()
{
    static std::map<std::string, std::shared_ptr<EnemyInfoData>> cache;
    return cache;
}

}  // namespace Valdrenn
