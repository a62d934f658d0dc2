#include "app/ContentIds.h"

namespace Valdrenn {

ContentIdHooks& GetContentIdHooks() {
    static ContentIdHooks hooks;
    return hooks;
}

std::int32_t ContentIdTextHash(const std::string& text) {
    return text.empty() ? 0 : engine::serializer::Hash(text);
}

}  // namespace Valdrenn
