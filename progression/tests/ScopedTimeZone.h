// Sets the process time zone (TZ) for its lifetime, so that tests can show
// that rules over server time do not depend on where the device is.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace Valdrenn::testing {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            _previous = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (_previous) {
            setenv("TZ", _previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> _previous;
};

// Zones far east (UTC+14) and far west (UTC-11) of UTC.
inline constexpr const char* kFarEastZone = "Pacific/Kiritimati";
inline constexpr const char* kFarWestZone = "Pacific/Pago_Pago";

}  // namespace Valdrenn::testing
