// The order-free content digest (request_helper_detail::ContentDigest) made
// straight from a content tree, and a per-thread note of the last printed
// content text with its digest, so that a save which prints the content and
// then digests that text does not parse it back.
#pragma once

#include "platform/serializer/JsonFwd.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Valdrenn::content_digest {

// ContentDigest of the tree's compact text, without printing or parsing it;
// none when only a parse can tell (a member name that is not valid UTF-8).
// `sizeHint`: the length of that text, when known.
std::optional<std::string> OfTree(const engine::serializer::Json& tree, std::size_t sizeHint = 0);

// Notes, for this thread, `text` as printed from `tree` with the tree's
// digest (nothing is noted when OfTree gives none).
void Remember(const std::string& text, const engine::serializer::Json& tree);

// The same with the digest already made (OfMembers below).
void Remember(const std::string& text, std::string digest);

// The part of OfTree's text that one member of the top-level object gives:
// `"name":value` printed as OfTree prints it there. None when only OfTree of
// the whole tree can tell (a name that needs escaping, nesting too deep).
std::optional<std::string> OfMember(const std::string& name, const engine::serializer::Json& value);

// One member of a top-level object, its name and its OfMember text.
struct MemberText {
    const std::string* name = nullptr;
    const std::string* text = nullptr;
};

// OfTree of an object whose members, in its order, are `members`.
std::string OfMembers(std::vector<MemberText> members);

// The noted digest when `text` is the noted text; the note is let go.
std::optional<std::string> Recall(std::string_view text);

}  // namespace Valdrenn::content_digest
