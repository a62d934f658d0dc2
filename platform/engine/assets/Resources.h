// Resources: the assets built into the application, found by path
// ("Fonts/Latin SDF"), as opposed to the catalog's downloadable content.
//
// A path is registered with a factory; the first LoadAll of the path makes
// its assets and keeps them, later loads answer the same objects. Loaded
// assets live until UnloadAll (tests end with it) and are otherwise kept for
// the whole run. A path that names nothing, or assets of another type,
// answer an empty list. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/Asset.h"

namespace engine {

class Resources {
public:
    using Factory = std::function<std::vector<std::unique_ptr<Asset>>()>;

    // Registers (or replaces) the assets at `path`; a replaced path that was
    // loaded keeps its loaded assets until UnloadAll.
    static void Register(std::string path, Factory factory);
    static bool Contains(std::string_view path);

    // Every asset of type T at `path`, in the factory's order.
    template <class T>
    static std::vector<T*> LoadAll(std::string_view path)
    {
        std::vector<T*> out;
        for (Asset* asset : LoadAll(path)) {
            if (T* typed = dynamic_cast<T*>(asset)) out.push_back(typed);
        }
        return out;
    }
    static std::vector<Asset*> LoadAll(std::string_view path);

    // Destroys every loaded asset; registrations stay.
    static void UnloadAll();
    // Forgets the registrations as well.
    static void Clear();
};

} // namespace engine
