#include "tutorials/Tutorial.h"

#include "platform/engine/Time.h"
#include "platform/serializer/TypeRegistry.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

VALDRENN_RECORD_TABLES(Valdrenn::TutorialHelperData, Valdrenn::TutorialStep, Valdrenn::Tutorial, Valdrenn::MenuTutorial)

namespace Valdrenn {

std::string Tutorial::ClassName() const
{
    const std::type_info& type = typeid(*this);
    if (const auto* entry = engine::serializer::RegistryOf<Tutorial>().FindByType(type)) {
        return entry->name;
    }
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

bool Tutorial::CanTrigger() const { return Enabled; }

engine::Routine Tutorial::StartTutorial()
{
    // Three frames and the end of the third let the screens the caller has
    // just shown or hidden settle before the script looks at them.
    co_yield engine::WaitForNextFrame{};
    co_yield engine::WaitForNextFrame{};
    co_yield engine::WaitForNextFrame{};
    co_yield engine::WaitForEndOfFrame{};
    _startTime = engine::Time::realtimeSinceStartup();
}

engine::Routine Tutorial::CompleteTutorial() { co_return; }

void Tutorial::CancelTutorial() {}

// The base and the hub branch are registered too: data may list a plain
// entry, and a copy keeps its kind.
VALDRENN_REGISTER_TYPE(Tutorial, Tutorial);
VALDRENN_REGISTER_TYPE(MenuTutorial, Tutorial);

}  // namespace Valdrenn
