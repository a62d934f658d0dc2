// What the help-screen tutorials share over the inventory screen: finding
// the screen, its controls when they are shown, the wait for the grid's
// next rebuild and the scroll of the grid to its top. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

#include <memory>

namespace engine {
class GameObject;
namespace ui {
class Button;
}
}  // namespace engine

namespace Valdrenn {

class InventoryUI;
class VelkoItemSlot;
struct ItemData;

namespace HelpTutorialSteps {

// The set-up inventory screen; none before set-up.
InventoryUI* Inventory();
// The button's object when it is shown (active in the hierarchy); else none.
engine::GameObject* Shown(const engine::Ref<engine::ui::Button>& button);
// The grid slot that shows `item` (same unique instance), when shown.
VelkoItemSlot* GridSlotOf(const InventoryUI& inventory, const ItemData& item);
// Anchored y of the inventory's grid := 0 (x kept).
void ScrollGridToTop(InventoryUI& inventory);
// The mark of the inventory's next grid rebuild: set by a listener on the
// screen's OnItemsSorted that lives as long as the mark, so it is released
// when the step sequence ends or its tutorial is stopped. Armed before the
// step whose use re-sorts the grid, so a rebuild in the same frame counts.
class SortedMark {
public:
    explicit SortedMark(InventoryUI* inventory);
    SortedMark(const SortedMark&) = delete;
    SortedMark& operator=(const SortedMark&) = delete;
    bool Sorted() const { return *_sorted; }
    // Removes the listener (the mark keeps its state).
    void Release() { _listener.reset(); }

private:
    std::shared_ptr<bool> _sorted = std::make_shared<bool>(false);
    engine::EventSubscription _listener;
};

// Waits until `mark` is set and releases its listener, waits to the end of
// that frame, then scrolls the grid to the top. Gives up when the screen
// goes or closes.
engine::Routine WaitForSorting(engine::Ref<InventoryUI> inventory, SortedMark& mark);

}  // namespace HelpTutorialSteps
}  // namespace Valdrenn
