// Scene-object helpers shared by screens, units and loaders: layers of a
// tree, component state copies, clearing a container, the pop animation,
// the world rectangle of an element. Main thread only.
#pragma once

#include <typeinfo>

#include <boost/describe/class.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"

namespace VelkoCore {

class GameObjectExtensions {
public:
    // Members copied by CloneComponent: those the class declares itself
    // (public, protected and private; not inherited, not static).
    static constexpr unsigned CloneMemberFlags =
        boost::describe::mod_public | boost::describe::mod_protected | boost::describe::mod_private;

    // The object and every object below it (inactive ones too) get `layer`.
    // Nothing for a null object.
    static void SetLayer(engine::GameObject* object, int layer);

    // Copies the members T declares (BOOST_DESCRIBE_CLASS, own members only)
    // from `other` into `comp` and returns `comp` as a T. None, with nothing
    // changed, when either is null, their run-time classes differ, or the
    // run-time class is not T itself (its own members would be unknown).
    template <class T>
    static T* CloneComponent(engine::Component* comp, const T* other)
    {
        static_assert(boost::describe::has_describe_members<T>::value,
            "CloneComponent needs the component's members described with BOOST_DESCRIBE_CLASS");
        if (comp == nullptr || other == nullptr || typeid(*comp) != typeid(*other) || typeid(*comp) != typeid(T)) {
            return nullptr;
        }
        T* target = static_cast<T*>(comp);
        boost::mp11::mp_for_each<boost::describe::describe_members<T, CloneMemberFlags>>(
            [&](auto member) { target->*member.pointer = other->*member.pointer; });
        return target;
    }
};

class TransformExtensions {
public:
    // Destroys every child's object, last child first: at once with
    // `destroyImmediate`, else at the end of the frame. Nothing for null.
    static void ClearChildTransforms(engine::Transform* transform, bool destroyImmediate);
    // The pop: scale to `scaleToSize` and back over `scaleUpTime` seconds,
    // flashing `lerpImage` (may be null) towards a quarter-transparent white
    // and back. The parts run on the engine manager's object; the routine
    // ends when both returned (or the transform is gone).
    static engine::Routine AnimateScaleTransformColorLerp(engine::Transform* transform, engine::ui::Image* lerpImage,
        float scaleUpTime, glm::vec3 scaleToSize);
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransformExtensions {
public:
    // Size times world scale, centred on the element's world position.
    static Rect WorldRect(engine::ui::RectTransform* rectTransform);
};

} // namespace VelkoCore
