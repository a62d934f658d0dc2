// VelkoTextToMeshTextConvertData: moves a screen template from plain text
// labels to mesh text labels. Placed on a template's root, StoreReferences
// records every registered field (engine::ui::ComponentFields) of the
// components below that points at a plain text label. Once the labels have
// been replaced by mesh text labels on the same objects (and the fields'
// declared types changed), each enable re-points every recorded field to the
// new label; entries that cannot be re-pointed yet stay, and the component
// removes itself when none is left. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class VelkoTextToMeshTextConvertData final : public engine::CopyableComponent<VelkoTextToMeshTextConvertData> {
public:
    struct ReflectionData {
        // Full name of the type that declares the field.
        std::string FullTypeName;
        std::string FieldName;
        // The object carrying the label.
        engine::Ref<engine::GameObject> TextGameObject;
        // The component whose field is re-pointed.
        engine::Ref<engine::Component> Instance;
    };

    // The recorded references still to re-point (none: nothing to do).
    std::optional<std::vector<ReflectionData>> ReflectionDataList;

    // Records the plain-label fields of every component of this object and
    // its active children; each component is recorded with its own fields.
    void StoreReferences();
    // Re-points what it can (see the header note); destroys the component at
    // once when nothing is left. Runs on every enable.
    void ResolveReferences();

    void OnEnable() override { ResolveReferences(); }
};

}  // namespace Valdrenn
