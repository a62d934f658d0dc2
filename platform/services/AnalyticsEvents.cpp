#include "platform/services/AnalyticsEvents.h"

namespace engine::services {

namespace {
IAnalyticsEvents* installed = nullptr;
}

const char* ToString(AnalyticsResult result)
{
    switch (result) {
    case AnalyticsResult::Success: return "Success";
    case AnalyticsResult::Failure: return "Failure";
    case AnalyticsResult::Delayed: return "Delayed";
    }
    // Reached only by a value outside the enumerators, such as 3.
    return "Failure";
}

IAnalyticsEvents& IAnalyticsEvents::Current()
{
    return installed != nullptr ? *installed : RecordingAnalyticsEvents::Default();
}

void IAnalyticsEvents::Install(IAnalyticsEvents* service) { installed = service; }

AnalyticsResult RecordingAnalyticsEvents::CustomEvent(const std::string& name, const AnalyticsParameters& parameters)
{
    events.push_back({name, parameters});
    return result;
}

AnalyticsResult RecordingAnalyticsEvents::SetUserId(const std::string& userId)
{
    userIds.push_back(userId);
    return result;
}

// Clears this recorder only; which service is installed does not change.
void RecordingAnalyticsEvents::Reset()
{
    optedOut = false;
    result = AnalyticsResult::Success;
    events.clear();
    userIds.clear();
}

RecordingAnalyticsEvents& RecordingAnalyticsEvents::Default()
{
    static RecordingAnalyticsEvents service;
    return service;
}

}  // namespace engine::services
