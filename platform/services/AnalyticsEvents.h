// The analytics event service the client hands its custom events to, behind
// a small interface. The stand-in (RecordingAnalyticsEvents) records every
// event and user id it is given and answers with a result tests script; it
// reaches no network. The player's opt-out flag lives with the service.
// Main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine::services {

// What the service answers to a send.
enum class AnalyticsResult { Success = 0, Failure = 1, Delayed = 2 };
// "Success", "Failure" or "Delayed".
const char* ToString(AnalyticsResult result);

// An event's parameters: names to integers, floats, booleans or texts, in
// the order they were added.
using AnalyticsParameters = nlohmann::ordered_json;

class IAnalyticsEvents {
public:
    virtual ~IAnalyticsEvents() = default;
    // The player opted out of analytics: nothing is to be sent.
    virtual bool OptedOut() const = 0;
    virtual AnalyticsResult CustomEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    virtual AnalyticsResult SetUserId(const std::string& userId) = 0;

    // The installed service; the process's recording stand-in when none is.
    static IAnalyticsEvents& Current();
    // Installs `service` (null: back to the stand-in); it must outlive its use.
    static void Install(IAnalyticsEvents* service);
};

class RecordingAnalyticsEvents final : public IAnalyticsEvents {
public:
    struct Sent {
        std::string name;
        AnalyticsParameters parameters;
    };

    bool optedOut = false;
    // The answer to every send and user id.
    AnalyticsResult result = AnalyticsResult::Success;
    std::vector<Sent> events;
    std::vector<std::string> userIds;

    bool OptedOut() const override { return optedOut; }
    AnalyticsResult CustomEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    AnalyticsResult SetUserId(const std::string& userId) override;
    // Forgets what was sent and returns to the defaults.
    void Reset();

    // The stand-in used while no other service is installed.
    static RecordingAnalyticsEvents& Default();
};

}  // namespace engine::services
