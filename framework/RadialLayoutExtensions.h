// RadialLayoutInfo and SetLayout: the settings of a radial layout control.
#pragma once

#include "platform/engine/ui/UIElements.h"

namespace Valdrenn {

struct RadialLayoutInfo {
    float Distance = 0.0f;
    float MinAngle = 0.0f;
    float MaxAngle = 0.0f;
    float StartAngle = 0.0f;
};

class RadialLayoutExtensions {
public:
    // Copies the four settings into the control; nothing else is triggered.
    // Nothing for a null control.
    static void SetLayout(engine::ui::RadialLayout* layout, const RadialLayoutInfo& info)
    {
        if (layout == nullptr) {
            return;
        }
        layout->fDistance = info.Distance;
        layout->MinAngle = info.MinAngle;
        layout->MaxAngle = info.MaxAngle;
        layout->StartAngle = info.StartAngle;
    }
};

} // namespace Valdrenn
