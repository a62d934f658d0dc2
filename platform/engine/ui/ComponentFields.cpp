/*
 * Keeps the registered component types in one list shared by the whole program and searches it
 * from front to back. Register replaces the entry of the same C++ type or appends a new one, and
 * Find and Of look types up by name or by instance. Both return pointers into the list, so a later
 * Register or Clear can leave them dangling.
 */
#include "platform/engine/ui/ComponentFields.h"

#include <algorithm>
#include <cctype>

namespace engine::ui {

namespace {

std::vector<ComponentType>& Types()
{
    // Built on first use, so it also works for registrations made during static initialisation.
    static std::vector<ComponentType> types;
    return types;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal would otherwise read past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string FieldKindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text: return "Text";
    case FieldKind::MeshText: return "MeshText";
    case FieldKind::TextArray: return "Text[]";
    case FieldKind::MeshTextArray: return "MeshText[]";
    case FieldKind::TextList: return "List<Text>";
    case FieldKind::MeshTextList: return "List<MeshText>";
    case FieldKind::Other: break;
    }
    return "Object";
}

const ComponentField* ComponentType::Field(std::string_view name) const
{
    for (const ComponentField& field : Fields) {
        if (field.Name == name) return &field;
    }
    return nullptr;
}

void ComponentFields::Register(ComponentType type)
{
    auto& types = Types();
    // Entries are matched by C++ type, not by name.
    auto it = std::find_if(types.begin(), types.end(), [&](const ComponentType& t) { return t.Type == type.Type; });
    if (it != types.end()) {
        *it = std::move(type);
    } else {
        types.push_back(std::move(type));
    }
}

const ComponentType* ComponentFields::Find(std::string_view fullName)
{
    for (const ComponentType& type : Types()) {
        if (EqualsIgnoreCase(type.FullName, fullName)) return &type;
    }
    return nullptr;
}

const ComponentType* ComponentFields::Of(const Component& component)
{
    const std::type_index wanted(typeid(component));
    for (const ComponentType& type : Types()) {
        // The match is exact: an entry for a base class does not serve classes derived from it.
        if (type.Type == wanted) return &type;
    }
    return nullptr;
}

void ComponentFields::Clear() { Types().clear(); }

} // namespace engine::ui
