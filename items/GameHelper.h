// GameHelper: the static item and loot rules the generators, screens and the
// reward claim share: item type, template and level picks for a drop,
// item-level ranges, the rarity roll with magic find and its cache, reward
// sizing, and the server liveness poll run before rewards are granted or
// resources spent.
//
// Main thread only.
#pragma once

#include "battle/GameMode.h"
#include "framework/DropTable.h"
#include "framework/IRandomizer.h"
#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/system/DateTime.h"
#include "battle/Fwd.h"
#include "combat/Fwd.h"
#include "items/Fwd.h"
#include "rewards/Fwd.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class IDropable;
class DefaultVelkoParticle;
class ItemData;
class EnemyInfoData;
class Stage;
struct RewardClaimSettings;

class GameHelper {
public:
    using RarityTable = VelkoCore::DropTable<Rarities>;

    // The rarity table the last roll built, when and from which source.
    struct CachedRarityTable {
        std::shared_ptr<RarityTable> Table;
        // The source it was built from (kept alive so that a new table at
        // the same address never counts as the same source).
        std::shared_ptr<const RarityTable> Source;
        engine::DateTime BuiltAt;
    };
    // Seconds a built rarity table serves rolls on the same source table.
    static constexpr double RarityCacheSeconds = 600.0;
    // The path of the liveness poll; the query "rnd" carries local ticks.
    static constexpr const char* PollPath = "api/v1/game/poll";

    // ------------------------------------------------ items for a drop ---
    // A draw of the Item group's ItemTypeDropTable (Helmet, the enumeration's
    // zero, for an empty table or no design data).
    static ItemTypes RandomItemType(VelkoCore::IRandomizer& randomizer);
    // Draws the type, then the rarity (RandomRarity of `dropChanceDict`),
    // then generates as the other form does.
    static std::shared_ptr<ItemData> GenerateItemDrop(VelkoCore::IRandomizer& randomizer,
                                                      const std::shared_ptr<RarityTable>& dropChanceDict,
                                                      std::optional<std::int32_t> itemId, std::int32_t itemLevel,
                                                      std::optional<ConditionTypes> conditionType);
    // Picks a template of the slot that may drop at the level and rarity (or
    // the known template `itemId`, which fixes the slot) by weight and
    // generates the item; none, with the error logged, when none fits.
    static std::shared_ptr<ItemData> GenerateItemDrop(VelkoCore::IRandomizer& randomizer,
                                                      std::optional<std::int32_t> itemId, ItemTypes itemType,
                                                      Rarities rarity, std::int32_t itemLevel,
                                                      std::optional<ConditionTypes> conditionType);
    // The item level of a reward, drawn with the settings' source: for a
    // game-over reward while a map with a stage is loaded outside the squad
    // dimension, the map's draw (Map::RandomItemLevel); otherwise an integer
    // in the player's progression range, both ends included.
    static std::int32_t RandomItemLevel(const RewardClaimSettings& settings);
    // (min, max) item levels around `level`, each limited to 0..MaxItemLevel.
    static glm::ivec2 GetItemLevelRange(std::int32_t level, bool includeMax,
                                        std::optional<float> customFactor = std::nullopt);
    // Sub stats of a rarity: 1, 1, 2, 3, 4, 4 for None .. Mythic. Any other
    // value (a bad stored rarity) logs "Rarity ''{0}'' not implemented!" and
    // gives none; the caller rolls no sub stats then.
    static std::optional<std::int32_t> GetStatCount(Rarities rarity);
    // The weighted-table roll of the framework's drop table over plain
    // weights (f = 1 / the sum of the positive weights once, each positive
    // weight times f; entries of weight 0 or less never win; the first
    // interval holding `roll` wins): the index drawn, or -1 when none (also
    // when no weight is positive). For hot loops that would otherwise build a table.
    static int PickWeightedIndex(double roll, const std::vector<double>& weights);

    // The seed of an item's reforge (or reperk) generator: uid × (n + 1) in
    // 32-bit arithmetic with wrap-around (computed unsigned, so it never
    // overflows a signed type), then the same 32 bits as the generator's
    // unsigned seed (two's complement: -1 gives 4294967295).
    static std::uint32_t ItemRollSeed(std::int32_t uniqueInstanceId, std::int32_t count);

