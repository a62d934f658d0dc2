// Multivariate testing: the server's percentage rule, the conditions, the
// scan of the live design data, assignment through "v2/mt" on the dev
// server, decoding, patching and reverting each kind of variable, the stored
// A/B record, and the ends of a test (logout, update conditions, disabling).
#include "app/tests/GameManagerFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "app/modules/RESTVelkoGameModule.h"
#include "devserver/DevServer.h"
#include "devserver/routes/GameRoutes.h"
#include "platform/serializer/BinarySerializer.h"
#include "playerdata/UserDataDB.h"
#include "progression/ContractShopProductData.h"
#include "screens/shop/ShopProductData.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

using namespace VelkoCore;
using UnitWrapper = VelkoMTVariableWrapperT<UnitData>;
using engine::serializer::TypeOf;

// A design object a test may edit.
struct MTProbeItem : IVelkoMT {
    std::string Name;
    int Price = 0;
};
// Naming IVelkoMT as a base lets reflection reach the inherited VariableId as well. The
// registration that follows matters too: a scan passes over objects of an unregistered type, as
// MTLateItem shows further down.
BOOST_DESCRIBE_STRUCT(MTProbeItem, (IVelkoMT), (Name, Price))
VALDRENN_REGISTER_MT(MTProbeItem);

// One variable of each kind: a wrapped value, a marked member, an A/B object
// held by a member (replaced whole) and one inside a list (edited in place).
struct MTProbe {
    // The id of a variable sits in a different place for each kind: the wrapper carries its own,
    // Marked gets one from the mark below the struct, and the two object members use the
    // VariableId of the object they hold.
    VelkoMTVariableWrapperT<int> Wrapped{5, "probe.wrapped"};
    int Marked = 7;
    std::shared_ptr<MTProbeItem> Featured;
    std::vector<std::shared_ptr<MTProbeItem>> Items;
};
BOOST_DESCRIBE_STRUCT(MTProbe, (), (Wrapped, Marked, Featured, Items))
VALDRENN_MARK_MT(MTProbe, Marked, "probe.marked");

// The id is separate from the name, so a replacement can change name and price and still address
// the same variable.
std::shared_ptr<MTProbeItem> ProbeItem(std::string id, std::string name, int price)
{
    auto item = std::make_shared<MTProbeItem>();
    item->VariableId = std::move(id);
    item->Name = std::move(name);
    item->Price = price;
    return item;
}

TEST(MTTestServerData, PercentageRule)
{
    struct Case {
        int min;
        int max;
        float add;
        float expected;
    };
    // With a positive max the result is min / max * 100 + add, held within 0 to 100: 1/4 with 10
    // gives 25 + 10 = 35, 3/2 with 90 gives 240 and is cut to 100, and 1/4 with -50 gives -25 and
    // is raised to 0. With a max of 0 the add value comes back as it is, even when negative.
    for (const Case& c : {Case{0, 0, 30.0f, 30.0f}, Case{1, 4, 10.0f, 35.0f}, Case{3, 2, 90.0f, 100.0f},
             Case{1, 4, -50.0f, 0.0f}, Case{0, 0, -5.0f, -5.0f}}) {
        MTTestServerData::TestData data{1, c.min, c.max, c.add};
        EXPECT_FLOAT_EQ(data.GetPercentage(), c.expected) << c.min << "/" << c.max << " + " << c.add;
    }
}

TEST(VelkoMTCondition, Checks)
{
    // The save data is a process-wide instance and this test has no fixture to reset it, so it is
    // dropped here and again at the end. Otherwise the level set below could leak into other
    // tests.
    PlayerSaveData::DestroyInstance();
    auto table = std::make_shared<UserDataDB>();
    auto user = std::make_shared<UserDataSaveData>();
    user->Level = 10;
    table->SaveData(user);
    PlayerSaveData::Instance().UserData().SetCurrentData(table);
    struct Case {
        VelkoMTConditionalOperatorType op;
        int value;
        bool passes;
    };
    // The user's level of 10 is the left operand and the condition's value the right one: LessThan
    // 11 asks 10 < 11 and passes, LessThan 10 does not. The raw operator 9 must fail the check
    // rather than pass or throw.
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
    // An empty list matches no platform; it does not mean every platform. The check with "android"
    // passes because that is what the test runtime reports as its platform.
    platform.Platforms = {};
    EXPECT_FALSE(platform.Check());
    platform.Platforms = std::vector<std::string>{"android"};
    EXPECT_TRUE(platform.Check());
    // A range condition without a range lets everything pass, while the disable condition fails.
    // Later tests use the latter as a constant false.
    EXPECT_TRUE(VelkoMTConditionDateTimeRange{}.Check());
    EXPECT_FALSE(VelkoMTConditionDisable{}.Check());
    PlayerSaveData::DestroyInstance();
}

