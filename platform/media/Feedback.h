// Recorders of what the game shows but this client does not draw: floating
// combat texts, feedback players (the game's "juice" sequences) and
// inverse-kinematics targets and weights. Each keeps what it was asked so
// tests and the client's summary can read it. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {

struct FloatingTextRecord {
    std::string styleKey;
    std::string text;
    glm::vec3 position{0.0f};
    double time = 0.0;
    int frame = 0;
};

class FloatingText {
public:
    // A position that is not finite is refused with an error log.
    static void Show(std::string styleKey, std::string text, const glm::vec3& position);
    static const std::vector<FloatingTextRecord>& log();
    static void ClearLog();
    // The camera the texts are drawn for (its object); none until set, and
    // none again once that object is destroyed.
    static void SetCamera(Ref<GameObject> camera);
    static GameObject* Camera();
};

// One scale feedback of a player's set: the value its curve peaks at (the
// curve's 1 remapped), which callers may change before a play.
struct ScaleFeedback {
    float remapCurveOne = 1.0f;
};

class FeedbackPlayer final : public CopyableComponent<FeedbackPlayer> {
public:
    float duration = 0.0f; // seconds a play lasts
    // The set's scale feedbacks, in order (none: the set scales nothing).
    std::vector<ScaleFeedback> scaleFeedbacks;
    // The first scale feedback of the set, or null.
    ScaleFeedback* FirstScaleFeedback() { return scaleFeedbacks.empty() ? nullptr : &scaleFeedbacks.front(); }
    // Prepares the set once before its first play.
    void Initialization() { ++_initializations; }
    int initializationCount() const { return _initializations; }
    void PlayFeedbacks();
    void PlayFeedbacks(const glm::vec3& position, float intensity = 1.0f);
    void StopFeedbacks();
    int stopCount() const { return _stops; }
    void ResetFeedbacks() { ++_resets; _playing = false; }
    bool isPlaying() const;
    int playCount() const { return _plays; }
    int resetCount() const { return _resets; }
    float lastIntensity() const { return _intensity; }
    glm::vec3 lastPosition() const { return _position; }

private:
    int _initializations = 0;
    int _plays = 0;
    int _resets = 0;
    int _stops = 0;
    bool _playing = false;
    double _start = 0.0;
    float _intensity = 1.0f;
    glm::vec3 _position{0.0f};
};

// One solver's goal: a target (a transform, else a position) and a weight.
struct IKGoal {
    Ref<Transform> target;
    glm::vec3 position{0.0f};
    float weight = 0.0f;
};

// IK solvers as data: aim, look-at, limbs, full body, second-hand grip —
// named goals with targets and weights in [0, 1].
class IKSolver final : public Component {
public:
    void SetTarget(const std::string& goal, Transform* target);
    void SetTargetPosition(const std::string& goal, const glm::vec3& position);
    // Clamped to [0, 1]; not finite is refused.
    void SetWeight(const std::string& goal, float weight);
    float GetWeight(const std::string& goal) const;
    // Null when the goal is missing or its target is gone.
    const IKGoal* Goal(const std::string& goal) const;
    const std::map<std::string, IKGoal>& goals() const { return _goals; }
    bool solverEnabled = true;

private:
    std::map<std::string, IKGoal> _goals;
};

} // namespace engine
