/*
 * Logs an unbuilt subsystem once per slot name, using a static set whose insert tells whether the
 * name is new.
 */
#include "framework/Seam.h"

#include "framework/Logger.h"

#include <set>
#include <string>

namespace VelkoCore {

void SeamNotBuilt(const char* slot, const char* subsystem)
{
    static std::set<std::string> told;
    if (told.insert(slot).second) {
        Logger::Core().Log(std::string(slot) + ": " + subsystem + " is not built");
    }
}

}  // namespace VelkoCore
