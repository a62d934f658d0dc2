/*
 * Every initialisation sets the default-value handling again, while a flag shared by the whole
 * process keeps the converters from being added twice.
 */
#include "app/modules/JsonVelkoGameModule.h"

#include "framework/JsonExtensions.h"

namespace Valdrenn {

void JsonVelkoGameModule::InitializeModule()
{
    VelkoCore::JsonExtensions::OverrideDefaultValueHandling = VelkoCore::DefaultValueHandling::Include;
    static bool appended = false;
    if (appended) {
        return;
    }
    appended = true;
    for (auto& converter : VelkoCore::VelkoJsonConverters::All()) {
        VelkoCore::JsonExtensions::Converters().Add(converter);
    }
}

}  // namespace Valdrenn
