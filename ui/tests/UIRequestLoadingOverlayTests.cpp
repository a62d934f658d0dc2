/*
 * Steps the request overlay through short frames and checks what it blocks, when it becomes
 * visible and how it animates. The engine manager creates the overlay from a prefab built in code
 * and runs its routine, so time passes for it only when a test steps the engine. Blocking starts
 * at once with a request, while showing waits for a delay of about a second. The dots and the
 * spinner are therefore read only after running past that delay.
 */
#include "framework/VelkoEngine.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Time.h"
#include "ui/menus/UIRequestLoadingOverlay.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

// The engine manager hosts the overlay's routine; frames of 0.05 s.
class UIRequestLoadingOverlayTest : public ::testing::Test {
protected:
    static constexpr double kStep = 0.05;

    UIRequestLoadingOverlayTest() : engine(false)
    {
        previousTarget = VelkoCore::Logger::LogTarget();
        // Registered before Boot, so that the manager exists when its instance is fetched right
        // after.
        VelkoCore::VelkoEngineManager::RegisterBeforeFirstSceneLoad();
        engine.Boot();
        auto* manager = VelkoCore::VelkoEngineManager::Instance();
        // The prefab has to be set before the overlay is first needed, which is the hide call
        // below.
        manager->SetRequestLoadingPrefab(engine::Prefab("RequestOverlay", [](engine::GameObject& root) {
            root.AddComponent<UIRequestLoadingOverlay>()->SetRequestText("Waiting for server");
        }));
        manager->HideRequestOverlay(); // creates it
        overlay = dynamic_cast<UIRequestLoadingOverlay*>(manager->RequestOverlayInstance());
    }
    ~UIRequestLoadingOverlayTest() override
    {
        // The engine exits first, and only then does the earlier log target return.
        VelkoCore::VelkoEngine::Exit();
        VelkoCore::Logger::SetLogTarget(previousTarget);
    }

    // Frames until `seconds` of game time have passed.
    void Run(double seconds)
    {
        // Adding 0.5 rounds to the nearest frame, as the division may land just below a whole
        // number: 0.9 s gives 18 frames.
        const int frames = static_cast<int>(seconds / kStep + 0.5);
        engine.StepFrames(frames, kStep);
    }

    engine::ScopedEngine engine;
    std::shared_ptr<VelkoCore::LogTarget> previousTarget;
    UIRequestLoadingOverlay* overlay = nullptr;
};

TEST_F(UIRequestLoadingOverlayTest, CreatedHiddenAndUnblocked)
{
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->Alpha(), 0.0f);
    EXPECT_FALSE(overlay->Blocked());
    EXPECT_FALSE(overlay->BlocksRaycasts());
    EXPECT_EQ(overlay->RequestText(), "Waiting for server");
}

TEST_F(UIRequestLoadingOverlayTest, BlocksAtOnceAndShowsOnlyAfterTheDelay)
{
    engine.Step(kStep);
    overlay->OnStartRequest();
    EXPECT_TRUE(overlay->Blocked());
    EXPECT_TRUE(overlay->BlocksRaycasts());
    Run(0.9);
    EXPECT_EQ(overlay->Alpha(), 0.0f);
    // At 0.9 s the overlay is still invisible. Had this second call restarted the delay, only 0.2
    // s of it would have passed at the next check and the alpha would still be 0.
    overlay->OnStartRequest(); // already blocked: the delay does not restart
    Run(0.2);
    EXPECT_EQ(overlay->Alpha(), 1.0f);
}

TEST_F(UIRequestLoadingOverlayTest, ASuccessWithinTheDelayUnblocksWithoutEverShowing)
{
    overlay->OnStartRequest();
    float maxAlpha = 0.0f;
    // Ten frames are half a second, well inside the delay. The alpha is sampled after each one, so
    // a short flash would be caught too.
    for (int i = 0; i < 10; ++i) {
        engine.Step(kStep);
        maxAlpha = std::max(maxAlpha, overlay->Alpha());
    }
    overlay->OnRequestFinished();
    // Runs past the time at which the overlay would have appeared, to show that finishing cancels
    // the pending show.
    Run(2.0);
    maxAlpha = std::max(maxAlpha, overlay->Alpha());
    EXPECT_EQ(maxAlpha, 0.0f);
    EXPECT_FALSE(overlay->Blocked());
    EXPECT_FALSE(overlay->BlocksRaycasts());
}

TEST_F(UIRequestLoadingOverlayTest, DotsCycleUpAndDownOneStepPerTenthOfASecond)
{
    overlay->OnStartRequest();
    Run(1.0);
    std::vector<std::string> texts;
    // Eight texts need seven changes, about 0.7 s or 14 frames; the limit of 30 frames ends the
    // loop if the dots stand still.
    for (int i = 0; i < 30 && texts.size() < 8; ++i) {
        engine.Step(kStep);
        // Only changes are recorded, as each text lasts for more than one frame. The turning
        // points, no dots and three dots, therefore appear once per pass.
        if (texts.empty() || texts.back() != overlay->RequestText()) {
            texts.push_back(overlay->RequestText());
        }
    }
    const std::string base = "Waiting for server";
    const std::vector<std::string> expected = {base, base + ".", base + "..", base + "...", base + "..", base + ".",
        base, base + "."};
    EXPECT_EQ(texts, expected);
}

TEST_F(UIRequestLoadingOverlayTest, TheSpinnerTurnsOnlyWhileVisible)
{
    Run(0.5);
    EXPECT_EQ(overlay->LoadingImageAngle(), 0.0f);
    overlay->OnStartRequest();
    // 1.2 s takes the overlay past its delay, so the single step of 0.5 s below is spent fully
    // visible and turns the image by 30 degrees.
    Run(1.2);
    const float before = overlay->LoadingImageAngle();
    engine.Step(0.5);
    EXPECT_NEAR(overlay->LoadingImageAngle() - before, 30.0f, 0.01f); // 60 degrees per second
}

} // namespace
} // namespace Valdrenn
