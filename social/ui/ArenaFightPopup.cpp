/*
 * Drives the popup from three sources: a list row through SetEntry, the saved ticket count through
 * its change event, and clicks. SetEntry shows the row's name and rating at once and starts a
 * fetch, whose answer goes through UpdateOpponent into the slots, the preview hero and
 * ArenaFight's shared data. The Fight button reads its opponent back from ArenaFight::Data, where
 * SetEntry stored the row. Callbacks and coroutines hold a Ref to the popup and test it before
 * use, since the popup may be destroyed while they wait.
 */
#include "social/ui/ArenaFightPopup.h"

#include "app/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/ItemInfoSettings.h"
#include "social/ArenaFight.h"
#include "social/ui/ArenaPreviewHero.h"
#include "social/ui/ArenaUI.h"
#include "ui/slots/VelkoItemSlot.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

namespace {

// Set by AddressablesAwake and emptied by OnDestroy; Current hands out its raw pointer, which is
// null when no popup is registered.
Ref<ArenaFightPopup> arenaFightPopupScreen;

constexpr ItemTypes kPopupSlotTypes[] = {ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Stock, ItemTypes::Loader,
    ItemTypes::Barrel, ItemTypes::Handle};

void SetPopupText(const Ref<ui::TextLabel>& label, std::string text)
{
    if (label) label->SetText(std::move(text));
}

}  // namespace

ArenaFightPopup* ArenaFightPopup::Current() { return arenaFightPopupScreen.get(); }

void ArenaFightPopup::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    arenaFightPopupScreen = Ref<ArenaFightPopup>(this);
    // Emptied here, like the subscriptions further down, so that a repeated awake does not list
    // each slot or wire each handler twice.
    EquipSlots.clear();
    for (ItemTypes type : kPopupSlotTypes) {
        // The enumerator's own spelling is the last part of the path: ItemTypes::Helmet looks for
        // "Equipment/Helmet". Renaming an enumerator without its template child drops that slot,
        // because a child that is not found is skipped.
        const std::string path = std::string("Equipment/") + boost::describe::enum_to_string(type, "");
        if (auto* slot = FindWidget<VelkoEquipSlot>(path)) EquipSlots.emplace_back(slot);
    }
    PlayerNameText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("PlayerNameText"));
    PlayerRatingText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("PlayerRatingText"));
    ArenaTicketText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("ArenaTicketText"));
    FightButton = Ref<ui::Button>(FindWidget<ui::Button>("FightButton"));
    CloseButton = Ref<ui::Button>(FindWidget<ui::Button>("CloseButton"));
    PlayerExpBar = Ref<engine::GameObject>(FindObjectAt("PlayerExpBar"));
    ItemInfoPanel = Ref<Valdrenn::ItemInfoPanel>(FindWidget<Valdrenn::ItemInfoPanel>("ItemInfo"));

    _subscriptions.Clear();
    const Ref<ArenaFightPopup> self(this);
    if (ItemInfoPanel) {
        ItemInfoPanel->Awake();
        ItemInfoPanel->HookCloseButton([self] {
            if (self && self->ItemInfoPanel) self->ItemInfoPanel->gameObject()->SetActive(false);
        });
    }
    for (const Ref<VelkoEquipSlot>& slot : EquipSlots) {
        slot->IgnoreLockState = true;
        _subscriptions.Add(slot->OnClick().Subscribe([self](VelkoEquipSlot* clicked) {
            if (self) self->ClickOnSlot(clicked);
        }));
    }
    if (FightButton) {
        _subscriptions.Add(FightButton->onClick.Subscribe([self] {
            if (!self) return;
            // The row is read at click time, not when the button is wired, so one handler serves
            // each row the popup is filled with. Without a row the fight gets no user id.
            const std::shared_ptr<UserArenaDB>& row = ArenaFight::Data();
            self->Fight(row ? std::optional<std::int32_t>(row->UserId) : std::nullopt);
        }));
    }
    if (CloseButton) {
        _subscriptions.Add(CloseButton->onClick.Subscribe([self] {
            if (self) self->Close();
        }));
    }
    _subscriptions.Add(PlayerSaveData::Instance().ArenaTicket().ValueChangedEvent().Subscribe([self](int value) {
        if (!self || !self->ArenaTicketText) return;
        const int from = self->_shownTickets;
        // Takes the target at once, not the number on screen. If tickets go from 5 to 4 and then
        // to 3 while the first count still runs, the second count starts from 4.
        self->_shownTickets = value;
        // Two counts running together would write different numbers to the same label in turn.
        if (self->_ticketCount.running()) self->StopCoroutine(self->_ticketCount);
        if (self->gameObject()->activeInHierarchy()) {
            self->_ticketCount = self->StartCoroutine(CountTickets(self, from, value));
        } else {
            self->ArenaTicketText->SetText(std::to_string(value));
        }
    }));
}

