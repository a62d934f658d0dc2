// The tutorial screens as the client installs them: the input-blocking
// screen through the menu manager (open while a tutorial opens and between
// steps, closed while a step shows and after completion), the overlay hidden
// on a stop, and the reward screen's queued level-ups holding a tutorial back.
#include "app/tests/GameManagerFixture.h"

#include "app/AddressablesManager.h"
#include "framework/Seam.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Audio.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/TutorialInputBlockMenu.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialScreensPresenter.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

#include <gmock/gmock.h>

namespace Valdrenn {
namespace {

class StepsTutorial final : public MenuTutorial {
public:
    engine::Ref<engine::GameObject> target;
    engine::Routine StartTutorial() override
    {
        co_yield MenuTutorial::StartTutorial();
        co_yield TutorialOverlay::ShowCoroutine(target.get(), "Tap");
        // Keeps the tutorial running for a second after its step. Without this gap, completion
        // could follow the press so closely that the blocker's state between steps could not be
        // seen.
        co_yield engine::WaitForSeconds(1.0f);
    }
};

class TutorialScreensTest : public testing::GameManagerFixture {
protected:
    // The order matters: the menu templates of both kinds are in the list before the first frame
    // is stepped, and the tutorial objects are built once the menus have loaded. If loading takes
    // more than 600 frames the ASSERT fails, and a fatal failure in SetUp skips the test's body.
    void SetUp() override
    {
        GameManagerFixture::SetUp();
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        CreateManager();
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        engine::GameObject* root = engine::GameObject::Create("UIManager");
        root->AddComponent<engine::AudioSource>()->SetOwnedClip(engine::AudioClip::Make("click", 0.1f));
        auto references = RegisterMenuTemplates();
        for (auto& reference : RegisterTutorialMenuTemplates()) references.push_back(std::move(reference));
        ui = root->AddComponent<UIManager>();
        ui->UIMenuAssetReferences = std::move(references);
        ui->RequestLoadingOverlayPrefab = RequestOverlayTemplate();
        for (int i = 0; i < 600 && !ui->MenuLoaded(); ++i) engine.Step();
        ASSERT_TRUE(ui->MenuLoaded());
        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
    }
    void TearDown() override
    {
        // The queues are reached through static functions and outlive a test, so entries left by a
        // failed test would hold back tutorials in the next one.
        RewardMenuScreen::ResetLevelUpQueue();
        GameManagerFixture::TearDown();
    }
    // The blocking menu may not have been instantiated yet; that counts as not blocked.
    bool Blocked()
    {
        const auto* block = ui->FindInstantiatedMenu<TutorialInputBlockMenu>();
        return block != nullptr && block->IsOpen();
    }

    TutorialScreensPresenter presenter;
    // Declared after the presenter, so it is destroyed first: the seam is released while the
    // presenter it refers to still exists.
    VelkoCore::ScopedSeam<ITutorialScreens> installed{presenter};
    UIManager* ui = nullptr;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
};

// Reads the blocker's state at four moments of one tutorial. The press takes a frame to reach the
// waiting step, so the blocker is looked at after one Step, during the script's closing wait.
TEST_F(TutorialScreensTest, TheBlockerIsOpenExceptWhileAStepShowsAndAfterTheEnd)
{
    engine::GameObject* canvas = engine::GameObject::Create("Screen");
    canvas->AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
    canvas->AddComponent<engine::ui::Canvas>();
    engine::GameObject* target = engine::GameObject::Create("Target", canvas->transform());
    target->AddComponent<engine::ui::RectTransform>();
    auto* button = target->AddComponent<engine::ui::Button>();
    auto tutorial = std::make_shared<StepsTutorial>();
    tutorial->target = engine::Ref<engine::GameObject>(target);
    tutorial->TutorialData.emplace_back("Tap", TutorialHelperData{});

    tutorials->StartTutorial(tutorial);
    EXPECT_TRUE(Blocked()) << "while the tutorial opens";
    for (int i = 0; i < 120 && overlay->ActiveTarget() == nullptr; ++i) engine.Step();
    ASSERT_EQ(overlay->ActiveTarget(), target);
    EXPECT_FALSE(Blocked()) << "the step lets touches through";
    button->Press();
    engine.Step();
    EXPECT_TRUE(Blocked()) << "between steps";
    for (int i = 0; i < 600 && tutorials->CurrentTutorial(); ++i) engine.Step();
    EXPECT_FALSE(Blocked()) << "after completion";
}

TEST_F(TutorialScreensTest, AStopHidesTheOverlayAndQueuedLevelUpsHoldATutorialBack)
{
    // Fetched through the seam, so the calls below reach the presenter the fixture installed.
    ITutorialScreens& screens = TutorialScreens();
    EXPECT_FALSE(screens.LevelUpScreenOpen());
    EXPECT_FALSE(screens.SettingsScreenOpen());
    EXPECT_FALSE(screens.LevelUpRewardsQueued());
    RewardMenuScreen::QueuedLevelUpRewards().push_back(3);
    EXPECT_TRUE(screens.LevelUpRewardsQueued());
    // Emptied before the other queue is filled, so the second positive answer can come from the
    // paragon queue alone. One entry in either queue is enough.
    RewardMenuScreen::ResetLevelUpQueue();
    RewardMenuScreen::QueuedParagonLevelUpRewards().push_back(1);
    EXPECT_TRUE(screens.LevelUpRewardsQueued());
    RewardMenuScreen::ResetLevelUpQueue();

    // Switched on by hand with no tutorial started, so the stop has no running step to end and
    // must still hide the overlay through the presenter.
    overlay->gameObject()->SetActive(true);
    tutorials->StopActiveTutorial();
    EXPECT_FALSE(overlay->gameObject()->activeSelf()) << "hidden even with nothing running";
}

}  // namespace
}  // namespace Valdrenn
