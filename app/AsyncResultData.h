// AsyncResultData: the result box of the asset routines. A caller makes a
// fresh box (std::make_shared), hands it to a routine and waits until
// Result is set. Main thread only.
#pragma once

#include <any>
#include <memory>
#include <optional>

namespace Valdrenn {

class AsyncResultData {
public:
    // Unset, true or false.
    std::optional<bool> Result;
    // The routine's payload (a list of locations, a key and size pair, a
    // list of catalog keys).
    std::any Data;

    bool GetValueOrDefault() const { return Result.value_or(false); }
};

using AsyncResultDataPtr = std::shared_ptr<AsyncResultData>;

} // namespace Valdrenn
