/*
 * Runs the choice between two pets, from loading their models to granting the chosen one. Showing
 * the screen starts a routine that loads the left model and then the right, each handed to the
 * screen by a callback. Pressing a side records the choice, shows that pet's passive and enables
 * Select; confirming claims the pet as a reward, and the claim's callback sets it as the player's
 * pet and hides the screen. Loading and claiming can finish later than they start, so both reach
 * the screen through a reference that is tested first.
 */
#include "screens/hero/ui/PetPickerUI.h"

#include "abilities/TalentAction.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "framework/Logger.h"
#include "items/PetSkinDrops.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "rewards/RewardMenu.h"
#include "screens/shop/PetData.h"
#include "screens/shop/ShopIds.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/StyledTooltip.h"

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// Gives 0 when the manager or the shop data is missing, which puts every id out of range for
// LoadPet.
std::int32_t PetCount()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ShopUIData> shop = manager ? manager->ShopUI() : nullptr;
    return shop ? static_cast<std::int32_t>(shop->PetObjects.size()) : 0;
}

// Null stands for a pet without a valid model key; LoadPet logs that case and loads nothing.
engine::AssetReferenceGameObjectPtr PetTemplateOf(const PetData& pet)
{
    if (!pet.PetGameObjectAssetReference.RuntimeKeyIsValid()) return nullptr;
    return AddressablesManager::CachedTemplateReference(
        std::make_shared<engine::AssetReference>(pet.PetGameObjectAssetReference.AssetGUID));
}

void PetText(const Ref<eui::TextLabel>& label, const std::string& text)
{
    if (label) label->SetText(text);
}

void PetUsable(const Ref<eui::Button>& button, bool value)
{
    if (button) button->SetInteractable(value);
}

// The reference is emptied after the release, so a second call finds nothing to release.
void ReleasePet(Ref<Pet>& pet)
{
    if (Pet* live = pet.get()) AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, live->gameObject());
    pet = Ref<Pet>();
}

// The side's pet, stopped, and its name under the model.
std::function<void(Pet*)> Keep(Ref<PetPickerUI> self, bool left)
{
    return [self, left](Pet* pet) {
        PetPickerUI* screen = self.get();
        // The screen may have gone while the model was loading. Nobody would own the model then,
        // so it is released here.
        if (screen == nullptr || pet == nullptr) {
            if (pet != nullptr) AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, pet->gameObject());
            return;
        }
        pet->SetEnabled(false);
        (left ? screen->LeftPet : screen->RightPet) = Ref<Pet>(pet);
        PetText(left ? screen->LeftName : screen->RightName, pet->Name);
    };
}

// A point set on the screen wins over the hub's. With neither, the result is null and LoadPet
// loads nothing for that side.
engine::Transform* PickerPoint(const PetPickerUI& screen, bool left)
{
    if (engine::Transform* set = (left ? screen.LeftPickerPoint : screen.RightPickerPoint).get()) return set;
    QuestSelectMenu* hub = QuestSelectMenu::Current();
    if (hub == nullptr) return nullptr;
    return left ? hub->PetPickerLeftTransform.get() : hub->PetPickerRightTransform.get();
}

}  // namespace

void PetPickerUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    // The parts, found by name under this screen.
    for (auto [button, path] : {std::pair{&LeftButton, "LeftButton"}, std::pair{&RightButton, "RightButton"},
             std::pair{&SelectButton, "SelectButton"}}) {
        // The field changes only when the widget is found, so a reference set beforehand survives
        // a missing name.
        if (auto* found = FindWidget<eui::Button>(path)) *button = Ref<eui::Button>(found);
    }
    for (auto [label, path] : {std::pair{&LeftName, "LeftName"}, std::pair{&RightName, "RightName"}, std::pair{&TopText, "TopText"}}) {
        if (auto* found = FindWidget<eui::TextLabel>(path)) *label = Ref<eui::TextLabel>(found);
    }
    if (auto* found = FindWidget<VelkoSkillSlot>("PassiveSlot")) PassiveSlot = Ref<VelkoSkillSlot>(found);
    if (auto* found = FindWidget<VelkoSimpleTooltip>("Tooltip")) Tooltip = Ref<VelkoSimpleTooltip>(found);
    // Earlier handlers go first; otherwise waking twice would run each press twice.
    _subscriptions.Clear();
    Ref<PetPickerUI> self(this);
    if (LeftButton) {
        _subscriptions.Add(LeftButton->onClick.Subscribe([self] {
            // Index and model are read at the press, not when subscribing, because the models
            // arrive later. A side still loading passes a null pet, which SelectPet accepts.
            if (PetPickerUI* s = self.get()) s->SelectPet(s->LeftPetIndex, s->LeftPet.get());
        }));
    }
    if (RightButton) {
        _subscriptions.Add(RightButton->onClick.Subscribe([self] {
            if (PetPickerUI* s = self.get()) s->SelectPet(s->RightPetIndex, s->RightPet.get());
        }));
    }
    if (SelectButton) {
        _subscriptions.Add(SelectButton->onClick.Subscribe([self] {
            if (PetPickerUI* s = self.get()) s->ConfirmSelection();
        }));
    }
    // Nothing is chosen yet, so Select stays disabled until SelectPet enables it.
    PetUsable(SelectButton, false);
    if (Tooltip) Tooltip->gameObject()->SetActive(false);
    if (PassiveSlot) PassiveSlot->gameObject()->SetActive(false);
}

void PetPickerUI::Show()
{
    UIMenu::Show();
    StartOnGameManager(Loading(Ref<PetPickerUI>(this)), this);
}

