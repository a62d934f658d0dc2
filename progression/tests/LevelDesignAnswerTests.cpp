// The player rules' answers from the level design: the story chapter count
// and the arena entry's unlock rule.
#include "progression/tests/StageFixture.h"

#include "playerdata/PlayerRuleServices.h"
#include "progression/stages/StageSelectData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Checks the player rules against a small stage-select tree built in the fixture's level data. One
// rules object is asked again after each change to `levels`, so its answers must come from the
// current data, not from a stored copy.
class LevelDesignAnswers : public StageWorldData {};

std::shared_ptr<StageSelectData> Entry(StageSelectType type, int level)
{
    auto entry = std::make_shared<StageSelectData>();
    entry->StageType = type;
    entry->LevelUnlock.Level = level;
    return entry;
}

TEST_F(LevelDesignAnswers, ChaptersAndTheFirstArenaEntryComeFromTheStageDesign)
{
    IPlayerRuleServices rules;
    EXPECT_EQ(rules.StoryChapterCount(), 0);
    EXPECT_FALSE(rules.ArenaStageUnlock()) << "no stage-select tree";
    levels->Chapters.resize(4);
    EXPECT_EQ(rules.StoryChapterCount(), 4);

    auto dimensions = Entry(StageSelectType::Dimension, 1);
    // Two arena entries compete: level 12 nested here and level 30 later at the top level. The
    // answer 12 means an entry's sub-entries are searched before its later siblings, and the null
    // slot is passed over.
    dimensions->SubDatas = std::vector<std::shared_ptr<StageSelectData>>{Entry(StageSelectType::Trial, 2),
                                                                         Entry(StageSelectType::Arena, 12)};
    levels->StageSelectDatas = std::vector<std::shared_ptr<StageSelectData>>{
        Entry(StageSelectType::Scenario, 1), nullptr, dimensions, Entry(StageSelectType::Arena, 30)};
    ASSERT_TRUE(rules.ArenaStageUnlock());
    EXPECT_EQ(rules.ArenaStageUnlock()->Level, 12);
    // Leaves only the scenario entry and the null; the nested arena goes with its parent.
    levels->StageSelectDatas->resize(2);
    EXPECT_FALSE(rules.ArenaStageUnlock()) << "no arena entry";
}

}  // namespace
}  // namespace Valdrenn::testing