TEST(VelkoMTConditionDateTimeRange, WindowsWithAndWithoutYear)
{
    using engine::DateTime;
    using engine::DateTimeKind;
    const auto at = [](int y, int m, int d) { return DateTime(y, m, d, DateTimeKind::Utc); };
    struct Case {
        bool withYear;
        DateTime start;
        DateTime end;
        DateTime now;
        bool passes;
    };
    // With the year, both end dates belong to the window and the same days of 2027 do not. Without
    // it only month and day count, so a 2020 window accepts 15 March 2027. A window from 20
    // December to 5 January wraps around the new year: a date passes if it is on or after the
    // start or on or before the end, which admits 2 January and 25 December but not 1 June.
    const Case cases[] = {
        {true, at(2026, 3, 1), at(2026, 3, 31), at(2026, 3, 1), true},
        {true, at(2026, 3, 1), at(2026, 3, 31), at(2026, 3, 31), true},
        {true, at(2026, 3, 1), at(2026, 3, 31), at(2027, 3, 15), false},
        {false, at(2020, 3, 1), at(2020, 3, 31), at(2027, 3, 15), true},
        {false, at(2020, 3, 1), at(2020, 3, 31), at(2027, 4, 1), false},
        {false, at(2020, 12, 20), at(2021, 1, 5), at(2027, 1, 2), true},
        {false, at(2020, 12, 20), at(2021, 1, 5), at(2027, 12, 25), true},
        {false, at(2020, 12, 20), at(2021, 1, 5), at(2027, 6, 1), false},
    };
    for (const Case& c : cases) {
        VelkoMTConditionDateTimeRange condition;
        condition.TimeRange = std::make_shared<DateTimeRange>();
        condition.TimeRange->WithYear = c.withYear;
        condition.TimeRange->SetTimeStart(c.start);
        condition.TimeRange->SetTimeEnd(c.end);
        // CheckAt takes the time as an argument, so the cases do not depend on the clock.
        EXPECT_EQ(condition.CheckAt(c.now), c.passes) << c.withYear << " " << c.now.ToIsoString();
    }
}

TEST(VelkoMTAttributes, ShopOffersAreTestVariablesByTheirId)
{
    ShopProductData offer;
    offer.VariableId = "shop.offer";
    ContractShopProductData contract;
    contract.VariableId = "contract.offer";
    EXPECT_EQ(VelkoMTAttributes::MTVariableId(typeid(ShopProductData), &offer), "shop.offer");
    EXPECT_EQ(VelkoMTAttributes::MTVariableId(typeid(ContractShopProductData), &contract), "contract.offer");
    // The id leads the offer's stored form, before the offer's own members.
    const auto json = engine::serializer::ToJson(offer);
    ASSERT_TRUE(json.is_object());
    // Checking the first key has a meaning only because the JSON object keeps its members in the
    // order they were written.
    EXPECT_EQ(json.begin().key(), "VariableId");
    EXPECT_EQ(json.at("VariableId"), "shop.offer");
}

// A record marked and an object type registered only after a scan.
struct MTLateItem : IVelkoMT {
    int Price = 0;
};
BOOST_DESCRIBE_STRUCT(MTLateItem, (IVelkoMT), (Price))
struct MTLateProbe {
    int First = 1;
    int Second = 2;
    std::vector<std::shared_ptr<MTLateItem>> Items;
};
// Only First gets its mark at start-up. Second and MTLateItem are left out here so that the test
// can add them between two scans.
BOOST_DESCRIBE_STRUCT(MTLateProbe, (), (First, Second, Items))
VALDRENN_MARK_MT(MTLateProbe, First, "late.first");

