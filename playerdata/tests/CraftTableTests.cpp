// The craft table and blueprints over it: the load migration, the owned
// blueprints with defaults and the batch, the crafting level range, the
// craft cost with its curves and copy reductions, the blueprint lookups and
// the draws that count stored copies.

#include "playerdata/tests/RecordRulesFixture.h"

#include "app/records/AnimationCurve.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/Blueprint.h"
#include "items/CraftManager.h"
#include "items/CurrencyKinds.h"
#include "items/RandomDrops.h"
#include "playerdata/PlayerRulesHooks.h"
#include "platform/engine/Debug.h"
#include "playerdata/UserDataDB.h"

#include <string>
#include <utility>
#include <vector>

namespace Valdrenn::testing {
namespace {

using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Turns stored entries into plain pairs that can be compared with a literal list. The order is
// kept, so the tests also check where an entry was inserted.
Pairs PairsOf(const std::vector<UserCraftSaveData::BlueprintCount>& list)
{
    Pairs out;
    for (const auto& pair : list) out.emplace_back(pair.Key, pair.Value);
    return out;
}

// Builds the least a blueprint needs. The internal id identifies the blueprint and is what owned
// copies are counted by, while the item id names the item it makes, so several blueprints can
// share item 1.
std::shared_ptr<Blueprint> MakeBlueprint(std::int32_t id, Rarities rarity, std::int32_t itemId = 1)
{
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->InternalBlueprintId = id;
    blueprint->ItemId = itemId;
    blueprint->Rarity = rarity;
    return blueprint;
}

// Each key starts with its time and its value; the two zeros after them are the tangents. A curve
// with one key has the same value everywhere.
std::shared_ptr<AnimationCurve> Curve(std::vector<Keyframe> keys)
{
    auto curve = std::make_shared<AnimationCurve>();
    curve->keys = std::move(keys);
    return curve;
}

// Installs an empty craft design that each test fills with the costs, curves and limits it needs.
class CraftTable : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        Game().MaxItemLevel = 100;
        design = std::make_shared<CraftManagerData>();
        // The manager keeps this very object, which the check below confirms. Tests can therefore
        // change design later and the code under test sees it without another update.
        manager->InternalUpdate(design);
        ASSERT_EQ(manager->CraftManager(), design);
    }

    // Starts a new list on each call, so a loop can store another set of copies without traces of
    // the previous one.
    void Store(Pairs pairs)
    {
        craft->CraftBlueprintList.emplace();
        for (auto [id, count] : pairs) craft->CraftBlueprintList->emplace_back(id, count);
    }

    std::shared_ptr<CraftManagerData> design;
};

// Copies of blueprint 54 are moved to 73 during loading. With 2 and 3 copies the result is a
// single entry of 5. Without an entry for 73 a new one goes to the end, behind 10.
TEST_F(CraftTable, LoadingMovesTheRetiredBlueprintsCopies)
{
    struct Case {
        const char* what;
        std::string text;
        Pairs expected;
        // Whether loading changed the record. Creating the missing list counts as a change, so an
        // empty object and a null text both leave the table dirty.
        bool dirty;
    };
    const Case cases[] = {
        {"copies added to the replacement", R"({"crl":[{"Key":54,"Value":2},{"Key":73,"Value":3}]})", {{73, 5}}, true},
        {"a new replacement entry at the end", R"({"crl":[{"Key":54,"Value":1},{"Key":10,"Value":2}]})",
         {{10, 2}, {73, 1}}, true},
        {"nothing to move", R"({"crl":[{"Key":10,"Value":2}]})", {{10, 2}}, false},
        {"no list", R"({})", {}, true},
        {"null text", "null", {}, true},
    };
    for (const Case& c : cases) {
        // A new table for each row, since both the cached record and the dirty flag would
        // otherwise carry over.
        UserCraftDB table;
        table.Data = c.text;
        table.Cache();
        ASSERT_NE(table.Cached, nullptr) << c.what;
        ASSERT_TRUE(table.Cached->CraftBlueprintList.has_value()) << c.what;
        EXPECT_EQ(PairsOf(*table.Cached->CraftBlueprintList), c.expected) << c.what;
        EXPECT_EQ(table.GetDirty(), c.dirty) << c.what;
    }
}

