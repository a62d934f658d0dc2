/*
 * Walks and changes scene objects, and runs one animation made of several coroutines. The
 * animation starts its colour and scale parts separately through StartOnEngineManager, and their
 * callbacks report back through a shared pair of counters that the outer routine waits on. Objects
 * held across a wait or a destruction are kept as Ref handles and tested before use.
 */
#include "framework/GameObjectExtensions.h"

#include <memory>

#include "framework/CoroutineExtensions.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/Ref.h"

namespace VelkoCore {

void GameObjectExtensions::SetLayer(engine::GameObject* object, int layer)
{
    if (object == nullptr) {
        return;
    }
    object->SetLayer(layer);
    for (int i = 0, n = object->childCount(); i < n; ++i) {
        SetLayer(object->child(i), layer);
    }
}

void TransformExtensions::ClearChildTransforms(engine::Transform* transform, bool destroyImmediate)
{
    if (transform == nullptr) {
        return;
    }
    // The children are copied out first, so destroying them cannot disturb the list being walked.
    std::vector<engine::Ref<engine::GameObject>> children;
    for (engine::Transform* child : transform->children()) {
        children.emplace_back(child->gameObject());
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (destroyImmediate) {
            engine::Object::DestroyImmediate(it->get());
        } else {
            engine::Object::Destroy(it->get());
        }
    }
}

namespace {
engine::Coroutine StartOnEngineManager(engine::Routine routine)
{
    if (auto* manager = VelkoEngineManager::Instance()) {
        return manager->StartCoroutine(std::move(routine));
    }
    return engine::Routines::StartFree(std::move(routine));
}
} // namespace

engine::Routine TransformExtensions::AnimateScaleTransformColorLerp(engine::Transform* transform,
    engine::ui::Image* lerpImage, float scaleUpTime, glm::vec3 scaleToSize)
{
    // Handles instead of raw pointers, since either object may be destroyed while the routine is
    // suspended.
    engine::Ref<engine::Transform> target(transform);
    engine::Ref<engine::ui::Image> image(lerpImage);
    co_yield nullptr;
    if (!target) {
        co_return;
    }
    const float duration = scaleUpTime;
    const engine::ui::Color start = image ? image->color() : engine::ui::Color::white();
    struct Counters {
        int expected = 0;
        int completed = 0;
    };
    // Shared ownership, because the callbacks can outlive this routine: it also ends when the
    // transform goes. `expected` becomes 2 with an image and 1 without.
    auto counters = std::make_shared<Counters>();
    target->SetLocalScale(glm::vec3(1.0f));
    if (image) {
        ++counters->expected;
        StartOnEngineManager(CoroutineExtensions::LerpColor(image.get(), duration * 0.5f, start,
            engine::ui::Color{1, 1, 1, 0.25f}, true, [counters, image, start]() -> engine::Routine {
                ++counters->completed;
                if (image) {
                    image->SetColor(start);
                }
                return engine::Routine();
            }));
    }
    ++counters->expected;
    // Each direction takes half the time: a scaleUpTime of 0.4 gives 0.2 seconds up and 0.2 back.
    // The way back is the routine returned by the first callback, so the part counts as completed
    // only after both.
    StartOnEngineManager(CoroutineExtensions::Scale(target.get(), scaleToSize, duration * 0.5f,
        [counters, target, duration]() -> engine::Routine {
            return CoroutineExtensions::Scale(target.get(), glm::vec3(1.0f), duration * 0.5f,
                [counters, target]() -> engine::Routine {
                    if (target) {
                        target->SetLocalScale(glm::vec3(1.0f));
                    }
                    ++counters->completed;
                    return engine::Routine();
                });
        }));
    // Skips the wait when the parts have already finished during their start.
    if (counters->completed != counters->expected) {
        engine::WaitUntil wait([counters, target] { return counters->completed == counters->expected || !target; });
        co_yield wait;
    }
    if (image) {
        image->SetColor(start);
    }
}

// The rectangle starts at its minimum corner and ignores rotation. A sizeDelta of 100 by 50 at
// scale 2 and position (300, 200) gives x 200, y 150, width 200, height 100.
Rect RectTransformExtensions::WorldRect(engine::ui::RectTransform* rectTransform)
{
    if (rectTransform == nullptr) {
        return Rect{};
    }
    const engine::Transform* transform = rectTransform->transform();
    const glm::vec3 scale = transform->lossyScale();
    const glm::vec3 position = transform->position();
    const float w = rectTransform->sizeDelta.x * scale.x;
    const float h = rectTransform->sizeDelta.y * scale.y;
    return Rect{position.x - w / 2.0f, position.y - h / 2.0f, w, h};
}

} // namespace VelkoCore
