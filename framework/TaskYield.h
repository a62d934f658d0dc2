// TaskYield: a wait object that never waits (a routine that yields it
// resumes in the next frame). The simple-task interpreter asks a step's
// yield whether it is Ready and lets it Execute; subclasses may override
// both.
#pragma once

#include "platform/engine/Coroutine.h"

namespace VelkoCore {

class TaskYield : public engine::CustomYieldInstruction {
public:
    bool keepWaiting() override { return false; }
    virtual bool Ready() { return true; }
    virtual void Execute() {}
};

} // namespace VelkoCore
