/*
 * Keeps one process-wide clock pointer behind a mutex. Readers copy the pointer under the lock and
 * ask the clock for the time after releasing it, so a slow clock holds up no other thread.
 */
#include "platform/system/DeviceClock.h"

#include <chrono>
#include <mutex>

namespace engine {

namespace {

std::mutex clockMutex;

// Built on first use; call it with clockMutex held.
std::shared_ptr<const IDeviceClock>& Slot() {
    static std::shared_ptr<const IDeviceClock> current = std::make_shared<SystemDeviceClock>();
    return current;
}

} // namespace

DateTime SystemDeviceClock::UtcNow() const {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
    return DateTime(DateTime::UnixEpochTicks + ticks, DateTimeKind::Utc);
}

std::shared_ptr<const IDeviceClock> DeviceClock::Current() {
    std::lock_guard lock(clockMutex);
    return Slot();
}

void DeviceClock::SetCurrent(std::shared_ptr<const IDeviceClock> clock) {
    if (!clock) clock = std::make_shared<SystemDeviceClock>();
    std::lock_guard lock(clockMutex);
    Slot() = std::move(clock);
}

DateTime DeviceClock::UtcNow() { return Current()->UtcNow(); }
DateTime DeviceClock::Now() { return Current()->Now(); }

// The old clock is saved before the body replaces it, so nested scopes must end in reverse order.
DeviceClock::Scope::Scope(std::shared_ptr<const IDeviceClock> clock) : previous_(Current()) {
    SetCurrent(std::move(clock));
}

DeviceClock::Scope::~Scope() { SetCurrent(std::move(previous_)); }

} // namespace engine
