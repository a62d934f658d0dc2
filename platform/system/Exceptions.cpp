/*
 * Makes type names readable with the C++ ABI's demangler, and sorts a stored exception by
 * rethrowing it into typed handlers.
 */
#include "platform/system/Exceptions.h"

#include <cstdlib>
#include <cxxabi.h>

namespace engine {

std::string DemangledTypeName(const std::type_info& type)
{
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    // The demangler allocates with malloc, hence free, which also accepts the null of a failed
    // call.
    std::free(demangled);
    return name;
}

void VisitException(const std::exception_ptr& exception, const std::function<void(const std::exception&)>& known,
    const std::function<void()>& unknown)
{
    if (!exception) {
        return;
    }
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        known(e);
    } catch (...) {
        unknown();
    }
}

} // namespace engine