void ArenaFightPopup::OnDestroy()
{
    // The check matters when a newer popup has already registered itself: destroying the old one
    // must not unregister the new one.
    if (arenaFightPopupScreen.get() == this) arenaFightPopupScreen = Ref<ArenaFightPopup>();
    UIMenu::OnDestroy();
}

// Steps the label linearly from one number to the other, once per frame. Counting from 10 to 4, at
// 0.3 of the 0.6 seconds t is 0.5 and the label reads 7. The popup is tested again after each
// frame's wait.
engine::Routine ArenaFightPopup::CountTickets(Ref<ArenaFightPopup> popup, int from, int to)
{
    float elapsed = 0.0f;
    while (popup && elapsed < TicketCountSeconds) {
        const float t = elapsed / TicketCountSeconds;
        popup->ArenaTicketText->SetText(std::to_string(static_cast<int>(std::lround(from + (to - from) * t))));
        co_yield nullptr;
        elapsed += engine::Time::deltaTime();
    }
    // The loop ends without drawing t = 1, and one long frame can skip most of the count, so the
    // exact target is written here.
    if (popup && popup->ArenaTicketText) popup->ArenaTicketText->SetText(std::to_string(to));
}

void ArenaFightPopup::HidePanels()
{
    if (ItemInfoPanel) ItemInfoPanel->gameObject()->SetActive(false);
    if (PlayerExpBar) PlayerExpBar->SetActive(false);
}

void ArenaFightPopup::Show()
{
    UIMenu::Show();
    if (ArenaUI* arena = ArenaUI::Current()) {
        if (arena->ArenaVirtualCameraObject) arena->ArenaVirtualCameraObject->SetActive(true);
        if (arena->PreviewHero) arena->PreviewHero->gameObject()->SetActive(true);
    }
    // A count left over from before would overwrite the number set below. Taking _shownTickets
    // from the save also makes the next change count from what is now displayed.
    if (_ticketCount.running()) StopCoroutine(_ticketCount);
    _shownTickets = PlayerSaveData::Instance().ArenaTicket().GetValue();
    SetPopupText(ArenaTicketText, std::to_string(_shownTickets));
    HidePanels();
}

void ArenaFightPopup::Hide()
{
    UIMenu::Hide();
    if (ArenaUI* arena = ArenaUI::Current()) arena->CloseArena();
    HidePanels();
}

void ArenaFightPopup::Close()
{
    // Hide comes first because it calls CloseArena; in the reverse order that call would hit the
    // arena screen just shown.
    Hide();
    if (ArenaUI* arena = ArenaUI::Current()) arena->Show();
}

// Replaces the stored row even when `data` is null; a null row empties the slots, turns Fight off
// and starts no fetch. For a real row the slots are emptied before the fetch, so the previous
// opponent's items are not on view while it runs.
void ArenaFightPopup::SetEntry(std::shared_ptr<UserArenaDB> data)
{
    ArenaFight::Data() = data;
    if (data) {
        SetPopupText(PlayerNameText, ui::RichText::Escape(data->Name.value_or("")));
        SetPopupText(PlayerRatingText, std::to_string(data->Rating));
    }
    for (const Ref<VelkoEquipSlot>& slot : EquipSlots) {
        if (slot) slot->Unassign();
    }
    if (!data) {
        SetFightInteractable(false);
        return;
    }
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    // Started on GameManager, so the fetch is not tied to the popup's own object. That is why
    // UpdateOpponentInfo takes a Ref and tests it after the wait.
    _fetch = manager->StartCoroutine(UpdateOpponentInfo(Ref<ArenaFightPopup>(this), data->UserId, {}));
}

