// TutorialOverlay: the one overlay that shows a tutorial step — a darkened
// layer with a square cut-out over the control the player must use, a
// border around the cut-out, a text bubble and a bouncing arrow placed on a
// chosen side of it, and feedback animations while the step is shown.
//
// A tutorial script runs ShowCoroutine(target, step id) once per step: the
// overlay attaches under the target's canvas, lays itself out around the
// target, listens to the target's own event (a button's click, a toggle's or
// slider's value, a slot's click…; any other control counts as used at
// once), waits until it is used (or the step's seconds of game time), then
// hides and detaches itself and shows the input-blocking screen again. The
// control keeps doing its own work when used. A target destroyed while its
// step waits ends the step (logged). The arrow's bounce runs on the game
// manager's object on unscaled time until the step is hidden.
//
// Tests and scripts drive a step by pressing the highlighted control:
// ActiveTarget() names it while the step is shown. Main thread only.
#pragma once

#include "framework/MonoSingleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "tutorials/Tutorial.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class FeedbackPlayer;
class GameObject;
class Sprite;
namespace ui {
class CanvasGroup;
class Image;
class LayoutElement;
class RectTransform;
class TextLabel;
}  // namespace ui
}  // namespace engine

namespace Valdrenn {

class TutorialOverlay final : public VelkoCore::MonoSingleton<TutorialOverlay> {
public:
    // ---- the overlay's parts (set by its template) ----
    std::shared_ptr<engine::Sprite> TutorialArrowUp;
    std::shared_ptr<engine::Sprite> TutorialArrowDown;
    std::shared_ptr<engine::Sprite> TutorialArrowLeft;
    std::shared_ptr<engine::Sprite> TutorialArrowRight;
    // Lays out the cut-out (its first child) and one element beside it.
    engine::Ref<engine::ui::RectTransform> LayoutRoot;
    // The cut-out: the square hole in the darkened layer.
    engine::Ref<engine::ui::RectTransform> UnmaskTransform;
    engine::Ref<engine::ui::RectTransform> BorderRoot;
    // The cut-out's size hints for the layout.
    engine::Ref<engine::ui::LayoutElement> UnmaskLayout;
    engine::Ref<engine::FeedbackPlayer> Feedbacks;
    std::vector<engine::Ref<engine::FeedbackPlayer>> FeedbacksBorder;
    engine::Ref<engine::ui::TextLabel> TutorialText;
    engine::Ref<engine::FeedbackPlayer> ArrowFeedbacks;
    // Opacity groups: 0 while a step is laid out, 1 once it is shown.
    std::vector<engine::Ref<engine::ui::CanvasGroup>> Groups;
    engine::Ref<engine::ui::RectTransform> TextBubbleRectTransform;
    engine::Ref<engine::ui::RectTransform> TutorialArrowRectTransform;
    engine::Ref<engine::ui::Image> TutorialArrowImage;
    // Added to the cut-out's size to size the border.
    glm::vec2 BorderExtraSize{0.0f, 0.0f};

    // ---- state ----
    // The control highlighted by the step shown now; none between steps.
    engine::GameObject* ActiveTarget() const { return _activeTarget.get(); }
    // The player used ActiveTarget (the step ends on the next frame).
    bool HasInteracted() const { return _hasInteracted; }
    // The arrow's bounce runs.
    bool ArrowLoopRunning() const { return _arrowRoutine.running(); }
    // Where the arrow bounces between (world positions), for the step shown.
    glm::vec3 ArrowStart() const { return _arrowStart; }
    glm::vec3 ArrowEnd() const { return _arrowEnd; }

    // Shows the step `id` of the running tutorial on `target` and ends when
    // the step ends. No tutorial running: ends at once. An id the tutorial
    // does not hold: "[{tutorial}] Tutorial data not found with id {id}" is
    // logged and the tutorial is stopped. No overlay or no target: logged,
    // ends at once.
    static engine::Routine ShowCoroutine(engine::GameObject* target, std::string id);
    // Shows the given step data on `target`.
    static engine::Routine ShowCoroutine(engine::GameObject* target, TutorialHelperData data);

    // Places `element` beside the cut-out on `side`, `spacing` apart, by
    // the layout of LayoutRoot; three ends of frames.
    engine::Routine AnchorToUnmask(engine::ui::RectTransform* element, TutorialAnchorPosition side,
                                   std::int32_t spacing);
    // Clamps `rect` (anchored at its canvas's top-left corner, pivot in its
    // centre) into the canvas of `target`; nothing when either is missing or
    // the target has no canvas.
    static void KeepOnScreen(engine::GameObject* target, engine::ui::RectTransform* rect);

    // Ends the step shown now (listener removed, arrow loop and feedbacks
    // stopped), detaches the overlay and deactivates it. Safe when none shows.
    void HideStep();

    // Places the children of `root`'s horizontal or vertical layout group
    // as a layout engine would at the end of a frame: along the axis in
    // order (reversed when asked), `spacing` apart, aligned by the group's
    // child alignment, sized from their layout hints when the group controls
    // their size. Nothing without such a group.
    static void LayoutChildren(engine::ui::RectTransform& root);

    void Initialize() override;
    void Destroy() override;

private:
    static engine::Routine ShowStep(engine::Ref<TutorialOverlay> self, engine::Ref<engine::GameObject> target,
                                    TutorialHelperData data);
    static engine::Routine ArrowLoop(engine::Ref<engine::ui::RectTransform> arrow, glm::vec3 start, glm::vec3 end,
                                     float legSeconds);
    void AttachUnderCanvas(engine::GameObject& target);
    void InternalShow(engine::GameObject& target);
    void InternalHide();
    void Register();
    void Unregister();
    void RunLayout();
    void PlayAll();
    void StopAll();

    engine::Ref<engine::GameObject> _activeTarget;
    bool _hasInteracted = false;
    engine::EventSubscription _listener;
    engine::Coroutine _arrowRoutine;
    glm::vec3 _arrowStart{0.0f};
    glm::vec3 _arrowEnd{0.0f};
};

}  // namespace Valdrenn