// What a scan works out per record type is kept for the next scans, and a
// mark or registration made meanwhile must still be seen by them.
TEST(VelkoMTAttributes, MarksAndTypesAddedAfterAScanAreFoundByTheNext)
{
    auto probe = std::make_shared<MTLateProbe>();
    auto item = std::make_shared<MTLateItem>();
    item->VariableId = "late.item";
    probe->Items.push_back(item);
    // Each call runs the whole lookup again, so the three results differ only through what was
    // marked or registered in between.
    const auto ids = [&] {
        std::vector<std::string> found;
        for (const auto& scan : MultivariateTesting::RecursiveLookup(probe.get(), TypeOf<MTLateProbe>(), probe)) {
            found.push_back(scan.Variable);
        }
        return found;
    };
    // This first scan has to come before the additions, since it fills the per-type results that
    // the later scans must not reuse unchanged. ElementsAre also fixes the order, which follows
    // the order of the described members.
    EXPECT_THAT(ids(), ::testing::ElementsAre("late.first"));
    VelkoMTAttributes::Mark<MTLateProbe>("Second", "late.second");
    EXPECT_THAT(ids(), ::testing::ElementsAre("late.first", "late.second"));
    VelkoMTAttributes::RegisterMT<MTLateItem>();
    EXPECT_THAT(ids(), ::testing::ElementsAre("late.first", "late.second", "late.item"));
}

// Each test starts with user 5 signed in, a clean user table, one zombie unit with an attack
// distance of 2 and an empty A/B record. Tests fill in the groups themselves, call RunApply and
// then read the live distance, where 2 means the shipped value and another number means a patch is
// in place.
class MultivariateTestingTest : public GameManagerFixture {
protected:
    void SetUp() override
    {
        // The server has to exist before the REST module is set up below, because the module takes
        // its host as base address.
        server = std::make_unique<devserver::DevServer>();
        GameManagerFixture::SetUp();
        CreateManager();
        auto* rest = RESTVelkoGameModule::Active();
        rest->Protocol = "http://";
        rest->BaseUrl = server->Host();
        // Runs after the protocol and address are assigned, so the module is initialised with the
        // local server as its target.
        rest->InitializeModule();
        // The ticket is for user 5, the same id the manager gets below; session and signed-in user
        // have to agree.
        const devserver::SessionTicket ticket = server->IssueSession(5);
        RESTHelper::Settings().SetSession(ticket.Session);
        RESTHelper::Settings().SetToken(ticket.Token);

        // Live design data: one unit kind in an A/B wrapper.
        config = std::make_shared<GameManagerData>();
        auto units = config->GetGroup<GameManagerData::UnitGroup>();
        UnitData zombie;
        zombie.FriendlyName = "Zombie";
        zombie.AttackDistance = 2;
        // The list key and the variable id are two different names. A/B data addresses the unit by
        // "unit.zombie", never by its key.
        units->UnitDataList.push_back({"zombie-guid", UnitWrapper(zombie, "unit.zombie")});
        data->InternalUpdate(config);
        abRecord = std::make_shared<MultivariateTestingData>();
        data->InternalUpdate(abRecord);
        // A non-owning pointer to the object that belongs to this record. The fixture holds the
        // record itself in abRecord.
        ab = &MultivariateTesting::For(abRecord);

        manager->SetUser(UserIdentity{5, "Member"});
        LoadData();
        // Cleared after loading, so a dirty table later on shows that the test run itself stored
        // something.
        UserTable().SetDirty(false);
    }
    // The live user record's A/B entries.
    std::vector<VelkoMTUserTestData>& MTTests()
    {
        std::optional<std::vector<VelkoMTUserTestData>>& tests = UserRecord().MTTests;
        // A missing list is created on first access, even by a test that only reads. The reference
        // points into the live record, so it shows what Apply writes and lets a test plant entries
        // beforehand.
        if (!tests) tests.emplace();
        return *tests;
    }
    void TearDown() override
    {
        // The base teardown goes first, while the server that the REST module points at still
        // exists.
        GameManagerFixture::TearDown();
        server.reset();
    }

