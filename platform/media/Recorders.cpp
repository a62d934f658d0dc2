/*
 * Keeps what the game asks of cameras, impulses, floating texts, feedbacks, IK goals, lines and
 * fog as plain state that can be read back. Impulses, texts, enabled virtual cameras and the
 * activation counter live in function-local statics shared by the whole process, so the two logs
 * grow until their ClearLog is called. Virtual cameras join and leave the shared list in OnEnable
 * and OnDisable, and CameraBrain picks the live one from it on each query. Calls that refuse their
 * input log an error and return before anything is stored.
 */
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/media/Cameras.h"
#include "platform/media/Feedback.h"
#include "platform/media/Renderers.h"

namespace engine {

namespace {
// Starts at 1 and rises with each call, so no two activations get the same order and a tie in
// priority has one winner.
long long NextOrder()
{
    static long long order = 0;
    return ++order;
}

std::vector<ImpulseRecord>& Impulses()
{
    static std::vector<ImpulseRecord> log;
    return log;
}

std::vector<FloatingTextRecord>& Texts()
{
    static std::vector<FloatingTextRecord> log;
    return log;
}

std::vector<Ref<VirtualCamera>>& Cameras()
{
    static std::vector<Ref<VirtualCamera>> cameras;
    return cameras;
}
} // namespace

// ---- LineRenderer ----

void LineRenderer::SetPositionCount(int count)
{
    if (count < 0) {
        Debug::LogError(fmt::format("[LineRenderer] positionCount {} refused: it must be at least 0.", count));
        return;
    }
    _positions.resize(static_cast<std::size_t>(count), glm::vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const glm::vec3& position)
{
    if (index < 0 || index >= positionCount()) {
        Debug::LogError(fmt::format("[LineRenderer] SetPosition index {} out of range (0..{}).", index, positionCount() - 1));
        return;
    }
    _positions[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const
{
    if (index < 0 || index >= positionCount()) {
        Debug::LogError(fmt::format("[LineRenderer] GetPosition index {} out of range (0..{}).", index, positionCount() - 1));
        return glm::vec3(0.0f);
    }
    return _positions[static_cast<std::size_t>(index)];
}

// ---- cameras ----

void VirtualCamera::SetPriority(int value)
{
    _priority = value;
    // A fresh order on each set, even to the same value, makes this camera win ties: of two
    // cameras at 10, the one set last is live.
    _order = NextOrder();
}

void VirtualCamera::OnEnable()
{
    _order = NextOrder();
    Cameras().emplace_back(this);
}

void VirtualCamera::OnDisable()
{
    // Also drops entries whose camera is gone, since their Ref reads null.
    std::erase_if(Cameras(), [this](const Ref<VirtualCamera>& ref) { return ref.get() == nullptr || ref.get() == this; });
}

// Finds the winner and records a switch, so a query can change state: the first call after a
// change may add a blend and moves _live, while later calls find best equal to _live and add
// nothing.
VirtualCamera* CameraBrain::ActiveVirtualCamera()
{
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : Cameras()) {
        VirtualCamera* camera = ref.get();
        if (camera == nullptr || !camera->isActiveAndEnabled()) {
            continue;
        }
        if (best == nullptr || camera->priority() > best->priority() ||
            (camera->priority() == best->priority() && camera->activationOrder() > best->activationOrder())) {
            best = camera;
        }
    }
    if (best != _live.get()) {
        // No blend is recorded for the first live camera, when no camera is left, when the
        // previous one is gone, or with a defaultBlend of 0 or less.
        if (_live.get() != nullptr && best != nullptr && defaultBlend > 0.0f) {
            _blends.push_back({_live, Ref<VirtualCamera>(best), Time::timeAsDouble(), defaultBlend});
        }
        _live = Ref<VirtualCamera>(best);
    }
    return best;
}

bool CameraBrain::IsBlending()
{
    // Refreshes the live camera first, so a switch made just before this call already counts. Only
    // the newest blend is looked at.
    ActiveVirtualCamera();
    return !_blends.empty() && Time::timeAsDouble() < _blends.back().startTime + _blends.back().duration;
}

std::optional<float> CameraBrain::ActiveBlendWeight()
{
    if (!IsBlending()) {
        return std::nullopt;
    }
    const CameraBlend& blend = _blends.back();
    // IsBlending has ensured that a blend exists and has not ended, and only positive durations
    // are recorded. The weight rises from 0 towards 1: 0.2 s into a 0.5 s blend gives 0.4.
    return static_cast<float>((Time::timeAsDouble() - blend.startTime) / blend.duration);
}

// Polling here records a switch even when nothing else queries the brain.
void CameraBrain::LateUpdate() { ActiveVirtualCamera(); }

void ImpulseSource::GenerateImpulse(const glm::vec3& velocity)
{
    if (!Vector3::IsFinite(velocity)) {
        Debug::LogError("[ImpulseSource] an impulse velocity that is not finite was refused.");
        return;
    }
    Impulses().push_back({gameObject() ? gameObject()->name() : std::string(), transform()->position(), velocity,
        duration, Time::timeAsDouble()});
}

const std::vector<ImpulseRecord>& ImpulseSource::log() { return Impulses(); }
void ImpulseSource::ClearLog() { Impulses().clear(); }

// ---- floating texts, feedbacks, IK ----

void FloatingText::Show(std::string styleKey, std::string text, const glm::vec3& position)
{
    if (!Vector3::IsFinite(position)) {
        Debug::LogError(fmt::format("[FloatingText] '{}' refused: its position is not finite.", text));
        return;
    }
    Texts().push_back({std::move(styleKey), std::move(text), position, Time::timeAsDouble(), Time::frameCount()});
}

const std::vector<FloatingTextRecord>& FloatingText::log() { return Texts(); }
void FloatingText::ClearLog() { Texts().clear(); }

namespace {
// Held as a Ref, so Camera() reads null once the object is gone, as it does when none was set.
Ref<GameObject>& TextCamera()
{
    static Ref<GameObject> camera;
    return camera;
}
}  // namespace

void FloatingText::SetCamera(Ref<GameObject> camera) { TextCamera() = std::move(camera); }
GameObject* FloatingText::Camera() { return TextCamera().get(); }

void FeedbackPlayer::PlayFeedbacks() { PlayFeedbacks(transform() ? transform()->position() : glm::vec3(0.0f)); }

void FeedbackPlayer::PlayFeedbacks(const glm::vec3& position, float intensity)
{
    ++_plays;
    _playing = true;
    _start = Time::timeAsDouble();
    _position = position;
    // An intensity that is not finite is replaced by 1 instead of refused, so the play still
    // counts.
    _intensity = std::isfinite(intensity) ? intensity : 1.0f;
}

void FeedbackPlayer::StopFeedbacks()
{
    ++_stops;
    _playing = false;
}

// The end comes from the clock on each read: with a duration of 0.3, a play begun at 2.0 s reads
// false from 2.3 s on, even while _playing is still set.
bool FeedbackPlayer::isPlaying() const { return _playing && Time::timeAsDouble() < _start + duration; }

void IKSolver::SetTarget(const std::string& goal, Transform* target) { _goals[goal].target = Ref<Transform>(target); }

void IKSolver::SetTargetPosition(const std::string& goal, const glm::vec3& position)
{
    if (!Vector3::IsFinite(position)) {
        Debug::LogError(fmt::format("[IKSolver] goal '{}': a position that is not finite was refused.", goal));
        return;
    }
    IKGoal& entry = _goals[goal];
    // A fixed position replaces a followed transform, so the target is cleared. SetTarget leaves
    // the stored position as it was.
    entry.target = Ref<Transform>();
    entry.position = position;
}

void IKSolver::SetWeight(const std::string& goal, float weight)
{
    if (!std::isfinite(weight)) {
        Debug::LogError(fmt::format("[IKSolver] goal '{}': a weight that is not finite was refused.", goal));
        return;
    }
    _goals[goal].weight = std::clamp(weight, 0.0f, 1.0f);
}

float IKSolver::GetWeight(const std::string& goal) const
{
    // The setters create a missing goal through operator[]; this lookup does not, and an unknown
    // name reads as weight 0.
    auto it = _goals.find(goal);
    return it == _goals.end() ? 0.0f : it->second.weight;
}

const IKGoal* IKSolver::Goal(const std::string& goal) const
{
    auto it = _goals.find(goal);
    return it == _goals.end() ? nullptr : &it->second;
}

// Keeps one entry per transform: adding a member again updates its weight and radius in place.
void CameraTargetGroup::AddMember(Transform* member, float weight, float radius)
{
    for (Target& entry : targets) {
        if (entry.target.get() == member) {
            entry.weight = weight;
            entry.radius = radius;
            return;
        }
    }
    targets.push_back(Target{Ref<Transform>(member), weight, radius});
}

// Returns a reference to a static, as the other fog settings do, so assigning to the result
// changes the value for every caller.
bool& RenderSettings::fog()
{
    static bool value = false;
    return value;
}

glm::vec4& RenderSettings::fogColor()
{
    static glm::vec4 value{0.5f, 0.5f, 0.5f, 1.0f};
    return value;
}

float& RenderSettings::fogDensity()
{
    static float value = 0.01f;
    return value;
}

} // namespace engine
