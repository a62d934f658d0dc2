/*
 * Runs a tutorial step as a coroutine that lays the overlay out unseen, shows it and waits for its
 * end. The two public entry points find the step's data and the overlay, then hand over to
 * ShowStep, which parents the overlay to the target's canvas, sizes the cut-out from the target
 * and places bubble and arrow against it. Layout has to finish before the arrow's path and the
 * border are computed, because both are measured from the cut-out. Since objects can vanish during
 * a wait, ShowStep holds Refs and tests them after each one. InternalShow and HideStep switch the
 * listener, feedbacks and arrow loop on and off.
 */
#include "tutorials/ui/TutorialOverlay.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/CoroutineExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Feedback.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/TutorialScreens.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

namespace {

// Layout data and measured sizes pass through here, so a NaN or infinity becomes the fallback
// instead of spreading into transforms.
float Finite(float value, float fallback = 0.0f) { return std::isfinite(value) ? value : fallback; }

glm::vec3 Finite(const glm::vec3& value)
{
    return {Finite(value.x), Finite(value.y), Finite(value.z)};
}

// The nearest canvas at or above `object`, inactive ones included.
ui::Canvas* CanvasOf(const engine::GameObject& object) { return object.GetComponentInParent<ui::Canvas>(true); }

// Puts `rect` over the whole rectangle of `parent` (zero offsets on all
// sides): same size, centred on it, no rotation, unit scale, depth 0.
void Cover(ui::RectTransform& rect, const ui::RectTransform* parent)
{
    engine::Transform* transform = rect.transform();
    const glm::vec2 size = parent != nullptr ? parent->sizeDelta : glm::vec2(0.0f);
    const glm::vec2 pivot = parent != nullptr ? parent->pivot : glm::vec2(0.5f);
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.anchoredPosition = {0.0f, 0.0f};
    // The code here treats sizeDelta as the full size of a rectangle, so the parent's value is
    // copied as it is. Without a parent rectangle the size is zero and the rectangle collapses
    // onto its parent's origin.
    rect.sizeDelta = size;
    // Local positions run from pivot to pivot, so both pivots are corrected for. With a parent of
    // 200 by 100 and pivot (0, 0), the centre is (100, 50). A rect pivot of (0.5, 0.5) adds
    // nothing, while (0, 0.5) adds -100 in x and puts the pivot on the parent's left edge.
    const glm::vec2 centre = (glm::vec2(0.5f) - pivot) * size;
    const glm::vec2 own = (rect.pivot - glm::vec2(0.5f)) * size;
    transform->SetLocalPosition({centre.x + own.x, centre.y + own.y, 0.0f});
    transform->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform->SetLocalScale({1.0f, 1.0f, 1.0f});
}

// The size of the target's rectangle; when it is (0, 0), its layout hints.
glm::vec2 TargetSize(const engine::GameObject& target)
{
    const ui::RectTransform* rect = target.GetComponent<ui::RectTransform>();
    glm::vec2 size = rect != nullptr ? rect->sizeDelta : glm::vec2(0.0f);
    // The squared length is compared, so a size within about 0.00001 of zero counts as empty. A
    // NaN size fails this test, skips the hints and ends as 0 in the return below.
    if (glm::dot(size, size) < 1e-10f) {
        if (const ui::LayoutElement* hints = target.GetComponent<ui::LayoutElement>()) {
            size.x = std::max({hints->minWidth, hints->flexibleWidth, hints->preferredWidth});
            size.y = std::max({hints->minHeight, hints->flexibleHeight, hints->preferredHeight});
        }
    }
    // Negative hints or sizes are raised to 0, so callers can scale the result without checking
    // its sign.
    return {std::max(0.0f, Finite(size.x)), std::max(0.0f, Finite(size.y))};
}

// Rewinds the player before either playing or stopping it, so a step starts its animation from the
// beginning and a hidden one is left in its reset state. A missing player is ignored, which lets
// the callers pass optional parts straight through.
void Reset(engine::FeedbackPlayer* player, bool play)
{
    if (player == nullptr) {
        return;
    }
    player->ResetFeedbacks();
    if (play) {
        player->PlayFeedbacks();
    } else {
        player->StopFeedbacks();
    }
}

}  // namespace

