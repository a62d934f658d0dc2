/*
 * Keeps the templates in one map, created on first use and keyed by name, whose transparent
 * comparator lets lookups take a string_view directly.
 */
#include "platform/engine/Prefab.h"

#include <map>
#include <memory>

namespace engine {

namespace {
std::map<std::string, std::unique_ptr<Prefab>, std::less<>>& Prefabs()
{
    static std::map<std::string, std::unique_ptr<Prefab>, std::less<>> prefabs;
    return prefabs;
}
} // namespace

void PrefabRegistry::Register(Prefab prefab)
{
    // The name is copied out first because the prefab is moved from below. Registering an existing
    // name destroys the old template, which invalidates pointers from Find.
    std::string name = prefab.name();
    Prefabs()[std::move(name)] = std::make_unique<Prefab>(std::move(prefab));
}

void PrefabRegistry::Register(std::string name, Prefab::Factory factory)
{
    Register(Prefab(std::move(name), std::move(factory)));
}

const Prefab* PrefabRegistry::Find(std::string_view name)
{
    auto it = Prefabs().find(name);
    return it == Prefabs().end() ? nullptr : it->second.get();
}

bool PrefabRegistry::Remove(std::string_view name)
{
    auto it = Prefabs().find(name);
    if (it == Prefabs().end()) {
        return false;
    }
    Prefabs().erase(it);
    return true;
}

void PrefabRegistry::Clear() { Prefabs().clear(); }

} // namespace engine
