#include "platform/engine/Component.h"

#include <cassert>

#include "platform/engine/EngineState.h"

namespace engine {

Component::Component(const Component& other) : Object(other), _enabled(other._enabled) {}

Component::~Component() = default;

const std::string& Component::name() const
{
    static const std::string empty;
    return _gameObject == nullptr ? empty : _gameObject->name();
}

void Component::SetName(std::string name)
{
    if (_gameObject != nullptr) {
        _gameObject->SetName(std::move(name));
    }
}

const std::string& Component::tag() const
{
    static const std::string untagged = "Untagged";
    return _gameObject == nullptr ? untagged : _gameObject->tag();
}

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

bool Component::isActiveAndEnabled() const
{
    return _enabled && _gameObject != nullptr && _gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    EngineAccess::NoteRunState(*this);
    if (EngineAccess::IsDestroyed(*this) || _gameObject == nullptr || !_gameObject->activeInHierarchy() || !_awoken) {
        return;
    }
    if (enabled && !_enabledCalled) {
        _enabledCalled = true;
        CallHook([&] { OnEnable(); });
    } else if (!enabled && _enabledCalled) {
        _enabledCalled = false;
        CallHook([&] { OnDisable(); });
    }
}

Coroutine Component::StartCoroutine(Routine routine) { return Routines::Start(this, std::move(routine)); }

void Component::StopCoroutine(const Coroutine& routine) { Routines::Stop(routine); }

void Component::StopAllCoroutines() { Routines::StopAll(this); }

void EngineAccess::RunStart(Component& component)
{
    component._started = true;
    NoteRunState(component);
    CallHook([&] { component.Start(); });
}

void EngineAccess::StartStep()
{
    World& world = TheWorld();
    if (world.pendingStart.empty()) {
        return;
    }
    // The batch hands its buffer back for the next frame: a screen that
    // builds thousands of components would otherwise regrow the list from
    // nothing every frame. Those that wait (inactive, or being destroyed)
    // are kept in place at the front of the batch, in their order.
    static std::vector<Ref<Component>> spare;
    std::vector<Ref<Component>> batch = std::move(spare);
    batch.clear();
    batch.swap(world.pendingStart);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Component* component = batch[i].get();
        if (component == nullptr || component->_started) {
            continue;
        }
        if (component->_destroyRequested || !component->isActiveAndEnabled()) {
            if (kept != i) batch[kept] = batch[i];
            ++kept; // starts in the first frame it is enabled and active
            continue;
        }
        RunStart(*component);
    }
    // The waiting ones first, then the components added by Start hooks
    // (already in world.pendingStart).
    batch.resize(kept);
    batch.insert(batch.end(), world.pendingStart.begin(), world.pendingStart.end());
    batch.swap(world.pendingStart);
    batch.clear();
    if (batch.capacity() > spare.capacity()) spare = std::move(batch);
}

