// When the change-skill tutorial triggers, over the real inventory screen's
// skill row: its chapter, an empty unlocked slot, completion.
#include "screens/inventory/tests/InventoryScreenFixture.h"

#include "playerdata/UserDataSaveData.h"
#include "tutorials/ui/ChangeSkillTutorial.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class ChangeSkillTrigger : public InventoryScreenFixture {};

TEST_F(ChangeSkillTrigger, ItTriggersAtItsChapterWhileTheInventorysSkillRowHasAnEmptyUnlockedSlot)
{
    ChangeSkillTutorial tutorial;
    tutorial.ChapterToTrigger = 3;
    OpenScreen();
    // With no slots the loop below would set up nothing, and the slot cases would prove nothing.
    ASSERT_FALSE(screen->ActiveSkillSlots.empty());
    // The defaults describe the one state that triggers; each further row changes a single
    // condition, so a wrong answer points at that condition.
    struct Case {
        const char* what;
        std::int32_t chapter = 3;
        bool empty = true;
        bool locked = false;
        bool completed = false;
        bool expected = true;
    };
    const Case cases[] = {
        {"all hold"},
        {"another chapter", 2, true, false, false, false},
        {"no empty slot", 3, false, false, false, false},
        {"the empty slot is locked", 3, true, true, false, false},
        {"already completed", 3, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user->CurrentChapter = c.chapter;
        user->CompletedTutorials =
            c.completed ? std::vector<std::string>{"ChangeSkillTutorial"} : std::vector<std::string>{};
        userTable->SaveData(user);
        for (const auto& slot : screen->ActiveSkillSlots) {
            if (c.empty) {
                slot->Unassign();
            } else {
                // A blank spell info and a null talent are enough here, as only the slot being
                // assigned matters.
                slot->Assign(SkillSlotSettings(std::make_shared<UISpellInfo>(), nullptr, 0, true, LevelUnlock::None(), {}, {}));
            }
            // Slots carry over between cases, so the lock is rewritten each time. Left locked from
            // the row before, "already completed" would get its false from the lock instead of the
            // completion.
            slot->Unlocked = !c.locked;
        }
        EXPECT_EQ(tutorial.CanTrigger(), c.expected);
    }
}

}  // namespace
}  // namespace Valdrenn::testing