    int LiveAttackDistance() const
    {
        // Reads the front entry, so units that a test adds must go behind the zombie.
        return config->GetGroup<GameManagerData::UnitGroup>()->UnitDataList.front().Value.Data.AttackDistance;
    }

    // A test of `groupId` that sets the zombie's attack distance.
    VelkoMTGroup Group(int groupId, int testId, int attackDistance)
    {
        // A replacement is a complete wrapper, not a difference, so the name is repeated here; a
        // field left out would be patched to its default.
        UnitData patched;
        patched.FriendlyName = "Zombie";
        patched.AttackDistance = attackDistance;
        VelkoMTVariableData variable;
        variable.Variable.VariableId = "unit.zombie";
        variable.SerializedData = engine::serializer::ToBinary(UnitWrapper(patched, "unit.zombie"));
        // The name is that of the wrapper type, not of UnitData. Decoding compares it with the
        // type name registered for the variable and yields nothing when they differ.
        variable.SerializedTypeFullName = VelkoMTVariable::FullTypeName(engine::serializer::TypeOf<UnitWrapper>());
        VelkoMTTest test;
        test.TestId = testId;
        test.VariableDataSet = std::vector<VelkoMTVariableData>{variable};
        VelkoMTGroup group;
        group.TestGroupId = groupId;
        group.Tests = {test};
        return group;
    }

    // Steps the engine until the coroutine ends, which also lets the requests to the dev server
    // complete. ASSERT_TRUE needs a void function and leaves only this helper, so after a timeout
    // the calling test still runs on to its own checks.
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
    // The wrapper sits in the value half of a list entry, so the member found is "Value" and not
    // the unit's key.
    EXPECT_EQ(found[0].GetMemberInfoName(), "Value");
    // ScanVariables does two things: it returns what it found and fills RegisteredVariables,
    // together with the type name of the record that holds the variable.
    ASSERT_EQ(ab->RegisteredVariables.size(), 1u);
    EXPECT_EQ(ab->RegisteredVariables[0].GameDataTypeName, "GameManagerData");
    EXPECT_TRUE(ab->RegisteredVariables[0].IsValid());
}

// Ids shared by two values are refused (logged with both members) while the
// ids around them register in first-seen order; a second scan keeps them.
TEST_F(MultivariateTestingTest, ScanRefusesSharedIdsAndKeepsTheOthersInOrder)
{
    auto units = config->GetGroup<GameManagerData::UnitGroup>();
    UnitData other;
    other.FriendlyName = "Other";
    // The two entries sharing an id stand on either side of a good one. Both are refused, not just
    // the second, which leaves zombie and ghoul out of four.
    units->UnitDataList.push_back({"dup-a", UnitWrapper(other, "unit.shared")});
    units->UnitDataList.push_back({"ghoul-guid", UnitWrapper(other, "unit.ghoul")});
    units->UnitDataList.push_back({"dup-b", UnitWrapper(other, "unit.shared")});
    engine::LogCapture capture;
    // The second round shows that scanning again neither appends the known ids a second time nor
    // changes their order.
    for (int round = 0; round < 2; ++round) {
        const auto found = ab->ScanVariables();
        ASSERT_EQ(found.size(), 2u) << "round " << round;
        EXPECT_EQ(found[0].Variable, "unit.zombie");
        EXPECT_EQ(found[1].Variable, "unit.ghoul");
        ASSERT_EQ(ab->RegisteredVariables.size(), 2u);
        EXPECT_EQ(ab->RegisteredVariables[0].VariableId, "unit.zombie");
        EXPECT_EQ(ab->RegisteredVariables[1].VariableId, "unit.ghoul");
        EXPECT_TRUE(ab->RegisteredVariables[1].IsValid());
    }
    // The brackets name the member of each holder. Both read "Value" because both wrappers sit in
    // list entries.
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "Duplicate (x2) found of id: unit.shared (Value,Value)"));
}

