// engine::Cast<T>(p): dynamic_cast<T*>(p), remembered per dynamic type.
//
// For a pointer to a class that the object's class derives from once (every
// Object, Component or rule interface pointer the game casts), the cast of
// any object of one dynamic type moves the pointer by the same amount or
// fails; the amount is found by a real dynamic_cast the first time a type is
// seen and then read from a small table, so a cast that a hit, a component
// search or a behaviour repeats many times a frame costs a few loads instead
// of a walk over the class tree with name comparisons. Each thread keeps its
// own table.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace engine {

template <class T, class From>
T* Cast(From* p)
{
    static_assert(std::is_polymorphic_v<From>, "Cast needs a pointer to a polymorphic class");
    if (p == nullptr) {
        return nullptr;
    }
    using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
    struct Seen {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool cast = false;
    };
    constexpr unsigned kSeen = 8;
    thread_local Seen seen[kSeen];
    thread_local unsigned next = 0;
    const std::type_info* type = &typeid(*p);
    for (const Seen& entry : seen) {
        if (entry.type == type) {
            if (!entry.cast) {
                return nullptr;
            }
            return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + entry.offset);
        }
    }
    T* result = dynamic_cast<T*>(p);
    Seen& slot = seen[next++ % kSeen];
    slot.type = type;
    slot.cast = result != nullptr;
    slot.offset = result == nullptr ? 0 : reinterpret_cast<const char*>(result) - reinterpret_cast<const char*>(p);
    return result;
}

} // namespace engine
