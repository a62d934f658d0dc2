// The hub's first-run picker routines: the picker's camera framed while
// its screen is open and lowered after, the hub hidden; the hero pick
// marks the starter pick done and re-binds the appearance screen.
#include "combat/hero/Hero.h"
#include "platform/media/Cameras.h"
#include "progression/tests/HubFixture.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Takes the pet, class and hero picker routines through the same steps in one loaded city. Each
// case names the routine, the hooks that open and query its screen, and its camera, all as
// pointers, so one loop body serves all three. The flag named open plays the picker's screen: the
// show hook sets it, the query hook reads it, and the test clears it to let the routine finish.
class HubPickers : public HubFixture {};

TEST_F(HubPickers, EachPickerIsFramedWhileOpenAndTheHeroPickIsMarkedDone)
{
    LoadCity();
    struct Case {
        const char* name;
        engine::Routine (*pick)(engine::Ref<QuestSelectMenu>);
        HubScreenHooks::Action HubScreenHooks::*show;
        HubScreenHooks::Query HubScreenHooks::*open;
        engine::Ref<engine::VirtualCamera> QuestSelectMenu::*camera;
    } cases[] = {
        {"pet", &QuestSelectMenu::PickPet, &HubScreenHooks::ShowPetPicker, &HubScreenHooks::PetPickerOpen,
            &QuestSelectMenu::CityViewPetPickerClassPickerCamera},
        {"class", &QuestSelectMenu::PickClass, &HubScreenHooks::ShowClassPicker, &HubScreenHooks::ClassPickerOpen,
            &QuestSelectMenu::LoadoutCamera},
        {"hero", &QuestSelectMenu::PickCharacter, &HubScreenHooks::ShowCharacterPicker,
            &HubScreenHooks::CharacterPickerOpen, &QuestSelectMenu::CityViewCharacterPickerCamera},
    };
    // Counts over all three cases, so the check after the loop also shows that the pet and class
    // picks assign no hero.
    int assigned = 0;
    HubScreenHooks::Current().AssignAppearanceHero = [&assigned](Hero&) { ++assigned; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool open = false;
        HubScreenHooks& hooks = HubScreenHooks::Current();
        hooks.*c.show = [&open] { open = true; };
        hooks.*c.open = [&open] { return open; };
        const engine::Ref<engine::VirtualCamera> camera = (*hub).*c.camera;
        ASSERT_TRUE(camera);
        // Needed in every round, because the pick of the round before has hidden the hub.
        hub->Show();
        bool done = false;
        // Sets the flag only after the awaited pick has ended. The routine and the pointer are
        // parameters, not captures, because a coroutine keeps its parameters in its own frame
        // while captures stay in the lambda object.
        auto run = [](engine::Routine pick, bool* finished) -> engine::Routine {
            co_yield std::move(pick);
            *finished = true;
        };
        engine::Routine pick = c.pick(engine::Ref<QuestSelectMenu>(hub));
        engine::Routines::StartFree(run(std::move(pick), &done));
        engine.StepFrames(3);
        EXPECT_TRUE(open);
        EXPECT_FALSE(hub->IsOpen());
        EXPECT_EQ(camera->priority(), 1000);
        EXPECT_FALSE(done);
        open = false;
        // With the query now answering no, the routine has two frames to notice it, lower the
        // camera to 1 and end.
        engine.StepFrames(2);
        EXPECT_TRUE(done);
        EXPECT_EQ(camera->priority(), 1);
    }
    EXPECT_TRUE(user->StarterSkinPicked);
    EXPECT_TRUE(userTable->IsDirty);
    // Without a preview hero in the hub there is nothing to assign, so the expected count follows
    // its presence.
    EXPECT_EQ(assigned, hub->HeroPreview ? 1 : 0);
}

}  // namespace
}  // namespace Valdrenn::testing
