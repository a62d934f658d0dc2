/*
 * Checks how members are listed, read, written and cloned through reflection records. The sample
 * types are described with Boost.Describe, and their DescribeMarks overloads add the marks that
 * filter, rename or expand members. VelkoGetMemberInfoFromType keeps its first listing of a type
 * in a shared cache, so the tests of that listing clear it before and after. The
 * ReflectionHelperExtension listings follow the switches of each call and apply different rules to
 * the same marks. Values travel as std::any next to a pointer to the object that owns the member.
 */
#include "framework/ReflectionHelperExtension.h"
#include "framework/VelkoReflectionExtensions.h"

#include <gtest/gtest.h>

namespace refltest {

enum class Mode { Off = 0, Slow = 1, Fast = 2 };
BOOST_DESCRIBE_ENUM(Mode, Off, Slow, Fast)

class Sample {
public:
    int Field = 0;
    int Level() const { return level_; }
    void SetLevel(int v) { level_ = v; }
    int ReadOnly() const { return 1; }

private:
    int hidden_ = 0;
    // Not named in the description, unlike hidden_, so reflection reaches it only through the
    // Level property.
    int level_ = 0;
    BOOST_DESCRIBE_CLASS(Sample, (), (Field), (), (hidden_))
};
// Registers accessors as properties. Level has a getter and a setter; ReadOnly has a getter only,
// so it can be read but writing to it is refused.
inline void DescribeMarks(engine::serializer::Marks<Sample>& m) {
    m.Property<&Sample::Level, &Sample::SetLevel>("Level");
    m.Property<&Sample::ReadOnly>("ReadOnly");
}

// Carries one kind of mark or value type per field, with Plain as the unmarked case to compare
// against.
struct Marked {
    int Plain = 0;
    int Skipped = 0;
    int Kept = 0;
    int Ranged = 0;
    int Excluded = 0;
    std::int16_t Small = 0;
    Mode Speed = Mode::Off;
    std::optional<int> Maybe;
    std::string Name;
};
BOOST_DESCRIBE_STRUCT(Marked, (), (Plain, Skipped, Kept, Ranged, Excluded, Small, Speed, Maybe, Name))
inline void DescribeMarks(engine::serializer::Marks<Marked>& m) {
    m["Skipped"].NonSerialized();
    // The later Serialize brings the field back into the cached listing, but
    // GetMemberInfosByTypeOnly still leaves it out.
    m["Kept"].NonSerialized().Serialize();
    // The range works the other way round: the field stays out of the cached listing but appears
    // in GetMemberInfosByTypeOnly.
    m["Ranged"].NonSerialized().MinMaxRange(0, 1);
    m["Excluded"].ExcludeEditorMember();
    m["Name"].JsonProperty("n");
}

// Used twice in Holder, so its member names occur twice in an expanded listing and only the owner
// pointer tells them apart.
struct Part {
    int X = 0;
    int Y = 0;
};
BOOST_DESCRIBE_STRUCT(Part, (), (X, Y))

struct Holder {
    int A = 0;
    Part Inserted;
    Part Appended;
    int B = 0;
};
BOOST_DESCRIBE_STRUCT(Holder, (), (A, Inserted, Appended, B))
inline void DescribeMarks(engine::serializer::Marks<Holder>& m) {
    using engine::serializer::IncludeEditorMemberAttribute;
    using engine::serializer::IncludeObjectType;
    using engine::serializer::SortType;
    // Insert puts the members of the part where the field stood, while Add below moves them behind
    // all other members.
    m["Inserted"].IncludeEditorMember({SortType::Insert, IncludeObjectType::MemberContent, false});
    m["Appended"].IncludeEditorMember({SortType::Add, IncludeObjectType::MemberContent, false});
}

// Abstract, so a clone made through this type has to create the registered concrete type instead.
struct IAction {
    virtual ~IAction() = default;
    virtual int Kind() const = 0;
};
struct Action : IAction {
    int Kind() const override { return 1; }
    int Power = 0;
    std::vector<int> Levels;
};
BOOST_DESCRIBE_STRUCT(Action, (), (Power, Levels))
VALDRENN_REGISTER_TYPE(Action, IAction);

// Gives the deep clone one member of each kind it treats differently: a list of concrete pointers,
// an interface pointer, plain values and containers, and an ignored field.
struct Owner {
    std::vector<std::shared_ptr<Action>> Actions;
    std::shared_ptr<IAction> Shared;
    std::array<int, 2> Fixed{1, 2};
    std::string Text;
    int NotCopied = 0;
    std::map<std::string, std::vector<int>> Table;
};
BOOST_DESCRIBE_STRUCT(Owner, (), (Actions, Shared, Fixed, Text, NotCopied, Table))
inline void DescribeMarks(engine::serializer::Marks<Owner>& m) { m["NotCopied"].JsonIgnore(); }

// Has no default constructor, so a clone has no way to create the empty object it would fill.
struct NoDefault {
    explicit NoDefault(int v) : V(v) {}
    int V;
};
BOOST_DESCRIBE_STRUCT(NoDefault, (), (V))

}  // namespace refltest

