// ArenaFightPopup: the popup over the arena for one opponent: name and
// rating, the opponent's items in one equipment slot per item type (each
// opens read-only in the item panel), the tickets held and the Fight
// button. SetEntry fills it for a list row and fetches the opponent's full
// build ("v2/user/arena/opponentV5/{id}"); Fight starts the fight through
// ArenaFight::Fight, which holds what the battle reads (FullData, the start
// answer). Fight is usable exactly when a slot holds an item after a fetch.
// A later answer overwrites an earlier one. Widgets are found by child name
// (ArenaTemplates.cpp). Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "social/PlayerSnapshots.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class ItemInfoPanel;
class VelkoEquipSlot;

class ArenaFightPopup final : public engine::CopyableComponent<ArenaFightPopup, UIMenu> {
public:
    // Seconds the ticket text takes to count to a new value.
    static constexpr float TicketCountSeconds = 0.6f;

    // ---- widgets (found by child name) ----
    std::vector<engine::Ref<VelkoEquipSlot>> EquipSlots;      // "Equipment/<ItemType>"
    engine::Ref<engine::ui::TextLabel> PlayerNameText;        // "PlayerNameText"
    engine::Ref<engine::ui::TextLabel> PlayerRatingText;      // "PlayerRatingText"
    engine::Ref<engine::ui::TextLabel> ArenaTicketText;       // "ArenaTicketText"
    engine::Ref<engine::ui::Button> FightButton;              // "FightButton"
    engine::Ref<engine::ui::Button> CloseButton;              // "CloseButton"
    engine::Ref<engine::GameObject> PlayerExpBar;             // "PlayerExpBar", kept hidden
    engine::Ref<Valdrenn::ItemInfoPanel> ItemInfoPanel;       // "ItemInfo"

    // The open popup, or none.
    static ArenaFightPopup* Current();

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    // The close button.
    void Close();
    // Fills the popup for a list row (names shown literally) and starts
    // fetching the full build.
    void SetEntry(std::shared_ptr<UserArenaDB> data);
    // Fetches `userId`'s full build and shows it; `callbackResult` gets
    // whether it came. Fight is usable afterwards exactly when a slot holds
    // an item.
    static engine::Routine UpdateOpponentInfo(engine::Ref<ArenaFightPopup> popup, std::int32_t userId,
        std::function<void(bool)> callbackResult);
    // Shows a full build in the slots (default pistol items filled in) and
    // makes it the battle's opponent.
    void UpdateOpponent(std::shared_ptr<UserArenaDB> data);
    // Starts a fight against `userId` (see ArenaFight::Fight).
    void Fight(std::optional<std::int32_t> userId);
    // A slot with an item opens it read-only; an empty one hides the panel.
    void ClickOnSlot(VelkoEquipSlot* slot);

private:
    void SetFightInteractable(bool value);
    bool AnySlotHoldsItem() const;
    void HidePanels();
    static engine::Routine CountTickets(engine::Ref<ArenaFightPopup> popup, int from, int to);

    engine::Coroutine _ticketCount;
    engine::Coroutine _fetch;
    int _shownTickets = 0;
    WidgetSubscriptions _subscriptions;
};

// The popup's template ("UI/ArenaFightPopup", GUID "ui-ArenaFightPopup").
engine::Prefab ArenaFightPopupTemplate();

}  // namespace Valdrenn
