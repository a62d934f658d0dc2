// Utility points: points per node in the talent record, node lookup and the
// reset of the whole tree.

#include "playerdata/tests/RecordRulesFixture.h"

#include "abilities/talents/StatsUnitTalentAction.h"
#include "abilities/records/TalentNode.h"
#include "abilities/talents/UtilityTalents.h"
#include "framework/Seam.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/PlayerTalentSources.h"
#include "playerdata/UserDataDB.h"
#include "screens/hero/tests/TestUtilityTree.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace Valdrenn::testing {
namespace {

// Drives the point rules of the utility tree through the save object and checks what lands in the
// talent record, the tables' dirty flags and the two events. SetUp makes the nodes "gold" and
// "luck" with an entry for each, and its handlers log the events in `spent` and `resets`. Setting
// points needs only an entry, whereas finding a node or reading an owned talent's value needs
// BuildTree first, and the tests of talent values also install a talent source. Points are stored
// under the node's TalentId, so the fixture's own entries work for the nodes of the built tree
// too.
class UtilityPoints : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        for (const char* id : {"gold", "luck"}) {
            auto node = std::make_shared<TalentNode>();
            node->TalentId = id;
            node->TalentAction = std::make_shared<StatsUnitTalentAction>();
            nodes[id] = node;
            entries[id] = PointTreeEntry(node);
        }
        // The handler writes into this fixture through `this`, so its subscription must not
        // outlive the test; it is held in `subscriptions` for TearDown to drop.
        subscriptions.push_back(Save().UtilityPointSpentEvent.Subscribe([this](PointTreeEntry& entry, int points) {
            spent.emplace_back(entry.TalentNode()->TalentId, points);
        }));
        subscriptions.push_back(Save().UtilityResetEvent.Subscribe([this] { ++resets; }));
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, so that no handler bound to this fixture is
        // still subscribed while that runs.
        subscriptions.clear();
        RecordRulesFixture::TearDown();
    }

    // Copies the pairs in their stored order, which the comparisons therefore check as well. A
    // record without SpentUtils reads as an empty list, the same as one whose pairs were all
    // removed.
    std::vector<std::pair<std::string, std::int32_t>> Pairs() const
    {
        std::vector<std::pair<std::string, std::int32_t>> pairs;
        if (talent->SpentUtils) {
            for (const auto& pair : *talent->SpentUtils) pairs.emplace_back(pair.Key, pair.Value);
        }
        return pairs;
    }

    // A utility node of `talent` under `id`, with its entry, and the talent
    // pointing at it.
    void AddNode(const std::string& id, std::shared_ptr<TalentAction> talent)
    {
        // Must run before BuildTree, which takes over only the nodes present at that moment. An id
        // used before replaces the earlier node and its entry. The parameter `talent` hides the
        // fixture's talent record of the same name in here.
        auto node = std::make_shared<TalentNode>();
        node->TalentId = id;
        node->TalentAction = talent;
        nodes[id] = node;
        entries[id] = PointTreeEntry(node);
    }
    // The tree's registry over the nodes above, in one tab; the talents then
    // point at the registry's entries.
    void BuildTree()
    {
        // Starts from a fresh tree on each call, so a second call does not list the nodes twice.
        // Rebuild comes last because it works on the tiers filled just above.
        tree.emplace();
        for (const auto& [id, node] : nodes) tree->Tiers("Main")[1].push_back(node);
        tree->Rebuild();
    }

    std::map<std::string, std::shared_ptr<TalentNode>> nodes;
    std::map<std::string, PointTreeEntry> entries;
    std::optional<TestUtilityTree> tree;
    std::vector<std::pair<std::string, std::int32_t>> spent;
    int resets = 0;
    std::vector<engine::EventSubscription> subscriptions;
};

TEST_F(UtilityPoints, SettingPointsStoresOnlyChanges)
{
    using Pairs_ = std::vector<std::pair<std::string, std::int32_t>>;
    struct Case {
        const char* name;
        const char* node;
        std::int32_t points;
        Pairs_ after;
        bool stored;
    };
    // The steps share one record and run in order, each starting from the pairs the step before it
    // left, so moving or dropping one changes what the later ones must expect.
    const std::vector<Case> steps = {
        {"0 to 3 creates one pair", "gold", 3, {{"gold", 3}}, true},
        {"the same points do nothing", "gold", 3, {{"gold", 3}}, false},
        {"another node", "luck", 1, {{"gold", 3}, {"luck", 1}}, true},
        {"a change", "gold", 5, {{"gold", 5}, {"luck", 1}}, true},
        {"0 removes the pair", "gold", 0, {{"luck", 1}}, true},
        {"0 without a pair still stores", "gold", 0, {{"luck", 1}}, true},
    };
    for (const Case& c : steps) {
        // Dirty flags and logged events are wiped before each step, so the checks below see the
        // effect of this one call alone.
        CleanTables();
        spent.clear();
        Save().SetUtilityPointSpend(entries[c.node], c.points, 99);
        EXPECT_EQ(Pairs(), c.after) << c.name;
        EXPECT_EQ(talentTable->GetDirty(), c.stored) << c.name;
        // A storing step raises the event exactly once and with the new total, not the difference:
        // going from 3 to 5 points reports 5. A step that stores nothing raises none.
        const Pairs_ expected = c.stored ? Pairs_{{c.node, c.points}} : Pairs_{};
        EXPECT_EQ(spent, expected) << c.name;
    }
    EXPECT_EQ(Save().GetUtilityPointSpend(entries["luck"]), 1);
    EXPECT_EQ(Save().GetUtilityPointSpend("luck"), 1);
    EXPECT_EQ(Save().GetUtilityPointSpend("gold"), 0);
    EXPECT_EQ(Save().GetUtilityPointSpend(PointTreeEntry()), 0) << "an entry without a node";
    // Taken away last, since the reads above need the record.
    Save().Talent().SetCurrentData(nullptr);
    EXPECT_EQ(Save().GetUtilityPointSpend("luck"), 0) << "no talent record";
}

