// Where the data helpers report failures they do not throw (deep copies).
// By default the message goes to the engine log as an error; tests install a
// sink to capture it. Threads: set the sink at start-up or inside a test only.
#pragma once

#include <functional>
#include <string_view>

namespace VelkoCore {

class DataLog {
public:
    using Sink = std::function<void(std::string_view)>;
    static void Error(std::string_view message);
    // Replaces the sink (empty: back to the engine log); returns the previous one.
    static Sink SetSink(Sink sink);
};

}  // namespace VelkoCore
