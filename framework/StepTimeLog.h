// StepTimeLog: a scope around a named loading step ("Loading Map"). It
// stores, measures and writes nothing; it only marks the step in the code.
#pragma once

#include <string_view>

namespace VelkoCore {

class StepTimeLog {
public:
    explicit StepTimeLog(std::string_view stepName) { (void)stepName; }
    StepTimeLog(const StepTimeLog&) = delete;
    StepTimeLog& operator=(const StepTimeLog&) = delete;
    ~StepTimeLog() = default;
};

} // namespace VelkoCore