void TutorialOverlay::Initialize()
{
    // Parts the template left unset are found by their names under the overlay.
    auto at = [this](const char* path) -> engine::GameObject* {
        engine::Transform* found = transform()->Find(path);
        return found != nullptr ? found->gameObject() : nullptr;
    };
    auto rect = [&at](const char* path) {
        engine::GameObject* object = at(path);
        return Ref<ui::RectTransform>(object != nullptr ? object->GetComponent<ui::RectTransform>() : nullptr);
    };
    auto feedback = [&at](const char* path) {
        engine::GameObject* object = at(path);
        return Ref<engine::FeedbackPlayer>(object != nullptr ? object->GetComponent<engine::FeedbackPlayer>() : nullptr);
    };
    // A part set by the template wins over the lookup. The order matters further down:
    // UnmaskLayout and TutorialArrowImage are read from the cut-out and the arrow, so those two
    // have to be resolved first.
    if (!LayoutRoot) LayoutRoot = rect("LayoutRoot");
    if (!UnmaskTransform) UnmaskTransform = rect("LayoutRoot/Unmask");
    if (!UnmaskLayout && UnmaskTransform) {
        UnmaskLayout = Ref<ui::LayoutElement>(UnmaskTransform->GetComponent<ui::LayoutElement>());
    }
    if (!BorderRoot) BorderRoot = rect("Border");
    if (!TextBubbleRectTransform) TextBubbleRectTransform = rect("TextBubble");
    if (!TutorialArrowRectTransform) TutorialArrowRectTransform = rect("Arrow");
    if (!TutorialText) {
        engine::GameObject* text = at("TextBubble/Text");
        TutorialText = Ref<ui::TextLabel>(text != nullptr ? text->GetComponent<ui::TextLabel>() : nullptr);
    }
    if (!TutorialArrowImage && TutorialArrowRectTransform) {
        TutorialArrowImage = Ref<ui::Image>(TutorialArrowRectTransform->GetComponent<ui::Image>());
    }
    if (!Feedbacks) Feedbacks = feedback("LayoutRoot/Unmask");
    if (FeedbacksBorder.empty() && feedback("Border")) FeedbacksBorder.push_back(feedback("Border"));
    if (!ArrowFeedbacks) ArrowFeedbacks = feedback("Arrow");
    if (Groups.empty() && GetComponent<ui::CanvasGroup>() != nullptr) {
        Groups.push_back(Ref<ui::CanvasGroup>(GetComponent<ui::CanvasGroup>()));
    }

    // The overlay starts hidden and is activated again by ShowStep.
    gameObject()->SetActive(false);
    if (engine::FeedbackPlayer* feedbacks = Feedbacks.get()) {
        feedbacks->Initialization();
    }
    for (const Ref<engine::FeedbackPlayer>& border : FeedbacksBorder) {
        if (border) border->Initialization();
    }
}

// The arrow loop normally runs on the game manager's object, so it would outlive the overlay
// unless it is stopped here.
void TutorialOverlay::Destroy()
{
    engine::Routines::Stop(_arrowRoutine);
    _listener.reset();
}

