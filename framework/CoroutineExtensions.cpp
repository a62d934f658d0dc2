/*
 * Runs user-interface transitions as coroutines that compute a value, apply it to the target,
 * yield, and count the frame time until the duration is used up. Several public overloads only
 * prepare arguments and hand over to a shared body: CountText for counted texts, FadeAlpha for
 * fades. Raw target pointers are wrapped in a Ref and tested again after a yield, because the
 * object can be destroyed while the routine is suspended. Counted texts and progress bars also
 * keep state between runs in a LerpValueHelper component on the target's game object: the last
 * value shown for texts, the running coroutine for bars.
 */
#include "framework/CoroutineExtensions.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "framework/LerpValueHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"

namespace VelkoCore {

using engine::Ref;
using engine::Routine;

namespace {

// Fraction of the tween still to go, 1 at the start and falling to 0. Callers use it only while
// left is above 0, which means duration was above 0 too, so it does not divide by zero.
float Remaining(float left, float duration) { return std::clamp(left / duration, 0.0f, 1.0f); }

// Since r is the part that remains, r = 1 gives from and r = 0 gives target: going from 10 to 20
// with r = 0.25 gives 20 + (10 - 20) * 0.25 = 17.5.
template <class V>
V Between(const V& from, const V& target, float r)
{
    return target + (from - target) * r;
}

engine::ui::TextLabel* AsText(engine::Component* component) { return dynamic_cast<engine::ui::TextLabel*>(component); }

void SetText(engine::ui::TextLabel* text, std::string str)
{
    if (text != nullptr) {
        text->SetText(std::move(str));
    }
}

void AppendText(engine::ui::TextLabel* text, const std::string& str)
{
    if (text != nullptr) {
        text->SetText(text->text() + str);
    }
}

// Finds or adds the component that holds the state. initial is used only when the component is
// new; an existing LastValue is left alone whatever its type, so callers have to check that type.
LerpValueHelper* HelperOf(engine::Component* component, std::any initial)
{
    if (auto* helper = component->GetComponent<LerpValueHelper>()) {
        return helper;
    }
    auto* helper = component->gameObject()->AddComponent<LerpValueHelper>();
    helper->LastValue = std::move(initial);
    return helper;
}

// The common body of the three counting forms.
template <class V>
Routine CountText(Ref<engine::ui::TextLabel> text, float duration, V target, std::function<std::string(V)> show)
{
    if (!text) {
        co_return;
    }
    // A label's first count starts from V{}, not from the number its text shows.
    Ref<LerpValueHelper> helper(HelperOf(text.get(), std::any(V{})));
    // The pointer form of any_cast returns null instead of throwing when LastValue holds another
    // type, as after an int count on a label that now counts floats. There is no usable start
    // then, so the target is shown at once and stored for the next count.
    const V* last = std::any_cast<V>(&helper->LastValue);
    if (last == nullptr) {
        SetText(text.get(), show(target));
        helper->LastValue = target;
        co_return;
    }
    // Copied before the first yield, because last points into the helper, which can change or be
    // destroyed while this routine is suspended.
    const V from = *last;
    co_yield nullptr;
    float left = duration;
    while (left > 0.0f) {
        if (!text) {
            co_return;
        }
        SetText(text.get(), show(Between(from, target, Remaining(left, duration))));
        left -= engine::Time::deltaTime();
        co_yield nullptr;
    }
    if (!text) {
        co_return;
    }
    SetText(text.get(), show(target));
    // LastValue moves on only when a count completes, so one stopped halfway leaves the older
    // start value for the next.
    if (helper) {
        helper->LastValue = target;
    }
}

} // namespace

// ---- runners ----

const std::vector<engine::Coroutine>& CoroutineExtensions::SharedHandles()
{
    static const std::vector<engine::Coroutine> handles;
    return handles;
}

// A null owner ends the routine without calling the callback, while an empty list still calls it.
Routine CoroutineExtensions::StartCoroutineAll(engine::Component* owner, std::vector<Routine> enumerators,
    std::function<void(const std::vector<engine::Coroutine>&)> coroutinesCallback)
{
    if (owner == nullptr) {
        co_return;
    }
    if (enumerators.empty()) {
        if (coroutinesCallback) {
            coroutinesCallback(SharedHandles());
        }
        co_return;
    }
    Routine all = engine::Routines::WhenAll(std::move(enumerators));
    if (coroutinesCallback) {
        coroutinesCallback(SharedHandles());
    }
    co_yield std::move(all);
}

Routine CoroutineExtensions::StartMultiCoroutine(engine::Component* owner, int num,
    std::function<Routine(int)> obj)
{
    // With the batch size equal to num, a single batch holds all the routines; a num of 0 or less
    // runs nothing.
    return StartMultiCoroutineConcurrent(owner, num, num, std::move(obj));
}

Routine CoroutineExtensions::StartMultiCoroutineConcurrent(engine::Component* owner, int num, int concurrent,
    std::function<Routine(int)> obj)
{
    if (owner == nullptr || !obj) {
        co_return;
    }
    // At least 1, because a step of 0 would never advance the loop.
    const int step = std::max(1, concurrent);
    // With num 7 and concurrent 3 the batches are 0 to 2, 3 to 5, and 6 alone. obj is called for a
    // batch only after the batch before it has ended, not for all indexes up front.
    for (int start = 0; start < num; start += step) {
        std::vector<Routine> batch;
        for (int i = start, end = std::min(start + step, num); i < end; ++i) {
            if (Routine routine = obj(i)) {
                batch.push_back(std::move(routine));
            }
        }
        if (!batch.empty()) {
            engine::Routine nested1 = engine::Routines::WhenAll(std::move(batch));
            co_yield std::move(nested1);
        }
    }
}

// ---- texts ----

Routine CoroutineExtensions::TextScrollValue(engine::Component* text, std::string str, float durationPerChar)
{
    Ref<engine::ui::TextLabel> label(AsText(text));
    if (!label) {
        co_return;
    }
    SetText(label.get(), {});
    // One step per UTF-16 unit: a UTF-8 lead byte and its continuation
    // bytes appear together.
    for (std::size_t i = 0; i < str.size();) {
        std::size_t next = i + 1;
        // Continuation bytes start with the bits 10. For "é" (C3 A9) this moves next past A9, so
        // both bytes are added in one step and the label does not show half a character.
        while (next < str.size() && (static_cast<unsigned char>(str[next]) & 0xC0) == 0x80) {
            ++next;
        }
        AppendText(label.get(), str.substr(i, next - i));
        i = next;
        co_yield engine::WaitForSeconds(durationPerChar);
        if (!label) {
            co_return;
        }
    }
    // The steps append to whatever the label holds at that moment, so this last write settles the
    // full string even if something else changed the text meanwhile.
    SetText(label.get(), str);
}

Routine CoroutineExtensions::TextLerpValue(engine::Component* text, float duration, int targetValue,
    std::string prefix, std::string affix)
{
    // The count runs in float and shows the value truncated toward zero.
    struct Int {
        static std::string Show(const std::string& prefix, int value, const std::string& affix)
        {
            return prefix + std::to_string(value) + affix;
        }
    };
    Ref<engine::ui::TextLabel> label(AsText(text));
    if (!label) {
        co_return;
    }
    Ref<LerpValueHelper> helper(HelperOf(label.get(), std::any(0)));
    const int* last = std::any_cast<int>(&helper->LastValue);
    if (last == nullptr) {
        SetText(label.get(), Int::Show(prefix, targetValue, affix));
        helper->LastValue = targetValue;
        co_return;
    }
    // Float is exact for whole numbers only up to 16,777,216, so large counts can be slightly off
    // on the way; the last write uses the int itself. From 0 to 10 with a quarter left the value
    // is 7.5 and the label shows 7.
    const float from = static_cast<float>(*last);
    const float target = static_cast<float>(targetValue);
    co_yield nullptr;
    float left = duration;
    while (left > 0.0f) {
        if (!label) {
            co_return;
        }
        SetText(label.get(), Int::Show(prefix, static_cast<int>(Between(from, target, Remaining(left, duration))), affix));
        left -= engine::Time::deltaTime();
        co_yield nullptr;
    }
    if (!label) {
        co_return;
    }
    SetText(label.get(), Int::Show(prefix, targetValue, affix));
    if (helper) {
        helper->LastValue = targetValue;
    }
}

Routine CoroutineExtensions::TextLerpValue(engine::Component* text, float duration, glm::vec2 targetValue,
    std::function<std::string(glm::vec2)> toStringMethod, std::string affix)
{
    // Without a toStringMethod only the affix is shown.
    auto show = [toStringMethod, affix](glm::vec2 value) {
        return (toStringMethod ? toStringMethod(value) : std::string()) + affix;
    };
    return CountText<glm::vec2>(Ref<engine::ui::TextLabel>(AsText(text)), duration, targetValue, show);
}

Routine CoroutineExtensions::TextLerpValue(engine::Component* text, float duration, float targetValue, int roundBy,
    std::string affix)
{
    auto show = [roundBy, affix](float value) {
        // The inner {} takes the number of decimals from the second argument: 3.14159 with roundBy
        // 2 gives "3.14". A negative roundBy is raised to 0, since fmt rejects a negative
        // precision.
        return fmt::format("{:.{}f}", value, std::max(0, roundBy)) + affix;
    };
    return CountText<float>(Ref<engine::ui::TextLabel>(AsText(text)), duration, targetValue, show);
}

Routine CoroutineExtensions::ScaleText(engine::ui::MeshText* text, std::string setText, glm::vec3 scaleTo,
    glm::vec3 scaleBack, float scaleTowardsTime, float scaleBackTime)
{
    Ref<engine::ui::MeshText> label(text);
    if (!label) {
        co_return;
    }
    // Two Scale runs are chained through their continuations: scale to scaleTo, change the text
    // there, then scale back. The flag is shared on the heap because callbacks held by other
    // routines set it and this one reads it.
    auto done = std::make_shared<bool>(false);
    Ref<engine::Transform> transform(label->transform());
    Routine scaling = Scale(transform.get(), scaleTo, scaleTowardsTime, [=]() -> Routine {
        if (!label) {
            *done = true;
            return Routine();
        }
        label->SetText(setText);
        return Scale(transform.get(), scaleBack, scaleBackTime, [done]() -> Routine {
            *done = true;
            return Routine();
        });
    });
    co_yield std::move(scaling);
    // done is still false if the chain broke off before its last callback. The wait also ends when
    // the label is destroyed, as otherwise nothing might ever end it.
    if (!*done && label) {
        engine::WaitUntil wait([done, label] { return *done || !label; });
        co_yield wait;
    }
}

// ---- progress bars ----

Routine CoroutineExtensions::ProgressBarLerpValueEnumerator(engine::ui::Image* obj, float duration, float targetValue,
    std::function<float(engine::ui::Image*)> getCallback, std::function<void(engine::ui::Image*, float)> setCallback)
{
    Ref<engine::ui::Image> image(obj);
    if (!image) {
        co_return;
    }
    const float from = getCallback ? getCallback(image.get()) : 0.0f;
    float left = duration;
    while (left > 0.0f) {
        // Yields before writing, so the start value is first set one step later. A duration of 0
        // or less skips the loop and sets the target without a yield.
        co_yield nullptr;
        if (!image) {
            co_return;
        }
        if (setCallback) {
            setCallback(image.get(), Between(from, targetValue, Remaining(left, duration)));
        }
        left -= engine::Time::deltaTime();
    }
    if (image && setCallback) {
        setCallback(image.get(), targetValue);
    }
}

void CoroutineExtensions::ProgressBarLerpValue(engine::ui::Image* obj, float duration, float targetValue)
{
    if (obj == nullptr) {
        return;
    }
    LerpValueHelper* helper = HelperOf(obj, std::any(targetValue));
    // Two fills on one image would both write its fill amount, so the earlier one is stopped. The
    // new one starts from the current fill amount and so carries on from where the old one stood.
    if (helper->LastCoroutine) {
        engine::Routines::Stop(helper->LastCoroutine);
    }
    Ref<LerpValueHelper> keep(helper);
    engine::Coroutine handle = engine::Routines::StartFree(ProgressBarLerpValueEnumerator(obj, duration, targetValue,
        [](engine::ui::Image* image) { return image->fillAmount(); },
        [](engine::ui::Image* image, float value) { image->SetFillAmount(value); }));
    // The next call needs this handle to stop the run started here. The Ref makes sure the helper
    // still exists before it is written to.
    if (keep) {
        keep->LastCoroutine = handle;
    }
}

// ---- alpha ----

std::string CoroutineExtensions::GetHexAlpha(float alpha)
{
    const float scaled = alpha * 255.0f;
    // Casting a float outside the range of int is undefined, and clamp lets NaN through, so both
    // are dealt with before the cast. An alpha of 0.5 gives 127.5, cut to 127, and so "7F".
    int value = std::isnan(scaled) ? 0 : static_cast<int>(std::clamp(std::trunc(scaled), -1.0f, 256.0f));
    value = std::clamp(value, 0, 255);
    return fmt::format("{:02X}", value);
}

void CoroutineExtensions::InternalSetAlpha(Graphic* graphic, float alpha)
{
    if (graphic == nullptr) {
        return;
    }
    engine::ui::Color color = graphic->color();
    color.a = alpha;
    graphic->SetColor(color);
    auto* label = dynamic_cast<engine::ui::Text*>(graphic);
    if (label == nullptr || !label->supportRichText) {
        return;
    }
    std::string text = label->text();
    std::vector<std::string> codes;
    std::size_t start = 0;
    while (true) {
        const std::size_t hash = text.find('#', start);
        const std::size_t end = hash == std::string::npos ? text.size() : hash;
        const std::string piece = text.substr(start, end - start);
        // The text is cut at '#', and a piece counts as a code when its first '>' stands at index
        // 8: "FF0000FF>Hi" does, "FF0000>Hi" does not. The characters are not checked to be hex
        // digits.
        if (const std::size_t close = piece.find('>'); close != std::string::npos && close == 8) {
            codes.push_back(piece.substr(0, 8));
        }
        if (hash == std::string::npos) {
            break;
        }
        start = hash + 1;
    }
    const std::string hex = GetHexAlpha(alpha);
    for (const std::string& code : codes) {
        const std::string from = "#" + code;
        const std::string to = "#" + code.substr(0, 6) + hex;
        // The search resumes after the inserted text, so it ends even when from and to are equal.
        // With alpha 0.5, "#FF0000FF" becomes "#FF00007F". A code collected twice is harmless: its
        // second round finds nothing or writes the same text again.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }
    label->SetText(std::move(text));
}

void CoroutineExtensions::InternalSetAlpha(CanvasGroup* group, float alpha)
{
    if (group != nullptr) {
        group->SetAlpha(alpha);
    }
}

namespace {
// The alpha tween shared by graphics and canvas groups; ends quietly when
// the target is destroyed.
template <class T>
Routine FadeAlpha(T* element, float fromAlpha, float targetAlpha, float duration, CoroutineExtensions::Then then)
{
    // A null target ends the fade here without running then, unlike in Scale.
    Ref<T> target(element);
    if (!target) {
        co_return;
    }
    CoroutineExtensions::InternalSetAlpha(target.get(), fromAlpha);
    float left = duration;
    while (left > 0.0f) {
        CoroutineExtensions::InternalSetAlpha(target.get(), Between(fromAlpha, targetAlpha, Remaining(left, duration)));
        co_yield nullptr;
        if (!target) {
            co_return;
        }
        left -= engine::Time::deltaTime();
    }
    CoroutineExtensions::InternalSetAlpha(target.get(), targetAlpha);
    if (then) {
        engine::Routine nested = then();
        co_yield std::move(nested);
    }
}
} // namespace

Routine CoroutineExtensions::Fade(Graphic* graphic, float fromAlpha, float targetAlpha, float duration, Then then)
{
    return FadeAlpha(graphic, fromAlpha, targetAlpha, duration, std::move(then));
}

Routine CoroutineExtensions::Fade(CanvasGroup* group, float fromAlpha, float targetAlpha, float duration, Then then)
{
    return FadeAlpha(group, fromAlpha, targetAlpha, duration, std::move(then));
}

Routine CoroutineExtensions::Fade(Graphic* graphic, float targetAlpha, float duration, Then then)
{
    // Read when Fade is called, not when the routine runs. The 0 for a null graphic is never
    // shown, because FadeAlpha ends on the null target.
    const float from = graphic != nullptr ? graphic->color().a : 0.0f;
    return Fade(graphic, from, targetAlpha, duration, std::move(then));
}

Routine CoroutineExtensions::Fade(CanvasGroup* group, float targetAlpha, float duration, Then then)
{
    const float from = group != nullptr ? group->alpha() : 0.0f;
    return Fade(group, from, targetAlpha, duration, std::move(then));
}

Routine CoroutineExtensions::FadeOut(Graphic* graphic, float duration, Then then)
{
    // Has to come before Fade, which takes the current alpha as its start.
    InternalSetAlpha(graphic, 1.0f);
    return Fade(graphic, 0.0f, duration, std::move(then));
}

Routine CoroutineExtensions::FadeIn(CanvasGroup* group, float duration, Then then)
{
    Ref<CanvasGroup> target(group);
    if (!target) {
        co_return;
    }
    // The earlier setting is kept and put back, not forced to true. It stays off through the whole
    // nested routine, which includes then.
    const bool interactable = target->interactable;
    target->interactable = false;
    InternalSetAlpha(target.get(), 0.0f);
    engine::Routine nested4 = Fade(target.get(), 1.0f, duration, std::move(then));
    co_yield std::move(nested4);
    if (target) {
        target->interactable = interactable;
    }
}

Routine CoroutineExtensions::FadeOut(CanvasGroup* group, float duration, Then then)
{
    Ref<CanvasGroup> target(group);
    // A null group passes through: setting the alpha does nothing and the nested fade ends at
    // once.
    InternalSetAlpha(target.get(), 1.0f);
    engine::Routine nested5 = Fade(target.get(), 0.0f, duration, std::move(then));
    co_yield std::move(nested5);
}

Routine CoroutineExtensions::SetAlpha(CanvasGroup* group, float alpha, Then then)
{
    InternalSetAlpha(group, alpha);
    if (then) {
        engine::Routine nested6 = then();
        co_yield std::move(nested6);
    }
}

// ---- transforms and colours ----

Routine CoroutineExtensions::Scale(Graphic* graphic, glm::vec3 targetScale, float duration, Then then)
{
    return Scale(graphic != nullptr ? graphic->transform() : nullptr, targetScale, duration, std::move(then));
}

Routine CoroutineExtensions::Scale(engine::Transform* transform, glm::vec3 targetScale, float duration, Then then)
{
    Ref<engine::Transform> target(transform);
    // A null transform skips the tween but still runs then. ScaleText relies on this: its second
    // Scale reaches the callback that sets done even if the transform has gone.
    if (target) {
        const glm::vec3 from = target->localScale();
        float left = duration;
        while (left > 0.0f) {
            target->SetLocalScale(Between(from, targetScale, Remaining(left, duration)));
            co_yield nullptr;
            if (!target) {
                co_return;
            }
            left -= engine::Time::deltaTime();
        }
        target->SetLocalScale(targetScale);
    }
    if (then) {
        engine::Routine nested7 = then();
        co_yield std::move(nested7);
    }
}

Routine CoroutineExtensions::RotateEuler(engine::Transform* transform, glm::vec3 targetRotation, bool world,
    float duration, std::function<float(float)> curve, Then then)
{
    Ref<engine::Transform> target(transform);
    auto apply = [&](const glm::vec3& angles) {
        if (world) {
            target->SetEulerAngles(angles);
        } else {
            target->SetLocalEulerAngles(angles);
        }
    };
    if (target) {
        const glm::vec3 from = world ? target->eulerAngles() : target->localEulerAngles();
        float left = duration;
        while (left > 0.0f) {
            float r = left / duration;
            if (curve) {
                // The curve receives the remaining fraction, so it is read from 1 down to 0. The
                // clamp below cuts off any overshoot it returns.
                r = curve(r);
            }
            // Angles are plain numbers here: from 350 to 10 with half left gives 10 + 340 * 0.5 =
            // 180, the long way round and not through 0.
            apply(Between(from, targetRotation, std::clamp(r, 0.0f, 1.0f)));
            co_yield nullptr;
            if (!target) {
                co_return;
            }
            left -= engine::Time::deltaTime();
        }
        apply(targetRotation);
    }
    if (then) {
        engine::Routine nested8 = then();
        co_yield std::move(nested8);
    }
}

Routine CoroutineExtensions::LerpPosition(engine::ui::RectTransform* rect, float time, glm::vec3 a, glm::vec3 b,
    bool pingPong, Then then)
{
    Ref<engine::Transform> target(rect != nullptr ? rect->transform() : nullptr);
    if (!target) {
        co_return;
    }
    auto at = [&](float elapsed) {
        const float t = time > 0.0f ? std::clamp(elapsed / time, 0.0f, 1.0f) : 1.0f;
        target->SetPosition(a + (b - a) * t);
    };
    float elapsed = 0.0f;
    while (elapsed < time) {
        // Shown before the time is added, so the first position is exactly a.
        at(elapsed);
        elapsed += engine::Time::unscaledDeltaTime();
        co_yield nullptr;
        if (!target) {
            co_return;
        }
    }
    target->SetPosition(b);
    if (pingPong) {
        // elapsed is usually a little past time here, say 1.02 for a time of 1; at clamps that to
        // 1, so the way back begins at b. With a time of 0 or less the loop is skipped and the
        // position goes straight to a.
        while (elapsed > 0.0f) {
            at(elapsed);
            elapsed -= engine::Time::unscaledDeltaTime();
            co_yield nullptr;
            if (!target) {
                co_return;
            }
        }
        target->SetPosition(a);
    }
    if (then) {
        engine::Routine nested9 = then();
        co_yield std::move(nested9);
    }
}

Routine CoroutineExtensions::LerpColor(Graphic* graphic, float time, engine::ui::Color a, engine::ui::Color b,
    bool pingPong, Then then)
{
    Ref<Graphic> target(graphic);
    auto at = [&](float elapsed) {
        const float t = time > 0.0f ? std::clamp(elapsed / time, 0.0f, 1.0f) : 1.0f;
        target->SetColor(engine::ui::Color::Lerp(a, b, t));
    };
    float elapsed = 0.0f;
    // target is tested on each pass because the graphic can be destroyed during the yield, and at
    // uses it unchecked.
    while (elapsed < time && target) {
        at(elapsed);
        elapsed += engine::Time::deltaTime();
        co_yield nullptr;
    }
    if (target) {
        target->SetColor(b);
    }
    if (pingPong) {
        // Runs the same clock backwards, so the colour returns along the same path; the write
        // after the loop lands on a exactly.
        while (elapsed > 0.0f && target) {
            at(elapsed);
            elapsed -= engine::Time::deltaTime();
            co_yield nullptr;
        }
        if (target) {
            target->SetColor(a);
        }
    }
    // Calling an empty std::function throws, hence the test.
    if (then) {
        engine::Routine nested10 = then();
        co_yield std::move(nested10);
    }
}

} // namespace VelkoCore
