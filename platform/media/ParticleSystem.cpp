/*
 * Tracks play state and counters against the game clock. Play, Stop and Clear can reach child
 * systems through ForSystems, while a system that runs out in Update stops alone. Both ways of
 * stopping end in StopSelf.
 */
#include "platform/media/ParticleSystem.h"

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {
template <class F>
void ForSystems(ParticleSystem& self, bool withChildren, F&& call)
{
    if (!withChildren) {
        call(self);
        return;
    }
    // Gathered as Refs before the first call, since a stopped handler may destroy systems in the
    // list; each is resolved again just before use.
    std::vector<Ref<ParticleSystem>> systems;
    for (ParticleSystem* system : self.GetComponentsInChildren<ParticleSystem>(true)) {
        systems.emplace_back(system);
    }
    for (const Ref<ParticleSystem>& ref : systems) {
        if (ParticleSystem* system = ref.get()) {
            call(*system);
        }
    }
}
} // namespace

void ParticleSystem::Play(bool withChildren)
{
    ForSystems(*this, withChildren, [](ParticleSystem& s) {
        s._playing = true;
        s._start = Time::timeAsDouble();
        ++s._playCount;
    });
}

void ParticleSystem::Stop(bool withChildren)
{
    ForSystems(*this, withChildren, [](ParticleSystem& s) {
        // Idle systems are skipped, so a second Stop neither counts nor raises the event.
        if (s._playing) {
            s.StopSelf();
        }
    });
}

void ParticleSystem::StopSelf()
{
    // Cleared before the event, so a handler may call Play again without it being undone here.
    _playing = false;
    ++_stopCount;
    _stopped.Invoke(*this);
}

void ParticleSystem::Emit(int count)
{
    if (count < 0) {
        Debug::LogError(fmt::format("[ParticleSystem] Emit({}) refused: the count must be at least 0.", count));
        return;
    }
    _emitted += count;
}

void ParticleSystem::Clear(bool withChildren)
{
    ForSystems(*this, withChildren, [](ParticleSystem& s) { ++s._clears; });
}

float ParticleSystem::time() const { return _playing ? static_cast<float>(Time::timeAsDouble() - _start) : 0.0f; }

void ParticleSystem::Awake()
{
    if (playOnAwake) {
        Play(false);
    }
}

void ParticleSystem::Update()
{
    if (_playing && !loop && Time::timeAsDouble() - _start >= duration) {
        StopSelf();
    }
}

} // namespace engine
