#include "platform/engine/assets/Resources.h"

#include <map>

namespace engine {

namespace {

struct ResourceEntry {
    Resources::Factory factory;
};

struct ResourceState {
    std::map<std::string, ResourceEntry, std::less<>> entries;
    // Loaded assets by path; kept apart from the entries so that replacing a
    // registration never destroys assets still in use.
    std::map<std::string, std::vector<std::unique_ptr<Asset>>, std::less<>> loaded;
};

// Never destroyed: assets still loaded at exit must not outlive the engine's
// object table during static destruction.
ResourceState& ResourceRegistry()
{
    static ResourceState* state = new ResourceState;
    return *state;
}

} // namespace

void Resources::Register(std::string path, Factory factory)
{
    ResourceRegistry().entries[std::move(path)] = ResourceEntry{std::move(factory)};
}

bool Resources::Contains(std::string_view path)
{
    return ResourceRegistry().entries.find(path) != ResourceRegistry().entries.end();
}

std::vector<Asset*> Resources::LoadAll(std::string_view path)
{
    ResourceState& state = ResourceRegistry();
    auto loaded = state.loaded.find(path);
    if (loaded == state.loaded.end()) {
        auto entry = state.entries.find(path);
        if (entry == state.entries.end() || !entry->second.factory) {
            return {};
        }
        loaded = state.loaded.emplace(std::string(path), entry->second.factory()).first;
    }
    std::vector<Asset*> out;
    for (const std::unique_ptr<Asset>& asset : loaded->second) {
        if (asset) out.push_back(asset.get());
    }
    return out;
}

void Resources::UnloadAll() { ResourceRegistry().loaded.clear(); }

void Resources::Clear()
{
    UnloadAll();
    ResourceRegistry().entries.clear();
}

} // namespace engine
