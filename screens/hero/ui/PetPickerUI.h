// PetPickerUI: the first-run choice of a starting pet. Two pet models stand
// at the hub's left and right picker points; pressing a side shows that
// pet's passive and asks to confirm; Select grants the pet through the
// silent reward claim and makes it the hero's pet. The first press of
// Select disables it until the screen closes, so a double press grants
// once. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <functional>

namespace engine {
class Transform;
namespace ui {
class Button;
class TextLabel;
}  // namespace ui
}  // namespace engine

namespace Valdrenn {

class Pet;
class VelkoSimpleTooltip;
class VelkoSkillSlot;

class PetPickerUI final : public engine::CopyableComponent<PetPickerUI, UIMenu> {
public:
    engine::Ref<engine::ui::Button> LeftButton, RightButton, SelectButton;
    // Pet ids offered on each side (set in the screen template).
    std::int32_t LeftPetIndex = 0;
    std::int32_t RightPetIndex = 1;
    engine::Ref<VelkoSkillSlot> PassiveSlot;
    engine::Ref<VelkoSimpleTooltip> Tooltip;
    engine::Ref<Pet> LeftPet, RightPet, ChosenPet;
    std::int32_t ChosenPetIndex = -1;
    engine::Ref<engine::ui::TextLabel> LeftName, RightName, TopText;
    // Where the two models stand; unset: the hub's left and right picker
    // points, taken on every show.
    engine::Ref<engine::Transform> LeftPickerPoint, RightPickerPoint;

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    void SelectPet(std::int32_t index, Pet* pet);
    void ConfirmSelection();

    // Loads the offered pet `petId` at `point` (its child); `delivered`
    // gets the model. An id outside the pet catalogue loads nothing.
    static engine::Routine LoadPet(std::int32_t petId, engine::Transform* point, std::function<void(Pet*)> delivered);

private:
    static engine::Routine Loading(engine::Ref<PetPickerUI> self);
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
