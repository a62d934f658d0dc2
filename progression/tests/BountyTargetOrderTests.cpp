// A contract's targets keep the order the design data lists them in: the
// first one stands in for a rarity the contract lacks, in the intro entry's
// rarity and in the runtime description, whatever the rarities' values.
#include "progression/tests/StageFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "platform/serializer/Json.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using BountyTargets = StageWorldData;
using Json = engine::serializer::Json;

TEST_F(BountyTargets, TheFirstDesignTargetStandsInForAMissingRarity)
{
    struct Case {
        const char* what;
        const char* targets;  // the design data's Targets object
        Rarities first;
        std::int32_t firstValue;
    };
    const Case cases[] = {
        {"listed above its value order",
         R"({"Rare":{"$type":"KillQuest","TargetValue":7},"Common":{"$type":"KillQuest","TargetValue":3}})",
         Rarities::Rare, 7},
        {"listed in value order",
         R"({"Common":{"$type":"KillQuest","TargetValue":3},"Rare":{"$type":"KillQuest","TargetValue":7}})",
         Rarities::Common, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bounty = std::make_shared<BountyQuest>();
        engine::serializer::FromJson(
            Json::parse(std::string(R"({"Description":"Hunt {CurrentValue}/{TargetValue}","Targets":)") + c.targets + "}"),
            *bounty);
        ASSERT_EQ(bounty->Targets.size(), 2u);
        // The documents are named: a range over a temporary's member would dangle.
        const Json writtenDoc = engine::serializer::ToJson(*bounty);
        const Json listedDoc = Json::parse(c.targets);
        std::vector<std::string> written;
        for (const auto& item : writtenDoc.at("Targets").items()) written.push_back(item.key());
        std::vector<std::string> listed;
        for (const auto& item : listedDoc.items()) listed.push_back(item.key());
        EXPECT_EQ(written, listed) << "written back in the design order";
        quests->IntroBountyQuests = {bounty};

        const QuestEntry epic = bounty->ToEntry(Rarities::Epic);
        EXPECT_EQ(epic.QuestIndex, quests->BaseIntroBountyIndex);
        EXPECT_EQ(epic.Rarity, static_cast<std::int32_t>(c.first)) << "the first listed target's rarity";
        EXPECT_EQ(epic.GetBountyQuestRuntimeDescription(), "Hunt 0/" + std::to_string(c.firstValue));
        const QuestEntry common = bounty->ToEntry(Rarities::Common);
        EXPECT_EQ(common.Rarity, static_cast<std::int32_t>(Rarities::Common)) << "a rarity it has is kept";
        EXPECT_EQ(common.GetBountyQuestRuntimeDescription(), "Hunt 0/3");
    }
}

}  // namespace
}  // namespace Valdrenn::testing