// The result starts with the stored entries, then adds defaults not yet owned, then the batch.
// Callers get a separate list and the record keeps its own.
TEST_F(CraftTable, OwnedBlueprintsJoinDefaultsAndTheBatchWithoutChangingTheRecord)
{
    // Default 5 is already stored with 3 copies and stays at 3, while default 6 is not stored and
    // is added with 1.
    design->DefaultBlueprints = {MakeBlueprint(5, Rarities::Common), MakeBlueprint(6, Rarities::Common)};
    Store({{5, 3}, {9, 1}});
    EXPECT_EQ(PairsOf(craft->GetAllOwnedBlueprints()), (Pairs{{5, 3}, {9, 1}, {6, 1}}))
        << "a granted default blueprint is listed once with its stored count";

    // Blueprint 9 is in the batch twice, so its stored copy becomes 1 + 2 = 3. Blueprint 12 is new
    // and goes behind the added default.
    const std::vector<std::shared_ptr<Blueprint>> batch = {MakeBlueprint(9, Rarities::Epic), MakeBlueprint(12, Rarities::Epic),
                                                           MakeBlueprint(9, Rarities::Epic)};
    EXPECT_EQ(PairsOf(craft->GetAllOwnedBlueprints(&batch)), (Pairs{{5, 3}, {9, 3}, {6, 1}, {12, 1}}));
    EXPECT_EQ(PairsOf(*craft->CraftBlueprintList), (Pairs{{5, 3}, {9, 1}})) << "the stored list is untouched";
}

TEST_F(CraftTable, CraftingLevelFollowsTheStageAndPastStage99TheCurve)
{
    auto levels = std::make_shared<LevelManagerData>();
    // The lower end of the range is this share of the upper end, rounded down: 0.2 x 99 gives 19
    // and 0.2 x 88 gives 17.
    levels->ItemLevelMinRangeProgressionFactor = 0.2f;
    manager->InternalUpdate(levels);
    Game().HighestItemLevelScaleCrafting = std::map<Rarities, std::shared_ptr<AnimationCurve>>{
        {Rarities::Epic, Curve({{0, 1.1f, 0, 0}})}, {Rarities::Legendary, Curve({{0, 2.0f, 0, 0}})}};
    // The highest item level the player has reached, which the rarity's curve multiplies.
    user->HighestItemLevel = 80;
    struct Case {
        const char* what;
        std::int32_t stage, maxBase;
        Rarities rarity;
        glm::ivec2 expected;
    };
    // From stage 100 on, the scaled level competes with the smaller of maxBase and the stage, and
    // the larger one wins. The last row scales 80 to 160 and is cut to the maximum item level of
    // 100 set by the fixture.
    const Case cases[] = {
        {"no stage yet", 0, 50, Rarities::Epic, {1, 1}},
        {"the curve waits for stage 100", 99, 50, Rarities::Epic, {19, 99}},
        {"no curve for the rarity", 100, 50, Rarities::Common, {20, 100}},
        {"1.1 x 80 = 88 above min(50, 100)", 100, 50, Rarities::Epic, {17, 88}},
        {"88 below min(100, 100)", 100, 100, Rarities::Epic, {20, 100}},
        {"2 x 80 limited to the maximum item level", 120, 50, Rarities::Legendary, {20, 100}},
    };
    for (const Case& c : cases) {
        // GetCraftingLevel is static and takes only the rarity, so stage and base level have to be
        // in the player's record and the game settings before the call.
        user->CurrentStageLevel = c.stage;
        Game().MaxBaseCraftingItemLevel = c.maxBase;
        EXPECT_EQ(UserCraftSaveData::GetCraftingLevel(c.rarity), c.expected) << c.what;
    }
}

