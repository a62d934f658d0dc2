/*
 * Walks the player through opening one common chest, then hands over to the crafting tutorial.
 * CanTrigger gates the start on the live hub and contract board and on the saved key balance.
 * StartTutorial is a coroutine: it first brings the stage, hub and chat screens into a known
 * state, then yields one overlay step after another. Screens that outlive a wait are held as Ref
 * and tested again, because they can close or go away while the routine is suspended. An early
 * co_return also skips the queuing of the next tutorial.
 */
#include "tutorials/ui/BlueprintTutorial.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "screens/shop/summon/ui/SummonTypeEntry.h"
#include "screens/shop/summon/ui/SummonUI.h"
#include "social/ui/ChatMenu.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/HelpTutorialSteps.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/GameLockButton.h"

VALDRENN_RECORD_TABLES(Valdrenn::BlueprintTutorial)

namespace Valdrenn {

using engine::Ref;

namespace {

// The current instance wins over the menu manager's lookup. Without either the result is null, so
// callers test it.
template <class Menu>
Menu* Screen()
{
    if (Menu* open = Menu::Current()) return open;
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMenu<Menu>() : nullptr;
}

// A missing hub, button or lock component counts as locked, so the trigger test refuses until the
// hub is there.
bool BlueprintButtonUnlocked()
{
    const QuestSelectMenu* hub = QuestSelectMenu::Current();
    const GameLockButton* lock = hub != nullptr && hub->BlueprintButton
        ? hub->BlueprintButton->gameObject()->GetComponent<GameLockButton>()
        : nullptr;
    return lock != nullptr && lock->IsUnlocked();
}

void HideChat()
{
    UIManager* manager = UIManager::Instance();
    ChatMenu* chat = manager != nullptr ? manager->FindInstantiatedMenu<ChatMenu>() : nullptr;
    if (chat != nullptr && chat->IsOpen()) chat->Hide();
}

}  // namespace

bool BlueprintTutorial::HasEnoughCurrencyX1(std::type_index chestType, std::int32_t pullAmount)
{
    return SummonUI::HasEnoughCurrencySummonCost(chestType, pullAmount);
}

bool BlueprintTutorial::CanTrigger() const
{
    if (!MenuTutorial::CanTrigger() || !BlueprintButtonUnlocked()) return false;
    const ICurrencySaveDataHelper* keys = PlayerSaveData::Instance().GetCurrency<CommonKey>();
    // The balance is tested apart from the cost because the cost test also passes when the chest
    // has no data or no cost; with 0 keys it alone could let the tutorial start.
    if (keys == nullptr || keys->GetValue() <= 0) return false;
    if (!HasEnoughCurrencyX1(typeid(CommonKey), 1)) return false;
    const BountyMenu* board = BountyMenu::Current();
    return board == nullptr || !board->IsOpen();
}

engine::Routine BlueprintTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();
    co_yield engine::WaitForNextFrame{};

    if (StageSelectMenu* stages = StageSelectMenu::Current(); stages != nullptr && stages->IsOpen()) stages->Hide();
    const Ref<QuestSelectMenu> hub(QuestSelectMenu::Current());
    if (hub && !hub->IsOpen()) hub->Show();
    if (hub && hub->HomeButton) hub->HomeButton->onClick.Invoke();
    HideChat();

    const Ref<SummonUI> summon(Screen<SummonUI>());
    if (!summon) co_return;
    if (!summon->IsOpen()) {
        if (engine::GameObject* open = hub ? HelpTutorialSteps::Shown(hub->BlueprintButton) : nullptr) {
            co_yield TutorialOverlay::ShowCoroutine(open, "OpenAirDrop");
        }
    }
    // Covers both a step that was left out and one that ended with the screen still closed: the
    // chest steps would have nothing to point at.
    if (!summon || !summon->IsOpen()) co_return;
    engine::GameObject* common = nullptr;
    // Rows without a button are passed over, and the first common one left wins. With no match
    // only the "SelectKey" step is dropped.
    for (const Ref<SummonTypeEntry>& entry : summon->SummonTypeEntries) {
        if (entry && entry->ChestType == SummonChestType::Common && entry->Button) {
            common = entry->Button->gameObject();
            break;
        }
    }
    if (common != nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(common, "SelectKey");
    }
    if (engine::GameObject* open = summon ? HelpTutorialSteps::Shown(summon->OpenButton) : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(open, "OpenChest");
    }
    // Holds its own copy of the Ref, so once the screen is gone the predicate turns false and the
    // wait ends instead of hanging.
    auto summoning = [summon] { return summon && summon->IsSummoning(); };
    co_yield engine::WaitWhile(summoning);
    if (summon && summon->IsOpen()) {
        co_yield engine::WaitWhile(summoning);
    }

    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<TutorialManagerData> design = data != nullptr ? data->TutorialManager() : nullptr;
    TutorialManager* manager = TutorialManager::Instance();
    if (design && manager != nullptr) {
        // The first entry with this class name decides: the loop stops there even when its
        // CanTrigger refuses.
        for (const std::shared_ptr<Tutorial>& tutorial : design->HubTutorials) {
            if (tutorial && tutorial->ClassName() == "CraftTutorial") {
                if (tutorial->CanTrigger()) manager->StartTutorialAfter(tutorial);
                break;
            }
        }
    }
}

VALDRENN_REGISTER_TYPE(BlueprintTutorial, Tutorial);

}  // namespace Valdrenn
