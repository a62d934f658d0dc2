// The summon screen's category picker: the player of the picker key's chest
// chooses which kind of reward the chest gives.
#include "screens/shop/summon/ui/SummonUI.h"

#include "items/PetSkinDrops.h"
#include "items/RandomDrops.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <memory>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Whether the picker offers `kind`: a Mythic reward of it can still be drawn.
bool Offered(SummonChestDropType kind)
{
    // The drop checks are given an empty list, so no pending reward of the current summon is
    // passed to them.
    const DropableList none;
    switch (kind) {
    case SummonChestDropType::Item: return true;
    case SummonChestDropType::Blueprint: return RandomBlueprintDrop::CanPullBlueprint(std::nullopt, Rarities::Mythic, &none);
    case SummonChestDropType::Skin: return RandomSkinDrop::CanPullSkin(Rarities::Mythic, &none);
    case SummonChestDropType::Pet: return RandomPetDrop::CanPullPet(Rarities::Mythic, &none);
    default: return false;  // currencies, artifacts
    }
}

}  // namespace

// Recolours every button that has an image. Passing none matches no entry and so shows all
// categories as deselected.
void SummonUI::SetSelectedCategory(std::optional<SummonChestDropType> kind)
{
    for (const auto& [entry, button] : ChestCategoryButtons) {
        if (!button) continue;
        if (ui::Image* image = button->gameObject()->GetComponent<ui::Image>()) {
            image->SetColor(kind && entry == *kind ? CategorySelectedColor : CategoryDeselectedColor);
        }
    }
}

void SummonUI::ClosePicker()
{
    // Answers no for a picker that still waits, so its suspended routine resumes and reports no
    // category. An answer already given is left alone. This must come before the reset, which
    // drops the screen's hold on the answer.
    if (_pickerAnswer && !_pickerAnswer->has_value()) *_pickerAnswer = false;
    _pickerAnswer.reset();
    _pickerListeners.clear();
    if (CategoryPickerRoot) CategoryPickerRoot->SetActive(false);
}

// Shows the picker, waits for an answer and hands the chosen category to the callback, or none
// when the player closes it, another picker replaces it or the screen goes away. The button
// handlers and this routine share one answer object, which outlives the screen if need be.
engine::Routine SummonUI::ShowCategoryPicker(engine::Ref<SummonUI> self, CategoryAnswer callback)
{
    if (!self) {
        if (callback) callback(std::nullopt);
        co_return;
    }
    // The answer: none while waiting, then yes (true) or no (false).
    self->ClosePicker();
    // A fresh answer for each opening keeps handlers and popups of an earlier picker from
    // answering this one.
    auto answer = std::make_shared<std::optional<bool>>();
    self->_pickerAnswer = answer;
    self->_pickedCategory.reset();
    if (self->CategoryPickerRoot) self->CategoryPickerRoot->SetActive(true);
    self->SetSelectedCategory(std::nullopt);
    if (self->ConfirmCategoryPickerButton) self->ConfirmCategoryPickerButton->SetInteractable(false);

    for (const auto& [kind, button] : self->ChestCategoryButtons) {
        if (!button) continue;
        button->SetInteractable(Offered(kind));
        const SummonChestDropType picked = kind;
        // A press only marks the category and unlocks the confirm button; the routine goes on
        // waiting. Pressing another category replaces the mark.
        self->_pickerListeners.push_back(button->onClick.Subscribe([self, picked] {
            if (!self) return;
            self->_pickedCategory = picked;
            if (self->ConfirmCategoryPickerButton) self->ConfirmCategoryPickerButton->SetInteractable(true);
            self->SetSelectedCategory(picked);
            if (UIManager* manager = UIManager::Instance()) manager->PlayButtonAudio();
        }));
    }
    if (self->CloseCategoryPickerButton) {
        self->_pickerListeners.push_back(self->CloseCategoryPickerButton->onClick.Subscribe([answer] {
            if (!answer->has_value()) *answer = false;
        }));
    }
    if (self->ConfirmCategoryPickerButton) {
        self->_pickerListeners.push_back(self->ConfirmCategoryPickerButton->onClick.Subscribe([self, answer] {
            // Confirming needs a marked category and a picker still unanswered. It opens a yes/no
            // popup and does not itself answer.
            if (!self || !self->_pickedCategory || answer->has_value()) return;
            const char* name = boost::describe::enum_to_string(*self->_pickedCategory, "Unknown");
            ModalPopupMenu::ShowYesNoModal("Masterwork Key Picker", fmt::format("Open selected category {}?", name),
                "Open", "No",
                [answer] {
                    // The picker may have been closed while the popup was open. Its answer is then
                    // already no, and a late yes must not overturn it.
                    if (!answer->has_value()) *answer = true;
                },
                [self] {
                    // Declining leaves the answer empty, so the picker stays open with nothing
                    // marked and the confirm button locked until a new choice.
                    if (!self) return;
                    self->_pickedCategory.reset();
                    self->SetSelectedCategory(std::nullopt);
                    if (self->ConfirmCategoryPickerButton) self->ConfirmCategoryPickerButton->SetInteractable(false);
                });
        }));
    }

    // A destroyed screen also ends the wait. The answer may then still be empty, which is why it
    // is read below with a default of no.
    engine::WaitUntil answered([self, answer] { return answer->has_value() || !self; });
    co_yield answered;
    std::optional<SummonChestDropType> result;
    if (self) {
        if (answer->value_or(false)) result = self->_pickedCategory;
        // A newer picker may have taken over while this routine was suspended. Comparing the
        // answer objects keeps the old routine from closing the new picker.
        if (self->_pickerAnswer == answer) self->ClosePicker();
    }
    if (callback) callback(result);
}

}  // namespace Valdrenn
