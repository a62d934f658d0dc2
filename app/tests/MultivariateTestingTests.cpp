// Multivariate testing: the server's percentage rule, the conditions, the
// scan of the live design data, assignment through "v2/mt" on the dev
// server, patching of a marked value and its revert at logout.
#include "app/tests/GameManagerFixture.h"

#include "app/GameManagerData.h"
#include "app/modules/RESTVelkoGameModule.h"
#include "devserver/DevServer.h"
#include "devserver/routes/GameRoutes.h"
#include "platform/serializer/BinarySerializer.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

using namespace VelkoCore;
using UnitWrapper = VelkoMTVariableWrapperT<UnitData>;

TEST(MTTestServerData, PercentageRule)
{
    struct Case {
        int min;
        int max;
        float add;
        float expected;
    };
    for (const Case& c : {Case{0, 0, 30.0f, 30.0f}, Case{1, 4, 10.0f, 35.0f}, Case{3, 2, 90.0f, 100.0f},
             Case{1, 4, -50.0f, 0.0f}, Case{0, 0, -5.0f, -5.0f}}) {
        MTTestServerData::TestData data{1, c.min, c.max, c.add};
        EXPECT_FLOAT_EQ(data.GetPercentage(), c.expected) << c.min << "/" << c.max << " + " << c.add;
    }
}

TEST(VelkoMTCondition, Checks)
{
    MultivariateTesting::UserHooks() = MultivariateTestingUserHooks{};
    MultivariateTesting::UserHooks().Level = [] { return 10; };
    struct Case {
        VelkoMTConditionalOperatorType op;
        int value;
        bool passes;
    };
    for (const Case& c : {Case{VelkoMTConditionalOperatorType::LessThan, 10, false},
             Case{VelkoMTConditionalOperatorType::LessThan, 11, true},
             Case{VelkoMTConditionalOperatorType::GreaterThanOrEqual, 10, true},
             Case{VelkoMTConditionalOperatorType::GreaterThan, 10, false},
             Case{VelkoMTConditionalOperatorType::Equals, 10, true},
             Case{VelkoMTConditionalOperatorType::LessThanOrEqual, 9, false},
             Case{static_cast<VelkoMTConditionalOperatorType>(9), 10, false}}) {
        VelkoMTConditionLevel condition;
        condition.OperatorType = c.op;
        condition.ConditionValue = c.value;
        EXPECT_EQ(condition.Check(), c.passes) << static_cast<int>(c.op) << " " << c.value;
    }
    VelkoMTConditionRuntimePlatform platform;
    platform.Platforms = {};
    EXPECT_FALSE(platform.Check());
    platform.Platforms = std::vector<std::string>{"android"};
    EXPECT_TRUE(platform.Check());
    EXPECT_TRUE(VelkoMTConditionDateTimeRange{}.Check());
    EXPECT_FALSE(VelkoMTConditionDisable{}.Check());
    MultivariateTesting::UserHooks() = MultivariateTestingUserHooks{};
}

class MultivariateTestingTest : public GameManagerFixture {
protected:
    void SetUp() override
    {
        server = std::make_unique<devserver::DevServer>();
        GameManagerFixture::SetUp();
        CreateManager();
        auto* rest = RESTVelkoGameModule::Active();
        rest->Protocol = "http://";
        rest->BaseUrl = server->Host();
        rest->InitializeModule();
        const devserver::SessionTicket ticket = server->IssueSession(5);
        RESTHelper::Settings().SetSession(ticket.Session);
        RESTHelper::Settings().SetToken(ticket.Token);

        // Live design data: one unit kind in an A/B wrapper.
        config = std::make_shared<GameManagerData>();
        auto units = config->GetGroup<GameManagerData::UnitGroup>();
        UnitData zombie;
        zombie.FriendlyName = "Zombie";
        zombie.AttackDistance = 2;
        units->UnitDataList.push_back({"zombie-guid", UnitWrapper(zombie, "unit.zombie")});
        data->InternalUpdate(config);
        abRecord = std::make_shared<MultivariateTestingData>();
        data->InternalUpdate(abRecord);
        ab = &MultivariateTesting::For(abRecord);

        manager->SetUser(UserIdentity{5, "Member"});
        fake.LoadData();
    }
    void TearDown() override
    {
        GameManagerFixture::TearDown();
        server.reset();
    }

    int LiveAttackDistance() const
    {
        return config->GetGroup<GameManagerData::UnitGroup>()->UnitDataList.front().Value.Data.AttackDistance;
    }

    // A test of `groupId` that sets the zombie's attack distance.
    VelkoMTGroup Group(int groupId, int testId, int attackDistance)
    {
        UnitData patched;
        patched.FriendlyName = "Zombie";
        patched.AttackDistance = attackDistance;
        VelkoMTVariableData variable;
        variable.Variable.VariableId = "unit.zombie";
        variable.SerializedData = engine::serializer::ToBinary(UnitWrapper(patched, "unit.zombie"));
        variable.SerializedTypeFullName = VelkoMTVariable::FullTypeName(engine::serializer::TypeOf<UnitWrapper>());
        VelkoMTTest test;
        test.TestId = testId;
        test.VariableDataSet = std::vector<VelkoMTVariableData>{variable};
        VelkoMTGroup group;
        group.TestGroupId = groupId;
        group.Tests = {test};
        return group;
    }

