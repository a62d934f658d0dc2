// Factory registry of polymorphic rule objects by type name.
//
// Each base type has its own registry; a subtype is registered under every
// base it may be read as. A type name read from outside is looked up only in
// the registry of the base type the reader expects, so a name can never make
// the reader build an object of an unrelated type.
//
// Register at start-up (or with VALDRENN_REGISTER_TYPE next to the type);
// lookups may run on any thread.
#pragma once

#include "platform/serializer/TypeInfo.h"

#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace engine::serializer {

struct TypeEntry {
    std::string name;                       // written as "$type"
    const std::type_info* type = nullptr;   // the subtype
    void* (*create)() = nullptr;            // new subtype, returned as a pointer to the base
    void* (*fromBase)(void* base) = nullptr;  // base pointer -> subtype pointer
    const TypeOps& (*ops)() = nullptr;      // the subtype's description
};

class TypeRegistry {
public:
    explicit TypeRegistry(const std::type_info& base) : base_(&base) {}
    // Out of line: every unit that looks a subtype up holds a registry.
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Adds or replaces the entry of `entry.type`. A name already used by
    // another subtype throws SerializerError.
    void Add(TypeEntry entry);
    const TypeEntry* FindByName(std::string_view name) const;   // nullptr when unknown
    const TypeEntry* FindByType(const std::type_info& type) const;
    const std::type_info& Base() const { return *base_; }
    std::size_t Count() const;

private:
    const std::type_info* base_;
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, std::unique_ptr<TypeEntry>> byName_;
    std::unordered_map<std::type_index, const TypeEntry*> byType_;
};

template <class Base>
TypeRegistry& RegistryOf() {
    static TypeRegistry registry(typeid(Base));
    return registry;
}

}  // namespace engine::serializer