    // -------------------------------------------------------- rarities ---
    // A rarity drawn from `source` (one NextDouble of `randomizer`) with the
    // player's magic find raising Epic, Legendary and Mythic while a battle
    // runs outside the arena. The weighted table is built once per source
    // table and reused for RarityCacheSeconds of device-clock time, with the
    // magic find and battle state of the moment it was built. An empty
    // source yields Common.
    static Rarities RandomRarity(const std::shared_ptr<RarityTable>& source, VelkoCore::IRandomizer& randomizer);
    // RandomRarity with the magic find read through `magicFind` (called
    // only when a table is built) and the battle test given.
    static Rarities RandomRarity(const std::shared_ptr<RarityTable>& source, VelkoCore::IRandomizer& randomizer,
                                 const std::function<float()>& magicFind, bool boostedBattle);
    static CachedRarityTable& CachedDropTable();
    // The enemy infos of the stage screens, by unit template GUID; shared by
    // every row and portrait for the whole process. Entries are added once
    // and never replaced (EnemyInfo.h fills it).
    static std::map<std::string, std::shared_ptr<EnemyInfoData>>& EnemyInfoDatas();
    // Whether a battle runs whose game mode lets magic find apply.
    static bool MagicFindApplies();

    // ---------------------------------------------------- reward sizing ---
    // Experience for a level: the level curve (the paragon curve from
    // MaxLevel on) at the level, truncated, rounded up to a multiple of 50;
    // 0 before the player's data has loaded.
    static std::int32_t GetXpRequirement(std::int32_t targetLevel);
    // Inventory slots a list of drops needs: 1 per item and random item
    // drop, DropCount per multiple item drop, 0 for anything else; plus
    // MaxDropsPerStage with `includeMonsterItemDrops`. The extra slots of
    // equipped additional-item effects are not counted yet (no such effect
    // exists in this build).
    static std::int32_t GetRequiredInventorySpaceFromRewards(const std::vector<std::shared_ptr<IDropable>>* drops,
                                                             std::optional<GameMode> gameMode,
                                                             bool includeMonsterItemDrops);
    static std::int32_t SlotsOf(IDropable* drop);
    // Slots a stage's rewards need, plus MaxDropsPerStage when its enemies
    // drop items; 0 without a stage.
    static std::int32_t GetRequiredInventorySpaceFromRewards(const Stage* stage, GameMode gameMode);
    // The cap on enemy item drops in the current stage: 0 on a dimension
    // stage, else MaxDropsPerStage (plus one per metal-detector utility
    // talent the player has spent points in, a kind not built yet).
    static std::int32_t GetMaxDropsPerStage();

    // --------------------------------------------------- liveness poll ---
    // Asks the server whether it is reachable: GET PollPath with
    // rnd = local ticks; only the exact answer "1" counts. On any other
    // answer or a failed request it shows the "Error" popup "Lost connection
    // to the game server. Please check your connection." first. Then calls
    // `pollResult` (optional) once with the outcome. Run it on the main
    // thread (a component's routine or a free one).
    static engine::Routine Poll(std::function<void(bool)> pollResult = {});

    // ------------------------------------------------ direction markers ---
    // The markers placed along the hero's path to its move target.
    static std::vector<engine::Ref<DefaultVelkoParticle>>& DirectionParticles();
    // Asks the scene's path-finder for the walkable path from `from` to `to`;
    // when it arrives, replaces the markers by one per inner point pair: for
    // points p0..pn-1, marker i (0 <= i <= n-3) stands 0.1 above the middle
    // a of pi and pi+1 and looks towards the middle of pi+1 and pi+2, world
    // up as its up. Markers come from the pool of the game manager's
    // MoveTargetDirectionParticleAssetReference (ReleaseOnDestroy group) on
    // routines of the game manager. Nothing without a path-finder; a failed
    // path or one of two points or fewer leaves no marker.
    static void DrawDirectionParticle(const glm::vec3& from, const glm::vec3& to);
    // Returns every marker to its pool and forgets them.
    static void ClearDirectionParticles();
};

}  // namespace Valdrenn
