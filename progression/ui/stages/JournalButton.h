// JournalButton: one stage shown as a button of a journal list: the item
// levels it drops ("{min}-{max}"), a completed mark, and an unknown mark for
// a stage not completed that is available. The button and the boss mark
// stay as the layout sets them. Parts are found by child name at set-up.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class Stage;

class JournalButton final : public engine::CopyableComponent<JournalButton> {
public:
    engine::Ref<engine::ui::TextLabel> ItemLevelText;  // "ItemLevel"
    engine::Ref<engine::ui::Button> Button;            // "Button"
    engine::Ref<engine::GameObject> Unknown;           // "Unknown"
    engine::Ref<engine::GameObject> Completed;         // "Completed"
    engine::Ref<engine::GameObject> Boss;              // "Boss"

    void Awake() override;
    void SetStage(const Stage& stage, bool completed, bool available);
};

}  // namespace Valdrenn
