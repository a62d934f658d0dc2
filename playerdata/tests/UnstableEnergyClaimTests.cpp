// The unstable-energy claim timer: its due time below and at the maximum,
// the single pending routine, and the fetch that schedules the next timer.
// Time passes as on a device: every frame moves the engine's clock and the
// device clock by the same step, so the server time follows both.
#include "app/GameManager.h"
#include "dimensions/UnstableEnergyClaims.h"
#include "dimensions/UserDimensionSaveData.h"
#include "framework/tests/LoggerTestSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/tests/PlayerRulesFixture.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class UnstableEnergyClaim : public PlayerRulesFixture {
protected:
    void SetUp() override
    {
        PlayerRulesFixture::SetUp();
        design = manager->DimensionManager();
        ASSERT_NE(design, nullptr);
        design->StartingUnstableEnergy = 10;
        design->UnstableEnergyPerAccountLevel = 1000;  // the level adds nothing
        design->UnstableEnergyInSeconds = 300.0f;
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        gameManager = engine::GameObject::Create("GameManager");
        gameManager->AddComponent<GameManager>();
        UnstableEnergyClaims::Reset();
    }
    void TearDown() override
    {
        UnstableEnergyClaims::Reset();
        GameManager::CustomModuleList = nullptr;
        PlayerRulesFixture::TearDown();
    }
    UserDimensionSaveData& Dimension() { return *Save().Dimension().CurrentData()->Cached; }
    double Now() const { return static_cast<double>(engine::Time::realtimeSinceStartup()); }
    void SetEnergy(std::int32_t amount) { User().UnstableEnergy = amount; }
    // One frame of `seconds`, on the engine's clock and the device's.
    void Pass(double seconds)
    {
        clock->Advance(engine::TimeSpan::FromSeconds(seconds));
        engine->Step(seconds);
    }

    std::shared_ptr<DimensionManagerData> design;
    engine::GameObject* gameManager = nullptr;
};

TEST_F(UnstableEnergyClaim, BelowTheMaximumTheTimerIsDueWhenTheCurrentPeriodEnds)
{
    SetEnergy(3);
    Dimension().UnstableEnergyLastClaimTicks = serverNow.AddSeconds(-120).Ticks();
    VelkoCore::testing::ScopedRecording log;
    UnstableEnergyClaims::ScheduleNextClaimTime();
    ASSERT_TRUE(UnstableEnergyClaims::PendingDueTime());
    EXPECT_NEAR(*UnstableEnergyClaims::PendingDueTime() - Now(), 180.0, 1e-3);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, "[UnstableEnergy] Scheduled for next claim: 180s"), 1);

    const double due = *UnstableEnergyClaims::PendingDueTime();
    Pass(10.0);
    UnstableEnergyClaims::ScheduleNextClaimTime();
    EXPECT_EQ(UnstableEnergyClaims::PendingDueTime(), due) << "one pending routine";

    // The due fetch grants one unit; the claim time has moved to the start
    // of the new period when the before-claim action schedules the next
    // timer, so that one is due a whole period later.
    while (Now() < due - 1.0) Pass(0.5);
    EXPECT_EQ(User().UnstableEnergy, 3) << "not due yet";
    for (int i = 0; i < 4; ++i) Pass(0.5);
    EXPECT_EQ(User().UnstableEnergy, 4);
    ASSERT_TRUE(UnstableEnergyClaims::PendingDueTime()) << "the fetch scheduled the next timer";
    EXPECT_NEAR(*UnstableEnergyClaims::PendingDueTime(), due + 300.0, 1.0);
    for (int i = 0; i < 4; ++i) Pass(0.5);
    EXPECT_EQ(User().UnstableEnergy, 4) << "nothing more until the next period ends";
}

TEST_F(UnstableEnergyClaim, AtTheMaximumTheTimerWaitsAWholePeriodWithoutALog)
{
    SetEnergy(10);
    Dimension().UnstableEnergyLastClaimTicks = serverNow.AddSeconds(-120).Ticks();
    VelkoCore::testing::ScopedRecording log;
    UnstableEnergyClaims::ScheduleNextClaimTime();
    ASSERT_TRUE(UnstableEnergyClaims::PendingDueTime());
    EXPECT_NEAR(*UnstableEnergyClaims::PendingDueTime() - Now(), 300.0, 1e-3);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, "[UnstableEnergy]"), 0);
}

TEST_F(UnstableEnergyClaim, AnOverdueTimerFetchesAtItsFirstCheck)
{
    SetEnergy(3);
    Dimension().UnstableEnergyLastClaimTicks = serverNow.AddSeconds(-1000).Ticks();  // the device slept
    UnstableEnergyClaims::ScheduleNextClaimTime();
    Pass(0.0);
    Pass(0.6);
    EXPECT_EQ(User().UnstableEnergy, 6) << "three whole periods";
}

TEST_F(UnstableEnergyClaim, ATimerWhoseObjectIsGoneNoLongerBlocksTheChain)
{
    SetEnergy(3);
    Dimension().UnstableEnergyLastClaimTicks = serverNow.AddSeconds(-120).Ticks();
    UnstableEnergyClaims::ScheduleNextClaimTime();
    ASSERT_TRUE(UnstableEnergyClaims::PendingDueTime());
    engine::Object::Destroy(gameManager);
    Pass(0.0);
    EXPECT_FALSE(UnstableEnergyClaims::PendingDueTime()) << "its routine stopped with the object";
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    Pass(60.0);
    UnstableEnergyClaims::ScheduleNextClaimTime();
    ASSERT_TRUE(UnstableEnergyClaims::PendingDueTime()) << "a new timer starts";
    EXPECT_NEAR(*UnstableEnergyClaims::PendingDueTime() - Now(), 120.0, 1e-3);
}

}  // namespace
}  // namespace Valdrenn::testing
