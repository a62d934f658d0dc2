// The hub's first-run picker routines: the picker's camera framed while
// its screen is open and lowered after, the hub hidden; the hero pick
// marks the starter pick done and re-binds the appearance screen; the
// first-run order runs the pickers a new player still needs, in turn.
#include "combat/hero/Hero.h"
#include "platform/media/Cameras.h"
#include "progression/tests/HubFixture.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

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
        hub->Show();
        bool done = false;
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
        engine.StepFrames(2);
        EXPECT_TRUE(done);
        EXPECT_EQ(camera->priority(), 1);
    }
    EXPECT_TRUE(user->StarterSkinPicked);
    EXPECT_TRUE(userTable->IsDirty);
    EXPECT_EQ(assigned, hub->HeroPreview ? 1 : 0);
}


TEST_F(HubPickers, TheFirstRunOrderRunsThePickersANewPlayerStillNeedsInTurn)
{
    LoadCity();
    struct Case {
        const char* name;
        bool requireAutoSetTalent;
        bool starterSkinPicked;
        bool ownsPet;
        std::vector<std::string> shown;
    } cases[] = {
        {"a new player", true, false, false, {"class", "hero", "pet"}},
        {"the class set by the start of play", false, false, false, {"hero", "pet"}},
        {"a new player with a pet", true, false, true, {"class", "hero"}},
        // The summon intro's repair picked the skin (and the pet): only the
        // class pick is left.
        {"served by the summon intro", true, true, false, {"class"}},
        {"nothing left to pick", false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user->RequireAutoSetTalent = c.requireAutoSetTalent;
        user->SelectedActiveSkills = std::vector<std::int32_t>(4, 0);
        user->StarterSkinPicked = c.starterSkinPicked;
        user->PurchasedPets = c.ownsPet ? std::vector<std::int32_t>{1} : std::vector<std::int32_t>{};
        std::vector<std::string> shown;
        std::string open;
        HubScreenHooks& hooks = HubScreenHooks::Current();
        const auto picker = [&shown, &open](const char* name) {
            return [&shown, &open, name] {
                shown.emplace_back(name);
                open = name;
            };
        };
        const auto isOpen = [&open](const char* name) { return [&open, name] { return open == name; }; };
        hooks.ShowClassPicker = picker("class");
        hooks.ClassPickerOpen = isOpen("class");
        hooks.ShowCharacterPicker = picker("hero");
        hooks.CharacterPickerOpen = isOpen("hero");
        hooks.ShowPetPicker = picker("pet");
        hooks.PetPickerOpen = isOpen("pet");
        hub->Show();
        bool done = false;
        auto run = [](engine::Routine order, bool* finished) -> engine::Routine {
            co_yield std::move(order);
            *finished = true;
        };
        engine::Routines::StartFree(run(QuestSelectMenu::ShowPickerInOrder(engine::Ref<QuestSelectMenu>(hub)), &done));
        // Each picker waits while it is open; the player closes it (the
        // class pick, done, no longer asks for the automatic set-up).
        for (int i = 0; i < 600 && !done; ++i) {
            engine.StepFrames(1);
            if (open == "class") user->RequireAutoSetTalent = false;
            if (!open.empty()) open.clear();
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(hub->IsOpen()) << "the hub shows again";
    }
}

}  // namespace
}  // namespace Valdrenn::testing
