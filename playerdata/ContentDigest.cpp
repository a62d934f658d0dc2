/*
 * Computes the digest of a JSON content as its sorted, compact text would give it, straight from
 * the tree and without parsing the whole text again. OfTree prints and hashes a complete tree;
 * OfMember and OfMembers build the same sorted text from separately printed members, so unchanged
 * pieces can be reused. Remember and Recall pass a finished digest from one step to a later one on
 * the same thread, matched by the exact text. An empty optional means that no digest could be
 * given this way, while an empty string is itself an answer.
 */
#include "playerdata/ContentDigest.h"

#include "framework/HashUtil.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Valdrenn::content_digest {

namespace {

using Json = engine::serializer::Json;
using Member = Json::object_t::value_type;

// True when the name can be put between quotes as it stands, with no escaping and no UTF-8 check.
bool PlainKey(const std::string& key)
{
    for (const char c : key) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x80 || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

// Whether a member name reads back as itself once printed (printing
// replaces invalid UTF-8, which would change its place among the others).
bool ReadsBackAsItself(const std::string& key)
{
    // A valid name such as "é" comes back unchanged; a lone byte 0xFF comes back as U+FFFD and
    // fails the comparison.
    const std::string printed = Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
    return Json::parse(printed).get_ref<const std::string&>() == key;
}

// Prints a tree as the sorted tree of its parsed text prints: members by
// name, the last of equal names kept; scalars by the library's own printer,
// with invalid UTF-8 replaced as the content text has it.
class SortedPrinter {
public:
    // The library's printer appends to the same string as the direct pushes, so the output stays
    // in order and text already in `out` is kept. `out` is held by reference and must outlive the
    // printer.
    explicit SortedPrinter(std::string& out)
        : _out(out), _leaf(nlohmann::detail::output_adapter<char, std::string>(out), ' ', Json::error_handler_t::replace)
    {
    }

    // False when the tree nests deeper than a parse allows or a member name
    // needs a parse to place.
    bool Print(const Json& value, std::size_t depth)
    {
        if (value.is_object()) {
            // `depth` counts the containers already open around this value, so depth + 1 is this
            // object's own level; scalars add none.
            if (depth + 1 > engine::serializer::MaxJsonDepth) {
                return false;
            }
            // `_members` is a stack shared by the nested calls, and this object owns the part from
            // `first` to `last`. Indexes are used because a nested object may make the vector
            // reallocate.
            const std::size_t first = _members.size();
            for (const Member& member : value.get_ref<const Json::object_t&>()) {
                if (!PlainKey(member.first) && !ReadsBackAsItself(member.first)) {
                    return false;
                }
                _members.push_back(&member);
            }
            const std::size_t last = _members.size();
            // Members sit in one array: equal names keep their order by address.
            std::sort(_members.begin() + static_cast<std::ptrdiff_t>(first),
                _members.begin() + static_cast<std::ptrdiff_t>(last), [](const Member* a, const Member* b) {
                    const int order = a->first.compare(b->first);
                    return order < 0 || (order == 0 && a < b);
                });
            _out.push_back('{');
            bool separate = false;
            for (std::size_t i = first; i < last; ++i) {
                const Member* member = _members[i];
                // Equal names are adjacent after the sort, so each one followed by its equal is
                // skipped: {"b":2,"a":1,"a":3} prints as {"a":3,"b":2}.
                if (i + 1 < last && _members[i + 1]->first == member->first) {
                    continue;
                }
                if (separate) {
                    _out.push_back(',');
                }
                separate = true;
                if (PlainKey(member->first)) {
                    _out.push_back('"');
                    _out.append(member->first);
                    _out.push_back('"');
                } else {
                    _leaf.dump(Json(member->first), false, false, 0);
                }
                _out.push_back(':');
                if (!Print(member->second, depth + 1)) {
                    // Leaves partial text in `_out` and this object's members on the stack, so a
                    // printer that returned false must not be used again.
                    return false;
                }
            }
            _members.resize(first);
            _out.push_back('}');
            return true;
        }
        if (value.is_array()) {
            if (depth + 1 > engine::serializer::MaxJsonDepth) {
                return false;
            }
            _out.push_back('[');
            bool separate = false;
            for (const Json& element : value) {
                if (separate) {
                    _out.push_back(',');
                }
                separate = true;
                if (!Print(element, depth + 1)) {
                    return false;
                }
            }
            _out.push_back(']');
            return true;
        }
        _leaf.dump(value, false, false, 0);
        return true;
    }

private:
    std::string& _out;
    nlohmann::detail::serializer<Json> _leaf;
    std::vector<const Member*> _members;  // the open objects' members, sorted, innermost last
};

// One remembered text with its digest. The strings count only while `held` is true.
struct Note {
    std::string text;
    std::string digest;
    bool held = false;
};

Note& ThisThreadsNote()
{
    thread_local Note note;
    return note;
}

}  // namespace

// Gives the digest, an empty string for a tree nested too deeply, or nothing when a member name
// needs a real parse. `sizeHint` only reserves memory.
std::optional<std::string> OfTree(const Json& tree, std::size_t sizeHint)
{
    std::string sorted;
    sorted.reserve(sizeHint);
    SortedPrinter printer(sorted);
    if (!printer.Print(tree, 0)) {
        // Print returns false for both reasons, so the depth is checked separately to tell them
        // apart.
        if (!engine::serializer::WithinJsonDepth(tree)) {
            return std::string();  // the text does not parse back: no digest
        }
        return std::nullopt;
    }
    return VelkoCore::HashUtil::MD5ROT13(sorted);
}

void Remember(const std::string& text, const Json& tree)
{
    Note& note = ThisThreadsNote();
    // Cleared first, so that when no digest comes back the previous note cannot be recalled
    // either.
    note.held = false;
    std::optional<std::string> digest = OfTree(tree, text.size());
    if (!digest) {
        return;
    }
    note.text = text;
    note.digest = std::move(*digest);
    note.held = true;
}

void Remember(const std::string& text, std::string digest)
{
    Note& note = ThisThreadsNote();
    note.text = text;
    note.digest = std::move(digest);
    note.held = true;
}

std::optional<std::string> OfMember(const std::string& name, const Json& value)
{
    if (!PlainKey(name)) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(name.size() + 3);
    out.push_back('"');
    out.append(name);
    out.append("\":");
    SortedPrinter printer(out);
    // Starts at depth 1 because the object that OfMembers puts around the members is the first
    // level.
    if (!printer.Print(value, 1)) {
        return std::nullopt;
    }
    return out;
}

// Each text must be what OfMember gave for that name, since the pieces are joined unchecked. No
// members give the digest of "{}", as an empty object does in OfTree.
std::string OfMembers(std::vector<MemberText> members)
{
    // As SortedPrinter orders an object: by name, the last of equal names kept.
    std::stable_sort(members.begin(), members.end(),
        [](const MemberText& a, const MemberText& b) { return *a.name < *b.name; });
    // Two braces plus one comma per member, an upper bound: "a":1 and "b":2 reserve 2 + 6 + 6 = 14
    // for 13 characters.
    std::size_t length = 2;
    for (const MemberText& member : members) {
        length += member.text->size() + 1;
    }
    std::string sorted;
    sorted.reserve(length);
    sorted.push_back('{');
    bool separate = false;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i + 1 < members.size() && *members[i + 1].name == *members[i].name) {
            continue;
        }
        if (separate) {
            sorted.push_back(',');
        }
        separate = true;
        sorted.append(*members[i].text);
    }
    sorted.push_back('}');
    return VelkoCore::HashUtil::MD5ROT13(sorted);
}

std::optional<std::string> Recall(std::string_view text)
{
    Note& note = ThisThreadsNote();
    // `held` is needed beside the comparison: a used note has an empty text, which an empty `text`
    // would match. A mismatch leaves the note in place for a later call.
    if (!note.held || note.text != text) {
        return std::nullopt;
    }
    // A note answers once; a second call with the same text finds nothing until the next Remember.
    note.held = false;
    std::string digest = std::move(note.digest);
    note.text = std::string();
    return digest;
}

}  // namespace Valdrenn::content_digest
