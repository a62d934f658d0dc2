#include "framework/RESTHelper.h"

#include <atomic>

namespace VelkoCore {

namespace {
std::atomic<bool> s_isEditor{false};
}

RESTSettings& RESTHelper::Settings()
{
    static RESTSettings settings;
    return settings;
}

bool RESTHelper::IsEditor() { return s_isEditor.load(std::memory_order_relaxed); }

void RESTHelper::SetIsEditor(bool isEditor) { s_isEditor.store(isEditor, std::memory_order_relaxed); }

} // namespace VelkoCore
