/*
 * Checks when a LevelUnlock rule counts as open, the short text it shows, its equality and hash,
 * and its lookup by id. The fixture tests write the player's record through User(), set the loaded
 * state through Save() or LoadData(), and then call IsUnlocked, which answers from that shared
 * state. The text and hash tests need only the rule itself, so they run without the fixture.
 */
#include "ui/tests/WidgetFixture.h"

#include "app/gamedata/GameDataAccessors.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"

namespace Valdrenn {
namespace {

using testing::WidgetFixture;
using T = LevelUnlockType;

class LevelUnlockTest : public WidgetFixture {};

// Rows fill this by position, so field order matters: {0, 3} is level 0 with paragon 3.
struct PlayerState {
    std::int32_t level = 0;
    std::int32_t paragon = 0;
    std::int32_t chapter = 0;
    std::int32_t stage = 0;
};

TEST_F(LevelUnlockTest, RulesAgainstPlayerStates)
{
    struct Case {
        const char* name;
        LevelUnlock rule;
        PlayerState player;
        // How many chapters exist for the row. The player's chapter is capped at the last index:
        // with 3 chapters a record of 9 counts as 2, which opens rule 2 but not rule 3.
        std::int32_t chapters;
        bool open;
    };
    // Negative thresholds must stay closed, although a bare comparison such as 50 >= -1 would open
    // them. An unknown kind opens, while Locked stays closed whatever the player has.
    const Case cases[] = {
        {"none is open", {}, {}, 3, true},
        {"level reached exactly", {T::LevelUnlock, 10}, {10}, 3, true},
        {"level one short", {T::LevelUnlock, 10}, {9}, 3, false},
        {"level 0 for everyone", {T::LevelUnlock, 0}, {0}, 3, true},
        {"negative level never", {T::LevelUnlock, -1}, {50}, 3, false},
        {"paragon reached", {T::ParagonLevelUnlock, 0, 3}, {0, 3}, 3, true},
        {"paragon short", {T::ParagonLevelUnlock, 0, 3}, {99, 2}, 3, false},
        {"negative paragon", {T::ParagonLevelUnlock, 0, -2}, {0, 5}, 3, false},
        {"chapter reached", {T::ChapterUnlock, 0, 0, 1}, {0, 0, 1}, 3, true},
        {"chapter short", {T::ChapterUnlock, 0, 0, 2}, {0, 0, 1}, 3, false},
        {"chapter past the last is capped", {T::ChapterUnlock, 0, 0, 3}, {0, 0, 9}, 3, false},
        {"last chapter with a larger record", {T::ChapterUnlock, 0, 0, 2}, {0, 0, 9}, 3, true},
        {"chapter 0 with one chapter", {T::ChapterUnlock, 0, 0, 0}, {}, 1, true},
        {"no chapters close every chapter rule", {T::ChapterUnlock, 0, 0, 0}, {0, 0, 5}, 0, false},
        {"negative chapter", {T::ChapterUnlock, 0, 0, -1}, {0, 0, 2}, 3, false},
        {"stage reached", {T::StageLevelUnlock, 0, 0, 0, 40}, {0, 0, 0, 40}, 3, true},
        {"stage short", {T::StageLevelUnlock, 0, 0, 0, 40}, {0, 0, 0, 39}, 3, false},
        {"account without a test", {T::AccountUnlock}, {}, 3, true},
        {"locked", {T::Locked, 0}, {99, 99, 99, 99}, 3, false},
        {"unknown kind opens", {static_cast<T>(42), 99}, {}, 3, true},
        {"level reads only its field", {T::LevelUnlock, 5, 999, 999, 999}, {5}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDataSaveData& user = User();
        // All four fields are written for each row, since the rows share one record and a value
        // left from the row before could open a rule.
        user.Level = c.player.level;
        user.ParagonLevel = c.player.paragon;
        user.CurrentChapter = c.player.chapter;
        user.CurrentStageLevel = c.player.stage;
        chapters = c.chapters;
        // The row before left the flag set, so it is cleared first. Even a rule of kind None
        // answers false until it is set again.
        Save().SetDataLoaded(false);
        EXPECT_FALSE(c.rule.IsUnlocked()) << "closed before the data has loaded";
        Save().SetDataLoaded(true);
        EXPECT_EQ(c.rule.IsUnlocked(), c.open);
    }
}

TEST_F(LevelUnlockTest, AccountTestAndPassedRecordDecide)
{
    // Without loaded data IsUnlocked is false for every rule, and the true expectations below
    // would fail.
    LoadData();
    const LevelUnlock account{T::AccountUnlock};
    EXPECT_FALSE(account.IsUnlocked([] { return false; }));
    EXPECT_TRUE(account.IsUnlocked([] { return true; }));

    User().Level = 3;
    // Copied after Level became 3, so only the copy holds 12. Against a threshold of 10 the stored
    // record fails and the copy passes.
    UserDataSaveData changed = User();
    changed.Level = 12;
    const LevelUnlock level{T::LevelUnlock, 10};
    EXPECT_FALSE(level.IsUnlocked());
    EXPECT_TRUE(level.IsUnlocked(nullptr, &changed)) << "the caller's changed copy is tested";
}

TEST(LevelUnlockText, ShortTextsByKind)
{
    struct Case {
        LevelUnlock rule;
        const char* text;
    };
    // Locked and unknown kinds share the text of None, so the text cannot tell an open rule from a
    // closed one.
    const Case cases[] = {
        {{T::LevelUnlock, 10}, "[Level 10]"},
        {{T::ParagonLevelUnlock, 0, 3}, "[Slayer Level 3]"},
        {{T::AccountUnlock}, "[Unlock]"},
        {{T::ChapterUnlock, 0, 0, 3}, "[Stage 15]"},
        {{T::StageLevelUnlock, 0, 0, 0, 40}, "[Stage 40]"},
        {{T::None}, "[None]"},
        {{T::Locked}, "[None]"},
        {{static_cast<T>(9)}, "[None]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rule.ToString(), c.text);
}

TEST(LevelUnlockText, EqualityAndHashCoverEveryField)
{
    const LevelUnlock a{T::LevelUnlock, 10, 0, 0, 0};
    // Differs from a only in the paragon value, which a level rule ignores when it is tested.
    const LevelUnlock b{T::LevelUnlock, 10, 7, 0, 0};
    EXPECT_NE(a, b) << "a field the kind does not read still counts";
    EXPECT_NE(a.GetHashCode(), b.GetHashCode());
    EXPECT_TRUE(a.Equals(LevelUnlock{T::LevelUnlock, 10}));
    // h = 1; h = h*397 ^ 10; then ^ 0 three times after each multiplication.
    const std::uint32_t expected = ((((1u * 397u) ^ 10u) * 397u) * 397u) * 397u;
    // The sum is done unsigned so that it may wrap: 1 * 397 ^ 10 is 391, then 155227, 61625119 and
    // 24465172243, which wraps to 2990335763 and reads as -1304631533 when signed.
    EXPECT_EQ(a.GetHashCode(), static_cast<std::int32_t>(expected));
    const LevelUnlock big{T::StageLevelUnlock, 0x7fffffff, -1, 123456, -99};
    EXPECT_EQ(big.GetHashCode(), big.GetHashCode()) << "wrapping arithmetic, no overflow trap";
    EXPECT_EQ(LevelUnlock::None(), LevelUnlock{});
}

TEST_F(LevelUnlockTest, FromIdReadsTheScreensRecord)
{
    // The lookup runs before LoadData, so finding a rule does not depend on the player's data;
    // only testing it does.
    data->UIManager()->LevelUnlockDict["shop"] = LevelUnlock{T::LevelUnlock, 5};
    EXPECT_EQ(LevelUnlock::FromId("shop"), (LevelUnlock{T::LevelUnlock, 5}));
    EXPECT_EQ(LevelUnlock::FromId("absent"), LevelUnlock::None());
    LoadData();
    EXPECT_TRUE(LevelUnlock::FromId("absent").IsUnlocked()) << "a missing id is open once loaded";
}

}  // namespace
}  // namespace Valdrenn