engine::Routine ArenaFightPopup::UpdateOpponentInfo(Ref<ArenaFightPopup> popup, std::int32_t userId,
    std::function<void(bool)> callbackResult)
{
    if (popup) popup->SetFightInteractable(false);
    // A box shared by this coroutine and the answer callback. It starts out null, and null after
    // the wait is read as failure, whether the callback gave null or did not run.
    auto build = std::make_shared<std::shared_ptr<UserArenaDB>>();
    engine::Routine fetch =
        ArenaCalls::GetOpponentBuild(userId, [build](std::shared_ptr<UserArenaDB> answer) { *build = std::move(answer); });
    co_yield std::move(fetch);
    const bool succeeded = *build != nullptr;
    if (succeeded && popup) popup->UpdateOpponent(*build);
    if (callbackResult) callbackResult(succeeded);
    // Decided last, from what the slots hold after UpdateOpponent. When SetEntry has emptied them,
    // a failed fetch leaves them empty and Fight stays off.
    if (popup) popup->SetFightInteractable(popup->AnySlotHoldsItem());
}

void ArenaFightPopup::UpdateOpponent(std::shared_ptr<UserArenaDB> data)
{
    // Stored ahead of the check, so even a build without items replaces the previous opponent's.
    // In that case the slots and the preview hero are left as they are.
    ArenaFight::FullData() = data;
    if (!data || !data->GetEquippedItems()) return;
    for (const Ref<VelkoEquipSlot>& slot : EquipSlots) {
        if (slot) slot->Unassign();
    }
    for (auto& [type, item] : ArenaFight::PrepareOpponentItems(*data)) {
        // The init-capture copies `type` because a plain capture of a structured binding is not
        // allowed before C++20. An item whose type has no slot here is passed over.
        const auto slot = std::find_if(EquipSlots.begin(), EquipSlots.end(),
            [type = type](const Ref<VelkoEquipSlot>& s) { return s && s->equipType == type; });
        if (slot != EquipSlots.end()) (*slot)->Assign(std::make_shared<ItemData>(item));
    }
    if (ArenaUI* arena = ArenaUI::Current(); arena != nullptr && arena->PreviewHero) arena->PreviewHero->ShowPreview(*data);
}

void ArenaFightPopup::Fight(std::optional<std::int32_t> userId)
{
    const Ref<ArenaFightPopup> self(this);
    ArenaFight::StartHooks hooks;
    hooks.SetFightInteractable = [self](bool value) {
        if (self) self->SetFightInteractable(value);
    };
    // Calls Hide and not Close, since Close would bring the arena screen back up just as the
    // battle has loaded.
    hooks.Loaded = [self] {
        if (self) self->Hide();
    };
    ArenaFight::Fight(userId, std::move(hooks));
}

void ArenaFightPopup::ClickOnSlot(VelkoEquipSlot* slot)
{
    if (!ItemInfoPanel) return;
    if (slot == nullptr || !slot->Data) {
        ItemInfoPanel->gameObject()->SetActive(false);
        return;
    }
    ItemInfoPanel->gameObject()->SetActive(true);
    ItemInfoPanel->ShowItem(*slot->Data, ItemInfoSettings::ReadOnly(true, 0, false));
}

void ArenaFightPopup::SetFightInteractable(bool value)
{
    if (FightButton) FightButton->SetInteractable(value);
}

// Slots whose Ref is empty count as holding nothing, and with no slots at all the answer is false.
bool ArenaFightPopup::AnySlotHoldsItem() const
{
    return std::any_of(EquipSlots.begin(), EquipSlots.end(),
        [](const Ref<VelkoEquipSlot>& slot) { return slot && slot->Data != nullptr; });
}

}  // namespace Valdrenn
