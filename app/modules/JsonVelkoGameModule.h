// JsonVelkoGameModule: the JSON defaults of every serialisation of the
// client: default values are written, and the value converters of
// VelkoJsonConverters follow the converters already in the list.
#pragma once

#include "app/VelkoGameModule.h"

namespace Valdrenn {

class JsonVelkoGameModule final : public VelkoGameModule<JsonVelkoGameModule> {
public:
    // Appends the value converters once per process (a second manager in
    // the same process finds them in place).
    void InitializeModule() override;
};

}  // namespace Valdrenn