TEST_F(MultivariateTestingTest, AssignsAppliesAndRevertsAtLogout)
{
    engine::LogCapture capture;
    // Group 3, test 31, a min and max of 0 and 100 added: by the percentage rule above this gives
    // 100, so the draw does not depend on chance.
    devserver::routes::AddMultivariateTest(*server, 3, 31, 0, 0, 100.0);
    ab->Groups = {Group(3, 31, 9)};
    ab->ScanVariables();
    RunApply();

    ASSERT_EQ(MTTests().size(), 1u);
    EXPECT_EQ(MTTests()[0].TestGroupId, 3);
    EXPECT_EQ(MTTests()[0].TestId, 31);
    EXPECT_TRUE(MTTests()[0].IsActive());
    EXPECT_TRUE(MTTests()[0].TestStartDate.has_value());
    // SetUp cleared this flag, so it can only have been set since then.
    EXPECT_TRUE(UserTable().GetDirty()) << "the user record was stored";
    EXPECT_EQ(LiveAttackDistance(), 9);
    EXPECT_TRUE(ab->IsListening());
    EXPECT_TRUE(capture.Contains(engine::LogType::Log, "Applying random group + test (group: 3, test: 31)"));

    // Logout alone triggers the revert; the test makes no further call on the A/B object.
    manager->Logout();
    EXPECT_EQ(LiveAttackDistance(), 2) << "logout puts the shipped value back";
}

