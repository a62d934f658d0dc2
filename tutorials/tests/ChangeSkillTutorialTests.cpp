// The change-skill tutorial on the real skill picker over the player's
// records: the step sequence as a table of loadout states (an empty
// unlocked slot or not, an available skill or not), each highlighted
// control used as a player would.
#include "screens/hero/tests/HeroScreenFixture.h"

#include "playerdata/UserDataSaveData.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/ChangeSkillTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class ChangeSkillTutorialTest : public HeroScreenFixture {
protected:
    void SetUp() override
    {
        HeroScreenFixture::SetUp();
        user->Level = 5;
        user->CurrentChapter = 3;
        user->CompletedTutorials = std::vector<std::string>{};
        userTable->SaveData(user);
        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
        // Lets StopActiveTutorial, which knows only ITutorialScreens, take down the step on the
        // real overlay.
        screens.onHideStep = [this] { overlay->HideStep(); };
        tutorial = std::make_shared<ChangeSkillTutorial>();
        tutorial->ChapterToTrigger = 3;
        // The first two ids appear in no expected sequence, because the picker is already open
        // when the tutorial starts.
        for (const char* id : {"OpenInventory", "OpenSkills", "TapEmptySkill", "SelectFirstAvailableSkill", "SaveSkills"}) {
            tutorial->TutorialData.emplace_back(id, TutorialHelperData{});
        }
    }
    void TearDown() override
    {
        // Stopped before the fixture goes, since the routine does not depend on the screen's
        // lifetime and could still be waiting on a step.
        if (tutorials != nullptr) tutorials->StopActiveTutorial();
        HeroScreenFixture::TearDown();
    }
    // Needs a skill already stored under `id`, as its info is read at once; the test therefore
    // adds its groups before it assigns.
    void Assign(std::size_t slot, std::int32_t id)
    {
        screen->ActiveSkillSlots.at(slot)->Assign(SkillSlotSettings(std::make_shared<UISpellInfo>(skills[id]->GetSkillInfo(false, 1)),
            skills[id], 0, true, LevelUnlock::None(), {}, {}));
    }
    // Names the highlighted control, uses it like a player, and goes on
    // until the tutorial ends.
    std::vector<std::string> RunSteps()
    {
        std::vector<std::string> steps;
        engine::GameObject* last = nullptr;
        // The frame limit turns a stuck step into a short list that fails the comparison, instead
        // of an endless loop.
        for (int i = 0; i < 1200 && tutorials->CurrentTutorial() == tutorial; ++i) {
            engine::GameObject* target = overlay->ActiveTarget();
            // A control stays highlighted for several frames; remembering the last one records and
            // uses it only once.
            if (target != nullptr && target != last) {
                last = target;
                if (screen->CloseButton && target == screen->CloseButton->gameObject()) {
                    steps.push_back("SaveSkills");
                    screen->CloseButton->Press();
                } else if (auto* slot = target->GetComponent<VelkoSkillSlot>()) {
                    // Both skill steps highlight a VelkoSkillSlot, so only membership in the
                    // active row tells them apart: in the row it is the empty slot to tap,
                    // elsewhere it is a skill on offer.
                    bool inRow = false;
                    for (const auto& row : screen->ActiveSkillSlots) inRow = inRow || row.get() == slot;
                    steps.push_back(inRow ? "TapEmptySkill" : "SelectFirstAvailableSkill");
                    Click(slot);
                } else {
                    // An unexpected control is recorded by name but not pressed, so the failed
                    // comparison shows what was highlighted.
                    steps.push_back("other: " + target->name());
                }
            }
            engine.Step();
        }
        return steps;
    }

    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
    std::shared_ptr<ChangeSkillTutorial> tutorial;
};

TEST_F(ChangeSkillTutorialTest, TheStepsFollowTheLoadoutAndTheOfferedSkills)
{
    struct Case {
        const char* what;
        bool emptySlot;
        bool emptySlotLocked;
        bool skillAvailable;
        std::vector<std::string> steps;
    };
    // The rows show that the two skill steps drop out independently: a filled or locked row skips
    // the tap, a missing offer skips the selection, and saving comes last in every case.
    const Case cases[] = {
        {"empty slot, skill offered", true, false, true, {"TapEmptySkill", "SelectFirstAvailableSkill", "SaveSkills"}},
        {"every slot filled", false, false, true, {"SelectFirstAvailableSkill", "SaveSkills"}},
        {"the empty slot is locked", true, true, true, {"SelectFirstAvailableSkill", "SaveSkills"}},
        {"no available skill", true, false, false, {"TapEmptySkill", "SaveSkills"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a new screen. Skills and abilities of the previous case go first, so
        // that ids 1 and up and 100 are not left over from it.
        skills.clear();
        tree->ActiveAbilities.clear();
        if (screenObject != nullptr) engine::Object::DestroyImmediate(screenObject);
        BuildScreen();
        screen->Show();
        const std::size_t slots = screen->ActiveSkillSlots.size();
        // Two slots at least, so that a row with its last slot empty still wears one skill.
        ASSERT_GE(slots, 2u);
        // Skills 1 to k fill the row (the last slot left empty or not); 100
        // is offered unless its group is locked (level 10 for a level-5
        // player).
        const std::size_t filled = c.emptySlot ? slots - 1 : slots;
        std::vector<std::int32_t> worn;
        for (std::size_t i = 1; i <= filled; ++i) worn.push_back(static_cast<std::int32_t>(i));
        AddGroup(AtLevel(1), worn);
        AddGroup(c.skillAvailable ? AtLevel(1) : AtLevel(10), {100});
        for (std::size_t i = 0; i < slots; ++i) {
            screen->ActiveSkillSlots[i]->Unassign();
            // Slot i wears skill i + 1. With four slots and the last left empty, filled is 3, so
            // slots 0 to 2 wear skills 1 to 3 and slot 3 stays unassigned.
            if (i < filled) Assign(i, static_cast<std::int32_t>(i) + 1);
            screen->ActiveSkillSlots[i]->Unlocked = true;
        }
        // Has to follow the loop, which unlocks every slot. The last slot is the empty one here,
        // because the only row that sets this flag also sets emptySlot.
        if (c.emptySlotLocked) screen->ActiveSkillSlots.back()->Unlocked = false;
        // Collected after the assignments, so it holds exactly the slots that wear a skill in this
        // case.
        std::vector<VelkoSkillSlot*> exclude;
        for (const auto& slot : screen->ActiveSkillSlots) {
            if (slot->IsAssigned()) exclude.push_back(slot.get());
        }
        // The callback does nothing: the test judges the highlighted steps and the closing of the
        // picker, not the skill handed back.
        screen->ShowSpellPicker(nullptr, true, exclude, [](std::shared_ptr<TalentAction>, bool, VelkoRuneId) {});
        engine.Step();
        user->CompletedTutorials = std::vector<std::string>{};
        userTable->SaveData(user);
        tutorials->StartTutorial(tutorial);
        EXPECT_EQ(RunSteps(), c.steps);
        // RunSteps also returns at its frame limit, so this check tells a finished tutorial from
        // one that is still waiting.
        EXPECT_EQ(tutorials->CurrentTutorial(), nullptr) << "the tutorial ended";
        EXPECT_FALSE(screen->IsOpen()) << "the picker closed";
    }
}

}  // namespace
}  // namespace Valdrenn::testing
