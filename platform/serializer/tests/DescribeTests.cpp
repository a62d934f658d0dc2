/*
 * Describes a set of sample records and checks that one description drives JSON and binary
 * conversion, equality, hashing, deep copies, differences and member access by name. Most tests
 * fill a record, convert or copy it, then compare the result by exact text, by Equal or field by
 * field. Descriptions and subtype registrations stand beside the types, before the tests that rely
 * on them. Failure cases expect SerializerError, often with a part of its message, so the wording
 * of those messages is under test too. The later namespaces hold records for special shapes:
 * nested optional data, a self-containing type and virtual bases.
 */
#include "platform/serializer/BinarySerializer.h"
#include "platform/serializer/ConverterList.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"
#include "platform/system/DateTime.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <random>

namespace sample {

// Rare is written as the number 2 when it is a member value, but as a map key an enumerator is
// written by name, as in "Common". Reading accepts a name in any letter case.
enum class Rarity { None = 0, Common = 1, Rare = 2, Epic = 4 };
BOOST_DESCRIBE_ENUM(Rarity, None, Common, Rare, Epic)

struct Stat {
    int Level = 0;
    float Power = 0;
};
BOOST_DESCRIBE_STRUCT(Stat, (), (Level, Power))

struct Hero {
    int Id = 0;
    std::string Name;
    float TimePlayed = 0;
    bool Active = false;
    Rarity Quality = Rarity::None;
    // Empty means null in JSON, which is a different state from a present 0.
    std::optional<int> Bonus;
    std::vector<Stat> Stats;
    std::map<std::string, int> Counters;
    std::map<Rarity, float> Prices;
    glm::vec2 Offset{0, 0};
    glm::ivec3 Cell{0, 0, 0};
    std::string Secret;
    std::int64_t Ticks = 0;
};
// The order of this list is the order of the members in the JSON text, which the tests compare
// exactly. A new field takes part in conversion and comparison only once it is listed here.
BOOST_DESCRIBE_STRUCT(Hero, (), (Id, Name, TimePlayed, Active, Quality, Bonus, Stats, Counters, Prices, Offset, Cell, Secret, Ticks))
inline void DescribeMarks(engine::serializer::Marks<Hero>& m) {
    // The new name applies to the JSON key. RecordInfo::Find still takes the C++ name
    // "TimePlayed", as SetMemberValueConverts shows.
    m["TimePlayed"].JsonProperty("time");
    m["Secret"].JsonIgnore();
}

// Rule objects: an abstract base with registered subtypes.
struct Rule {
    // Rules are held and destroyed through Rule pointers, so the destructor has to be virtual.
    // Being polymorphic also lets typeid see the run-time subtype behind such a pointer.
    virtual ~Rule() = default;
    // Pure, so Rule itself can't be created and JSON for a Rule must name a subtype.
    virtual int Kind() const = 0;
    int Weight = 1;
};
BOOST_DESCRIBE_STRUCT(Rule, (), (Weight))

struct DamageRule : Rule {
    int Kind() const override { return 1; }
    float Damage = 0;
};
BOOST_DESCRIBE_STRUCT(DamageRule, (Rule), (Damage))

struct HealRule : Rule {
    int Kind() const override { return 2; }
    std::vector<int> Targets;
};
// Naming Rule as a base brings Weight into the subtype's own description, ahead of the members
// listed here.
BOOST_DESCRIBE_STRUCT(HealRule, (Rule), (Targets))

struct Unregistered : Rule {
    // Described like its siblings but not registered, so that writing one through a Rule pointer
    // has no type name to use and must throw.
    int Kind() const override { return 3; }
};
BOOST_DESCRIBE_STRUCT(Unregistered, (Rule), ())

struct OtherBase {
    virtual ~OtherBase() = default;
};
// Has a registration of its own, but under OtherBase. It proves that a known name is still refused
// where a Rule is expected.
struct OtherRule : OtherBase {
    int X = 0;
};
BOOST_DESCRIBE_STRUCT(OtherRule, (), (X))

VALDRENN_REGISTER_TYPE(DamageRule, Rule);
// The registered name carries no namespace: a DamageRule is written with "$type":"DamageRule".
VALDRENN_REGISTER_TYPE(HealRule, Rule);
VALDRENN_REGISTER_TYPE(OtherRule, OtherBase);

// Covers three kinds of owned pointer: shared and unique ones to an abstract base, which need a
// type name, and a shared one to the plain record Stat.
struct Book {
    std::vector<std::shared_ptr<Rule>> Rules;
    std::unique_ptr<Rule> Main;
    std::shared_ptr<Stat> Extra;
};
BOOST_DESCRIBE_STRUCT(Book, (), (Rules, Main, Extra))

class Counter {
public:
    int Value() const { return value_; }
    void SetValue(int v) { value_ = v; }
    int Visible = 0;
    // Not in the description, so it is absent from the JSON and from RecordInfo. It counts calls
    // of the hook below, and a fresh object starts at 0.
    int restored = 0;
    // Called by the reader, not by the tests: restored is 1 after one FromJson.
    void OnDeserializedMethod() { restored++; }

private:
    int value_ = 0;
    // Stands inside the class because it names the private value_, which code outside could not
    // reach. The three lists after the bases are public, protected and private members.
    BOOST_DESCRIBE_CLASS(Counter, (), (Visible), (), (value_))
};
// With this mark the private value_ is written and read along with the public member.
inline void DescribeMarks(engine::serializer::Marks<Counter>& m) { m.Record().serializable = true; }

// Maps in both JSON forms: text keys (object) and record keys (Key/Value array).
struct Cell {
    int X = 0;
    int Y = 0;
    // Compares X first and then Y, which gives std::map its key order: {0,5} comes before {1,2}.
    // The defaulted form also supplies operator==.
    auto operator<=>(const Cell&) const = default;
};
BOOST_DESCRIBE_STRUCT(Cell, (), (X, Y))

struct Atlas {
    // A record can't be a JSON object key, so this map takes the array form with "Key" and
    // "Value", while the two text-keyed maps below become objects.
    std::map<Cell, Stat> ByCell;
    std::unordered_map<std::string, int> Scores;
    std::map<std::string, std::shared_ptr<Rule>> Owned;
};
BOOST_DESCRIBE_STRUCT(Atlas, (), (ByCell, Scores, Owned))

// The same two forms in table order.
struct Table {
    // Same JSON forms as for the sorted maps, but entries keep the order in which their keys first
    // appeared.
    engine::InsertionOrderedMap<Cell, int> ByCell;
    engine::InsertionOrderedMap<Rarity, std::string> ByRarity;
};
BOOST_DESCRIBE_STRUCT(Table, (), (ByCell, ByRarity))

struct Dated {
    engine::DateTime When;
};
BOOST_DESCRIBE_STRUCT(Dated, (), (When))

}  // namespace sample

