/*
 * Hashes the keys of text-keyed references, pinning empty text to 0 instead of passing it to the
 * serializer's Hash.
 */
#include "app/records/ContentIdBase.h"

namespace Valdrenn {

std::int32_t ContentIdTextHash(const std::string& text) {
    return text.empty() ? 0 : engine::serializer::Hash(text);
}

}  // namespace Valdrenn
