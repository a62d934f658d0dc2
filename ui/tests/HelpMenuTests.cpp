// HelpMenu: every button hides the screen; the tutorial buttons start their
// help tutorial from the built-in hub list once, and none while another
// tutorial runs or while tutorials are suppressed.
#include "ui/tests/MenuFixture.h"

#include "platform/engine/ui/Controls.h"
#include "tutorials/ui/ClickSkillSlotTutorial.h"
#include "tutorials/ui/EquipTutorial.h"
#include "tutorials/ui/SellTutorial.h"
#include "tutorials/ui/UpgradeTutorial.h"
#include "tutorials/TutorialManager.h"
#include "ui/menus/HelpMenu.h"

#include <string>

namespace Valdrenn {
namespace {

namespace eui = engine::ui;

class HelpMenuTest : public testing::MenuFixture {
protected:
    // Set in the constructor so that it is already in place when MenuFixture::SetUp runs.
    HelpMenuTest() { deferLoad = true; }
    void SetUp() override
    {
        MenuFixture::SetUp();
        StartMenus({ScreenTemplate<HelpMenu>("HelpMenu", [](engine::GameObject& root, HelpMenu&) {
            // The names matter: the screen's own set-up and Press both find the buttons by them.
            for (const char* name : {"CloseButton", "EquipButton", "UpgradeButton", "SellButton", "AdjustSkillsButton"}) {
                engine::GameObject* node = engine::GameObject::Create(name, root.transform());
                node->AddComponent<eui::Button>();
            }
        })});
        tutorials = engine::GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
        help = ui->GetMenu<HelpMenu>();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->EquipButton) << "the screen's set-up found its buttons";
    }
    bool Press(const std::string& name)
    {
        // A missing button and a press that is not accepted both give false, so ASSERT_TRUE around
        // Press stops a test that would otherwise check nothing.
        eui::Button* button = help->FindWidget<eui::Button>(name);
        return button != nullptr && button->Press();
    }
    std::string Current() const
    {
        return tutorials->CurrentTutorial() ? tutorials->CurrentTutorial()->ClassName() : "<none>";
    }

    TutorialManager* tutorials = nullptr;
    HelpMenu* help = nullptr;
};

struct ButtonCase {
    const char* button;
    const char* tutorial;
};
// The second name is compared with ClassName() and also appears in the manager's log messages.
const ButtonCase kTutorialButtons[] = {
    {"EquipButton", "EquipTutorial"},
    {"UpgradeButton", "UpgradeTutorial"},
    {"SellButton", "SellTutorial"},
    {"AdjustSkillsButton", "ClickSkillSlotTutorial"},
};

TEST_F(HelpMenuTest, EachTutorialButtonHidesTheScreenAndStartsItsTutorialOnce)
{
    for (const ButtonCase& c : kTutorialButtons) {
        SCOPED_TRACE(c.button);
        // The counts below are exact, so messages from the previous button must not be left over.
        logs.Clear();
        help->Show();
        ASSERT_TRUE(Press(c.button));
        EXPECT_FALSE(help->IsOpen());
        EXPECT_EQ(Current(), c.tutorial);
        // Holding the shared pointer keeps the first run alive, so a restarted tutorial could not
        // turn up at the same address and pass the comparison.
        const std::shared_ptr<Tutorial> started = tutorials->CurrentTutorial();
        help->Show();
        ASSERT_TRUE(Press(c.button));
        EXPECT_EQ(tutorials->CurrentTutorial(), started) << "a second press does not restart it";
        EXPECT_EQ(logs.Count(engine::LogType::Log, std::string("Tutorial ") + c.tutorial + " still in progress"), 1);
        // The run is hosted by the game manager: the hidden screen does not
        // stop it, and without an inventory screen it completes after its opening.
        ASSERT_TRUE(StepUntil([&] { return tutorials->CurrentTutorial() == nullptr; }, 10));
        help->Show();
        ASSERT_TRUE(Press(c.button));
        EXPECT_EQ(Current(), c.tutorial) << "a completed help tutorial starts again";
        // The tutorial just started again is still running and would block the one of the next
        // button.
        tutorials->StopActiveTutorial();
    }
}

TEST_F(HelpMenuTest, NoTutorialStartsWhileAnotherRunsOrWhileSuppressed)
{
    for (const ButtonCase& c : kTutorialButtons) {
        SCOPED_TRACE(c.button);
        tutorials->StopActiveTutorial();
        logs.Clear();
        // A tutorial that belongs to none of the buttons, so the name in the log shows which one
        // blocked the start.
        tutorials->StartTutorial(std::make_shared<MenuTutorial>());
        help->Show();
        ASSERT_TRUE(Press(c.button));
        EXPECT_FALSE(help->IsOpen());
        EXPECT_EQ(Current(), "MenuTutorial");
        EXPECT_EQ(logs.Count(engine::LogType::Log, "Tutorial MenuTutorial still in progress"), 1);

        // The running tutorial has to go first; otherwise it, and not the suppression, could be
        // what keeps the new one from starting.
        tutorials->StopActiveTutorial();
        tutorials->SuppressTutorials = true;
        help->Show();
        ASSERT_TRUE(Press(c.button));
        EXPECT_FALSE(help->IsOpen());
        EXPECT_EQ(Current(), "<none>");
        EXPECT_EQ(logs.Count(engine::LogType::Log, std::string("Tutorial ") + c.tutorial + " suppressed"), 1);
        // Lifted before the next round, which has to start MenuTutorial again.
        tutorials->SuppressTutorials = false;
    }
}

TEST_F(HelpMenuTest, CloseHidesAndStartsNothing)
{
    help->Show();
    ASSERT_TRUE(Press("CloseButton"));
    EXPECT_FALSE(help->IsOpen());
    EXPECT_EQ(Current(), "<none>");
}

TEST_F(HelpMenuTest, WithoutTheTutorialManagerTheButtonsOnlyHide)
{
    // Destroyed at once and not at the end of a frame, so the press below already finds no
    // manager.
    engine::Object::DestroyImmediate(tutorials->gameObject());
    // The component went with its object. Current() reads this pointer, so it must not be called
    // from here on.
    tutorials = nullptr;
    help->Show();
    ASSERT_TRUE(Press("EquipButton"));
    EXPECT_FALSE(help->IsOpen());
    // A missing manager is an accepted state: the press leaves no error in the log.
    EXPECT_EQ(logs.errorCount(), 0);
}

}  // namespace
}  // namespace Valdrenn
