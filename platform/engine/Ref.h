// engine::Ref<T>: a weak reference to an engine object. It reads as none
// (null, false, == nullptr) once the object is destroyed; a destroyed
// object's slot is never resolved again under the old reference, so a Ref
// never dangles and never points at a different object.
//
// Conversions with raw pointers are written out: Ref<T>(pointer) (or
// engine::Ref(pointer)) one way, get() the other. `if (ref)`, `ref == nullptr`,
// `ref = nullptr` and comparing two Refs work as for pointers; a Ref<U>
// converts to a Ref of a base of U.
//
// Dereferencing (-> and *) a Ref that reads none, because its object was
// destroyed or it never named one, breaks a contract: VALDRENN_ASSERT
// reports it (tests and Debug builds abort). Test with `if (ref)` or use
// get() where none is a normal answer.
//
// Copies of an object tree (Object::Instantiate of a GameObject): a Ref made
// by a component's copy hook is noted while the tree is copied; once the whole
// tree is built, each noted Ref that names an object of the original tree is
// pointed at that object's copy. Refs to objects outside the tree, and Refs
// that read none, stay as they are.
//
// Cost: resolving is two loads and a compare; making, copying or dropping a
// Ref adds one thread-local test. Main thread only.
#pragma once

#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/system/Assert.h"

namespace engine {

namespace detail {
// What a Ref holds: an object's slot and the generation it had.
struct RefValue {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

// The Refs made while one object tree is copied (see Object.cpp).
struct RefRecorder;
// Set while a component's copy hook runs: new Refs are noted here.
inline thread_local RefRecorder* t_refRecording = nullptr;
// Set for the whole copy: a noted Ref that goes away is forgotten.
inline thread_local RefRecorder* t_refCopying = nullptr;
void NoteRef(RefValue& ref);
void ForgetRef(RefValue& ref);

struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// Slot 0 is never used, so a default Ref reads as none.
extern std::vector<ObjectSlot> g_objectSlots;

inline Object* ResolveSlot(std::uint32_t index, std::uint32_t generation)
{
    if (index == 0 || index >= g_objectSlots.size()) {
        return nullptr;
    }
    const ObjectSlot& slot = g_objectSlots[index];
    return slot.generation == generation ? slot.object : nullptr;
}
} // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // From a live object (or null). Precondition: `object` is not destroyed.
    explicit Ref(T* object)
    {
        if (object != nullptr) {
            const Object* base = object;
            _value.index = base->_slotIndex;
            _value.generation = base->_slotGeneration;
        }
        Note();
    }
    Ref(const Ref& other) noexcept : _value(other._value) { Note(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _value{other.slotIndex(), other.slotGeneration()}
    {
        Note();
    }
    Ref& operator=(const Ref& other) noexcept
    {
        _value = other._value;
        Note();
        return *this;
    }
    ~Ref()
    {
        if (detail::t_refCopying != nullptr) [[unlikely]] {
            detail::ForgetRef(_value);
        }
    }

    // The object, or nullptr once it is destroyed.
    T* get() const { return static_cast<T*>(detail::ResolveSlot(_value.index, _value.generation)); }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    explicit operator bool() const { return get() != nullptr; }

    // Two refs are equal when they name the same object, or both read none.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

    void reset() { _value = {}; }

    std::uint32_t slotIndex() const { return _value.index; }
    std::uint32_t slotGeneration() const { return _value.generation; }

private:
    T* checked() const
    {
        T* object = get();
        VALDRENN_ASSERT(object != nullptr,
            "engine::Ref dereferenced while it reads none (its object was destroyed, or it never named one)");
        return object;
    }
    void Note()
    {
        if (detail::t_refRecording != nullptr) [[unlikely]] {
            detail::NoteRef(_value);
        }
    }

    detail::RefValue _value;
};

// A checked downcast: none when `ref` is none or not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref)
{
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

} // namespace engine