engine::Routine PetPickerUI::LoadPet(std::int32_t petId, engine::Transform* point, std::function<void(Pet*)> delivered)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    // Ids are valid from 0 up to one below the catalogue size: with 5 pets, 4 loads and 5 does
    // not.
    const std::shared_ptr<PetData> data = petId >= 0 && petId < PetCount() ? VelkoPetId(petId).GetData() : nullptr;
    engine::AssetReferenceGameObjectPtr reference = data ? PetTemplateOf(*data) : nullptr;
    if (assets == nullptr || point == nullptr || !reference) {
        // Only a known pet without a model is logged. A bad id or a missing point passes quietly,
        // and the empty routine lets the caller yield on the result in every case.
        if (data && !reference) VelkoCore::Logger::Game().LogError("The pet picker's pet " + std::to_string(petId) + " has no model.");
        return engine::Routines::Nothing();
    }
    return assets->InstantiateAssetCoroutine(AddressableGroupType::ReleaseOnDestroy, std::move(reference),
        point->position(), point->rotation(), point, [delivered = std::move(delivered)](engine::GameObject* model) {
            if (model != nullptr && delivered) delivered(model->GetComponent<Pet>());
        });
}

// Static and given a reference, so the routine does not rely on the screen outliving it.
engine::Routine PetPickerUI::Loading(Ref<PetPickerUI> self)
{
    PetPickerUI* screen = self.get();
    if (screen == nullptr) co_return;
    engine::Routine left = LoadPet(screen->LeftPetIndex, PickerPoint(*screen, true), Keep(self, true));
    co_yield std::move(left);
    // The raw pointer from before the yield may be stale after the wait, so it is fetched again
    // before the right side loads.
    screen = self.get();
    if (screen == nullptr) co_return;
    engine::Routine right = LoadPet(screen->RightPetIndex, PickerPoint(*screen, false), Keep(self, false));
    co_yield std::move(right);
}

void PetPickerUI::SelectPet(std::int32_t index, Pet* pet)
{
    // The pressed side is disabled and the other one enabled. With ids 0 and 1, pressing right
    // gives index 1, so `left` is false: the left button becomes usable, the right one not. The
    // two ids must differ for this to tell the sides apart.
    const bool left = index == LeftPetIndex;
    PetUsable(LeftButton, !left);
    PetUsable(RightButton, left);
    ChosenPet = Ref<Pet>(pet);
    ChosenPetIndex = index;

    // The passive is looked up by id, so it shows even when the model did not load.
    const std::shared_ptr<TalentAction> passive = PlayerSaveData::Instance().SelectedPetsPassive(ChosenPetIndex);
    // The cast gives null both for a missing passive and for one without a talent id; either way
    // the slot is hidden.
    auto* talent = dynamic_cast<ITalentActionId*>(passive.get());
    if (PassiveSlot) PassiveSlot->gameObject()->SetActive(talent != nullptr);
    if (talent != nullptr && PassiveSlot) {
        auto info = std::make_shared<UISpellInfo>(talent->GetSkillInfo(false, 1));
        PassiveSlot->Assign(SkillSlotSettings(info, passive, 0, true, LevelUnlock::None(), {}, {}));
        if (Tooltip) {
            auto [leftText, rightText] = PassiveSlot->GetTooltipInfo(*info);
            Tooltip->infoLeft = leftText;
            Tooltip->infoRight = rightText;
            Tooltip->gameObject()->SetActive(true);
            Tooltip->UpdateTooltip();
        }
    } else if (Tooltip) {
        // Hides the text of the previously pressed pet when this one has no passive to show.
        Tooltip->gameObject()->SetActive(false);
    }
    PetUsable(SelectButton, true);
    // A side whose model did not load still names its pet: the catalogue's name.
    std::string name;
    if (pet != nullptr) {
        name = pet->Name;
    } else if (const std::shared_ptr<PetData> data = VelkoPetId(index).GetData()) {
        name = data->PetName;
    }
    PetText(TopText, "Do you want to pick " + name + "?");
}

void PetPickerUI::ConfirmSelection()
{
    // The first press takes the choice; a second press before the screen
    // closes (same frame or later) must not grant the pet again.
    if (ChosenPetIndex < 0 || (SelectButton && !SelectButton->interactable())) return;
    PetUsable(SelectButton, false);
    auto drop = std::make_shared<PetDrop>();
    drop->PetId = ChosenPetIndex;
    RewardClaimSettings settings = RewardClaimSettings::Silent();
    settings.Title = "Your new friend!";
    // Copied by value, so the callback sets the pet that was confirmed even if ChosenPetIndex
    // changes before it runs.
    const std::int32_t chosen = ChosenPetIndex;
    Ref<PetPickerUI> self(this);
    RewardMenu::TryClaimReward(settings, {drop}, [self, chosen] {
        // Setting the pet does not need the screen, so the choice is kept even if the screen is
        // gone by now; only hiding it is conditional.
        PlayerSaveData::Instance().SetPet(chosen, true);
        if (PetPickerUI* screen = self.get()) screen->Hide();
    }, [] {});
}

void PetPickerUI::Hide()
{
    UIMenu::Hide();
    ReleasePet(LeftPet);
    ReleasePet(RightPet);
    // ChosenPet refers to one of the two models just released, so it is dropped with them.
    // ChosenPetIndex keeps its value, and the disabled Select button is what makes
    // ConfirmSelection return early.
    ChosenPet = Ref<Pet>();
    PetUsable(SelectButton, false);
}

void PetPickerUI::OnDestroy()
{
    _subscriptions.Clear();
    UIMenu::OnDestroy();
}

}  // namespace Valdrenn
