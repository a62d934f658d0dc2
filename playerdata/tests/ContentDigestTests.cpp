// The content digest made from a tree must be the one its printed text gets,
// whatever the tree holds: saves store it in the journal and compare it with
// the digest of the server's text on the next sign-in.
#include "playerdata/ContentDigest.h"
#include "playerdata/RequestHelper.h"
#include "playerdata/VelkoDatabaseObject.h"
#include "framework/JsonExtensions.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/JsonParse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {
namespace {

using Json = engine::serializer::Json;
using request_helper_detail::ContentDigest;

// Wraps the number 1 in the given number of objects, so a depth of 2 gives {"n":{"n":1}}. It is
// built from the inside out in a loop, and the moves avoid copying the growing tree at each step.
Json Nested(std::size_t depth)
{
    Json tree = 1;
    for (std::size_t i = 0; i < depth; ++i) {
        Json outer = Json::object();
        outer["n"] = std::move(tree);
        tree = std::move(outer);
    }
    return tree;
}

// The digest of the printed text is the reference. OfTree must either give exactly that digest or
// give nothing, so that a caller can fall back to the text.
TEST(ContentDigest, FromTheTreeIsTheDigestOfItsText)
{
    struct Case {
        const char* name;
        Json tree;
        // False for the row whose member name is not valid UTF-8. Its second name is b followed by
        // U+FFFD, the usual replacement character, so the two names can end up alike in print
        // although they differ in the tree.
        bool fromTree;  // false: only the text can tell
    };
    const Case cases[] = {
        {"members out of order, nested", Json::parse(R"({"z":1,"a":{"y":[{"q":2,"b":3}],"c":null},"m":"x"})"), true},
        {"names and texts that need escapes", Json{{"a\"b", "line\nnext\ttab\\"}, {"\x01", "\x1f"}, {"", ""}}, true},
        {"names beyond ASCII", Json{{"\xc3\xa9t\xc3\xa9", 1}, {"e", 2}, {"\xf0\x9f\x98\x80", 3}}, true},
        {"a text that is not UTF-8", Json{{"bad", "a\xff\xfe" "b\xc3"}}, true},
        {"a name that is not UTF-8", Json{{"b\xff", 1}, {"b\xef\xbf\xbd", 2}, {"a", 3}}, false},
        {"numbers", Json{{"f", 1.5}, {"big", 1e300}, {"whole", 3.0}, {"negzero", -0.0},
                            {"u", std::numeric_limits<std::uint64_t>::max()},
                            {"i", std::numeric_limits<std::int64_t>::min()},
                            {"nan", std::nan("")}, {"tiny", 5e-324}},
            true},
        {"empty containers", Json{{"o", Json::object()}, {"a", Json::array()}, {"t", true}, {"f", false}}, true},
        {"a top-level array", Json::array({Json{{"b", 1}, {"a", 2}}, 3}), true},
        {"null", Json(), true},
        {"as deep as a parse allows", Nested(engine::serializer::MaxJsonDepth), true},
        {"deeper than a parse allows", Nested(engine::serializer::MaxJsonDepth + 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference digest is taken before TreeText is called for this tree, so it comes from
        // the text and not from a note.
        const std::string text = VelkoCore::JsonExtensions::Dump(c.tree, false);
        const std::string expected = ContentDigest(text);
        const std::optional<std::string> digest = content_digest::OfTree(c.tree);
        // An empty string still counts as a digest here. The tree that is one level too deep has a
        // value, "", which equals the digest of its unparsable text.
        ASSERT_EQ(digest.has_value(), c.fromTree);
        if (digest) {
            EXPECT_EQ(*digest, expected);
        }
        // The text printed for a commit is digested once from its note,
        // after that from the text: both give the same.
        EXPECT_EQ(database_object_detail::TreeText(c.tree), text);
        EXPECT_EQ(ContentDigest(text), expected);
        EXPECT_EQ(ContentDigest(text), expected);
    }
    // A text that cannot be parsed has the empty string as its digest, not an error.
    EXPECT_EQ(ContentDigest(std::string("{\"a\":[")), "");
    EXPECT_EQ(content_digest::OfTree(Nested(engine::serializer::MaxJsonDepth + 1)), std::string());
    // Guards against a digest that would be the same for different contents, which the equalities
    // above would not notice.
    EXPECT_NE(content_digest::OfTree(Json{{"a", 1}}), content_digest::OfTree(Json{{"a", 2}}));
}

// A note is tied to one text and used up by one read. If it were handed to another text, that
// content would get a wrong digest.
TEST(ContentDigest, ANoteIsUsedOnlyForItsOwnText)
{
    const Json first = Json{{"b", 1}, {"a", 2}};
    const Json second = Json{{"b", 1}, {"a", 3}};
    // Leaves a note for the first text. The digest of the second text is asked for while this note
    // is still waiting.
    const std::string firstText = database_object_detail::TreeText(first);
    // Another text than the noted one is digested from itself.
    EXPECT_EQ(ContentDigest(VelkoCore::JsonExtensions::Dump(second, false)), content_digest::OfTree(second));
    EXPECT_EQ(ContentDigest(firstText), content_digest::OfTree(first));
    // The digest call just above used up the note, so there is nothing left to recall.
    EXPECT_FALSE(content_digest::Recall(firstText));
}

// A small row with an optional member, so that a list mixes entries with and without Level.
struct PrintedEntry {
    std::int32_t Id = 0;
    std::string Name;
    double Score = 0;
    std::optional<std::int32_t> Level;
};
// Lists the members for reflection, with no base classes. A new member has to be added here too,
// or code that goes through the description does not see it.
BOOST_DESCRIBE_STRUCT(PrintedEntry, (), (Id, Name, Score, Level))

struct PrintedTable {
    // Mixes optional lists, a plain list, a map, a text and a nested record, so that members of
    // different sizes and kinds have to be joined back in the right places.
    std::int32_t Slots = 0;
    std::optional<std::vector<PrintedEntry>> First, Second, Third;
    std::vector<PrintedEntry> Fourth;
    std::map<std::string, std::int32_t> Counts;
    std::string Note;
    PrintedEntry Single;
};
BOOST_DESCRIBE_STRUCT(PrintedTable, (), (Slots, First, Second, Third, Fourth, Counts, Note, Single))

std::vector<PrintedEntry> Entries(int count, const std::string& name)
{
    // Makes predictable rows: names repeat after seven entries, so row 7 is named like row 0, and
    // Level is set on rows 0, 3, 6 and so on. Scores are multiples of a quarter, which a double
    // holds exactly.
    std::vector<PrintedEntry> entries;
    for (int i = 0; i < count; ++i) {
        PrintedEntry entry;
        entry.Id = i;
        entry.Name = name + std::to_string(i % 7);
        entry.Score = i * 0.25;
        if (i % 3 == 0) {
            entry.Level = i;
        }
        entries.push_back(entry);
    }
    return entries;
}

// A large record is printed a member at a time on several threads: its
// tree, text and digest must be what the whole write gives.
TEST(ContentPrint, ARecordPrintedByMembersIsPrintedAsAWhole)
{
    struct Case {
        const char* name;
        PrintedTable table;
    };
    std::vector<Case> cases;
    {
        // 940 entries spread over four lists, with small members before and after them. The map is
        // given out of order on purpose.
        PrintedTable table;
        table.Slots = 400;
        table.First = Entries(300, "first");
        table.Second = Entries(300, "second");
        table.Third = Entries(300, "third");
        table.Fourth = Entries(40, "fourth");
        table.Counts = {{"b", 2}, {"a", 1}};
        table.Note = "note";
        table.Single.Id = 7;
        cases.push_back({"many entries in several members", table});
    }
    {
        // Second stays unset between two filled lists, so a missing member in the middle must not
        // disturb the joining of its neighbours. The names of Third are not valid UTF-8.
        PrintedTable table;
        table.First = Entries(600, "\xc3\xa9t\xc3\xa9 \"quoted\"\n");
        table.Third = Entries(300, "a\xff\xfe" "b\xc3");
        table.Note = "\xf0\x9f\x98\x80";
        cases.push_back({"texts beyond ASCII, with escapes and not UTF-8", table});
    }
    {
        // One list holds nearly all the entries. Three scores are replaced by negative zero, a
        // very large value and the smallest positive double, where a different way of printing
        // would show.
        PrintedTable table;
        table.Second = Entries(700, "only");
        (*table.Second)[1].Score = -0.0;
        (*table.Second)[2].Score = 1e300;
        (*table.Second)[3].Score = 5e-324;
        table.Fourth = Entries(1, "x");
        cases.push_back({"nulls and defaults left out, awkward numbers", table});
    }
    {
        // Few enough entries for the whole write, so both ways of printing are covered by the same
        // checks.
        PrintedTable table;
        table.First = Entries(5, "few");
        table.Note = "few";
        cases.push_back({"few entries (written whole)", table});
    }
    cases.push_back({"nothing but defaults", PrintedTable{}});

    const engine::serializer::TypeOps& type = engine::serializer::TypeOf<PrintedTable>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The plain conversion and dump serve as the reference for tree, text and digest.
        const Json whole = VelkoCore::JsonExtensions::ToTree(&c.table, type, false);
        const std::string text = VelkoCore::JsonExtensions::Dump(whole, false);
        const std::optional<std::string> digest = content_digest::OfTree(whole);
        ASSERT_TRUE(digest);

        const database_object_detail::PrintedContent printed = database_object_detail::PrintContent(&c.table, type);
        ASSERT_TRUE(printed.tree);
        // Trees are compared first and their texts next, because two equal trees could still print
        // their members or numbers differently.
        EXPECT_EQ(*printed.tree, whole);
        EXPECT_EQ(VelkoCore::JsonExtensions::Dump(*printed.tree, false), text);
        EXPECT_EQ(printed.text, text);
        // The digest noted with the text, then the text's own.
        EXPECT_EQ(ContentDigest(printed.text), *digest);
        EXPECT_EQ(ContentDigest(printed.text), *digest);

        // The call that makes just the tree has to agree with the one that also prints it.
        const database_object_detail::SharedTree tree = database_object_detail::ContentTree(&c.table, type);
        ASSERT_TRUE(tree);
        EXPECT_EQ(*tree, whole);
    }
    // A null record still gives a tree to dereference, one that holds JSON null, along with the
    // matching text.
    const database_object_detail::PrintedContent none = database_object_detail::PrintContent(nullptr, type);
    EXPECT_TRUE(none.tree->is_null());
    EXPECT_EQ(none.text, "null");
}

}  // namespace
}  // namespace Valdrenn