    void RunApply()
    {
        engine::Coroutine routine = manager->StartCoroutine(ab->Apply());
        ASSERT_TRUE(StepUntil([&] { return !routine.running(); }));
    }

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<GameManagerData> config;
    std::shared_ptr<MultivariateTestingData> abRecord;
    MultivariateTesting* ab = nullptr;
};

TEST_F(MultivariateTestingTest, ScanFindsTheWrappedUnit)
{
    const auto found = ab->ScanVariables();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Variable, "unit.zombie");
    EXPECT_EQ(found[0].GetMemberInfoName(), "Value");
    ASSERT_EQ(ab->RegisteredVariables.size(), 1u);
    EXPECT_EQ(ab->RegisteredVariables[0].GameDataTypeName, "GameManagerData");
    EXPECT_TRUE(ab->RegisteredVariables[0].IsValid());
}

TEST_F(MultivariateTestingTest, AssignsAppliesAndRevertsAtLogout)
{
    engine::LogCapture capture;
    devserver::routes::AddMultivariateTest(*server, 3, 31, 0, 0, 100.0);
    ab->Groups = {Group(3, 31, 9)};
    ab->ScanVariables();
    RunApply();

    ASSERT_EQ(fake.mtTests.size(), 1u);
    EXPECT_EQ(fake.mtTests[0].TestGroupId, 3);
    EXPECT_EQ(fake.mtTests[0].TestId, 31);
    EXPECT_TRUE(fake.mtTests[0].IsActive());
    EXPECT_TRUE(fake.mtTests[0].TestStartDate.has_value());
    EXPECT_EQ(fake.storedUserRecords, 1);
    EXPECT_EQ(LiveAttackDistance(), 9);
    EXPECT_TRUE(ab->IsListening());
    EXPECT_TRUE(capture.Contains(engine::LogType::Log, "Applying random group + test (group: 3, test: 31)"));

    manager->Logout();
    EXPECT_EQ(LiveAttackDistance(), 2) << "logout puts the shipped value back";
}

TEST_F(MultivariateTestingTest, AnAssignedGroupIsNeverDrawnAgain)
{
    engine::LogCapture capture;
    ab->Groups = {Group(3, 31, 9)};
    fake.mtTests.push_back({3, 31, true, std::nullopt, std::nullopt});
    RunApply();
    EXPECT_TRUE(capture.Contains(engine::LogType::Log, "There are no tests available."));
    EXPECT_EQ(server->RequestCount("v2/mt"), 0);
    EXPECT_EQ(LiveAttackDistance(), 2);
}

TEST_F(MultivariateTestingTest, AFailingUpdateConditionEndsTheActiveTest)
{
    VelkoMTGroup group = Group(3, 31, 9);
    group.UpdateTestConditions = std::vector<std::shared_ptr<VelkoMTCondition>>{std::make_shared<VelkoMTConditionDisable>()};
    ab->Groups = {group};
    fake.mtTests.push_back({3, 31, false, std::nullopt, std::nullopt});
    RunApply();
    EXPECT_TRUE(fake.mtTests[0].TestCompleted);
    EXPECT_TRUE(fake.mtTests[0].TestEndDate.has_value());
    EXPECT_EQ(LiveAttackDistance(), 2);
}

TEST_F(MultivariateTestingTest, ADisabledTestIsRevertedAtTheNextSave)
{
    ab->Groups = {Group(3, 31, 9)};
    fake.mtTests.push_back({3, 31, false, std::nullopt, std::nullopt});
    RunApply();
    ASSERT_EQ(LiveAttackDistance(), 9);
    ab->Groups[0].Tests[0].Enabled = false;
    fake.userSaved.Invoke();
    EXPECT_EQ(LiveAttackDistance(), 2);
    EXPECT_FALSE(ab->IsListening());
}

TEST_F(MultivariateTestingTest, AWrongGroupIdFromTheServerAppliesNothing)
{
    engine::LogCapture capture;
    server->Route("GET", "v2/mt", [](const devserver::Request&) {
        return devserver::Response::Json({{"test_group_id", 99}, {"tests", nlohmann::ordered_json::array()}});
    });
    ab->Groups = {Group(3, 31, 9)};
    RunApply();
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "Invalid test group id received from the server."));
    EXPECT_TRUE(fake.mtTests.empty());
    EXPECT_EQ(LiveAttackDistance(), 2);
}

TEST_F(MultivariateTestingTest, WithoutUserDataNothingHappens)
{
    engine::LogCapture capture;
    fake.userDataExists = false;
    RunApply();
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "[MultivariateTestingData] Failed to load user data"));
}

}  // namespace
}  // namespace Valdrenn::testing