// Follows one cost list through its steps: extra scrap from a curve, the talent's share off the
// gold, then a reduction for each copy beyond the first.
TEST_F(CraftTable, CraftCostAfterCurvesTalentAndCopyReductions)
{
    auto levels = std::make_shared<LevelManagerData>();
    levels->ItemLevelMinRangeProgressionFactor = 0.2f;
    manager->InternalUpdate(levels);
    // Four currencies go in, but the ReforgeToken shows up in none of the expected lists.
    design->DefaultCosts[Rarities::Common] = {std::make_shared<Gold>(10), std::make_shared<Scrap>(20),
                                             std::make_shared<PowerCore>(5), std::make_shared<ReforgeToken>(9)};
    // The curve is read at the level rounded down to tens and its value is truncated. Stage 57
    // reads the key at 50, so 7.9 adds 7 and the scrap becomes 27. A read at 57 itself would lie
    // between 7.9 and 100 and give far more.
    design->ExtraScrapCostsByLevel[Rarities::Common] = Curve({{0, 1.0f, 0, 0}, {50, 7.9f, 0, 0}, {60, 100.0f, 0, 0}});
    // Taken off once for each copy beyond the first. Three copies cost 10 - 4 = 6 gold and 27 - 6
    // = 21 scrap, and power cores fall to 5 - 6 = -1.
    design->GoldReductionByRarity[Rarities::Common] = 2;
    design->ScrapReductionByRarity[Rarities::Common] = 3;
    design->PowerCoreReductionByRarity[Rarities::Common] = 3;

    struct Case {
        const char* what;
        std::int32_t stage;
        Pairs stored;
        // The talent's share of the gold price. A quarter of 10 is 2.5, of which 2 is taken off,
        // leaving 8.
        float goldReduction;
        std::vector<std::string> kinds;
        std::vector<std::int32_t> amounts;
    };
    const std::vector<Case> cases = {
        {"not owned: no copy reduction, curve at 50", 57, {}, 0.0f, {"Gold", "Scrap", "PowerCore"}, {10, 27, 5}},
        {"one copy: no copy reduction", 57, {{4, 1}}, 0.0f, {"Gold", "Scrap", "PowerCore"}, {10, 27, 5}},
        // 3 copies: levels 59 (still 50), 2 x each reduction; power cores
        // end at -1 and are left out.
        {"three copies", 57, {{4, 3}}, 0.0f, {"Gold", "Scrap"}, {6, 21}},
        {"a quarter off the gold is floored: 10 - 2", 57, {}, 0.25f, {"Gold", "Scrap", "PowerCore"}, {8, 27, 5}},
        {"the lowest range reads the curve at 0", 0, {}, 0.0f, {"Gold", "Scrap", "PowerCore"}, {10, 21, 5}},
    };
    for (const Case& c : cases) {
        PlayerRulesHooks hooks;
        // Answers for the gold talent alone and gives 0 for other names, so a cost step that asked
        // for the wrong talent would show up in the amounts. The lambda refers to the current row,
        // which outlives the installed hooks in each pass.
        hooks.UtilityCostReduction = [&](const std::string& talentClass) {
            return talentClass == "BlueprintGoldCostReductionTalentAction" ? c.goldReduction : 0.0f;
        };
        ScopedPlayerRulesHooks installed(std::move(hooks));
        user->CurrentStageLevel = c.stage;
        Store(c.stored);
        const auto blueprint = MakeBlueprint(4, Rarities::Common);
        std::vector<std::string> kinds;
        std::vector<std::int32_t> amounts;
        for (const auto& currency : blueprint->GetCost()) {
            kinds.emplace_back(currency->KindName());
            amounts.push_back(currency->Value);
            // Gold is handed out with a type tied to the current stage and the other currencies
            // with a fixed one, so the kind has to be known before the type can be checked.
            EXPECT_EQ(currency->Type, kinds.back() == "Gold" ? Currency::DropType::FixedCurrentStageLevel
                                                             : Currency::DropType::Fixed)
                << c.what;
        }
        // Kinds and amounts are compared in order, so a currency that was left out shifts the rest
        // and cannot go unnoticed.
        EXPECT_EQ(kinds, c.kinds) << c.what;
        EXPECT_EQ(amounts, c.amounts) << c.what;
    }
}

