// The device's wall clock behind an interface, so that tests can set it.
#pragma once

#include "platform/system/DateTime.h"

#include <atomic>
#include <memory>

namespace engine {

// Reads the device clock. Implementations must be callable from any thread.
class IDeviceClock {
public:
    virtual ~IDeviceClock() = default;
    // Current UTC time, kind Utc.
    virtual DateTime UtcNow() const = 0;
    // Current local time, kind Local; by default UtcNow() in the machine's zone.
    virtual DateTime Now() const { return UtcNow().ToLocalTime(); }
};

// The operating system's real-time clock.
class SystemDeviceClock final : public IDeviceClock {
public:
    DateTime UtcNow() const override;
};

// A clock that only moves when told; for tests. Thread-safe.
class ManualDeviceClock final : public IDeviceClock {
public:
    explicit ManualDeviceClock(DateTime utcNow = DateTime(2021, 1, 1, DateTimeKind::Utc))
        : ticks_(utcNow.Ticks()) {}
    DateTime UtcNow() const override { return DateTime(ticks_.load(), DateTimeKind::Utc); }
    // The ticks of `utcNow` are taken as UTC whatever its kind.
    void SetUtcNow(DateTime utcNow) { ticks_.store(utcNow.Ticks()); }
    void Advance(TimeSpan span) { ticks_.fetch_add(span.Ticks()); }

private:
    std::atomic<std::int64_t> ticks_;
};

// Process-wide access to the current device clock (SystemDeviceClock unless
// replaced). Reading and replacing are thread-safe; a replaced clock stays
// alive while a reading that started on it is in progress.
class DeviceClock {
public:
    static DateTime UtcNow();
    static DateTime Now();
    static std::shared_ptr<const IDeviceClock> Current();
    // nullptr restores the system clock.
    static void SetCurrent(std::shared_ptr<const IDeviceClock> clock);

    // Installs a clock for the lifetime of the scope, then puts back the previous one.
    class Scope {
    public:
        explicit Scope(std::shared_ptr<const IDeviceClock> clock);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<const IDeviceClock> previous_;
    };
};

} // namespace engine