engine::Routine TutorialOverlay::ShowCoroutine(engine::GameObject* target, std::string id)
{
    TutorialManager* manager = TutorialManager::Instance();
    const std::shared_ptr<Tutorial> tutorial = manager != nullptr ? manager->CurrentTutorial() : nullptr;
    if (!tutorial) {
        co_return;
    }
    // Points into the tutorial's own list. The shared_ptr above stays in the coroutine's frame and
    // keeps that list's owner alive until the data is handed on. With duplicate keys the first
    // entry is used.
    const TutorialStep* step = nullptr;
    for (const TutorialStep& entry : tutorial->TutorialData) {
        if (entry.Key == id) {
            step = &entry;
            break;
        }
    }
    if (step == nullptr) {
        engine::Debug::LogError(fmt::format("[{0}] Tutorial data not found with id {1}", tutorial->ClassName(), id));
        manager->StopActiveTutorial();
        co_return;
    }
    // The step data is passed by value, so the running step has its own copy and does not depend
    // on the tutorial's list.
    co_yield ShowCoroutine(target, step->Value);
}

engine::Routine TutorialOverlay::ShowCoroutine(engine::GameObject* target, TutorialHelperData data)
{
    TutorialOverlay* overlay = Instance();
    if (overlay == nullptr) {
        engine::Debug::LogError("[TutorialOverlay] no tutorial overlay exists: the step is skipped.");
        co_return;
    }
    if (target == nullptr) {
        engine::Debug::LogError("[TutorialOverlay] a step was asked for without a target: it is skipped.");
        co_return;
    }
    // The raw pointers are wrapped in Refs before the first wait, which is how ShowStep can tell
    // later that one of the objects was destroyed.
    co_yield ShowStep(Ref<TutorialOverlay>(overlay), Ref<engine::GameObject>(target), std::move(data));
}

