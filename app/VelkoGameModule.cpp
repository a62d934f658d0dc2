/*
 * Names a module for logs by its dynamic type, demangled and cut after the last "::", falling back
 * to the mangled name.
 */
#include "app/VelkoGameModule.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Valdrenn {

std::string VelkoGameModuleBase::ModuleName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns malloc'ed memory, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace Valdrenn
