// CoroutineExtensions: user-interface transitions as routines (fades,
// scale, rotation, position and colour lerps, counting and typing texts,
// progress-bar fills) and runners that start many routines side by side or
// in batches.
//
// Timed tweens keep the time left (starting at `duration`, losing the
// scaled frame time once per frame) and show target + (from - target) x r
// with r = clamp(time left / duration, 0, 1); they end on the exact target.
// A duration of 0 or less sets the target at once. LerpPosition alone runs
// on the unscaled frame time. A `then` continuation, when given, is called
// at the end and its routine run to its end before the tween ends.
//
// Targets are taken as live at the call; a target destroyed while a tween
// runs ends that tween at its next step without its continuation (nothing
// is touched after). Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"

namespace VelkoCore {

class CoroutineExtensions {
public:
    using Then = std::function<engine::Routine()>;
    using Graphic = engine::ui::Graphic;
    using CanvasGroup = engine::ui::CanvasGroup;

    // ---- runners ----
    // Runs `enumerators` side by side; `coroutinesCallback` receives the
    // shared list of handles (always empty) before they run.
    static engine::Routine StartCoroutineAll(engine::Component* owner, std::vector<engine::Routine> enumerators,
        std::function<void(const std::vector<engine::Coroutine>&)> coroutinesCallback = nullptr);
    static engine::Routine StartMultiCoroutine(engine::Component* owner, int num,
        std::function<engine::Routine(int)> obj);
    // Batches of `concurrent` (at least 1) routines obj(i), each batch run
    // side by side to its end before the next; empty routines are skipped.
    static engine::Routine StartMultiCoroutineConcurrent(engine::Component* owner, int num, int concurrent,
        std::function<engine::Routine(int)> obj);
    static const std::vector<engine::Coroutine>& SharedHandles();

    // ---- texts (either text label; anything else ends at once) ----
    static engine::Routine TextScrollValue(engine::Component* text, std::string str, float durationPerChar);
    static engine::Routine TextLerpValue(engine::Component* text, float duration, int targetValue,
        std::string prefix = {}, std::string affix = {});
    static engine::Routine TextLerpValue(engine::Component* text, float duration, glm::vec2 targetValue,
        std::function<std::string(glm::vec2)> toStringMethod, std::string affix = {});
    static engine::Routine TextLerpValue(engine::Component* text, float duration, float targetValue, int roundBy,
        std::string affix = {});
    static engine::Routine ScaleText(engine::ui::MeshText* text, std::string setText, glm::vec3 scaleTo,
        glm::vec3 scaleBack, float scaleTowardsTime, float scaleBackTime);

    // ---- progress bars ----
    static engine::Routine ProgressBarLerpValueEnumerator(engine::ui::Image* obj, float duration, float targetValue,
        std::function<float(engine::ui::Image*)> getCallback,
        std::function<void(engine::ui::Image*, float)> setCallback);
    // Starts a free fill animation, stopping the one running on this image.
    static void ProgressBarLerpValue(engine::ui::Image* obj, float duration, float targetValue);

    // ---- alpha ----
    static engine::Routine FadeOut(Graphic* graphic, float duration, Then then = nullptr);
    static engine::Routine FadeIn(CanvasGroup* group, float duration, Then then = nullptr);
    static engine::Routine FadeOut(CanvasGroup* group, float duration, Then then = nullptr);
    static engine::Routine Fade(Graphic* graphic, float fromAlpha, float targetAlpha, float duration,
        Then then = nullptr);
    static engine::Routine Fade(CanvasGroup* group, float fromAlpha, float targetAlpha, float duration,
        Then then = nullptr);
    static engine::Routine Fade(Graphic* graphic, float targetAlpha, float duration, Then then = nullptr);
    static engine::Routine Fade(CanvasGroup* group, float targetAlpha, float duration, Then then = nullptr);
    static engine::Routine SetAlpha(CanvasGroup* group, float alpha, Then then = nullptr);
    // Sets the alpha; on a plain text label with rich text also the alpha
    // pair of every 8-digit colour code ("#RRGGBBAA") in its text.
    static void InternalSetAlpha(Graphic* graphic, float alpha);
    static void InternalSetAlpha(CanvasGroup* group, float alpha);
    // alpha x 255 truncated, clamped to 0..255, two upper-case hex digits.
    static std::string GetHexAlpha(float alpha);

    // ---- transforms and colours ----
    static engine::Routine Scale(Graphic* graphic, glm::vec3 targetScale, float duration, Then then = nullptr);
    static engine::Routine Scale(engine::Transform* transform, glm::vec3 targetScale, float duration,
        Then then = nullptr);
    // Euler angles in degrees, component by component without wrapping; the
    // curve (may be empty) is evaluated at the remaining fraction.
    static engine::Routine RotateEuler(engine::Transform* transform, glm::vec3 targetRotation, bool world,
        float duration, std::function<float(float)> curve, Then then = nullptr);
    // World position from `a` to `b` over `time` unscaled seconds (and back
    // with pingPong).
    static engine::Routine LerpPosition(engine::ui::RectTransform* rect, float time, glm::vec3 a, glm::vec3 b,
        bool pingPong = false, Then then = nullptr);
    static engine::Routine LerpColor(Graphic* graphic, float time, engine::ui::Color a, engine::ui::Color b,
        bool pingPong = false, Then then = nullptr);
};

} // namespace VelkoCore
