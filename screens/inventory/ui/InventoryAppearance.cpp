// The inventory's roads to the hero's looks: the skin and pet passive slots
// of the skill row (a press opens the appearance or the pet screen), the
// appearance button, and the binding of the preview hero to the skin
// screens.
#include "screens/inventory/ui/InventoryUI.h"

#include "abilities/TalentAction.h"
#include "combat/hero/Hero.h"
#include "items/skins/Skins.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/hero/ui/AppearanceUI.h"
#include "screens/hero/ui/HeroAwakenUI.h"
#include "screens/hero/ui/PetUI.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSkillSlot.h"

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// Looks a child up by its path under root and takes its component T. A missing child or component
// gives an empty Ref, so a layout without that part leaves the field empty and the code below has
// to test it before use.
template <class T>
Ref<T> LooksPart(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<T>(at == nullptr ? nullptr : at->gameObject()->GetComponent<T>());
}

// A passive's display values in a slot: no talent, rune 0, open.
void ShowPassive(VelkoSkillSlot* slot, const std::shared_ptr<TalentAction>& passive)
{
    // The cast gives null both for an empty pointer and for a passive that has no ITalentActionId
    // side. In either case the slot keeps what it showed before.
    auto* talent = dynamic_cast<ITalentActionId*>(passive.get());
    if (slot == nullptr || talent == nullptr) return;
    auto info = std::make_shared<UISpellInfo>(talent->GetSkillInfo(false, 1));
    slot->Assign(SkillSlotSettings(info, nullptr, 0, true, LevelUnlock::None(), {}, {}));
}

// Walks from the hub screen to its preview hero to that hero's Skins. The result is null when any
// of the three is absent.
Skins* HubHeroSkins()
{
    QuestSelectMenu* hub = QuestSelectMenu::Current();
    Hero* hero = hub != nullptr ? hub->HeroPreview.get() : nullptr;
    return hero != nullptr ? hero->GetComponent<Skins>() : nullptr;
}

}  // namespace

void InventoryUI::SetUpLooks()
{
    engine::Transform* root = transform();
    AppearanceButton = LooksPart<ui::Button>(root, "AppearanceButton");
    SkinPassiveSkillSlot = LooksPart<VelkoSkillSlot>(root, "Skills/SkinPassive");
    PetPassiveSkillSlot = LooksPart<VelkoSkillSlot>(root, "Skills/PetPassive");
    // The handlers hold a Ref instead of a bare this and look the screen up on each press, so a
    // press that comes after the screen is gone does nothing.
    const Ref<InventoryUI> self(this);
    if (ui::Button* button = AppearanceButton.get()) {
        _subscriptions.Add(button->onClick.Subscribe([self] {
            if (InventoryUI* screen = self.get()) screen->OpenAppearance();
        }));
    }
    if (VelkoSkillSlot* slot = SkinPassiveSkillSlot.get()) {
        _subscriptions.Add(slot->OnClick().Subscribe([self](VelkoSkillSlot*) {
            InventoryUI* screen = self.get();
            // The slot presses the appearance button instead of calling OpenAppearance(), so both
            // controls share one route. The button is tested at press time because the look-up
            // above may have left it empty.
            if (screen != nullptr && screen->AppearanceButton) screen->AppearanceButton->Press();
        }));
    }
    if (VelkoSkillSlot* slot = PetPassiveSkillSlot.get()) {
        _subscriptions.Add(slot->OnClick().Subscribe([self](VelkoSkillSlot*) {
            InventoryUI* screen = self.get();
            if (screen != nullptr && screen->PetButton) screen->PetButton->Press();
        }));
    }
}

void InventoryUI::DrawSkinAndPetSlots()
{
    const PlayerSaveData& save = PlayerSaveData::Instance();
    // A skin without a passive leaves the slot as it was.
    const std::vector<std::shared_ptr<TalentAction>> skin = save.SelectedSkinPassives();
    if (!skin.empty()) ShowPassive(SkinPassiveSkillSlot.get(), skin.front());
    const std::shared_ptr<TalentAction> pet = save.SelectedPetsPassive();
    // This is the same test ShowPassive makes, so the pet slot is shown just when it can be
    // filled. Unlike the skin slot, it is hidden when there is nothing to show.
    const bool hasPet = dynamic_cast<ITalentActionId*>(pet.get()) != nullptr;
    if (VelkoSkillSlot* slot = PetPassiveSkillSlot.get()) {
        slot->gameObject()->SetActive(hasPet);
        if (hasPet) ShowPassive(slot, pet);
    }
}

void InventoryUI::OpenAppearance()
{
    HubScreenHooks::Run(HubScreenHooks::Current().HideChat, "HubScreenHooks::HideChat", "the chat screen");
    if (PetUI* pets = PetUI::Current(); pets != nullptr && pets->IsOpen()) pets->Hide();
    if (AppearanceUI* looks = AppearanceUI::Current()) {
        // The hero is bound before Show(), so the screen opens with the hub's hero already
        // assigned. HubHeroSkins() may hand over null here.
        looks->AssignHero(HubHeroSkins(), true);
        looks->Show();
    }
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->ShowSkinSelect();
    Hide();
}

void InventoryUI::UpdateSkins()
{
    // Binds this screen's own hero, where OpenAppearance() binds the hub's. Without a hero or its
    // Skins the method returns early, and both skin screens keep the binding they had.
    Hero* hero = _heroGameObject.get();
    Skins* skins = hero != nullptr ? hero->GetComponent<Skins>() : nullptr;
    if (skins == nullptr) return;
    if (AppearanceUI* looks = AppearanceUI::Current()) looks->AssignHero(skins, true);
    if (HeroAwakenUI* upgrade = HeroAwakenUI::Current()) upgrade->AssignHero(skins, nullptr, UnitAttributeType::None, false);
}

}  // namespace Valdrenn