engine::Routine TutorialOverlay::ShowStep(Ref<TutorialOverlay> self, Ref<engine::GameObject> target,
                                          TutorialHelperData data)
{
    // Ends the step early when the overlay or the target went away while it
    // waited; the overlay is left hidden and detached.
    auto gone = [&self, &target] {
        // The overlay is tested first because the branch for a lost target calls into it.
        if (!self) {
            return true;
        }
        if (!target) {
            engine::Debug::LogWarning("[TutorialOverlay] the step's target was destroyed: the step ends.");
            self->HideStep();
            TutorialScreens().ShowInputBlock();
            return true;
        }
        return false;
    };

    // 1-2: invisible while it is laid out, over the target's whole canvas.
    for (const Ref<ui::CanvasGroup>& group : self->Groups) {
        if (group) group->SetAlpha(0.0f);
    }
    self->gameObject()->SetActive(true);
    co_yield engine::WaitForEndOfFrame{};
    if (gone()) co_return;
    self->AttachUnderCanvas(*target);

    // 3-5: the cut-out, a square over the target's larger side.
    const glm::vec2 targetSize = TargetSize(*target);
    // The hole is square, so the larger side decides. A target of 120 by 80 with a SizeScale of
    // 1.5 gives side 120 and a cut of 180.
    const float side = std::max(targetSize.x, targetSize.y);
    const float cut = std::max(0.0f, Finite(side * data.SizeScale));
    ui::RectTransform* layoutRoot = self->LayoutRoot.get();
    ui::RectTransform* unmask = self->UnmaskTransform.get();
    if (layoutRoot != nullptr) {
        // The layout root moves under the target, so Cover can work in the target's local space
        // and the cut-out is laid out around the target itself.
        layoutRoot->transform()->SetParent(target->transform(), false);
        Cover(*layoutRoot, target->GetComponent<ui::RectTransform>());
    }
    if (unmask != nullptr) {
        unmask->sizeDelta = {cut, cut};
    }
    if (ui::LayoutElement* hints = self->UnmaskLayout.get()) {
        // Minimum and preferred size are set to the same value as the rectangle, so the layout
        // pass run by AnchorToUnmask gets the same square from the hints.
        hints->minWidth = hints->preferredWidth = cut;
        hints->minHeight = hints->preferredHeight = cut;
    }

    // 6-7: the bubble, only with a text.
    std::string text = data.TutorialText.value_or(std::string());
    if (!text.empty()) {
        const GameManager* game = GameManager::Instance();
        const std::string name = game != nullptr ? game->UserName() : std::string();
        // A name is the player's own text: markup in it shows as typed.
        const std::string shown = ui::RichText::Escape(name);
        // The search resumes behind the inserted name, so a player called "[Name]" is not replaced
        // again without end. For "Hi [Name]!" and the name Ann, the match is at 3 and the next
        // search starts at 6. The 6 in the replace call is the length of the placeholder.
        for (std::size_t at = text.find("[Name]"); at != std::string::npos; at = text.find("[Name]", at + shown.size())) {
            text.replace(at, 6, shown);
        }
    }
    if (ui::TextLabel* label = self->TutorialText.get()) {
        label->SetText(text);
    }
    ui::RectTransform* bubble = self->TextBubbleRectTransform.get();
    if (bubble != nullptr) {
        // An empty text hides the bubble but still runs the anchoring below, so a step without
        // text waits for the same layout frames.
        bubble->gameObject()->SetActive(!text.empty());
        co_yield self->AnchorToUnmask(bubble, data.TutorialTextAnchorPosition, data.TutorialTextSpacing);
        if (gone()) co_return;
    }

    // 8: the arrow points at the cut-out from its side. (Parts are read
    // again after every wait.)
    bubble = self->TextBubbleRectTransform.get();
    ui::RectTransform* arrow = self->TutorialArrowRectTransform.get();
    if (ui::Image* image = self->TutorialArrowImage.get()) {
        const std::shared_ptr<engine::Sprite>* picture = nullptr;
        // The picture is the opposite of the side: an arrow standing above the cut-out has to
        // point down at it. A value outside the four sides leaves the picture null and clears the
        // sprite.
        switch (data.TutorialArrowAnchorPosition) {
        case TutorialAnchorPosition::Top: picture = &self->TutorialArrowDown; break;
        case TutorialAnchorPosition::Bottom: picture = &self->TutorialArrowUp; break;
        case TutorialAnchorPosition::Left: picture = &self->TutorialArrowRight; break;
        case TutorialAnchorPosition::Right: picture = &self->TutorialArrowLeft; break;
        }
        image->SetSprite(picture != nullptr ? picture->get() : nullptr);
    }
    if (arrow != nullptr) {
        co_yield self->AnchorToUnmask(arrow, data.TutorialArrowAnchorPosition, data.TutorialArrowSpacingNew);
        if (gone()) co_return;
    }

    // 9: the arrow's travel, from where it stands towards the cut-out.
    arrow = self->TutorialArrowRectTransform.get();
    unmask = self->UnmaskTransform.get();
    layoutRoot = self->LayoutRoot.get();
    const float remap = Finite(data.RemapFeedBackScale);
    if (arrow != nullptr && unmask != nullptr && layoutRoot != nullptr) {
        const glm::vec3 start = arrow->transform()->position();
        glm::vec3 direction = start - layoutRoot->transform()->position();
        const float length = glm::length(direction);
        // Unit vector from the layout root to the arrow. If the two coincide or the length is not
        // finite it becomes zero, which avoids a division by zero and puts the end of the travel
        // on the cut-out's own position.
        direction = length > 1e-5f && std::isfinite(length) ? direction / length : glm::vec3(0.0f);
        const ui::Rect hole = unmask->WorldRect();
        const ui::Rect own = arrow->WorldRect();
        // Used when no design data or no tutorial record is available.
        float factor = 0.4f;
        if (GameDataManager* design = GameDataManager::RuntimeInstance()) {
            if (const auto record = design->TutorialManager()) factor = Finite(record->ArrowFactor);
        }
        // How far from the cut-out's position the travel ends. A hole of 180 with remap 0.5 gives
        // 90, an arrow of 60 by 40 with factor 0.4 adds 16, so the arrow turns 106 units out, on
        // the side where it started.
        const float distance =
            Finite(std::max(hole.width, hole.height) * remap + std::min(own.width, own.height) * factor);
        self->_arrowStart = Finite(start);
        // The direction's depth is dropped, so the end point keeps the cut-out's depth.
        self->_arrowEnd = Finite(unmask->transform()->position() + glm::vec3(direction.x, direction.y, 0.0f) * distance);
    }
    co_yield engine::WaitForNextFrame{};
    if (gone()) co_return;

    // 10: the bubble kept inside the canvas, shifted by its own size.
    bubble = self->TextBubbleRectTransform.get();
    arrow = self->TutorialArrowRectTransform.get();
    unmask = self->UnmaskTransform.get();
    if (bubble != nullptr && bubble->gameObject()->activeSelf()) {
        // Clamped before and after the shift: first so that the offset starts from a place inside
        // the canvas, then because the offset itself can push the bubble out again.
        KeepOnScreen(target.get(), bubble);
        // The offset is a fraction of the bubble's size. A bubble 300 wide with an OffsetText.x of
        // 0.5 moves by 150.
        const glm::vec2 shift = {bubble->sizeDelta.x * Finite(data.OffsetText.x),
                                 bubble->sizeDelta.y * Finite(data.OffsetText.y)};
        if (std::isfinite(shift.x) && std::isfinite(shift.y)) {
            const engine::Transform* parent = bubble->transform()->parent();
            const glm::vec3 local{shift.x, shift.y, 0.0f};
            // The shift is measured along the parent's axes, so it is turned into a world
            // direction first. Without a parent the two are the same.
            bubble->transform()->Translate(Finite(parent != nullptr ? parent->TransformDirection(local) : local));
        }
        KeepOnScreen(target.get(), bubble);
    }

    // 11: the arrow's bounce, on the game manager's object so that hiding
    // screens does not stop it; drawn above the other parts.
    if (arrow != nullptr) {
        // A loop left from an earlier step is stopped before its handle is overwritten; otherwise
        // two loops would move the same arrow.
        engine::Routines::Stop(self->_arrowRoutine);
        engine::Routine loop = ArrowLoop(Ref<ui::RectTransform>(arrow), self->_arrowStart, self->_arrowEnd,
                                         data.TutorialArrowTime);
        GameManager* game = GameManager::Instance();
        self->_arrowRoutine = game != nullptr ? game->StartCoroutine(std::move(loop))
                                              : engine::Routines::StartFree(std::move(loop));
        arrow->transform()->SetAsLastSibling();
    }

    // 12-14: the feedbacks' peak, the overlay visible, the border around
    // the cut-out.
    for (engine::FeedbackPlayer* player : [&] {
             std::vector<engine::FeedbackPlayer*> players{self->Feedbacks.get()};
             for (const Ref<engine::FeedbackPlayer>& border : self->FeedbacksBorder) players.push_back(border.get());
             return players;
         }()) {
        if (player == nullptr) continue;
        // The same remap value went into the arrow's end point, so the pulse and the arrow's
        // travel scale together. It has to be set before InternalShow starts the players.
        if (engine::ScaleFeedback* scale = player->FirstScaleFeedback()) scale->remapCurveOne = remap;
    }
    for (const Ref<ui::CanvasGroup>& group : self->Groups) {
        if (group) group->SetAlpha(1.0f);
    }
    // Placed by world position because the cut-out now sits under the target while the border
    // stays with the overlay.
    if (ui::RectTransform* border = self->BorderRoot.get(); border != nullptr && unmask != nullptr) {
        border->sizeDelta = unmask->sizeDelta + self->BorderExtraSize;
        border->transform()->SetPosition(unmask->transform()->position());
    }

    // 15-17: listen to the target, let touches through, wait.
    self->InternalShow(*target);
    TutorialScreens().HideInputBlock();
    if (data.ShowType == TutorialShowType::WaitForSeconds) {
        // A negative or non-finite time ends the step at once, without waiting a frame. A timed
        // step does not look at _hasInteracted, so using the control does not shorten it.
        const float seconds = std::isfinite(data.WaitForSeconds) ? data.WaitForSeconds : 0.0f;
        const double until = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < until) {
            co_yield engine::WaitForNextFrame{};
            if (gone()) co_return;
        }
    } else {
        // Polled once per frame. If the flag is already set after InternalShow, as for a control
        // with no event to listen to, the loop is skipped.
        while (!self->_hasInteracted) {
            co_yield engine::WaitForNextFrame{};
            if (gone()) co_return;
        }
    }

    // 18: hidden and detached; touches held off until the next step.
    self->HideStep();
    TutorialScreens().ShowInputBlock();
}

