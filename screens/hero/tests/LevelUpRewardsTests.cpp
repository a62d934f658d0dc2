// The level rewards overview: rows in the design data's order, the reached
// marks, the scroll to the current level, and rows rebuilt on every opening.
#include "playerdata/tests/RecordRulesFixture.h"

#include "items/UtilityPointDrop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/LevelUpRewardsMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class LevelUpRewards : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        Game().LevelUpRewards.clear();
        for (std::int32_t level : {5, 10, 15, 30}) {
            Game().LevelUpRewards[level] = {std::make_shared<UtilityPointDrop>()};
        }
        object = engine::Object::Instantiate(LevelUpRewardsMenuTemplate());
        object->SetActive(false);
        menu = object->GetComponent<LevelUpRewardsMenu>();
        menu->InternalInit();
    }
    void TearDown() override
    {
        engine::Object::DestroyImmediate(object);
        RecordRulesFixture::TearDown();
    }
    std::vector<std::int32_t> Marked() const
    {
        std::vector<std::int32_t> levels;
        for (const auto& row : menu->Entries()) {
            if (row->ClaimedRoot->activeSelf()) levels.push_back(row->Level);
        }
        return levels;
    }
    float ScrollX() const { return menu->ScrollView->content->anchoredPosition.x; }

    engine::GameObject* object = nullptr;
    LevelUpRewardsMenu* menu = nullptr;
};

TEST_F(LevelUpRewards, RowsFollowTheDesignOrderAndMarkTheReachedLevels)
{
    struct Case {
        std::int32_t level;
        std::vector<std::int32_t> marked;
        bool snapped;
    };
    const Case cases[] = {
        {1, {}, false},
        {10, {5, 10}, true},           // the current level's own row is reached
        {20, {5, 10, 15}, false},      // no entry for level 20: the list keeps its place
        {40, {5, 10, 15, 30}, false},  // above the highest rewarded level
    };
    for (const Case& c : cases) {
        user->Level = c.level;
        menu->ScrollView->content->anchoredPosition = {0, 7};
        menu->Show();
        std::vector<std::int32_t> levels;
        for (const auto& row : menu->Entries()) levels.push_back(row->Level);
        EXPECT_EQ(levels, (std::vector<std::int32_t>{5, 10, 15, 30})) << c.level;
        EXPECT_EQ(menu->Entries()[1]->LevelText->text(), "10");
        EXPECT_FALSE(menu->Entries()[0]->Entries.empty()) << "the level's reward tiles";
        EXPECT_EQ(Marked(), c.marked) << c.level;
        // Every row stands at the content's origin here (no layout pass), so
        // the snap leaves the row 30 % of the screen width from the left.
        EXPECT_FLOAT_EQ(ScrollX(), c.snapped ? static_cast<float>(engine::Screen::width()) / 3.33f : 0.0f) << c.level;
        EXPECT_FLOAT_EQ(menu->ScrollView->content->anchoredPosition.y, 7.0f) << "the height is kept";
        menu->Hide();
    }
}

TEST_F(LevelUpRewards, EveryOpeningRebuildsTheRowsAndBackDestroysThem)
{
    menu->Show();
    const engine::Ref<LevelUpRewardEntry> first = menu->Entries().front();
    menu->Show();
    EXPECT_FALSE(first) << "no row is left over from the previous opening";
    EXPECT_EQ(menu->Entries().size(), 4u);
    EXPECT_EQ(menu->ContentTransform->childCount(), 4);
    ASSERT_TRUE(menu->BackButton->Press());
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(menu->Entries().empty());
    EXPECT_EQ(menu->ContentTransform->childCount(), 0);
}

TEST_F(LevelUpRewards, AnEmptyRewardTableShowsAnEmptyList)
{
    Game().LevelUpRewards.clear();
    menu->Show();
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(menu->Entries().empty());
}

}  // namespace
}  // namespace Valdrenn::testing
