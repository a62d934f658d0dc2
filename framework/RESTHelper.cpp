#include "framework/RESTHelper.h"

#include "framework/Logger.h"
#include "platform/net/HttpClient.h"

#include <atomic>
#include <mutex>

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

void RESTHelper::SetIsEditor(bool isEditor)
{
    s_isEditor.store(isEditor, std::memory_order_relaxed);
    if (isEditor) {
        // Requests sent from now on log one line per attempt (the client masks
        // credentials in them) on NETWORK.
        static std::once_flag installed;
        std::call_once(installed, [] {
            engine::net::HttpClient::SetLogger([](std::string_view line) { Logger::Network().Log(line); });
        });
    }
}

} // namespace VelkoCore
