// ComponentFields: a registry of the label-holding fields of component types,
// what run-time type information would give a tool that re-points them.
// A component type registers its full name and, per field, the field's
// declared kind, its visibility and storage marks, and how to read and write
// it. Only fields that may hold a text label need registering. Main thread
// only; registrations usually happen once at start-up.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"

namespace engine::ui {

class TextLabel;

// The declared type of a field.
enum class FieldKind { Text, MeshText, TextArray, MeshTextArray, TextList, MeshTextList, Other };

// The declared type's name as a tool shows it ("Text", "MeshText[]",
// "List<Text>").
std::string FieldKindName(FieldKind kind);

struct ComponentField {
    std::string Name;
    FieldKind Kind = FieldKind::Other;
    bool IsPublic = true;
    // The run time's serializable mark and the object-graph serializer's
    // serialize mark (a private field is a stored one only with both).
    bool Serializable = false;
    bool SerializeMark = false;
    // The label a single-reference field holds (null for other kinds or
    // none).
    std::function<TextLabel*(const Component&)> Get;
    // Points a single-reference field at a label; false when it cannot.
    std::function<bool(Component&, TextLabel*)> Set;
};

struct ComponentType {
    // Full name ("Valdrenn::HeroPanel").
    std::string FullName;
    std::type_index Type = typeid(void);
    std::vector<ComponentField> Fields;

    // The field of that name, or null.
    const ComponentField* Field(std::string_view name) const;
};

class ComponentFields {
public:
    // Registers (or replaces) a component type.
    static void Register(ComponentType type);
    // By full name, case-insensitively; null when unknown.
    static const ComponentType* Find(std::string_view fullName);
    // The registered type of a component, or null.
    static const ComponentType* Of(const Component& component);
    static void Clear();
};

} // namespace engine::ui