// An override replaces the whole default list and is not added to it: with one Scrap entry the
// default Gold is gone.
TEST_F(CraftTable, OverrideCostsReplaceTheDefaultOnlyWhenNotEmpty)
{
    design->DefaultCosts[Rarities::Rare] = {std::make_shared<Gold>(10)};
    const auto blueprint = MakeBlueprint(4, Rarities::Rare);
    // Makes the override present but empty, which must behave like no override at all.
    blueprint->OverrideCosts.emplace();
    ASSERT_EQ(blueprint->GetCost().size(), 1u);
    EXPECT_EQ(blueprint->GetCost()[0]->Value, 10) << "an empty override falls back";
    blueprint->OverrideCosts->push_back(std::make_shared<Scrap>(4));
    ASSERT_EQ(blueprint->GetCost().size(), 1u);
    EXPECT_STREQ(blueprint->GetCost()[0]->KindName(), "Scrap");
    // Mythic has neither an override nor a default cost, and the result is an empty list.
    EXPECT_TRUE(MakeBlueprint(5, Rarities::Mythic)->GetCost().empty()) << "no cost of the rarity at all";
}

TEST_F(CraftTable, ExtraCopiesRaiseTheCraftedLevels)
{
    // Levels added per extra copy for this rarity. Three stored copies count as two extra ones,
    // because the first is the blueprint itself.
    design->DupeLevelMultiplier[Rarities::Epic] = 3;
    design->IncreasedItemLevelByRarity[Rarities::Epic] = 5;
    user->CurrentStageLevel = 40;
    Store({{4, 3}});
    // (floor(0.2 x 40), 40) + 2 extra copies x 3 + 5.
    EXPECT_EQ(MakeBlueprint(4, Rarities::Epic)->GetCraftItemLevelRange(), glm::ivec2(8 + 11, 40 + 11));
    // Rare has neither a multiplier nor a fixed bonus in the design, so the two extra copies add 2
    // to both ends of the range.
    EXPECT_EQ(MakeBlueprint(4, Rarities::Rare)->GetCraftItemLevelRange(), glm::ivec2(8 + 2, 40 + 2))
        << "a rarity without a multiplier adds one level per copy";
}

