// Prefab: a template for Instantiate. A template is a name and a C++ factory
// that fills a fresh root object (adds components, creates children). The
// registry maps names to templates; the asset catalog builds on it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Fwd.h"

namespace engine {

class Prefab {
public:
    using Factory = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Factory factory) : _name(std::move(name)), _factory(std::move(factory)) {}

    const std::string& name() const { return _name; }
    const Factory& factory() const { return _factory; }
    explicit operator bool() const { return static_cast<bool>(_factory); }

private:
    std::string _name;
    Factory _factory;
};

class PrefabRegistry {
public:
    // Registers (or replaces) a template under its name.
    static void Register(Prefab prefab);
    static void Register(std::string name, Prefab::Factory factory);
    // The template, or null on a miss. The pointer stays valid until the
    // name is registered again or the registry is cleared.
    static const Prefab* Find(std::string_view name);
    static bool Remove(std::string_view name);
    static void Clear();
};

} // namespace engine