TEST_F(UtilityPoints, NodesAreFoundOnceTheTreeHasBuiltThem)
{
    EXPECT_EQ(Save().GetUtilityNodeById("gold"), nullptr);
    BuildTree();
    EXPECT_EQ(Save().GetUtilityNodeById("gold"), nodes["gold"]);
    EXPECT_EQ(Save().GetUtilityNodeById("none"), nullptr);
}

TEST_F(UtilityPoints, OwnedUtilityTalentsRaiseGoldFindAndTheRepeatCount)
{
    auto gold = std::make_shared<GoldFindTalentAction>();
    // At 2 points the expected gain is 0.1 for the first point plus 0.05 for the second, 0.15 in
    // all.
    gold->GoldFind = TalentValueData{0.1f, 0.05f, 0, BoostType::Flat, ""};
    auto repeat = std::make_shared<IncreaseGPSAmountTalentAction>();
    // Starts at 1 and gains 1 with each further point, so 3 points give 1 + 2 * 1 = 3.
    repeat->Amount = TalentValueData{1, 1, 0, BoostType::Flat, ""};
    AddNode("goldfind", gold);
    AddNode("repeat", repeat);
    BuildTree();
    PlayerTalentSources sources;
    VelkoCore::ScopedSeam<ITalentSources> installed{sources};
    IPlayerRuleServices services;

    // Read before any points are spent, so that the check below measures the talent's share alone,
    // whatever else counts towards gold find.
    const float base = Save().GetGoldFind();
    EXPECT_EQ(services.RepeatCountTalentAmount(), 0) << "no points: not owned";
    Save().SetUtilityPointSpend(entries["goldfind"], 2, 0);
    Save().SetUtilityPointSpend(entries["repeat"], 3, 0);
    EXPECT_FLOAT_EQ(Save().GetGoldFind() - base, 0.15f);
    EXPECT_EQ(services.RepeatCountTalentAmount(), 3);
}

TEST_F(UtilityPoints, ResetClearsEveryNodeAndRefreshesTheItems)
{
    Save().SetUtilityPointSpend(entries["gold"], 2, 0);
    Save().SetUtilityPointSpend(entries["luck"], 4, 0);
    (*inventory->EquippedItems)[ItemTypes::Helmet] = MakeItem(1);
    // With the helmet equipped above, one item now lies in each of the three places the reset has
    // to reach: equipped, inventory and storage.
    inventory->SetInventory({MakeItem(2)});
    inventory->SetStorage({MakeItem(3)});
    // Comes after the setup, which may itself mark tables, so the dirty flags checked below stem
    // from the reset.
    CleanTables();

    Save().ResetUserUtility();
    EXPECT_TRUE(Pairs().empty());
    EXPECT_EQ(Save().GetUtilityPointSpend("gold"), 0);
    EXPECT_EQ(Save().GetUtilityPointSpend("luck"), 0);
    EXPECT_TRUE(talentTable->GetDirty());
    EXPECT_TRUE(inventoryTable->GetDirty());
    EXPECT_EQ(resets, 1);
    for (ItemData& item : inventory->GetAllItems()) {
        EXPECT_TRUE(item.HasUpdatedItemData()) << item.UniqueInstanceId;
    }
    // The loop above would also pass on an empty list; the count proves that all three items were
    // visited.
    EXPECT_EQ(inventory->GetAllItems().size(), 3u);
}

TEST_F(UtilityPoints, CostReductionReadsTheFirstOwnedTalentOfTheAskedClass)
{
    auto powerUp = std::make_shared<PowerUpCostReductionTalentAction>();
    powerUp->CostReduction = TalentValueData{0.2f, 0.05f, 0, BoostType::Flat, ""};
    auto blueprint = std::make_shared<BlueprintGoldCostReductionTalentAction>();
    blueprint->CostReduction = TalentValueData{0.1f, 0, 0, BoostType::Flat, ""};
    AddNode("powerup", powerUp);
    AddNode("blueprint", blueprint);
    BuildTree();
    PlayerTalentSources sources;
    VelkoCore::ScopedSeam<ITalentSources> installed{sources};

    EXPECT_FLOAT_EQ(OwnedUtilityCostReduction("PowerUpCostReductionTalentAction"), 0.0f) << "no points: not owned";
    Save().SetUtilityPointSpend(entries["powerup"], 3, 0);
    Save().SetUtilityPointSpend(entries["blueprint"], 1, 0);
    // 0.2 at the first point and 0.05 for each of the two after it: 0.2 + 2 * 0.05 = 0.3.
    EXPECT_FLOAT_EQ(OwnedUtilityCostReduction("PowerUpCostReductionTalentAction"), 0.3f) << "the value at its points";
    EXPECT_FLOAT_EQ(OwnedUtilityCostReduction("BlueprintGoldCostReductionTalentAction"), 0.1f);
    EXPECT_FLOAT_EQ(OwnedUtilityCostReduction("GoldFindTalentAction"), 0.0f) << "other classes answer nothing";
}

}  // namespace
}  // namespace Valdrenn::testing
