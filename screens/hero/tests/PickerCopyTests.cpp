// The menu manager shows copies of the pickers' templates: each picker's
// copy must hold its own widgets, or its buttons press the template's
// controls and Select never closes the shown screen.
#include "items/ui/CraftRows.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/hero/ui/CharacterPickerUI.h"
#include "screens/hero/ui/ClassPickerUI.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/PetPickerUI.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/StyledTooltip.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Checks that a picker screen copied from an already loaded object points at widgets in its own
// tree and not at those of its source. CopyOf builds the source, copies it and initialises the
// copy. Under then climbs from a widget through its parents until it meets the copy's root or runs
// out. The three pickers share one copy pointer, so the checks of one screen must finish before
// the next CopyOf call overwrites it.
bool Under(const engine::Component* part, const engine::GameObject& root)
{
    // A null part leaves the loop unentered and gives false, so an unset widget fails its
    // expectation without being dereferenced. The root's own transform counts as under the root.
    for (const engine::Transform* at = part != nullptr ? part->transform() : nullptr; at != nullptr; at = at->parent()) {
        if (at == root.transform()) return true;
    }
    return false;
}

bool Under(const engine::GameObject* part, const engine::GameObject& root)
{
    // The null test must come first, because the transform is fetched from the part itself.
    return part != nullptr && Under(part->transform(), root);
}

// The template as loaded, then the copy the menu manager shows, woken.
template <class Screen>
Screen* CopyOf(const engine::Prefab& layout, engine::GameObject*& copy)
{
    engine::GameObject* loaded = engine::Object::Instantiate(layout);
    loaded->SetActive(false);
    // Copies the live object, not the prefab. A reference carried over unchanged would still lead
    // into the first object's tree, and Under would answer false.
    copy = engine::Object::Instantiate(*loaded);
    copy->SetActive(false);
    auto* screen = copy->GetComponent<Screen>();
    screen->InternalInit();
    return screen;
}

TEST(PickerCopies, EachPickerCopyHoldsItsOwnWidgets)
{
    engine::ScopedEngine engine;
    engine::GameObject* copy = nullptr;

    auto* heroes = CopyOf<CharacterPickerUI>(CharacterPickerUITemplate(), copy);
    // The element type is spelled out because the widgets have different pointer types, from which
    // a plain braced list could not deduce one.
    for (const engine::Component* part : std::initializer_list<const engine::Component*>{heroes->SelectButton.get(),
             heroes->CloseButton.get(), heroes->HeroNameText.get(), heroes->HeroDescriptionText.get(), heroes->PassiveSlot.get()}) {
        EXPECT_TRUE(Under(part, *copy));
    }
    for (const engine::GameObject* part : {heroes->SelectYourHeroText.get(), heroes->HeroDescriptionRoot.get(),
             heroes->RightSideBackground.get(), heroes->PassiveSlotRoot.get()}) {
        EXPECT_TRUE(Under(part, *copy));
    }

    // From here copy is the pet picker's root, no longer the hero picker's.
    auto* pets = CopyOf<PetPickerUI>(PetPickerUITemplate(), copy);
    for (const engine::Component* part : std::initializer_list<const engine::Component*>{pets->LeftButton.get(),
             pets->RightButton.get(), pets->SelectButton.get(), pets->LeftName.get(), pets->RightName.get(), pets->TopText.get(),
             pets->PassiveSlot.get(), pets->Tooltip.get()}) {
        EXPECT_TRUE(Under(part, *copy));
    }

    auto* classes = CopyOf<ClassPickerUI>(ClassPickerUITemplate(), copy);
    for (const engine::Component* part : std::initializer_list<const engine::Component*>{classes->PistolButton.get(),
             classes->UmbButton.get(), classes->SniperButton.get(), classes->ShotgunButton.get(),
             classes->ItemInfoPanelObject.get(), classes->ConfirmButton.get(), classes->SelectYourClassText.get(),
             classes->ClassNameText.get(), classes->ClassDescriptionText.get()}) {
        EXPECT_TRUE(Under(part, *copy));
    }
}

}  // namespace
}  // namespace Valdrenn::testing