engine::Routine TutorialOverlay::ArrowLoop(Ref<ui::RectTransform> arrow, glm::vec3 start, glm::vec3 end,
                                           float legSeconds)
{
    // A zero, negative or non-finite leg time means no travel: the arrow is held at its start
    // point instead.
    const bool moves = std::isfinite(legSeconds) && legSeconds > 0.0f;
    // The Ref turns empty when the arrow is destroyed, which ends the loop even if nobody stops
    // it.
    while (arrow) {
        const int frame = engine::Time::frameCount();
        if (moves) {
            co_yield VelkoCore::CoroutineExtensions::LerpPosition(arrow.get(), legSeconds, end, start, true);
        } else {
            // This branch does not wait by itself and relies on the frame check below to give
            // control back.
            arrow->transform()->SetPosition(start);
        }
        // A leg that took no frame would spin: every round takes one.
        if (engine::Time::frameCount() == frame) {
            co_yield engine::WaitForNextFrame{};
        }
    }
}

void TutorialOverlay::AttachUnderCanvas(engine::GameObject& target)
{
    ui::Canvas* canvas = CanvasOf(target);
    // Without a canvas the overlay stays where it is, and the step carries on from there.
    if (canvas == nullptr) {
        return;
    }
    // Reparenting comes before Cover, since Cover writes a local position that only fits under the
    // canvas.
    transform()->SetParent(canvas->transform(), false);
    ui::RectTransform* own = GetComponent<ui::RectTransform>();
    if (own == nullptr) {
        own = gameObject()->AddComponent<ui::RectTransform>();
    }
    Cover(*own, canvas->GetComponent<ui::RectTransform>());
}

