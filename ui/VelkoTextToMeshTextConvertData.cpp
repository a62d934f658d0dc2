/*
 * Moves component fields from plain text labels to mesh text labels in two passes, with the
 * template changed in between. StoreReferences writes down which field of which component points
 * at a plain label; ResolveReferences later puts the mesh label found on the same object into that
 * field. ReflectionDataList links the two: resolved entries leave it, the others wait for the next
 * enable.
 */
#include "ui/VelkoTextToMeshTextConvertData.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/ComponentFields.h"
#include "platform/engine/ui/UIElements.h"

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

bool IsLabelKind(ui::FieldKind kind) { return kind != ui::FieldKind::Other; }

} // namespace

void VelkoTextToMeshTextConvertData::StoreReferences()
{
    // Replaces an earlier list, so calling this again does not record the same references twice.
    ReflectionDataList.emplace();
    for (engine::Component* component : gameObject()->GetComponentsInChildren<engine::Component>(false)) {
        const ui::ComponentType* type = ui::ComponentFields::Of(*component);
        if (type == nullptr) {
            continue;
        }
        for (const ui::ComponentField& field : type->Fields) {
            if (!field.IsPublic && !(field.Serializable && field.SerializeMark)) continue;
            if (!IsLabelKind(field.Kind) || !field.Get) continue;
            ui::TextLabel* value = field.Get(*component);
            // Tests the label object itself, not the field's declared kind; an unset field gives
            // null here and is skipped too.
            if (dynamic_cast<ui::Text*>(value) == nullptr) continue;
            ReflectionDataList->push_back({type->FullName, field.Name, engine::Ref<engine::GameObject>(value->gameObject()),
                engine::Ref<engine::Component>(component)});
        }
    }
}

void VelkoTextToMeshTextConvertData::ResolveReferences()
{
    if (!ReflectionDataList) {
        return;
    }
    std::vector<ReflectionData>& list = *ReflectionDataList;
    // The index moves on only when an entry stays: once entry 0 of three is resolved and erased,
    // the former entry 1 sits at index 0 and is visited next.
    for (std::size_t i = 0; i < list.size();) {
        const ReflectionData& entry = list[i];
        const ui::ComponentType* type = ui::ComponentFields::Find(entry.FullTypeName);
        if (type == nullptr) {
            engine::Debug::LogError("[type] " + entry.FullTypeName + " is null");
            ++i;
            continue;
        }
        const ui::ComponentField* field = type->Field(entry.FieldName);
        if (field == nullptr) {
            engine::Debug::LogError("[member] " + type->FullName + "->" + entry.FieldName + " is null");
            ++i;
            continue;
        }
        if (field->Kind == ui::FieldKind::Text) {
            ++i;  // not converted yet
            continue;
        }
        if (field->Kind != ui::FieldKind::MeshText) {
            engine::Debug::LogError("Unhandled type: " + ui::FieldKindName(field->Kind));
            ++i;
            continue;
        }
        engine::GameObject* object = entry.TextGameObject.get();
        ui::MeshText* label = object != nullptr ? object->GetComponent<ui::MeshText>() : nullptr;
        engine::Component* instance = entry.Instance.get();
        if (label == nullptr || instance == nullptr || !field->Set || !field->Set(*instance, label)) {
            ++i;
            continue;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Must stay the last step, because it destroys this component and the list with it. A stored
    // list that was empty from the start ends here too.
    if (list.empty()) {
        engine::Object::DestroyImmediate(this);
    }
}

}  // namespace Valdrenn
