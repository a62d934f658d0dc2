// Copies a rule object registered under Base through the record description
// of its concrete kind: a new instance of the kind with every public field
// copied as a value (containers new, objects behind pointers shared).
#pragma once

#include "framework/DataLog.h"
#include "platform/serializer/Describe.h"

#include <memory>
#include <string>

namespace Valdrenn {

// `src` into `dst` of type `type`: pointers shared, containers and nested
// records copied element by element.
void ShallowCopyValue(void* dst, const void* src, const engine::serializer::TypeOps& type);

template <class Base>
std::shared_ptr<Base> CloneThroughDescription(const Base& object)
{
    namespace ser = engine::serializer;
    const ser::TypeEntry* entry = ser::RegistryOf<Base>().FindByType(typeid(object));
    if (entry == nullptr || entry->create == nullptr || entry->fromBase == nullptr) {
        VelkoCore::DataLog::Error("A rule object of an unregistered kind cannot be copied: " + ser::TypeName(typeid(object)));
        return nullptr;
    }
    std::shared_ptr<Base> copy(static_cast<Base*>(entry->create()));
    const ser::RecordInfo& record = entry->ops().record();
    void* target = entry->fromBase(copy.get());
    const void* source = entry->fromBase(const_cast<Base*>(&object));
    for (const ser::MemberInfo& member : record.members) {
        if (member.kind != ser::MemberKind::Field || !member.isPublic || !member.canWrite) continue;
        ShallowCopyValue(member.Address(target), member.Address(source), *member.type);
    }
    return copy;
}

}  // namespace Valdrenn