TEST_F(CraftTable, BlueprintTextsAndLookups)
{
    const auto blueprint = MakeBlueprint(4, Rarities::Common, 1);
    // The colour's parts run from 0 to 1 and are printed as two hex digits each, with alpha last,
    // so this red becomes FF0000FF in the texts below.
    Game().RarityColors[Rarities::Common] = Color{1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(blueprint->Name(), "Blueprint: <color=#FF0000FF>Template 1</color>");
    EXPECT_EQ(blueprint->GetRuntimeTooltipLeft(),
              "~Blueprint: <color=#FF0000FF>Template 1</color>\n`Visit the Craft tab in order to craft");
    EXPECT_EQ(blueprint->SortOrder(), 4);
    EXPECT_EQ(blueprint->ToString(), "Blueprint(1)") << "outside a running game the template id";
    // A blueprint with item id 0 has no prefab and returns null.
    EXPECT_EQ(MakeBlueprint(5, Rarities::Common, 0)->GetItemPrefab(), nullptr);

    // Both blueprints make item 1, so a lookup by item id needs the rarity to tell them apart,
    // while a lookup by blueprint id does not.
    design->HelmetBlueprints = {blueprint, MakeBlueprint(7, Rarities::Epic, 1)};
    EXPECT_EQ(CraftManager::GetBlueprintFromId(7), design->HelmetBlueprints[1]);
    EXPECT_EQ(CraftManager::GetBlueprintFromId(0), nullptr);
    EXPECT_EQ(CraftManager::GetBlueprintFromItemId(1, Rarities::Epic), design->HelmetBlueprints[1]);
    EXPECT_EQ(CraftManager::GetBlueprintItemEffect(99), nullptr);

    // Three states of one effect: no entry at all gives the placeholder, an entry whose localized
    // text is empty gives an empty text, and once a plain text exists it is used in place of the
    // empty one.
    EXPECT_EQ(CraftManager::GetItemEffectDescription("Burn"), "Effect: ???") << "no localized entry";
    design->ItemEffectDescriptionLocalized["Burn"] = VelkoLocalizationId("burn.text");
    EXPECT_EQ(CraftManager::GetItemEffectDescription("Burn"), "") << "empty localized text, no plain text";
    design->ItemEffectDescription["Burn"] = "Burns the target";
    EXPECT_EQ(CraftManager::GetItemEffectDescription("Burn"), "Burns the target");
}

// For an id held several times, each holder except the last in the list is reported.
TEST_F(CraftTable, DuplicateCheckReportsAllButTheLastHolder)
{
    // Id 4 is held by the blueprints for items 11, 12 and 14, while id 5 has one holder. The item
    // ids differ so that the log lines, which print them, show which blueprint was meant.
    design->HelmetBlueprints = {MakeBlueprint(4, Rarities::Common, 11), MakeBlueprint(4, Rarities::Rare, 12),
                                MakeBlueprint(5, Rarities::Rare, 13), MakeBlueprint(4, Rarities::Epic, 14)};
    // Created before the check runs, so that the messages it logs are captured.
    engine::LogCapture log;
    CraftManager::CheckForDuplicate(*design);
    // Three holders of one id give two messages, and the single holder of id 5 adds none.
    EXPECT_EQ(log.Count(engine::LogType::Log, "Duplicate blueprint internal id: "), 2);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Duplicate blueprint internal id: Blueprint(12)"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Duplicate blueprint internal id: Blueprint(11)"));
    EXPECT_FALSE(log.Contains(engine::LogType::Log, "Blueprint(14)"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "[END] Checking for duplicate ids"));
}

// A rarity without a stack limit never blocks, in the draws as in the
// grant; stored copies count toward a limit the rarity has.
TEST_F(CraftTable, DrawsAndGrantsShareOneStackRule)
{
    // Only Common has a limit. Epic is missing from the map, which means no limit and not a limit
    // of zero, so its 7 stored copies do not matter.
    design->MaxBlueprintStackByRarity = {{Rarities::Common, 2}};
    design->HelmetBlueprints = {MakeBlueprint(4, Rarities::Common), MakeBlueprint(5, Rarities::Epic)};
    Store({{4, 2}, {5, 7}});
    const auto available = RandomBlueprintDrop::Available(std::nullopt, nullptr);
    ASSERT_EQ(available.size(), 1u) << "the Common blueprint is at its limit";
    EXPECT_EQ(available[0]->InternalBlueprintId, 5);

    // The same blueprint the draw offered is now granted, and its count goes from 7 to 8.
    Save().CraftAddBlueprint(design->HelmetBlueprints[1].get());
    EXPECT_EQ(PairsOf(*craft->CraftBlueprintList), (Pairs{{4, 2}, {5, 8}})) << "the grant adds the drawn copy";
    // Common is already at its limit of 2, so this grant leaves the list as it was.
    Save().CraftAddBlueprint(design->HelmetBlueprints[0].get());
    EXPECT_EQ(PairsOf(*craft->CraftBlueprintList), (Pairs{{4, 2}, {5, 8}}));
}

}  // namespace
}  // namespace Valdrenn::testing
