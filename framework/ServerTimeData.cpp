/*
 * Fetches the server's clock in a routine that waits until the answer callback has run. Callback
 * and routine meet in one shared FetchOutcome: Record fills it, OutcomeArrived polls it, and the
 * routine then reports success or failure.
 */
#include "framework/ServerTimeData.h"

#include "framework/RESTGet.h"

#include <fmt/format.h>

#include <memory>
#include <optional>

namespace VelkoCore {

namespace {

// What the request's callback leaves for the routine.
struct FetchOutcome {
    std::optional<bool> success; // unset until the callback has run
    // Read only on success, when the callback has already overwritten this start value.
    engine::DateTime serverTime = engine::DateTime::UtcNow();
};

class OutcomeArrived final : public engine::CustomYieldInstruction {
public:
    explicit OutcomeArrived(std::shared_ptr<FetchOutcome> outcome) : _outcome(std::move(outcome)) {}
    bool keepWaiting() override { return !_outcome->success.has_value(); }

private:
    std::shared_ptr<FetchOutcome> _outcome;
};

RESTGet<ServerTimeData>::Callback Record(std::shared_ptr<FetchOutcome> outcome)
{
    return [outcome = std::move(outcome)](std::optional<ServerTimeData> data) {
        outcome->success = data.has_value();
        if (data) {
            outcome->serverTime = data->FetchedServerTime;
        }
    };
}

} // namespace

engine::Routine FetchServerTimeRoutine(std::function<void(engine::DateTime)> onResult, std::function<void()> onFailed)
{
    // Held jointly by callback, wait and routine, so a late callback still writes to a live
    // object.
    const auto outcome = std::make_shared<FetchOutcome>();
    const std::string path = fmt::format("v2/game/time?rnd={}", engine::DateTime::Now().Ticks());
    {
        RESTGet<ServerTimeData> request(path, {}, Record(outcome));
        co_yield request;
    }
    // Waits on the outcome itself, because success must hold a value before it is dereferenced
    // below.
    OutcomeArrived arrived(outcome);
    co_yield arrived;
    if (*outcome->success) {
        if (onResult) {
            onResult(outcome->serverTime);
        }
    } else if (onFailed) {
        onFailed();
    }
}

} // namespace VelkoCore

VALDRENN_RECORD_TABLES(VelkoCore::ServerTimeData)