TEST_F(MultivariateTestingTest, EachMarkerKindDecodesPatchesAndReverts)
{
    auto probe = std::make_shared<MTProbe>();
    probe->Featured = ProbeItem("probe.featured", "Sword", 100);
    probe->Items.push_back(ProbeItem("probe.item", "Shield", 40));
    // Kept to compare addresses at the end: patching a list entry must change the object's
    // contents and leave the same object in the list.
    MTProbeItem* const listed = probe->Items[0].get();

    const auto found = MultivariateTesting::RecursiveLookup(probe.get(), TypeOf<MTProbe>(), probe);
    ASSERT_EQ(found.size(), 4u);

    struct Case {
        const char* id;
        const char* memberName;
        // True when a patch writes into the object itself, false when it replaces the value of the
        // member that holds it.
        bool direct;
        std::vector<std::uint8_t> replacement;
        std::string original;
        std::string replaced;
    };
    // Goes through the probe on every call instead of keeping pointers, because patching Featured
    // puts another object in its place.
    const auto live = [&](const std::string& id) -> std::string {
        if (id == "probe.wrapped") return std::to_string(probe->Wrapped.Data);
        if (id == "probe.marked") return std::to_string(probe->Marked);
        const MTProbeItem& item = id == "probe.featured" ? *probe->Featured : *probe->Items[0];
        return item.Name + "/" + std::to_string(item.Price);
    };
    // Each replacement is encoded as the type its scan reports: the whole wrapper, a bare int, a
    // shared pointer for Featured and the object itself for the list entry. Encoding the list
    // entry as a pointer would give a different type name.
    const Case cases[] = {
        {"probe.wrapped", "Wrapped", false,
            engine::serializer::ToBinary(VelkoMTVariableWrapperT<int>(50, "probe.wrapped")), "5", "50"},
        {"probe.marked", "Marked", false, engine::serializer::ToBinary(70), "7", "70"},
        {"probe.featured", "Featured", false,
            engine::serializer::ToBinary(ProbeItem("probe.featured", "Axe", 120)), "Sword/100", "Axe/120"},
        {"probe.item", "Direct(MTProbeItem)", true, engine::serializer::ToBinary(*ProbeItem("probe.item", "Buckler", 45)),
            "Shield/40", "Buckler/45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto scan = std::find_if(found.begin(), found.end(), [&](const auto& s) { return s.Variable == c.id; });
        ASSERT_NE(scan, found.end());
        EXPECT_EQ(scan->GetMemberInfoName(), c.memberName);
        EXPECT_EQ(scan->EditEvaluatedValue, c.direct);
        const engine::serializer::TypeOps* type = scan->GetVariableType();
        ASSERT_NE(type, nullptr);
        // Decoding finds the type by its name, so the type is registered before GetSerializedData
        // is called.
        VelkoMTVariable::RegisterType(*type);
        // The probe belongs to no live record that ScanVariables would visit, so its variables are
        // entered by hand. Without an entry the data would decode to nothing.
        ab->RegisteredVariables.push_back({c.id, VelkoMTVariable::FullTypeName(*type), "MTProbe", c.direct});

        VelkoMTVariableData data;
        data.Variable.VariableId = c.id;
        data.SerializedData = c.replacement;
        data.SerializedTypeFullName = VelkoMTVariable::FullTypeName(*type);
        const VelkoMTValue value = data.GetSerializedData();
        ASSERT_TRUE(value.HasValue());

        // The found list is const and Patch changes the scan, so the test works on a copy. The
        // copy still refers to the same probe.
        auto patchable = *scan;
        auto [patched, previous] = patchable.Patch(value);
        EXPECT_TRUE(patched);
        EXPECT_EQ(live(c.id), c.replaced);
        // Patch hands back the earlier value, and passing that to Patch again is the whole revert.
        // For the list entry it must be a copy of the old contents, since the object itself was
        // overwritten by then.
        auto [reverted, replaced] = patchable.Patch(previous);
        EXPECT_TRUE(reverted);
        EXPECT_EQ(live(c.id), c.original);
        ASSERT_TRUE(replaced.HasValue());
    }
    EXPECT_EQ(probe->Items[0].get(), listed) << "an object in a list is edited in place";
}

TEST_F(MultivariateTestingTest, AReplacementThatDoesNotFitDecodesAsNone)
{
    ab->RegisteredVariables.push_back({"game.level", "int", "GameManagerData", false});
    struct Case {
        const char* what;
        const char* id;
        std::string typeName;
        std::vector<std::uint8_t> bytes;
        // An id or type name that does not match is passed over without an error, while bytes that
        // fail to decode are logged.
        bool logsError;
    };
    // A decoder that recursed once per level without a limit could run out of stack on this input.
    // The expected outcome is a logged error and no value.
    std::vector<std::uint8_t> nested(100'000, 0x91);  // arrays each holding the next
    nested.push_back(0xc0);
    const Case cases[] = {
        {"MessagePack nested 100,000 deep", "game.level", "int", nested, true},
        {"an unknown variable", "game.other", "int", engine::serializer::ToBinary(3), false},
        {"another type name", "game.level", "float", engine::serializer::ToBinary(3), false},
        {"bytes that are not the binary form", "game.level", "int", {0xc1}, true},
        {"a value of another type", "game.level", "int", engine::serializer::ToBinary(std::string("three")), true},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so an error logged by one is not counted for the next.
        engine::LogCapture capture;
        VelkoMTVariableData data;
        data.Variable.VariableId = c.id;
        data.SerializedData = c.bytes;
        data.SerializedTypeFullName = c.typeName;
        EXPECT_FALSE(data.GetSerializedData().HasValue()) << c.what;
        EXPECT_EQ(capture.Contains(engine::LogType::Error, "does not decode"), c.logsError) << c.what;
    }
    // The counterpart to the cases above: with id, type name and bytes all in agreement the value
    // 3 comes out, so each earlier refusal comes from its one deviation.
    VelkoMTVariableData fits;
    fits.Variable.VariableId = "game.level";
    fits.SerializedData = engine::serializer::ToBinary(3);
    fits.SerializedTypeFullName = "int";
    ASSERT_NE(fits.GetSerializedData().As<int>(), nullptr);
    EXPECT_EQ(*fits.GetSerializedData().As<int>(), 3);
}

TEST_F(MultivariateTestingTest, ADirectPatchOfAnotherTypeChangesNothing)
{
    auto probe = std::make_shared<MTProbe>();
    probe->Items.push_back(ProbeItem("probe.item", "Shield", 40));
    auto found = MultivariateTesting::RecursiveLookup(probe.get(), TypeOf<MTProbe>(), probe);
    // Only the list entry is edited directly, so this flag is enough to pick it out; Featured is
    // left empty here.
    auto scan = std::find_if(found.begin(), found.end(), [](const auto& s) { return s.EditEvaluatedValue; });
    ASSERT_NE(scan, found.end());
    engine::LogCapture capture;
    auto [ok, previous] = scan->Patch(VelkoMTValue::From(12));
    EXPECT_FALSE(ok);
    // A refused patch returns no earlier value, so there is nothing for a caller to put back.
    EXPECT_FALSE(previous.HasValue());
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "doesn't match with type int!"));
    auto [none, unused] = scan->Patch(VelkoMTValue());
    EXPECT_FALSE(none);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "Null values are not supported in EditEvaluatedValue=true mode. #1"));
    EXPECT_EQ(probe->Items[0]->Name, "Shield");
}