namespace {

using namespace engine::serializer;
using sample::Hero;

// Values are picked to expose mistakes: 0.1f and 0.3f have no exact binary form, "b" goes in
// before "a" to show key order, and Ticks doesn't fit in 32 bits.
Hero MakeHero() {
    Hero h;
    h.Id = 7;
    h.Name = "Ayla";
    h.TimePlayed = 0.1f;
    h.Active = true;
    h.Quality = sample::Rarity::Rare;
    h.Bonus = 3;
    h.Stats = {{1, 2.5f}, {2, 0.3f}};
    h.Counters = {{"b", 2}, {"a", 1}};
    h.Prices = {{sample::Rarity::Common, 1.5f}};
    h.Offset = {3.5f, -1};
    h.Cell = {3, -4, 9};
    h.Secret = "hidden";
    h.Ticks = 1234567890123LL;
    return h;
}

TEST(Describe, WritesMembersInOrderWithRenamesAndShortestFloats) {
    const std::string text = ToJson(MakeHero()).dump();
    // Floats use the shortest text that reads back to the same float; 0.1f widened to double would
    // print as 0.10000000149011612. The glm vectors become comma-separated text, and Secret is
    // missing because of its mark.
    EXPECT_EQ(text,
              R"({"Id":7,"Name":"Ayla","time":0.1,"Active":true,"Quality":2,"Bonus":3,)"
              R"("Stats":[{"Level":1,"Power":2.5},{"Level":2,"Power":0.3}],"Counters":{"a":1,"b":2},)"
              R"("Prices":{"Common":1.5},"Offset":"3.5,-1","Cell":"3,-4,9","Ticks":1234567890123})");
}

TEST(Describe, JsonRoundTripKeepsEveryWrittenMember) {
    Hero h = MakeHero();
    // Goes through dump and parse, so the text itself is tested and not just the tree in memory.
    Hero back = FromJson<Hero>(Json::parse(ToJson(h).dump()));
    h.Secret.clear();  // ignored member is not written
    EXPECT_TRUE(Equal(h, back));
    EXPECT_EQ(Hash(h), Hash(back));
    // Changes one float deep inside a list element, 0.3 to 0.31, to show that Equal descends into
    // nested records.
    back.Stats[1].Power = 0.31f;
    EXPECT_FALSE(Equal(h, back));
}

TEST(Describe, NullAndDefaultHandling) {
    Hero h;
    JsonOptions omit{.includeNull = false, .includeDefaults = false};
    // Zero numbers, false, the zero enum value, zero vectors and the empty optional are left out.
    // An empty string and empty containers don't count as defaults and stay.
    EXPECT_EQ(ToJson(h, omit).dump(), R"({"Name":"","Stats":[],"Counters":{},"Prices":{}})");
    JsonOptions withNull{.includeNull = true, .includeDefaults = true};
    EXPECT_TRUE(ToJson(h, withNull).at("Bonus").is_null());
    JsonOptions noNull{.includeNull = false, .includeDefaults = true};
    EXPECT_FALSE(ToJson(h, noNull).contains("Bonus"));

    Hero target;
    // A present value is needed here, since an empty optional would look the same whether the null
    // was applied or skipped.
    target.Bonus = 5;
    // includeNull matters in reading too: when it is off, a null in the text leaves the target as
    // it was, so Bonus stays 5. The same text with the option on clears it.
    FromJson(Json::parse(R"({"Bonus":null})"), target, noNull);
    EXPECT_EQ(target.Bonus, 5);
    FromJson(Json::parse(R"({"Bonus":null})"), target, withNull);
    EXPECT_FALSE(target.Bonus.has_value());
}

TEST(Describe, ReadsLenientForms) {
    // One text covers the tolerated forms: keys and enum names in another letter case, numbers
    // given as text, an unknown member that is skipped, and vector text split by spaces. Cell
    // needs three numbers, so the fourth is dropped.
    Hero h = FromJson<Hero>(Json::parse(R"({"id":"12","Quality":"epic","TIME":"1.5","Unknown":1,"Cell":"1 2 3 4"})"));
    EXPECT_EQ(h.Id, 12);
    EXPECT_EQ(h.Quality, sample::Rarity::Epic);
    EXPECT_FLOAT_EQ(h.TimePlayed, 1.5f);
    EXPECT_EQ(h.Cell, glm::ivec3(1, 2, 3));
}

struct BadJsonCase {
    const char* json;
    const char* messagePart;
};

// Each text must fail with a message that helps find the fault, either by the path, such as
// "Stats[0].Level" for a bad value inside a list element, or by the reason. A fraction for an int
// is refused, not rounded.
TEST(Describe, MalformedValuesGiveClearErrors) {
    const BadJsonCase cases[] = {
        {R"({"Id":"x"})", "Id"},
        {R"({"Id":1.5})", "whole number"},
        {R"({"Id":99999999999})", "out of range"},
        {R"({"Quality":"Legendary"})", "not a member"},
        {R"({"Stats":{"a":1}})", "Stats"},
        {R"({"Stats":[{"Level":[1]}]})", "Stats[0].Level"},
        {R"({"Cell":"3"})", "numbers"},
        {R"({"Offset":5})", "text of numbers"},
        {R"({"Active":null})", "null"},
        {R"([1,2])", "object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            FromJson<Hero>(Json::parse(c.json));
            // Reached only if the read succeeds. It records a failure without leaving the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const SerializerError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
}

TEST(Describe, PolymorphicMembersKeepTheirTypeName) {
    sample::Book book;
    auto damage = std::make_shared<sample::DamageRule>();
    damage->Damage = 2.5f;
    damage->Weight = 3;
    auto heal = std::make_shared<sample::HealRule>();
    heal->Targets = {1, 2};
    // The null at the end checks that an empty pointer keeps its place in the list instead of
    // being dropped.
    book.Rules = {damage, heal, nullptr};
    book.Main = std::make_unique<sample::HealRule>();

    const Json j = ToJson(book);
    // "$type" comes first, then the members of the base, then those of the subtype.
    EXPECT_EQ(j["Rules"][0].dump(), R"({"$type":"DamageRule","Weight":3,"Damage":2.5})");
    EXPECT_TRUE(j["Rules"][2].is_null());

    sample::Book back = FromJson<sample::Book>(j);
    ASSERT_EQ(back.Rules.size(), 3u);
    // Fatal on purpose: the static_cast below is valid only if element 0 really is a DamageRule.
    ASSERT_EQ(back.Rules[0]->Kind(), 1);
    EXPECT_FLOAT_EQ(static_cast<sample::DamageRule&>(*back.Rules[0]).Damage, 2.5f);
    EXPECT_EQ(static_cast<sample::HealRule&>(*back.Rules[1]).Targets, (std::vector<int>{1, 2}));
    EXPECT_EQ(back.Main->Kind(), 2);
    // Equal looks at the objects behind the pointers, since back holds newly created ones at other
    // addresses.
    EXPECT_TRUE(Equal(book, back));
    EXPECT_EQ(Hash(book), Hash(back));
}

TEST(Describe, TypeNamesAreLookedUpOnlyUnderTheExpectedBase) {
    const char* cases[] = {
        R"({"Main":{"$type":"OtherRule","X":1}})",    // registered, but under another base
        R"({"Main":{"$type":"NoSuchRule"}})",
        R"({"Main":{"Weight":1}})",                    // abstract base, no type name
        R"({"Main":{"$type":5}})",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        // All four must throw SerializerError. The third has no name to look up, and Rule is
        // abstract, so there is no type to fall back on.
        EXPECT_THROW(FromJson<sample::Book>(Json::parse(c)), SerializerError);
    }
    sample::Book book;
    book.Main = std::make_unique<sample::Unregistered>();
    // Writing fails as well, so a document that could not be read back to the right subtype is
    // never produced from an unregistered one.
    EXPECT_THROW(ToJson(book), SerializerError);
}

TEST(Describe, DeepCopyMakesNewOwnedObjects) {
    sample::Book book;
    auto damage = std::make_shared<sample::DamageRule>();
    damage->Damage = 4;
    book.Rules = {damage};
    book.Extra = std::make_shared<sample::Stat>(sample::Stat{3, 1});
    book.Main = std::make_unique<sample::DamageRule>();
    sample::Book copy;
    DeepCopy(book, copy);
    // Compares addresses: the shared_ptr must not be shared between source and copy. It is fatal
    // because the rest of the test relies on separate objects.
    ASSERT_NE(copy.Rules[0], book.Rules[0]);
    EXPECT_NE(copy.Extra, book.Extra);
    EXPECT_TRUE(Equal(book, copy));
    // Changes the source after copying. If both books held the same rule, Equal would still be
    // true.
    damage->Damage = 5;
    EXPECT_FALSE(Equal(book, copy));
}

TEST(Describe, MapsReadReplaceCompareAndCopyByEntry) {
    using sample::Atlas;
    using sample::Cell;
    // A repeated key replaces the earlier entry as a whole; a missing
    // "Value" gives a default value; old entries do not survive a read.
    Atlas atlas;
    // This entry is not in the text read next, so the size check of 2 would see 3 if old entries
    // were kept.
    atlas.ByCell[{9, 9}] = {1, 1};
    FromJson(Json::parse(R"({"ByCell":[{"Key":{"X":1,"Y":2},"Value":{"Level":4}},)"
                         R"({"Key":{"X":1,"Y":2},"Value":{"Power":3}},{"Key":{"X":0,"Y":5}}]})"),
             atlas);
    ASSERT_EQ(atlas.ByCell.size(), 2u);
    // 4 here would mean that the two values for {1,2} had been merged. Only the later one, with
    // Power 3 and no Level, may count.
    EXPECT_EQ(atlas.ByCell.at({1, 2}).Level, 0);
    EXPECT_EQ(atlas.ByCell.at({1, 2}).Power, 3);
    EXPECT_EQ(atlas.ByCell.at({0, 5}).Level, 0);
    // A map can be converted directly, without a record around it. The entries come out in key
    // order, so {0,5} leads although it was last in the text.
    EXPECT_EQ(ToJson(atlas.ByCell).dump(),
              R"([{"Key":{"X":0,"Y":5},"Value":{"Level":0,"Power":0.0}},{"Key":{"X":1,"Y":2},"Value":{"Level":0,"Power":3.0}}])");
    // A missing "Value" is tolerated but a missing "Key" is an error, and so is the object form
    // below for a map with record keys.
    EXPECT_THROW(FromJson(Json::parse(R"({"ByCell":[{"Value":{}}]})"), atlas), SerializerError);
    EXPECT_THROW(FromJson(Json::parse(R"({"ByCell":{"a":1}})"), atlas), SerializerError);

    // Equality and hash do not depend on the order entries went in.
    Atlas a, b;
    // The two maps are filled in opposite orders, so their iteration orders may differ although
    // the contents match. Hash has to give the same result for both.
    for (int i = 0; i < 50; ++i) a.Scores["k" + std::to_string(i)] = i;
    for (int i = 49; i >= 0; --i) b.Scores["k" + std::to_string(i)] = i;
    EXPECT_TRUE(Equal(a, b));
    EXPECT_EQ(Hash(a), Hash(b));
    // First the same keys with one differing value, 8 instead of 7, then one key fewer: both a
    // changed value and a changed count must break equality.
    b.Scores["k7"] = 8;
    EXPECT_FALSE(Equal(a, b));
    b.Scores.erase("k7");
    EXPECT_FALSE(Equal(a, b));

    // Copies own new objects of the run-time type.
    auto damage = std::make_shared<sample::DamageRule>();
    damage->Damage = 6;
    a.Owned["d"] = damage;
    a.ByCell[{3, 4}] = {2, 1};
    Atlas copy;
    // The target starts with an entry of another key and subtype, which the copy has to remove.
    copy.Owned["stale"] = std::make_shared<sample::HealRule>();
    DeepCopy(a, copy);
    ASSERT_EQ(copy.Owned.size(), 1u);
    ASSERT_NE(copy.Owned.at("d").get(), a.Owned.at("d").get());
    // The cast to a reference throws std::bad_cast if the copy was made as any other type than
    // DamageRule.
    EXPECT_EQ(dynamic_cast<sample::DamageRule&>(*copy.Owned.at("d")).Damage, 6);
    EXPECT_TRUE(Equal(a, copy));
    // Source and target are the same object here, so clearing the target before reading the source
    // would lose every entry.
    DeepCopy(copy, copy);  // copying onto itself keeps it
    EXPECT_TRUE(Equal(a, copy));
}

TEST(Describe, InsertionOrderedMapsKeepTheDocumentOrderInTheMapForms) {
    using sample::Cell;
    using sample::Rarity;
    // Read in document order, not key order; written back the same way.
    const std::string text = R"({"ByCell":[{"Key":{"X":5,"Y":0},"Value":1},{"Key":{"X":1,"Y":0},"Value":2},)"
                             R"({"Key":{"X":3,"Y":0},"Value":3}],"ByRarity":{"Epic":"e","Common":"c","Rare":"r"}})";
    sample::Table table;
    // None does not occur in the text, so this entry shows whether reading replaces the map or
    // adds to it.
    table.ByRarity[Rarity::None] = "stale";
    FromJson(Json::parse(text), table);
    std::vector<int> xs;
    for (const auto& [cell, value] : table.ByCell) xs.push_back(cell.X);
    // Sorted keys would give 1, 3, 5. The same check on enum keys follows, where sorting would
    // give Common, Rare, Epic.
    EXPECT_EQ(xs, (std::vector<int>{5, 1, 3}));
    std::vector<Rarity> rarities;
    for (const auto& [rarity, value] : table.ByRarity) rarities.push_back(rarity);
    EXPECT_EQ(rarities, (std::vector<Rarity>{Rarity::Epic, Rarity::Common, Rarity::Rare})) << "old entries do not survive";
    // Compares the whole text, so both maps must be written in the order they were read.
    EXPECT_EQ(ToJson(table).dump(), text);

    // A std::map of the same key reads the same text (its own order).
    std::map<Cell, int> sorted;
    // Reads only the "ByCell" array, which shows that the text form doesn't depend on the kind of
    // map. Here the smallest key, X 1, comes first.
    FromJson(Json::parse(text).at("ByCell"), sorted);
    EXPECT_EQ(sorted.begin()->first.X, 1);
    EXPECT_EQ(ToJson(sorted).size(), 3u);

    // A repeated key replaces its value in the first place; copies keep the order.
    FromJson(Json::parse(R"({"ByCell":[{"Key":{"X":5,"Y":0},"Value":1},{"Key":{"X":1,"Y":0},"Value":2},)"
                         R"({"Key":{"X":5,"Y":0},"Value":9}]})"), table);
    // Three entries with keys 5, 1, 5 leave two: key 5 keeps the first place and takes the later
    // value 9.
    ASSERT_EQ(table.ByCell.size(), 2u);
    EXPECT_EQ(table.ByCell.begin()->first.X, 5);
    EXPECT_EQ(table.ByCell.at(Cell{5, 0}), 9);
    sample::Table copy;
    DeepCopy(table, copy);
    // Compares text because the order of entries matters here, and the text shows it.
    EXPECT_EQ(ToJson(copy).dump(), ToJson(table).dump());
    EXPECT_THROW(table.ByRarity.at(Rarity::None), std::out_of_range) << "the stale entry did not survive the read";
}

TEST(Describe, PrivateFieldsOfSerializableRecordsAndAfterReadHook) {
    sample::Counter c;
    c.SetValue(9);
    c.Visible = 2;
    const Json j = ToJson(c);
    // value_ is written under its C++ name, underscore included. restored is not described and so
    // does not appear.
    EXPECT_EQ(j.dump(), R"({"Visible":2,"value_":9})");
    sample::Counter back = FromJson<sample::Counter>(j);
    EXPECT_EQ(back.Value(), 9);
    // c.restored is not part of the JSON, so the 1 can come only from the hook, run once by the
    // reader.
    EXPECT_EQ(back.restored, 1);
    const RecordInfo& info = RecordOf<sample::Counter>();
    // Members appear in description order, public Visible before private value_, and carry their
    // access so that callers can tell them apart.
    ASSERT_EQ(info.members.size(), 2u);
    EXPECT_TRUE(info.members[0].isPublic);
    EXPECT_FALSE(info.members[1].isPublic);
}

TEST(Describe, SetMemberValueConverts) {
    Hero h;
    const RecordInfo& info = RecordOf<Hero>();
    // SetValue takes a std::any and converts what it holds to the member's type: text is parsed,
    // and a wider integer is accepted when its value fits an int.
    info.Find("Id")->SetValue(&h, std::string("42"));
    EXPECT_EQ(h.Id, 42);
    info.Find("Id")->SetValue(&h, std::int64_t{7});
    EXPECT_EQ(h.Id, 7);
    // An empty any resets the member to its default, so Id goes from 7 to 0.
    info.Find("Id")->SetValue(&h, std::any());
    EXPECT_EQ(h.Id, 0);
    info.Find("Quality")->SetValue(&h, std::string("rARE"));
    EXPECT_EQ(h.Quality, sample::Rarity::Rare);
    info.Find("Bonus")->SetValue(&h, 5);
    EXPECT_EQ(h.Bonus, 5);
    // A database null clears the optional, just as an empty any resets a plain member.
    info.Find("Bonus")->SetValue(&h, DBNull{});
    EXPECT_FALSE(h.Bonus.has_value());
    // The whole text must be a number, so "4x" is refused rather than read as 4. The next line
    // exceeds the int range with 2 to the power of 40.
    EXPECT_THROW(info.Find("Id")->SetValue(&h, std::string("4x")), SerializerError);
    EXPECT_THROW(info.Find("Id")->SetValue(&h, std::int64_t{1} << 40), SerializerError);
    // 1.5 is a double, and even though it fits a float exactly it is refused. The float 1.5f on
    // the next line is accepted.
    EXPECT_THROW(info.Find("TimePlayed")->SetValue(&h, 1.5), SerializerError);  // floats are not converted
    info.Find("TimePlayed")->SetValue(&h, 1.5f);
    EXPECT_EQ(h.TimePlayed, 1.5f);
    // Id is still 0 from the empty any above, so the two refused conversions left it untouched.
    // The any holds the member's exact type, int.
    EXPECT_EQ(std::any_cast<int>(info.Find("Id")->GetValue(&h)), 0);
}

TEST(Describe, BinaryRoundTrip) {
    Hero h = MakeHero();
    // Emptied so that the comparison below doesn't depend on the ignored member being carried
    // over.
    h.Secret.clear();
    const auto bytes = ToBinary(h);
    Hero back = FromBinary<Hero>(bytes);
    EXPECT_TRUE(Equal(h, back));

    sample::Book book;
    book.Rules = {std::make_shared<sample::HealRule>()};
    sample::Book bookBack = FromBinary<sample::Book>(ToBinary(book));
    ASSERT_EQ(bookBack.Rules.size(), 1u);
    // Kind 2 shows that the binary form keeps the subtype name as well, since the member type
    // alone is the abstract Rule.
    EXPECT_EQ(bookBack.Rules[0]->Kind(), 2);
}

TEST(Describe, MalformedBinaryIsRefused) {
    const auto bytes = ToBinary(MakeHero());
    // Cuts the data to nothing, to one byte, to half and to one byte short of complete. The last
    // is the hardest to notice, as almost everything has been read by then.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(FromBinary<Hero>(part), SerializerError);
    }
    const std::vector<std::uint8_t> garbage = {0xc1, 0x00, 0xff};
    EXPECT_THROW(FromBinary<Hero>(garbage), SerializerError);
}

TEST(Describe, MarksNamingUnknownMembersFail) {
    RecordInfo info;
    // The record has no members at all, so no name can match. A mark with a misspelt name must
    // throw instead of being ignored silently.
    info.type = &typeid(int);
    MarksBuilder m(info);
    EXPECT_THROW(m["Nope"], SerializerError);
}

TEST(Describe, DatesUseTheIsoRoundTripForm) {
    // 1230000 ticks are 0.123 seconds at ten million ticks per second. The default form drops the
    // trailing zeros and writes ".123Z".
    sample::Dated d{engine::DateTime(2024, 3, 5, 6, 7, 8, engine::DateTimeKind::Utc).AddTicks(1230000)};
    const Json j = ToJson(d);
    EXPECT_EQ(j.dump(), R"({"When":"2024-03-05T06:07:08.123Z"})");
    sample::Dated back = FromJson<sample::Dated>(j);
    EXPECT_EQ(back.When.Ticks(), d.When.Ticks());
    // The "Z" in the text has to bring back the UTC kind, which comparing ticks alone would not
    // reveal.
    EXPECT_EQ(back.When.Kind(), engine::DateTimeKind::Utc);
    EXPECT_THROW(FromJson<sample::Dated>(Json::parse(R"({"When":"yesterday"})")), SerializerError);
}

TEST(Describe, DatesKeepAllFractionDigitsWhenAsked) {
    JsonOptions full;
    // Writes seven fraction digits, one for each decimal place a tick can reach, even if they are
    // zeros. Tick 0 is the start of year 1.
    full.fullDateFraction = true;
    const struct {
        engine::DateTime when;
        const char* expected;
    } cases[] = {
        {engine::DateTime(2024, 3, 5, 6, 7, 8, engine::DateTimeKind::Utc).AddTicks(1230000), R"({"When":"2024-03-05T06:07:08.1230000Z"})"},
        {engine::DateTime(0, engine::DateTimeKind::Utc), R"({"When":"0001-01-01T00:00:00.0000000Z"})"},
    };
    for (const auto& c : cases) {
        const Json j = ToJson(sample::Dated{c.when}, full);
        EXPECT_EQ(j.dump(), c.expected);
        // Reads without the option: the reader takes the long form by itself.
        EXPECT_EQ(FromJson<sample::Dated>(j).When.Ticks(), c.when.Ticks());
    }
}

}  // namespace

namespace difftest {

// Combines a number, a text and an optional, so that a leaf can differ in a default, an empty or a
// null value.
struct Leaf {
    int A = 0;
    std::string S;
    std::optional<float> F;
};
BOOST_DESCRIBE_STRUCT(Leaf, (), (A, S, F))

struct Tree {
    // Puts the same leaf in the places where differences may be computed differently: directly, in
    // maps by text and by number, in a list and in an optional.
    int N = 0;
    Leaf One;
    std::map<std::string, Leaf> ByName;
    std::map<int, Leaf> ById;
    std::vector<Leaf> List;
    std::optional<Leaf> Maybe;
    glm::vec2 V{0, 0};
    float Zero = 0;
};
BOOST_DESCRIBE_STRUCT(Tree, (), (N, One, ByName, ById, List, Maybe, V, Zero))
inline void DescribeMarks(engine::serializer::Marks<Tree>& m) { m["ById"].JsonProperty("ids"); }

}  // namespace difftest

namespace {

TEST(Describe, ValueDifferenceEqualsTreeDifference) {
    using namespace engine::serializer;
    // The fixed seed gives the same sequence on each run, so a failing pair can be reproduced.
    std::mt19937 rng(3);
    auto randomLeaf = [&] {
        difftest::Leaf l;
        // Ranges are kept tiny on purpose: with three possible values, two random leaves often
        // agree in some members and hold defaults in others.
        l.A = static_cast<int>(rng() % 3);
        if (rng() % 2 == 0) {
            l.S.assign(1, 's');
            l.S += std::to_string(rng() % 3);
        }
        if (rng() % 2) l.F = static_cast<float>(rng() % 3) * 0.5f;
        return l;
    };
    auto randomTree = [&] {
        difftest::Tree t;
        t.N = static_cast<int>(rng() % 3);
        t.One = randomLeaf();
        // The bound is drawn again before each pass, so there are at most three passes and short
        // maps are common. Keys come from k0 to k3 and may repeat, in which case the later leaf
        // wins.
        for (int i = 0; i < static_cast<int>(rng() % 4); ++i) t.ByName["k" + std::to_string(rng() % 4)] = randomLeaf();
        for (int i = 0; i < static_cast<int>(rng() % 4); ++i) t.ById[static_cast<int>(rng() % 4)] = randomLeaf();
        for (int i = 0; i < static_cast<int>(rng() % 3); ++i) t.List.push_back(randomLeaf());
        if (rng() % 2) t.Maybe = randomLeaf();
        t.V = {static_cast<float>(rng() % 2), 0};
        // Minus zero compares equal to zero but is stored and printed differently. Both ways of
        // computing the difference have to agree on whether it is a default or a change.
        t.Zero = rng() % 4 == 0 ? -0.0f : 0.0f;
        return t;
    };
    const JsonOptions settings[] = {{.includeNull = false, .includeDefaults = false}, {.includeNull = false, .includeDefaults = true},
                                    {.includeNull = true, .includeDefaults = true}};
    for (const JsonOptions& o : settings) {
        for (int i = 0; i < 300; ++i) {
            const difftest::Tree a = randomTree();
            // Every third pair starts as a copy of a, because two independent trees would rarely
            // be equal. About half of these then get the key "new", which randomTree can't
            // produce, giving a difference of one added entry.
            difftest::Tree b = i % 3 == 0 ? a : randomTree();
            if (i % 3 == 0 && rng() % 2) b.ByName["new"] = randomLeaf();
            // Compares the two objects directly, without building their JSON. The result must
            // equal the difference of the written trees, under the same options and with b and a
            // in the same order.
            const Json direct = DiffValues(&b, &a, TypeOf<difftest::Tree>(), o);
            const Json trees = DiffTrees(ToJson(b, o), ToJson(a, o));
            // Comparing text makes member order count too. On failure both trees are printed, a
            // first.
            ASSERT_EQ(direct.dump(), trees.dump()) << ToJson(a, o).dump() << "\n" << ToJson(b, o).dump();
        }
    }
}

}  // namespace

namespace nesttest {
struct Node {
    int V = 0;
    // A vector of the type being defined is allowed, as Node is complete before the vector's
    // members are used. The description of Node therefore refers to itself.
    std::vector<Node> Children;
};
BOOST_DESCRIBE_STRUCT(Node, (), (V, Children))
}  // namespace nesttest

namespace {

TEST(Describe, SelfReferentialRecordsAndDeepNesting) {
    using namespace engine::serializer;
    // Root 1 has the children 2 and 3, and 3 has the child 4. Leaves are written with an empty
    // list.
    nesttest::Node n{1, {{2, {}}, {3, {{4, {}}}}}};
    EXPECT_EQ(ToJson(n).dump(), R"({"V":1,"Children":[{"V":2,"Children":[]},{"V":3,"Children":[{"V":4,"Children":[]}]}]})");
    EXPECT_TRUE(Equal(FromJson<nesttest::Node>(ToJson(n)), n));
    std::string deep;
    // Each round opens an object and an array, so the text nests about 4000 levels deep. The
    // parser builds the tree, and FromJson must then refuse it with an error instead of recursing
    // until the stack runs out.
    for (int i = 0; i < 2000; ++i) deep += R"({"Children":[)";
    deep += "{}";
    for (int i = 0; i < 2000; ++i) deep += "]}";
    EXPECT_THROW(FromJson<nesttest::Node>(Json::parse(deep)), SerializerError);
}

}  // namespace

namespace {

TEST(Describe, TypeNamesAreUniquePerBase) {
    using namespace engine::serializer;
    // Types local to this test get a registry of their own, so the count at the end isn't affected
    // by other registrations.
    struct Base {
        virtual ~Base() = default;
    };
    struct First : Base {};
    struct Second : Base {};
    // The extra parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_TRUE((RegisterType<First, Base>("Same")));
    EXPECT_THROW((RegisterType<Second, Base>("Same")), SerializerError);
    EXPECT_TRUE((RegisterType<First, Base>("Renamed")));  // re-registering a type replaces its name
    // The old name has to disappear, or First could be found under two names.
    EXPECT_EQ(RegistryOf<Base>().FindByName("Same"), nullptr);
    ASSERT_NE(RegistryOf<Base>().FindByName("Renamed"), nullptr);
    EXPECT_EQ(*RegistryOf<Base>().FindByName("Renamed")->type, typeid(First));
    // One entry remains: renaming replaced the first one, and the refused Second left nothing
    // behind.
    EXPECT_EQ(RegistryOf<Base>().Count(), 1u);
}

}  // namespace

namespace copies {

// Used as a virtual base below, so its place inside an object depends on the complete type and
// can't be a fixed offset from Derived.
struct Shared {
    int Id = 0;
    std::string Name;
};
BOOST_DESCRIBE_STRUCT(Shared, (), (Id, Name))

// A shared base lies at another place in a Derived that is part of a
// MoreDerived than in a Derived of its own.
struct Derived : virtual Shared {
    Derived() = default;
    Derived(const Derived&) = default;
    Derived(Derived&&) = default;
    // Assignment copies: a moving one could move the virtual base once per
    // path to it.
    Derived& operator=(const Derived&) = default;