namespace {
// Which frame hooks a component overrides. A hook left as the base's (empty)
// one is not called: most components have no FixedUpdate or LateUpdate, and
// calling those would touch every component three times a frame for nothing.
// g++ tells the function a virtual call would reach; elsewhere every hook
// counts as overridden and is called.
enum FrameHookBits : std::uint8_t {
    kHooksKnown = 1,
    kFixedUpdateHook = 2,
    kUpdateHook = 4,
    kLateUpdateHook = 8,
    kRunsNow = 16, // EngineAccess::RunsFrameHooks holds (see NoteRunState)
};

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using HookFunction = void (*)(Component*);
std::uint8_t FrameHooksOf(Component& c)
{
    std::uint8_t hooks = kHooksKnown;
    if ((HookFunction)(c.*(&Component::FixedUpdate)) != (HookFunction)(&Component::FixedUpdate)) hooks |= kFixedUpdateHook;
    if ((HookFunction)(c.*(&Component::Update)) != (HookFunction)(&Component::Update)) hooks |= kUpdateHook;
    if ((HookFunction)(c.*(&Component::LateUpdate)) != (HookFunction)(&Component::LateUpdate)) hooks |= kLateUpdateHook;
    return hooks;
}
#pragma GCC diagnostic pop
#else
std::uint8_t FrameHooksOf(Component&) { return kHooksKnown | kFixedUpdateHook | kUpdateHook | kLateUpdateHook; }
#endif

// Which frame-hook list each hook bit fills.
constexpr std::uint8_t kListBits[3] = {kFixedUpdateHook, kUpdateHook, kLateUpdateHook};

// One frame hook of every started, enabled and active behaviour present when
// the step began (those added meanwhile wait for the next frame), visiting
// only the components that override it.
template <void (Component::*Hook)(), int List>
void RunFrameHook(World& world)
{
    // Read by index, not held: a hook may add components and move the lists.
    const std::size_t count = world.hookLists[List].size();
    for (std::size_t j = 0; j < count; ++j) {
        const std::uint32_t index = world.hookLists[List][j];
        // Components that do not run are passed over on their entry's bit,
        // without reading them (most are pooled objects, inactive).
        assert(((world.behaviourHooks[index] & kRunsNow) != 0) ==
               (world.behaviours[index] != nullptr && EngineAccess::RunsFrameHooks(*world.behaviours[index])));
        if ((world.behaviourHooks[index] & kRunsNow) != 0) {
            Component* component = world.behaviours[index];
            try {
                (component->*Hook)();
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
    }
}
} // namespace

void EngineAccess::NoteRunState(Component& c)
{
    if (c._behaviourIndex < 0) {
        return;
    }
    World& world = TheWorld();
    const auto index = static_cast<std::size_t>(c._behaviourIndex);
    if (index >= world.behaviours.size() || world.behaviours[index] != &c) {
        return;
    }
    std::uint8_t& bits = world.behaviourHooks[index];
    bits = static_cast<std::uint8_t>(RunsFrameHooks(c) ? (bits | kRunsNow) : (bits & ~kRunsNow));
}

void EngineAccess::AddToFrameLists(Component& component)
{
    World& world = TheWorld();
    const auto index = static_cast<std::uint32_t>(world.behaviours.size());
    component._behaviourIndex = static_cast<std::int32_t>(index);
    world.behaviours.push_back(&component);
    const auto hooks = static_cast<std::uint8_t>(FrameHooksOf(component) | (RunsFrameHooks(component) ? kRunsNow : 0));
    world.behaviourHooks.push_back(hooks);
    for (int list = 0; list < 3; ++list) {
        if ((hooks & kListBits[list]) != 0) {
            world.hookLists[list].push_back(index);
        }
    }
}

void EngineAccess::RemoveFromFrameLists(Component& component)
{
    World& world = TheWorld();
    const std::int32_t index = component._behaviourIndex;
    if (index >= 0 && static_cast<std::size_t>(index) < world.behaviours.size() && world.behaviours[index] == &component) {
        world.behaviours[index] = nullptr;
        world.behaviourHooks[index] &= static_cast<std::uint8_t>(~kRunsNow);
        ++world.behaviourHoles;
    }
    component._behaviourIndex = -1;
}

void EngineAccess::CompactBehaviours()
{
    World& world = TheWorld();
    // The steps pass over holes on their entry's bit and the searches skip
    // them, so the lists are rebuilt once holes make an eighth of the
    // entries, not after every destruction (a battle destroys something
    // every few frames).
    if (world.behaviourHoles == 0 || world.behaviourHoles * 8 < world.behaviours.size()) {
        return;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < world.behaviours.size(); ++i) {
        Component* component = world.behaviours[i];
        if (component != nullptr) {
            component->_behaviourIndex = static_cast<std::int32_t>(out);
            world.behaviourHooks[out] = world.behaviourHooks[i];
            world.behaviours[out++] = component;
        }
    }
    world.behaviours.resize(out);
    world.behaviourHooks.resize(out);
    world.behaviourHoles = 0;
    for (int list = 0; list < 3; ++list) {
        world.hookLists[list].clear();
        for (std::size_t i = 0; i < out; ++i) {
            if ((world.behaviourHooks[i] & kListBits[list]) != 0) {
                world.hookLists[list].push_back(static_cast<std::uint32_t>(i));
            }
        }
    }
}

void EngineAccess::FixedUpdateStep() { RunFrameHook<&Component::FixedUpdate, 0>(TheWorld()); }

void EngineAccess::UpdateStep() { RunFrameHook<&Component::Update, 1>(TheWorld()); }

void EngineAccess::LateUpdateStep() { RunFrameHook<&Component::LateUpdate, 2>(TheWorld()); }

void EngineAccess::BroadcastAll(const std::function<void(Component&)>& call)
{
    World& world = TheWorld();
    std::vector<Ref<Component>> targets;
    targets.reserve(world.behaviours.size());
    for (Component* component : world.behaviours) {
        if (component != nullptr && !component->_destroyed) {
            targets.emplace_back(component);
        }
    }
    for (const Ref<Component>& ref : targets) {
        if (Component* component = ref.get()) {
            CallHook([&] { call(*component); });
        }
    }
}

} // namespace engine