TEST_F(MultivariateTestingTest, TheRecordKeepsGroupsAndConditionsThroughTheBinaryForm)
{
    VelkoMTGroup group = Group(3, 31, 9);
    auto level = std::make_shared<VelkoMTConditionLevel>();
    level->OperatorType = VelkoMTConditionalOperatorType::LessThan;
    level->ConditionValue = 10;
    auto platform = std::make_shared<VelkoMTConditionRuntimePlatform>();
    platform->Platforms = {"android", "ios"};
    // Two different condition types share one list of base pointers, so the stored form has to
    // keep each one's concrete type as well as its fields.
    group.StartTestConditions = {level, std::make_shared<VelkoMTConditionDateTimeRange>()};
    group.UpdateTestConditions = {platform};
    MultivariateTestingData record;
    record.Groups = {group};
    record.RegisteredVariables = {{"unit.zombie", "VelkoCore::VelkoMTVariableWrapperT<Valdrenn::UnitData>", "GameManagerData", false}};
    record.GlobalConditions = {std::make_shared<VelkoMTConditionDisable>()};

    // Deserialising returns a new record through a base pointer and leaves the source alone, which
    // is why both can be compared afterwards.
    const auto decoded = std::dynamic_pointer_cast<MultivariateTestingData>(
        record.DeserializeRecord(record.SerializeRecord(DataFormat::Binary), DataFormat::Binary));
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(engine::serializer::Equal(*decoded, record));
    ASSERT_EQ(decoded->Groups.size(), 1u);
    const VelkoMTGroup& back = decoded->Groups[0];
    ASSERT_EQ(back.StartTestConditions.size(), 2u);
    const auto* levelBack = dynamic_cast<const VelkoMTConditionLevel*>(back.StartTestConditions[0].get());
    ASSERT_NE(levelBack, nullptr);
    EXPECT_EQ(levelBack->OperatorType, VelkoMTConditionalOperatorType::LessThan);
    EXPECT_EQ(levelBack->ConditionValue, 10);
    EXPECT_NE(dynamic_cast<const VelkoMTConditionDateTimeRange*>(back.StartTestConditions[1].get()), nullptr);
    ASSERT_EQ(back.UpdateTestConditions.size(), 1u);
    const auto* platformBack = dynamic_cast<const VelkoMTConditionRuntimePlatform*>(back.UpdateTestConditions[0].get());
    ASSERT_NE(platformBack, nullptr);
    EXPECT_EQ(platformBack->Platforms, (std::vector<std::string>{"android", "ios"}));
    ASSERT_EQ(decoded->GlobalConditions.size(), 1u);
    // The disable condition sets no field here, so its type is recognised by its behaviour: it
    // fails the check.
    EXPECT_FALSE(decoded->GlobalConditions[0]->Check());
    EXPECT_EQ(back.Tests.at(0).VariableDataSet.at(0).SerializedData, group.Tests[0].VariableDataSet[0].SerializedData);

    const auto json = engine::serializer::ToJson(record);
    const auto& start = json["Groups"][0]["StartTestConditions"][0];
    // These names and numbers are part of the stored form. The operator is written as its number,
    // 4 for LessThan, so reordering the enumerators or renaming the short keys would change the
    // meaning of data already saved.
    EXPECT_EQ(start["$type"], "VelkoMTConditionLevel");
    EXPECT_EQ(start["ot"], 4);
    EXPECT_EQ(start["ov"], 10);
    EXPECT_EQ(json["Groups"][0]["Tests"][0]["VariableDataSet"][0]["Variable"]["id"], "unit.zombie");
    EXPECT_FALSE(decoded->CachedScannedVariables.has_value()) << "scan results are not stored";
}

