// The hub's first-run picker routines: the picker's camera framed, the hub
// and the chat hidden while the picker screen is open.
#include "progression/ui/hub/QuestSelectMenu.h"

#include "combat/hero/Hero.h"
#include "platform/media/Cameras.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "framework/Seam.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "tutorials/StartOfPlayTutorials.h"

namespace Valdrenn {

using engine::Ref;

namespace {

// A picker's camera priority while it is open, and after it closed.
constexpr int kPickerFramed = 1000;
// Ranks below the hub's overview camera at 101, while 1000 ranks above both that and the 150 of
// the selection views.
constexpr int kPickerDone = 1;

// The two hooks are held by reference, so the HubScreenHooks object they belong to must outlive
// the picker routine.
struct PickerHooks {
    const HubScreenHooks::Action& show;
    const HubScreenHooks::Query& open;
    const char* showSlot;
    const char* openSlot;
    const char* screen;
};

void FramePicker(const Ref<engine::VirtualCamera>& camera, int priority)
{
    // A picker whose camera was not found still opens, just without its framing.
    if (camera) camera->SetPriority(priority);
}

// Steps 1-3 of every picker: framed, hub and chat hidden, the picker shown;
// waits while it is open. The camera is lowered by the caller.
engine::Routine RunPicker(Ref<QuestSelectMenu> self, Ref<engine::VirtualCamera> camera, PickerHooks hooks)
{
    // This raw pointer is used only before the first wait. The camera has its own Ref, so it can
    // be lowered even if the hub disappears meanwhile.
    QuestSelectMenu* hub = self.get();
    if (hub == nullptr) co_return;
    FramePicker(camera, kPickerFramed);
    hub->Hide();
    // Follows Hide so that the city ends up active whatever Hide did to it.
    hub->ShowCity(true);
    HubScreenHooks::Run(HubScreenHooks::Current().HideChat, "HubScreenHooks::HideChat", "the chat screen");
    HubScreenHooks::Run(hooks.show, hooks.showSlot, hooks.screen);
    // Asked before each wait, so a picker that reports closed at once costs no frame.
    while (HubScreenHooks::Ask(hooks.open, hooks.openSlot, hooks.screen)) {
        co_yield engine::WaitForNextFrame{};
    }
    FramePicker(camera, kPickerDone);
}

}  // namespace

engine::Routine QuestSelectMenu::PickPet(Ref<QuestSelectMenu> self)
{
    QuestSelectMenu* hub = self.get();
    // Not a coroutine itself: the hub and its camera are read at the call, and a missing hub gives
    // an empty routine.
    if (hub == nullptr) return engine::Routines::Nothing();
    const HubScreenHooks& hooks = HubScreenHooks::Current();
    return RunPicker(self, hub->CityViewPetPickerClassPickerCamera,
        {hooks.ShowPetPicker, hooks.PetPickerOpen, "HubScreenHooks::ShowPetPicker", "HubScreenHooks::PetPickerOpen",
            "the pet picker"});
}

engine::Routine QuestSelectMenu::PickClass(Ref<QuestSelectMenu> self)
{
    QuestSelectMenu* hub = self.get();
    if (hub == nullptr) return engine::Routines::Nothing();
    const HubScreenHooks& hooks = HubScreenHooks::Current();
    // The class picker borrows the loadout camera, which LoadCityMap must have found beforehand.
    return RunPicker(self, hub->LoadoutCamera,
        {hooks.ShowClassPicker, hooks.ClassPickerOpen, "HubScreenHooks::ShowClassPicker",
            "HubScreenHooks::ClassPickerOpen", "the class picker"});
}

engine::Routine QuestSelectMenu::PickCharacter(Ref<QuestSelectMenu> self)
{
    QuestSelectMenu* hub = self.get();
    if (hub == nullptr) co_return;
    const HubScreenHooks& hooks = HubScreenHooks::Current();
    engine::Routine pick = RunPicker(self, hub->CityViewCharacterPickerCamera,
        {hooks.ShowCharacterPicker, hooks.CharacterPickerOpen, "HubScreenHooks::ShowCharacterPicker",
            "HubScreenHooks::CharacterPickerOpen", "the character picker"});
    co_yield std::move(pick);
    // Fetched again because the hub may have been destroyed while the picker was open. In that
    // case the routine ends here and StarterSkinPicked is not set.
    hub = self.get();
    if (hub == nullptr) co_return;
    if (hub->HeroPreview && HubScreenHooks::Current().AssignAppearanceHero) {
        HubScreenHooks::Current().AssignAppearanceHero(*hub->HeroPreview);
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Without a user record there is nothing to mark or store. Otherwise the flag is set first, so
    // that the stored record contains it.
    if (const std::shared_ptr<UserDataSaveData> user = save.UserRecord()) {
        user->StarterSkinPicked = true;
        save.StoreUserRecord();
    }
}

engine::Routine QuestSelectMenu::ShowPickerInOrder()
{
    return VelkoCore::Seam<IHubTutorialArrival>::Get().RunArrivalTutorials();
}

}  // namespace Valdrenn
