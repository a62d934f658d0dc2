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

namespace Valdrenn::content_digest {

// ContentDigest of the tree's compact text, without printing or parsing it;
// none when only a parse can tell (a member name that is not valid UTF-8).
// `sizeHint`: the length of that text, when known.
std::optional<std::string> OfTree(const engine::serializer::Json& tree, std::size_t sizeHint = 0);

// Notes, for this thread, `text` as printed from `tree` with the tree's
// digest (nothing is noted when OfTree gives none).
void Remember(const std::string& text, const engine::serializer::Json& tree);

// The noted digest when `text` is the noted text; the note is let go.
std::optional<std::string> Recall(std::string_view text);

}  // namespace Valdrenn::content_digest