TEST_F(MultivariateTestingTest, GlobalConditionsGateOnlyANewTest)
{
    ab->Groups = {Group(3, 31, 9)};
    ab->GlobalConditions = {std::make_shared<VelkoMTConditionDisable>()};
    // Planted as if assigned earlier: group 3, test 31, not completed, without dates. No scan is
    // made before Apply here, so callers do not have to scan first.
    MTTests().push_back({3, 31, false, std::nullopt, std::nullopt});
    RunApply();
    EXPECT_EQ(LiveAttackDistance(), 9) << "the active test goes on";
    // The count is static and may already include other tests, so it is compared with this reading
    // instead of a fixed number.
    const int applied = MultivariateTesting::AppliedCount();

    // With its only entry completed the user has no active test, and the failing global condition
    // blocks a new one before the server is asked, hence zero requests.
    MTTests()[0].TestCompleted = true;
    RunApply();
    EXPECT_EQ(LiveAttackDistance(), 2) << "no active test and no new one: earlier values are put back";
    EXPECT_EQ(server->RequestCount("v2/mt"), 0);
    EXPECT_EQ(MultivariateTesting::AppliedCount(), applied);
    EXPECT_FALSE(ab->IsListening());
}

TEST_F(MultivariateTestingTest, AnAssignedGroupIsNeverDrawnAgain)
{
    engine::LogCapture capture;
    ab->Groups = {Group(3, 31, 9)};
    // Completed, yet still an entry for group 3. Any entry rules its group out, and as no other
    // group exists the run ends without a request.
    MTTests().push_back({3, 31, true, std::nullopt, std::nullopt});
    RunApply();
    EXPECT_TRUE(capture.Contains(engine::LogType::Log, "There are no tests available."));
    EXPECT_EQ(server->RequestCount("v2/mt"), 0);
    EXPECT_EQ(LiveAttackDistance(), 2);
}

TEST_F(MultivariateTestingTest, AFailingUpdateConditionEndsTheActiveTest)
{
    VelkoMTGroup group = Group(3, 31, 9);
    // Update conditions are checked for a test already running, unlike the global ones, which
    // leave it alone. A failure marks the entry completed with an end date and restores the
    // distance of 2.
    group.UpdateTestConditions = std::vector<std::shared_ptr<VelkoMTCondition>>{std::make_shared<VelkoMTConditionDisable>()};
    ab->Groups = {group};
    MTTests().push_back({3, 31, false, std::nullopt, std::nullopt});
    RunApply();
    EXPECT_TRUE(MTTests()[0].TestCompleted);
    EXPECT_TRUE(MTTests()[0].TestEndDate.has_value());
    EXPECT_EQ(LiveAttackDistance(), 2);
}

TEST_F(MultivariateTestingTest, ADisabledTestIsRevertedAtTheNextSave)
{
    ab->Groups = {Group(3, 31, 9)};
    MTTests().push_back({3, 31, false, std::nullopt, std::nullopt});
    RunApply();
    ASSERT_EQ(LiveAttackDistance(), 9);
    // Changing the record does nothing by itself. The listener that Apply left on the save action
    // notices it when the action is invoked, so no second Apply is needed.
    ab->Groups[0].Tests[0].Enabled = false;
    Save().UserData().SaveAction.Invoke();
    EXPECT_EQ(LiveAttackDistance(), 2);
    EXPECT_FALSE(ab->IsListening());
}

TEST_F(MultivariateTestingTest, AWrongGroupIdFromTheServerAppliesNothing)
{
    engine::LogCapture capture;
    // Answers with group 99 while the client knows only group 3. The reply is rejected before an
    // entry is written, so the user is not bound to a group that does not exist.
    server->Route("GET", "v2/mt", [](const devserver::Request&) {
        return devserver::Response::Json({{"test_group_id", 99}, {"tests", nlohmann::ordered_json::array()}});
    });
    ab->Groups = {Group(3, 31, 9)};
    RunApply();
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "Invalid test group id received from the server."));
    EXPECT_TRUE(MTTests().empty());
    EXPECT_EQ(LiveAttackDistance(), 2);
}

TEST_F(MultivariateTestingTest, WithoutUserDataNothingHappens)
{
    engine::LogCapture capture;
    Save().UserData().SetCurrentData(nullptr);
    // RunApply also asserts that the coroutine ends, so missing user data must lead to an early
    // finish and not to endless waiting.
    RunApply();
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "[MultivariateTestingData] Failed to load user data"));
}

}  // namespace
}  // namespace Valdrenn::testing