    // The fields mix plain values with ones that own memory, so a copy that treats them all alike
    // as raw bytes would show up.
    std::int64_t Big = 0;
    sample::Stat Stat;
    std::optional<sample::Stat> Maybe;
    std::vector<std::string> Words;
    bool On = false;
    char Letter = 'a';
};
// Lists its own members only; Id and Name come in through Shared.
BOOST_DESCRIBE_STRUCT(Derived, (Shared), (Big, Stat, Maybe, Words, On, Letter))

struct MoreDerived : Derived {
    double More = 0;
};
BOOST_DESCRIBE_STRUCT(MoreDerived, (Derived), (More))

struct Holder {
    // Holds Derived both as a complete object and, inside MoreDerived, as a part, in lists, an
    // optional and a map.
    std::vector<Derived> Items;
    std::vector<MoreDerived> Mores;
    std::optional<Derived> Maybe;
    std::map<std::string, Derived> ByName;
    std::shared_ptr<sample::DamageRule> Owned;
};
BOOST_DESCRIBE_STRUCT(Holder, (), (Items, Mores, Maybe, ByName, Owned))

Derived MakeDerived(int i) {
    // Everything follows from i, so a test can recompute what it expects. For i = 4: Id 4, Name
    // "n4", Stat {4, 2.0}, Maybe {-4, 1.5}, On false and Letter 'e'. Odd numbers leave Maybe
    // empty.
    Derived d;
    d.Id = i;
    d.Name = "n" + std::to_string(i);
    d.Big = 1'000'000'000'000LL + i;
    d.Stat = {i, 0.5f * static_cast<float>(i)};
    if (i % 2 == 0) d.Maybe = sample::Stat{-i, 1.5f};
    d.Words = {"w", std::to_string(i)};
    d.On = i % 3 == 0;
    d.Letter = static_cast<char>('a' + i);
    return d;
}

}  // namespace copies

namespace {

TEST(Describe, DeepCopiesRecordsInsideValuesAndRecordParts) {
    using namespace engine::serializer;
    copies::Holder holder;
    for (int i = 0; i < 5; ++i) holder.Items.push_back(copies::MakeDerived(i));
    copies::MoreDerived more;
    // Assigns only the Derived part, including the shared base. More is not touched and is set on
    // the next line.
    static_cast<copies::Derived&>(more) = copies::MakeDerived(9);
    more.More = 2.25;
    holder.Mores = {more, more};
    holder.Maybe = copies::MakeDerived(6);
    holder.ByName["x"] = copies::MakeDerived(7);
    holder.Owned = std::make_shared<sample::DamageRule>();
    holder.Owned->Damage = 3;
    holder.Owned->Weight = 4;

    copies::Holder copy;
    // Nine items against five in the source: the copy has to shrink the list as well as overwrite
    // it.
    copy.Items.resize(9);  // longer lists and stale entries do not survive
    copy.ByName["stale"] = copies::MakeDerived(1);
    DeepCopy(holder, copy);
    EXPECT_TRUE(Equal(holder, copy));
    ASSERT_EQ(copy.Items.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Checks fields one by one in addition to Equal, so a mistake that Equal and DeepCopy have
        // in common would still be seen.
        const copies::Derived& d = copy.Items[static_cast<std::size_t>(i)];
        EXPECT_EQ(d.Id, i);
        EXPECT_EQ(d.Name, "n" + std::to_string(i));
        EXPECT_EQ(d.Big, 1'000'000'000'000LL + i);
        EXPECT_EQ(d.Stat.Level, i);
        EXPECT_EQ(d.Maybe.has_value(), i % 2 == 0);
        EXPECT_EQ(d.Words.back(), std::to_string(i));
        EXPECT_EQ(d.Letter, static_cast<char>('a' + i));
    }
    ASSERT_EQ(copy.Mores.size(), 2u);
    // Looks at the second element, where a wrong element size or base position would show. Id and
    // Name lie in the virtual base.
    EXPECT_EQ(copy.Mores[1].Id, 9);
    EXPECT_EQ(copy.Mores[1].Name, "n9");
    EXPECT_EQ(copy.Mores[1].More, 2.25);
    EXPECT_EQ(copy.ByName.size(), 1u);
    EXPECT_EQ(copy.ByName.at("x").Name, "n7");
    ASSERT_NE(copy.Owned, holder.Owned);
    EXPECT_EQ(copy.Owned->Weight, 4);

    // A Derived that is part of a MoreDerived, after whole Derived values
    // were copied above: its shared base is found where it lies.
    copies::MoreDerived target;
    target.More = 7;
    // The explicit type argument makes this a copy of the Derived part alone, though both objects
    // are MoreDerived. The target's More stays 7 while the source has 2.25.
    DeepCopy<copies::Derived>(more, target);
    EXPECT_EQ(target.Id, 9);
    EXPECT_EQ(target.Name, "n9");
    EXPECT_EQ(target.Big, more.Big);
    EXPECT_EQ(target.Words, more.Words);
    EXPECT_EQ(target.More, 7);  // not part of a Derived
}

}  // namespace
