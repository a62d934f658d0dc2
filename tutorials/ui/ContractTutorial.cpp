/*
 * Opens the contract board on its contract tab and points the player at the first contract in the
 * list. CanTrigger depends on the hub's feature lock; StartTutorial resets the hub, chooses the
 * tab from the design data, gets the board shown and then shows the last step on the first entry.
 * The tab has to be chosen before the board is shown, and the entries are read only a frame later.
 * A missing board, entry or button ends the script quietly.
 */
#include "tutorials/ui/ContractTutorial.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/TypeRegistry.h"
#include "progression/ContractShopProductData.h"
#include "progression/ui/contracts/BountyEntry.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "tutorials/ui/HelpTutorialSteps.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/GameLockButton.h"

VALDRENN_RECORD_TABLES(Valdrenn::ContractTutorial)

namespace Valdrenn {

using engine::Ref;

namespace {

// Tries the menu manager first, then the current instance, then a search of the scene, so a screen
// is still found when there is no manager or it does not have the menu. Null when all three fail.
template <class Menu>
Menu* FindScreen()
{
    if (UIManager* manager = UIManager::Instance()) {
        if (Menu* menu = manager->GetMenu<Menu>()) return menu;
    }
    if (Menu* current = Menu::Current()) return current;
    return engine::Object::FindObjectOfType<Menu>();
}

}  // namespace

std::optional<std::string> ContractTutorial::ContractTabName()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<QuestManagerData> quests = data != nullptr ? data->QuestManager() : nullptr;
    if (!quests || !quests->ContractShopTabs) return std::nullopt;
    // List order decides between several contract tabs, and null entries are skipped.
    for (const std::shared_ptr<ContractShopTabData>& tab : *quests->ContractShopTabs) {
        if (tab && tab->TabAction == ContractShopTabAction::Contract) return tab->TabName;
    }
    return std::nullopt;
}

bool ContractTutorial::CanTrigger() const
{
    if (!MenuTutorial::CanTrigger()) return false;
    const QuestSelectMenu* hub = FindScreen<QuestSelectMenu>();
    // A hub or button that is not there leaves the lock null, which counts as closed.
    const GameLockButton* lock = hub != nullptr && hub->BountyButton
        ? hub->BountyButton->gameObject()->GetComponent<GameLockButton>()
        : nullptr;
    return lock != nullptr && lock->IsUnlocked();
}

engine::Routine ContractTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();

    if (StageSelectMenu* stages = FindScreen<StageSelectMenu>(); stages != nullptr && stages->IsOpen()) stages->Hide();
    const Ref<QuestSelectMenu> hub(FindScreen<QuestSelectMenu>());
    if (hub && !hub->IsOpen()) hub->Show();
    if (hub && hub->HomeButton) hub->HomeButton->onClick.Invoke();

    const Ref<BountyMenu> board(FindScreen<BountyMenu>());
    if (!board) co_return;
    // Set on both paths, before the board is shown again or the player opens it. Without a
    // contract tab in the design data this clears the choice.
    board->ActiveTab = ContractTabName();
    if (board->IsOpen()) {
        // An open board is shown again, not left as it is, because the tab was changed just above.
        board->Show();
    } else if (engine::GameObject* open = hub ? HelpTutorialSteps::Shown(hub->BountyButton) : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(open, "OpenBountyMenu");
    }
    co_yield engine::WaitForNextFrame{};
    // Tested after the frame's wait: the player's step may have ended without opening the board,
    // and front() on an empty list would be undefined.
    if (!board || !board->IsOpen() || board->Entries.empty()) co_return;
    const Ref<BountyEntry> first = board->Entries.front();
    engine::GameObject* contract = first ? HelpTutorialSteps::Shown(first->ContractButton) : nullptr;
    if (contract == nullptr) co_return;
    // Puts the list back to its origin, so an earlier scroll does not leave the first entry out of
    // view when the overlay points at it.
    if (board->BountyEntryRectTransform) {
        if (auto* content = board->BountyEntryRectTransform->gameObject()->GetComponent<engine::ui::RectTransform>()) {
            content->anchoredPosition = {0.0f, 0.0f};
        }
    }
    co_yield TutorialOverlay::ShowCoroutine(contract, "OpenBounty");
}

VALDRENN_REGISTER_TYPE(ContractTutorial, Tutorial);

}  // namespace Valdrenn