namespace {

using namespace VelkoCore;
using engine::serializer::RecordOf;

// Reduces a listing to its names in order, so tests can compare it as a whole; the overload below
// does the same and drops the owners.
std::vector<std::string> Names(const MemberList& list) {
    std::vector<std::string> out;
    for (auto* m : list) out.push_back(m->name);
    return out;
}

std::vector<std::string> Names(const std::vector<MemberWithOwner>& list) {
    std::vector<std::string> out;
    for (auto& [m, o] : list) out.push_back(m->name);
    return out;
}

TEST(VelkoReflectionExtensions, CachedListingKeepsTheFirstSwitches) {
    VelkoReflectionExtensions::VelkoForgetAllCache();
    const auto& info = RecordOf<refltest::Sample>();
    EXPECT_EQ(Names(VelkoReflectionExtensions::VelkoGetMemberInfoFromType(info, false, BindingFlags::InstancePublic)),
              (std::vector<std::string>{"Field"}));
    // Asks for properties and private members too, but still gets the first answer: the cache does
    // not tell calls with different switches apart.
    EXPECT_EQ(Names(VelkoReflectionExtensions::VelkoGetMemberInfoFromType(info, true, BindingFlags::InstancePublicAndNonPublic)),
              (std::vector<std::string>{"Field"}));
    VelkoReflectionExtensions::VelkoForgetAllCache();
    EXPECT_EQ(Names(VelkoReflectionExtensions::VelkoGetMemberInfoFromType(info, true, BindingFlags::InstancePublic)),
              (std::vector<std::string>{"Field", "Level"}));  // the read-only property has no writer
    VelkoReflectionExtensions::VelkoForgetAllCache();
    EXPECT_EQ(Names(VelkoReflectionExtensions::VelkoGetMemberInfoFromType(info, false, BindingFlags::InstancePublicAndNonPublic)),
              (std::vector<std::string>{"Field", "hidden_"}));
    // Leaves no listing with private members behind for later tests.
    VelkoReflectionExtensions::VelkoForgetAllCache();
}

TEST(VelkoReflectionExtensions, MarksDecideTheCachedListing) {
    VelkoReflectionExtensions::VelkoForgetAllCache();
    // Skipped and Ranged are missing because of NonSerialized. ExcludeEditorMember has no effect
    // on this listing.
    EXPECT_EQ(Names(VelkoReflectionExtensions::VelkoGetMemberInfoFromType(RecordOf<refltest::Marked>(), false, BindingFlags::InstancePublic)),
              (std::vector<std::string>{"Plain", "Kept", "Excluded", "Small", "Speed", "Maybe", "Name"}));
    VelkoReflectionExtensions::VelkoForgetAllCache();
}

TEST(ReflectionHelperExtension, SelectionWithValues) {
    refltest::Sample s;
    EXPECT_EQ(Names(ReflectionHelperExtension::GetMemberInfosFromInstance(&s, false, BindingFlags::InstancePublic)),
              (std::vector<std::string>{"Field"}));
    // Takes effect without clearing anything, and includes ReadOnly, which the cached listing
    // drops.
    EXPECT_EQ(Names(ReflectionHelperExtension::GetMemberInfosFromInstance(&s, true, BindingFlags::InstancePublic)),
              (std::vector<std::string>{"Field", "Level", "ReadOnly"}));
    // The type is spelled out because it can't be deduced from nullptr.
    EXPECT_TRUE(ReflectionHelperExtension::GetMemberInfosFromInstance<refltest::Sample>(nullptr, true, BindingFlags::InstancePublic).empty());
    EXPECT_EQ(Names(ReflectionHelperExtension::GetMemberInfosByTypeOnly(RecordOf<refltest::Marked>(), false)),
              (std::vector<std::string>{"Plain", "Ranged", "Small", "Speed", "Maybe", "Name"}));
}

TEST(ReflectionHelperExtension, ContentExpansionInsertsAndAppends) {
    refltest::Holder h;
    const auto list = ReflectionHelperExtension::GetMemberInfosFromInstance(&h, false, BindingFlags::InstancePublic);
    // Inserted takes positions 1 and 2, B follows at 3, and Appended fills 4 and 5.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "X", "Y", "B", "X", "Y"}));
    EXPECT_EQ(list[1].second, &h.Inserted);
    EXPECT_EQ(list[4].second, &h.Appended);
    // Writes through the owner stored with the entry, so the value lands in the nested part inside
    // h.
    ASSERT_TRUE(ReflectionHelperExtension::SetValueToMember(list[4].first, list[4].second, 7));
    EXPECT_EQ(h.Appended.X, 7);
}

TEST(ReflectionHelperExtension, ValueConversions) {
    refltest::Marked m;
    const auto& info = RecordOf<refltest::Marked>();
    EXPECT_TRUE(ReflectionHelperExtension::SetValueToMember(info.Find("Small"), &m, std::string("42")));
    EXPECT_EQ(m.Small, 42);
    // Enum names match without regard to case.
    EXPECT_TRUE(ReflectionHelperExtension::SetValueToMember(info.Find("Speed"), &m, std::string("fAST")));
    EXPECT_EQ(m.Speed, refltest::Mode::Fast);
    m.Maybe = 3;
    // An empty any stands for null: it clears an optional, and below it resets a plain int to 0.
    EXPECT_TRUE(ReflectionHelperExtension::SetValueToMember(info.Find("Maybe"), &m, std::any()));
    EXPECT_FALSE(m.Maybe.has_value());
    m.Plain = 5;
    EXPECT_TRUE(ReflectionHelperExtension::SetValueToMember(info.Find("Plain"), &m, std::any()));
    EXPECT_EQ(m.Plain, 0);
    EXPECT_FALSE(ReflectionHelperExtension::SetValueToMember(nullptr, &m, 1));
    // 70000 is above the int16_t maximum of 32767. The write throws before changing the field,
    // which still reads 42 on the next line.
    EXPECT_THROW(ReflectionHelperExtension::SetValueToMember(info.Find("Small"), &m, 70000), engine::serializer::SerializerError);
    // any_cast needs the exact type, so the value has to come back as int16_t and not widened to
    // int.
    EXPECT_EQ(std::any_cast<std::int16_t>(ReflectionHelperExtension::GetValueFromMember(info.Find("Small"), &m)), 42);
    EXPECT_FALSE(ReflectionHelperExtension::GetValueFromMember(nullptr, &m).has_value());

    refltest::Sample s;
    const auto& sinfo = RecordOf<refltest::Sample>();
    EXPECT_TRUE(ReflectionHelperExtension::SetValueToMember(sinfo.Find("Level"), &s, std::string("9")));
    EXPECT_EQ(s.Level(), 9);
    // A missing setter gives false, not an exception, just like a null member.
    EXPECT_FALSE(ReflectionHelperExtension::SetValueToMember(sinfo.Find("ReadOnly"), &s, 2));
    EXPECT_EQ(std::any_cast<int>(ReflectionHelperExtension::GetValueFromMember(sinfo.Find("Level"), &s)), 9);
}

TEST(ReflectionHelperExtension, AttributesAndKeyNames) {
    const auto& info = RecordOf<refltest::Marked>();
    EXPECT_TRUE(ReflectionHelperExtension::GetAttribute<MinMaxRangeAttribute>(info.Find("Ranged")));
    EXPECT_FALSE(ReflectionHelperExtension::GetAttribute<MinMaxRangeAttribute>(info.Find("Plain")));
    EXPECT_TRUE(ReflectionHelperExtension::GetAttribute<ExcludeEditorMemberAttribute>(info.Find("Excluded")));
    EXPECT_FALSE(ReflectionHelperExtension::GetAttribute<OrderAttribute>(nullptr));
    // JsonProperty replaces the key name; without it the member name is used.
    EXPECT_EQ(DatabaseObjectExtensions::GetKeyName(info.Find("Name")), "n");
    EXPECT_EQ(DatabaseObjectExtensions::GetKeyName(info.Find("Plain")), "Plain");
    EXPECT_EQ(RecordOf<VersionDB>().marks.tableName, "versions");
}

TEST(VelkoReflectionExtensions, DeepClone) {
    refltest::Owner o;
    auto action = std::make_shared<refltest::Action>();
    action->Power = 3;
    action->Levels = {1, 2};
    o.Actions = {action};
    o.Shared = std::make_shared<refltest::Action>();
    o.Text = "t";
    o.NotCopied = 5;
    o.Table = {{"a", {1}}};
    auto copy = VelkoReflectionExtensions::VelkoDeepClone(o);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Actions.size(), 1u);
    EXPECT_NE(copy->Actions[0], action);            // new elements
    EXPECT_EQ(copy->Actions[0]->Levels, action->Levels);
    EXPECT_EQ(copy->Shared, o.Shared);              // interface-typed member shared
    EXPECT_EQ(copy->Text, "t");
    EXPECT_EQ(copy->Fixed, o.Fixed);
    EXPECT_EQ(copy->NotCopied, 0);                  // not in the cached listing
    EXPECT_EQ(copy->Table, o.Table);

    std::shared_ptr<refltest::IAction> base = action;
    // The static type is the interface, but the clone is a full Action with its Power copied,
    // which also makes the static_cast below valid.
    auto clonedBase = VelkoReflectionExtensions::VelkoDeepClone(base);
    ASSERT_TRUE(clonedBase);
    EXPECT_NE(clonedBase, base);
    EXPECT_EQ(static_cast<refltest::Action&>(*clonedBase).Power, 3);
}

TEST(VelkoReflectionExtensions, DeepCloneWithoutParameterlessConstructorLogs) {
    std::vector<std::string> logged;
    auto old = DataLog::SetSink([&](std::string_view m) { logged.emplace_back(m); });
    refltest::NoDefault n(4);
    EXPECT_FALSE(VelkoReflectionExtensions::VelkoDeepClone(n));
    // Restored before the fatal check, because the sink refers to the local vector and must not
    // stay installed if the test returns early.
    DataLog::SetSink(old);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("parameterless"), std::string::npos);
}

}  // namespace
