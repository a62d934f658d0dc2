/*
 * Gives engine objects their identity, destroys them and copies them. A registered object holds a
 * slot index and a generation in a shared table, and releasing it bumps the generation so that
 * older refs stop resolving. Destroy only queues requests, which DestructionStep later carries out
 * through DestroyImmediate. Copying a GameObject clones the tree while recording the Refs made by
 * the copy hooks, then points those naming originals at their copies, and only then finishes the
 * build. Main-thread asserts guard the public entry points for destroying and instantiating.
 */
#include "platform/engine/Object.h"

#include <array>
#include <cstdint>
#include <typeinfo>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Time.h"

namespace engine {

namespace detail {
// Starts with one entry so that slot 0 is never handed out; index 0 means that an object holds no
// slot.
std::vector<ObjectSlot> g_objectSlots(1);
namespace {
// Released slots, reused last in, first out before the table grows.
std::vector<std::uint32_t> g_freeSlots;
int g_nextInstanceId = 0;
} // namespace
} // namespace detail

Object::Object() = default;

// Takes only the name and hide flags. The slot and instance id belong to the source, so the copy
// gets its own from RegisterObject.
Object::Object(const Object& other) : _name(other._name), _hideFlags(other._hideFlags) {}

Object::~Object()
{
    // Objects are released by the engine before deletion; this covers
    // objects that never reached it (a component that failed to attach).
    if (_slotIndex != 0) {
        EngineAccess::ReleaseObject(*this);
    }
}

void EngineAccess::RegisterObject(Object& object)
{
    using detail::g_objectSlots;
    std::uint32_t index;
    if (!detail::g_freeSlots.empty()) {
        index = detail::g_freeSlots.back();
        detail::g_freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(g_objectSlots.size());
        g_objectSlots.push_back(detail::ObjectSlot{});
    }
    g_objectSlots[index].object = &object;
    object._slotIndex = index;
    object._slotGeneration = g_objectSlots[index].generation;
    // Pre-incremented, so the first id is 1. Unlike slots, ids are not handed back on release.
    object._instanceId = ++detail::g_nextInstanceId;
}

void EngineAccess::ReleaseObject(Object& object)
{
    using detail::g_objectSlots;
    const std::uint32_t index = object._slotIndex;
    // Makes a second release harmless, and refuses to free a slot that now belongs to another
    // object.
    if (index == 0 || index >= g_objectSlots.size() || g_objectSlots[index].object != &object) {
        return;
    }
    g_objectSlots[index].object = nullptr;
    // A new generation: refs taken from this object never resolve again.
    if (++g_objectSlots[index].generation == 0) {
        g_objectSlots[index].generation = 1;
    }
    detail::g_freeSlots.push_back(index);
    object._slotIndex = 0;
}

// Requests destruction for the next DestructionStep; the object stays usable until then. A
// repeated request is ignored.
void Object::Destroy(Object* obj, float delaySeconds)
{
    VALDRENN_ASSERT_MAIN_THREAD("Object::Destroy");
    if (obj == nullptr || obj->_destroyed || obj->_destroyRequested) {
        return;
    }
    World& world = TheWorld();
    if (delaySeconds > 0.0f) {
        // No request flag is set here, so an earlier Destroy without delay still works in the
        // meantime. Holding a Ref means an object that dies first is simply dropped from the list.
        world.delayedDestroy.push_back({Ref<Object>(obj), Time::timeAsDouble() + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        // Marks the whole subtree, so a separate Destroy on one of its objects is not queued
        // again.
        EngineAccess::MarkSubtreeRequested(*go);
    } else if (dynamic_cast<Transform*>(obj) != nullptr) {
        Debug::LogError("Destroying a Transform is not allowed; destroy its GameObject instead.");
        return;
    } else {
        obj->_destroyRequested = true;
    }
    world.pendingDestroy.push_back(Ref<Object>(obj));
}

void Object::DestroyImmediate(Object* obj)
{
    VALDRENN_ASSERT_MAIN_THREAD("Object::DestroyImmediate");
    // Tests only _destroyed: objects coming from DestructionStep already have _destroyRequested
    // set and must still get through.
    if (obj == nullptr || obj->_destroyed) {
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        EngineAccess::DestroyGameObjectNow(*go);
    } else if (auto* component = dynamic_cast<Component*>(obj)) {
        EngineAccess::DestroyComponentNow(*component);
    }
}

// Accepts a GameObject or one of its components, and moves the root from its scene's list to the
// kept scene.
void Object::DontDestroyOnLoad(Object* target)
{
    if (target == nullptr) {
        return;
    }
    GameObject* go = dynamic_cast<GameObject*>(target);
    if (go == nullptr) {
        if (auto* component = dynamic_cast<Component*>(target)) {
            go = component->gameObject();
        }
    }
    if (go == nullptr || EngineAccess::IsDestroyed(*go)) {
        return;
    }
    if (go->transform()->parent() != nullptr) {
        Debug::LogWarning(fmt::format(
            "DontDestroyOnLoad only works for root GameObjects; '{}' has a parent and stays in its scene.", go->name()));
        return;
    }
    SceneData& keep = EngineAccess::DontDestroySceneData();
    if (EngineAccess::SceneOf(*go) == keep.handle) {
        return;
    }
    EngineAccess::RemoveRoot(*go);
    EngineAccess::AddRoot(*go, keep);
    // The children are not in a root list, but they carry the scene handle too, so the handle is
    // updated down the tree.
    EngineAccess::SetSceneRecursive(*go, keep.handle);
}

void EngineAccess::DestructionStep()
{
    World& world = TheWorld();
    if (!world.delayedDestroy.empty()) {
        const double now = Time::timeAsDouble();
        // Due entries are gathered first and requested after erase_if has finished with the list.
        // Destroy puts them in pendingDestroy, so they go in this same step.
        std::vector<World::Delayed> due;
        std::erase_if(world.delayedDestroy, [&](const World::Delayed& d) {
            if (!d.target) {
                return true;
            }
            if (d.at <= now) {
                due.push_back(d);
                return true;
            }
            return false;
        });
        for (auto& d : due) {
            Object::Destroy(d.target.get());
        }
    }
    // Destroy hooks may ask for more destruction; those run in this step too.
    // The batch's buffer goes back to the list, so the next frame's requests
    // do not regrow it.
    std::vector<Ref<Object>> batch;
    // The limit keeps hooks that request more destruction each time from hanging the frame; what
    // is left after 64 rounds waits for the next call.
    for (int round = 0; round < 64 && !world.pendingDestroy.empty(); ++round) {
        batch.clear();
        // Swapping empties the list before hooks run, so their new requests go to pendingDestroy
        // and do not disturb the loop over batch.
        batch.swap(world.pendingDestroy);
        for (const Ref<Object>& target : batch) {
            // An earlier entry may have destroyed this target already, for instance a parent; the
            // Ref then gives null and the call returns.
            Object::DestroyImmediate(target.get());
        }
    }
    // Only an empty list is swapped, since requests left by the round limit would be lost
    // otherwise.
    if (world.pendingDestroy.empty() && batch.capacity() > world.pendingDestroy.capacity()) {
        batch.clear();
        world.pendingDestroy.swap(batch);
    }
}

// ---- Instantiate ----

namespace detail {

// `outer` is the copy that was running when this one started (a copy hook
// may copy another tree). `seen` is a filter over the noted addresses, so
// that the many Refs dropped during a copy that were never noted (the
// engine's own lists among them) skip the search.
struct RefRecorder {
    // Addresses of Refs, not values: Remap writes through them, so a Ref that dies must be taken
    // out first.
    std::vector<RefValue*> refs;
    RefRecorder* outer = nullptr;
    // 64 words of 64 bits, one bit for each of the 4096 values Bit can return.
    std::array<std::uint64_t, 64> seen{};

    static std::size_t Bit(const RefValue* ref)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(ref);
        // The shift by 3 drops low bits that alignment keeps at zero. Address 0x1238 gives 0x247 =
        // 583, which is bit 7 of word 9.
        return ((address >> 3) ^ (address >> 15)) & 4095u;
    }
    void Note(RefValue& ref)
    {
        // Catches only a Ref noted twice in a row; Forget erases every entry for an address.
        if (refs.empty() || refs.back() != &ref) {
            refs.push_back(&ref);
            const std::size_t bit = Bit(&ref);
            seen[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    }
    void Forget(RefValue& ref)
    {
        const std::size_t bit = Bit(&ref);
        // A clear bit proves the Ref was not noted. A set bit may come from another address, which
        // costs a search but erases nothing wrong. Bits are not cleared again.
        if ((seen[bit / 64] & (std::uint64_t{1} << (bit % 64))) != 0) {
            std::erase(refs, &ref);
        }
    }
};

// Dereferences t_refRecording unchecked, so it may be called only while a recording is on.
void NoteRef(RefValue& ref) { t_refRecording->Note(ref); }

void ForgetRef(RefValue& ref)
{
    // Goes through the outer copies too, because a Ref noted by one of them can die while a nested
    // copy runs, and its entry would be left dangling.
    for (RefRecorder* recorder = t_refCopying; recorder != nullptr; recorder = recorder->outer) {
        recorder->Forget(ref);
    }
}

} // namespace detail

namespace {

detail::RefValue SlotOf(const Object& object)
{
    const Ref<const Object> ref(&object);
    return {ref.slotIndex(), ref.slotGeneration()};
}

// One copy of a tree in progress: the Refs its copy hooks made, and which
// object of the original became which object of the copy.
struct TreeCopy {
    struct Pair {
        detail::RefValue original;
        detail::RefValue copy;
    };
    detail::RefRecorder recorder;
    std::vector<Pair> pairs;
    detail::RefRecorder* outerRecording = nullptr;

    // Makes this copy the current one and suspends any recording by an outer copy, so that Refs
    // made here are not noted there. The destructor restores both, so copies nest strictly.
    TreeCopy()
    {
        recorder.outer = detail::t_refCopying;
        outerRecording = detail::t_refRecording;
        detail::t_refCopying = &recorder;
        detail::t_refRecording = nullptr;
    }
    ~TreeCopy()
    {
        detail::t_refCopying = recorder.outer;
        detail::t_refRecording = outerRecording;
    }
    // t_refCopying holds the address of recorder, so the object must stay where it is.
    TreeCopy(const TreeCopy&) = delete;
    TreeCopy& operator=(const TreeCopy&) = delete;

    void AddPair(const Object& original, const Object& copy) { pairs.push_back({SlotOf(original), SlotOf(copy)}); }

    // Records only while the copy hook runs. The Refs noted are members of the heap-allocated
    // clone, so their addresses hold when the unique_ptr is moved.
    std::unique_ptr<Component> CloneOf(const Component& component)
    {
        detail::t_refRecording = &recorder;
        // A destructor ends the recording even when Clone throws.
        struct Stop {
            ~Stop() { detail::t_refRecording = nullptr; }
        } stop;
        return component.Clone();
    }

    // Points every noted Ref that names an object of the original tree at
    // that object's copy.
    void Remap()
    {
        if (recorder.refs.empty()) {
            return;
        }
        std::vector<std::uint32_t>& at = PairAt();
        if (at.size() < detail::g_objectSlots.size()) {
            at.resize(detail::g_objectSlots.size(), 0);
        }
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            // Stored as position + 1 so that 0 can mean "not in this tree". If pair 0 maps slot 7
            // to slot 12, at[7] is 1, and a noted Ref to slot 7 is rewritten to slot 12.
            at[pairs[i].original.index] = static_cast<std::uint32_t>(i + 1);
        }
        for (detail::RefValue* ref : recorder.refs) {
            // Refs to objects outside the copied tree are left as they are, so the copy shares
            // them with the original.
            if (ref->index >= at.size() || at[ref->index] == 0) {
                continue;
            }
            const Pair& pair = pairs[at[ref->index] - 1];
            // Another generation: the ref's object was destroyed before
            // the copy began; it reads none and stays so.
            if (pair.original.generation == ref->generation) {
                *ref = pair.copy;
            }
        }
        // Resets just the entries set above; one left behind would send a later copy to the wrong
        // pair.
        for (const Pair& pair : pairs) {
            at[pair.original.index] = 0;
        }
        recorder.refs.clear();
    }

    // Per slot index: 1 + the position of the original object's pair, or 0.
    // Kept between copies (and cleared after each) so a copy pays only for
    // its own objects.
    static std::vector<std::uint32_t>& PairAt()
    {
        static std::vector<std::uint32_t> at;
        return at;
    }
};

// Copies source and then its children, depth first, adding a pair for each GameObject, Transform
// and attached component. Remap must wait until the whole tree is done, since a Ref may name an
// object that is copied later.
GameObject* CopyTree(TreeCopy& tree, const GameObject& source, Transform* parent, std::string name, bool building)
{
    GameObject* copy = EngineAccess::NewGameObject(std::move(name), parent, building);
    tree.AddPair(source, *copy);
    tree.AddPair(*source.transform(), *copy->transform());
    copy->SetHideFlags(source.hideFlags());
    copy->SetTag(source.tag());
    copy->SetLayer(source.layer());
    copy->SetActive(source.activeSelf());
    copy->transform()->SetLocalPosition(source.transform()->localPosition());
    copy->transform()->SetLocalRotation(source.transform()->localRotation());
    copy->transform()->SetLocalScale(source.transform()->localScale());
    for (const auto& component : source.components()) {
        // NewGameObject already made the copy's Transform; its values were set above.
        if (dynamic_cast<const Transform*>(component.get()) != nullptr) {
            continue;
        }
        std::unique_ptr<Component> clone = tree.CloneOf(*component);
        if (const Component& original = *component; !clone) {
            Debug::LogWarning(fmt::format("[Instantiate] a component of type {} on '{}' has no copy hook and is left out of the copy.",
                typeid(original).name(), source.name()));
            continue;
        }
        // Only an attached clone gets a pair, with the attached object as the target.
        if (Component* attached = EngineAccess::AttachClone(*copy, std::move(clone))) {
            tree.AddPair(*component, *attached);
        }
    }
    for (Transform* child : source.transform()->children()) {
        const GameObject& childObject = *child->gameObject();
        // Children keep their own names and pass false for building; only the root is finished by
        // the caller.
        CopyTree(tree, childObject, copy->transform(), childObject.name(), false);
    }
    return copy;
}

} // namespace

GameObject* Object::Instantiate(const GameObject& original, Transform* parent)
{
    return Instantiate(original, parent, original.name() + "(Clone)");
}

GameObject* Object::Instantiate(const GameObject& original, Transform* parent, std::string name)
{
    VALDRENN_ASSERT_MAIN_THREAD("Object::Instantiate");
    if (original._destroyed) {
        Debug::LogError("[Instantiate] the object to copy is destroyed.");
        return nullptr;
    }
    GameObject* copy = nullptr;
    {
        // The scope ends the recording before FinishBuilding, and Remap comes first so that code
        // run there sees the copy's own objects.
        TreeCopy tree;
        copy = CopyTree(tree, original, parent, std::move(name), true);
        tree.Remap();
    }
    // Taken before FinishBuilding so that the result is null if the copy is destroyed during it.
    Ref<GameObject> ref(copy);
    EngineAccess::FinishBuilding(*copy);
    return ref.get();
}

GameObject* Object::Instantiate(const Prefab& prefab, Transform* parent)
{
    return Instantiate(prefab, parent, prefab.name());
}

// Runs the factory on a new root that is still being built, and finishes it only if the factory
// succeeded.
GameObject* Object::Instantiate(const Prefab& prefab, Transform* parent, std::string name)
{
    VALDRENN_ASSERT_MAIN_THREAD("Object::Instantiate");
    if (!prefab) {
        Debug::LogError(fmt::format("[Instantiate] the template '{}' has no factory.", prefab.name()));
        return nullptr;
    }
    GameObject* root = EngineAccess::NewGameObject(std::move(name), parent, true);
    Ref<GameObject> ref(root);
    try {
        prefab.factory()(*root);
    } catch (...) {
        Debug::LogException(std::current_exception());
        // A factory that throws leaves a half-built root, which is destroyed here unless the
        // factory already did so.
        if (ref) {
            DestroyImmediate(ref.get());
        }
        return nullptr;
    }
    // The factory may have destroyed its root without throwing; root must not be touched then.
    if (!ref) {
        return nullptr;
    }
    EngineAccess::FinishBuilding(*root);
    return ref.get();
}

namespace detail {

const std::vector<Component*>& LiveComponents() { return TheWorld().behaviours; }

// Finds the counterpart by exact type and position among components of that type, so it needs no
// pairs. For the second A in A, B, A, nth is 1, and the second A of the copy is returned. Null
// means the copy has too few of that type.
Component* MatchingComponent(const Component& component, GameObject& copy)
{
    const GameObject* source = component.gameObject();
    if (source == nullptr) {
        return nullptr;
    }
    const std::type_info& type = typeid(component);
    int nth = 0;
    for (const auto& c : source->components()) {
        if (c.get() == &component) {
            break;
        }
        if (const Component& each = *c; typeid(each) == type) {
            ++nth;
        }
    }
    for (const auto& c : copy.components()) {
        // nth is lowered only on a type match, because && skips it otherwise.
        if (const Component& each = *c; typeid(each) == type && nth-- == 0) {
            return c.get();
        }
    }
    return nullptr;
}

} // namespace detail

} // namespace engine