void TutorialOverlay::HideStep()
{
    // Listener, loop and feedbacks are shut down first, while the overlay is still active and
    // attached.
    InternalHide();
    transform()->SetParent(nullptr, false);
    gameObject()->SetActive(false);
}

void TutorialOverlay::InternalShow(engine::GameObject& target)
{
    // Register takes no argument, so the target has to be stored before it is called.
    _activeTarget = Ref<engine::GameObject>(&target);
    if (gameObject()->activeSelf()) {
        PlayAll();
    }
    Register();
}

void TutorialOverlay::InternalHide()
{
    Unregister();
    engine::Routines::Stop(_arrowRoutine);
    // Replaced by an empty handle, so ArrowLoopRunning no longer refers to the stopped loop.
    _arrowRoutine = engine::Coroutine();
    StopAll();
    // Cleared last, so the target is still known while the listener is being removed.
    _activeTarget = Ref<engine::GameObject>();
}

void TutorialOverlay::PlayAll()
{
    Reset(Feedbacks.get(), true);
    Reset(ArrowFeedbacks.get(), true);
    for (const Ref<engine::FeedbackPlayer>& border : FeedbacksBorder) Reset(border.get(), true);
}

void TutorialOverlay::StopAll()
{
    Reset(Feedbacks.get(), false);
    Reset(ArrowFeedbacks.get(), false);
    for (const Ref<engine::FeedbackPlayer>& border : FeedbacksBorder) Reset(border.get(), false);
}

}  // namespace Valdrenn
