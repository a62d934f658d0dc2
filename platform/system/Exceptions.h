// Small helpers for reporting exceptions: the readable type name of an
// exception and the unwrapping of an exception pointer.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <typeinfo>

namespace engine {

// The demangled name of `type` ("std::runtime_error"); the raw name when it
// does not demangle.
std::string DemangledTypeName(const std::type_info& type);

// Calls `known` with the exception `exception` holds when it is a
// std::exception, else `unknown`. Nothing for an empty pointer. Any thread.
void VisitException(const std::exception_ptr& exception, const std::function<void(const std::exception&)>& known,
    const std::function<void()>& unknown);

} // namespace engine
