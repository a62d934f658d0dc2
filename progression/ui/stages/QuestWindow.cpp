/*
 * Fills the panel from a stage in AssignStage, which rebuilds the enemy rows and ends in
 * UpdateInfo for the rewards and the level. A click on the accept button then goes through the
 * room check, the once-only check and the payment to LoadLevel, which runs as a routine on
 * LevelManager. From the payment on, the flow works on its own copies of the stage pointer and the
 * mode, so assigning another stage meanwhile does not change what is loaded. Awake has to run
 * before AssignStage, because parts not yet found are silently skipped.
 */
#include "progression/ui/stages/QuestWindow.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "combat/units/SpawnInfo.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "items/DropData.h"
#include "items/GameHelper.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/quests/StageQuest.h"
#include "progression/stages/Stage.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/EnemyInfoWidgets.h"
#include "progression/ui/stages/WorldMapMenu.h"
#include "progression/ui/stages/WorldMapRegion.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/shop/ui/ShopScreens.h"
#include "tutorials/TutorialManager.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <cctype>
#include <typeinfo>
#include <utility>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Gives an empty ref both when the path is missing and when the object there lacks the component,
// so callers test the ref before each use.
template <class T>
engine::Ref<T> WindowPart(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<T>() : engine::Ref<T>(at->gameObject()->GetComponent<T>());
}

engine::Ref<engine::Transform> WindowTransform(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<engine::Transform>() : engine::Ref<engine::Transform>(at);
}

void WindowLabel(const engine::Ref<ui::TextLabel>& label, std::string text)
{
    if (label) label->SetText(std::move(text));
}

// Works byte by byte, so it suits single-byte letters only. The lambda takes unsigned char because
// toupper is undefined for negative values, which a plain char can hold.
std::string WindowUpper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void WindowRefreshMap()
{
    if (WorldMapMenu* map = WorldMapMenu::Current()) map->RefreshVisuals(true);
}

void WindowInsufficientFunds(const std::shared_ptr<Currency>& cost)
{
    const Currency& kind = *cost;
    // typeid compares the exact dynamic type, so a class derived from either currency would not
    // match. The results are kept as two flags because the shop may run the callback after the
    // `kind` reference has gone.
    const bool energy = typeid(kind) == typeid(UnstableEnergy);
    const bool ticket = typeid(kind) == typeid(EventTicket);
    ShopUI::InsufficientFunds(kind, "enter this area.", [energy, ticket] {
        if (energy) {
            if (ShopUI* shop = ShopUI::Current()) shop->ShowPurchaseModalByProductId("UnstableEnergyRefresh");
        }
        if (ticket) ShopUI::FocusObjectInShop(typeid(EventTicket));
    });
}

}  // namespace

void QuestWindow::Awake()
{
    engine::Transform* root = transform();
    AcceptButton = WindowPart<ui::Button>(root, "AcceptButton");
    ButtonText = WindowPart<ui::TextLabel>(root, "AcceptButton/Text");
    QuestNameText = WindowPart<ui::TextLabel>(root, "QuestName");
    DescriptionText = WindowPart<ui::TextLabel>(root, "Description");
    EnemyInfoEntryContentTransform = WindowTransform(root, "Enemies");
    RewardContentTransform = WindowTransform(root, "Rewards");
    PowerLevelText = WindowPart<ui::TextLabel>(root, "PowerLevel");
    // The listener holds a ref and tests it, rather than capturing a bare `this`, so a click that
    // arrives after the window is destroyed does nothing.
    const engine::Ref<QuestWindow> self(this);
    if (AcceptButton) AcceptButton->onClick.AddListener([self] { if (self) self->StartQuestButtonClicked(); });
}

void QuestWindow::Show()
{
    _isOpen = true;
    gameObject()->SetActive(true);
}

void QuestWindow::Hide()
{
    _isOpen = false;
    gameObject()->SetActive(false);
}

std::vector<QuestWindow::EnemyGroup> QuestWindow::GroupSpawns(const std::vector<SpawnInfo>& spawns)
{
    std::vector<EnemyGroup> groups;
    for (const SpawnInfo& spawn : spawns) {
        if (!spawn.UnitAssetReference.RuntimeKeyIsValid()) continue;
        const std::string& guid = spawn.UnitAssetReference.AssetGUID;
        // A linear search keeps the groups in order of first appearance. Spawns A (1,2), B (1,1),
        // A (2,3) give A (3,5) and B (1,1), since the vector sum adds minimum to minimum and
        // maximum to maximum.
        auto at = std::find_if(groups.begin(), groups.end(), [&guid](const EnemyGroup& group) { return group.Guid == guid; });
        // Inserting can move the whole vector, so `at` is taken again from the result of insert;
        // the old iterator must not be used after this.
        if (at == groups.end()) at = groups.insert(groups.end(), EnemyGroup{guid, {0, 0}});
        at->Amount += spawn.Amount;
    }
    return groups;
}

// A null stage is accepted: the button, mode and node are still updated, but the texts, enemy rows
// and rewards stay as they were, and a click on the button then returns at once.
void QuestWindow::AssignStage(std::shared_ptr<Valdrenn::Stage> stage, GameMode mode, bool canStart, QuestNode* node)
{
    _node = engine::Ref<QuestNode>(node);
    if (AcceptButton) AcceptButton->SetInteractable(canStart);
    WindowLabel(ButtonText, canStart ? "ACCEPT" : "UNAVAILABLE");
    _stage = std::move(stage);
    Mode = mode;
    if (_stage) _stage->QuestNode = engine::Ref<engine::Component>(node);

    bool hasBoss = false;
    if (_stage) {
        if (const std::shared_ptr<StageQuest> objective = _stage->GetQuestObject()) {
            WindowLabel(QuestNameText, WindowUpper(objective->HeadingText));
            WindowLabel(DescriptionText, objective->BodyText);
            hasBoss = objective->HasBoss();
        }
    }

    if (_stage && EnemyInfoEntryPrefab && EnemyInfoEntryContentTransform) {
        // The rows are collected before any is destroyed, so the loop over the children does not
        // depend on when Destroy takes them out of the parent. Each is also deactivated first, so
        // it is hidden even if its destruction comes later.
        std::vector<engine::GameObject*> old;
        for (int i = 0; i < EnemyInfoEntryContentTransform->childCount(); ++i) {
            old.push_back(EnemyInfoEntryContentTransform->GetChild(i)->gameObject());
        }
        for (engine::GameObject* row : old) {
            row->SetActive(false);
            engine::Object::Destroy(row);
        }
        std::vector<EnemyGroup> groups = GroupSpawns(_stage->GetSpawnInfo(true));
        if (const auto boss = _stage->GetBossSpawnInfo(hasBoss, _stage->Level); boss && boss->Spawns) {
            // Boss spawns are grouped on their own and appended, so they come after the normal
            // enemies. A unit that is both a normal enemy and a boss gets two rows, not one summed
            // row.
            for (EnemyGroup& group : GroupSpawns(*boss->Spawns)) groups.push_back(std::move(group));
        }
        const std::int32_t level = _stage->Level;
        for (const EnemyGroup& group : groups) {
            if (group.Guid.empty()) continue;
            engine::GameObject* row = engine::Object::Instantiate(EnemyInfoEntryPrefab, EnemyInfoEntryContentTransform.get());
            auto* entry = row->GetComponent<EnemyInfoEntry>();
            if (entry == nullptr) continue;
            const AssetReference unit{group.Guid};
            entry->Assign(level, group.Amount, unit, {});
            if (auto* button = row->GetComponent<ui::Button>()) {
                // Captures values only, because `groups` is gone by the time a row is clicked. The
                // popup is looked up at the click, so it need not exist when the row is built.
                button->onClick.AddListener([level, amount = group.Amount, unit] {
                    UIManager* menus = UIManager::Instance();
                    ShowEnemyPopupMenu* popup = menus != nullptr ? menus->GetMenu<ShowEnemyPopupMenu>() : nullptr;
                    if (popup != nullptr) popup->ShowEnemy(level, amount, unit);
                });
            }
        }
    }
    UpdateInfo();
}

// Can be called again for the same stage: the old reward entries are destroyed and the list is
// emptied before new ones are added.
void QuestWindow::UpdateInfo()
{
    if (!_stage) return;
    const glm::ivec2 range = GameHelper::GetItemLevelRange(_stage->Level, true);
    const auto rewards = _stage->GetRewards();
    // The item-level range must be rolled into the drops before VisualizeRewards is given them, or
    // the entries would be built from drops without this stage's range.
    for (const auto& drop : rewards) {
        if (drop) drop->RollItemLevelsIn(range);
    }
    for (const auto& entry : Entries) {
        if (entry) engine::Object::Destroy(entry->gameObject());
    }
    Entries.clear();
    if (RewardPanelEntryPrefab && RewardContentTransform) {
        for (RewardPanelEntry* entry : RewardPanelEntry::VisualizeRewards(rewards, RewardPanelEntryPrefab, RewardContentTransform.get())) {
            if (entry != nullptr) Entries.emplace_back(entry);
        }
    }
    WindowLabel(PowerLevelText, engine::StringFormat("{0}", _stage->Level));
}

bool QuestWindow::HasInventoryRoom()
{
    const std::int32_t required = GameHelper::GetRequiredInventorySpaceFromRewards(_stage.get(), Mode);
    const TutorialManager* tutorials = TutorialManager::Instance();
    // While a tutorial is running the room check is passed over, so a full inventory cannot block
    // it.
    if (tutorials != nullptr && tutorials->CurrentTutorial() != nullptr) return true;
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    // A missing inventory record counts as enough room. The sum is made in 64 bits so that it
    // cannot overflow. With 50 slots unlocked and 47 in use, a stage needing 3 passes (50 >= 50),
    // and one needing 4 brings up the notice (50 < 51).
    if (!inventory || std::int64_t{inventory->InventorySlotsUnlocked} >= std::int64_t{required} + inventory->InventorySize) {
        return true;
    }
    PopupNotices().ShowOk("Notice", kNoRoomText + std::to_string(required), "Ok", [] { InventoryUI::ShowManageInventory(); });
    return false;
}

bool QuestWindow::PassesOnceOnlyChecks(Valdrenn::Stage& stage)
{
    if (!stage.IsCompletableOnce) return true;
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const std::int32_t chapter = user ? user->CurrentChapter : 0;
    // An uncompleted stage may start only in the player's current chapter. Without a user record
    // the chapter counts as 0, so only a stage with ChapterIndex 0 would pass.
    if (stage.IsNotCompletedYet()) {
        if (chapter == stage.ChapterIndex) return true;
        PopupNotices().ShowOk("Uh oh...", "Failed to start quest.", "Ok");
        return false;
    }
    engine::Debug::Log(engine::StringFormat("userData.CurrentChapter: {0} - Stage level: {1}", chapter, stage.ChapterIndex));
    // The stage is completed but the player's chapter has not moved on. For chapter 3 and
    // ChapterIndex 3, the record goes to 4 and is saved, the map is refreshed, and the start is
    // refused without a popup.
    if (user && chapter == stage.ChapterIndex) {
        user->CurrentChapter += 1;
        PlayerSaveData::Instance().StoreUserRecord();
        PlayerSaveData::Instance().SaveDirtyData();
        WindowRefreshMap();
        return false;
    }
    PopupNotices().ShowOk("Uh oh...", "Quest is already completed.", "Ok", [] { WindowRefreshMap(); });
    return false;
}

void QuestWindow::StartQuestButtonClicked()
{
    if (!_stage) return;
    // Set before HasInventoryRoom, whose space estimate is computed from this same stage.
    _stage->IncludeItemMonsterDrops = true;
    if (!HasInventoryRoom()) return;
    // The once-only checks come before any payment: a refused start keeps the cost.
    if (!PassesOnceOnlyChecks(*_stage)) return;

    // Local copies for the callbacks below, which may run after the window has been given another
    // stage. The shared pointer also keeps this stage alive until the load has finished with it.
    const std::shared_ptr<Valdrenn::Stage> stage = _stage;
    const GameMode mode = Mode;
    auto load = [stage, mode] {
        if (LevelManager* driver = LevelManager::Instance()) {
            driver->StartCoroutine(LoadLevel(stage, mode));
        } else {
            engine::Debug::LogError("No stage driver: the stage cannot be entered.");
        }
    };
    const std::shared_ptr<Currency> cost = stage->EntryCost;
    if (!cost) {
        load();
        return;
    }
    switch (stage->ConsumeType) {
    case EntryConsumeType::ConsumeOnStart: {
        // Runs when the payment has succeeded, so both the quest message and the load depend on
        // it. The message reports the amount from the same currency object that was paid.
        auto consumed = [cost, load] {
            SpendCurrencyQuest message;
            message.Locations = SpendCurrencyQuest::SpendLocations::Game;
            message.Target = cost;
            message.TargetValue = cost->GetValue();
            QuestManager::SendQuestMessage(message, true);
            load();
        };
        auto insufficient = [cost] { WindowInsufficientFunds(cost); };
        PlayerSaveData::Instance().TryConsume(cost, consumed, insufficient);
        return;
    }
    // Nothing is deducted here: the player only has to hold some of the currency for the load to
    // start.
    case EntryConsumeType::ConsumeOnVictory: {
        const ICurrencySaveDataHelper* held = PlayerSaveData::Instance().GetCurrency(*cost);
        if (held == nullptr || !held->Has(1)) {
            WindowInsufficientFunds(cost);
            return;
        }
        load();
        return;
    }
    }
}

// The parameters are taken by value because the coroutine outlives the call that starts it. The
// blend time is 0 during the load and 1 afterwards.
engine::Routine QuestWindow::LoadLevel(std::shared_ptr<Valdrenn::Stage> stage, GameMode mode)
{
    if (GameManager* game = GameManager::Instance()) game->SetBlendTime(0.0f);
    if (LevelManager* levels = LevelManager::Instance()) {
        const engine::Coroutine load = levels->StartCoroutine(levels->LoadMap(stage, mode, false));
        co_yield load;
    }
    // Looked up again after the wait, since the manager read before the load may be gone by now.
    GameManager* game = GameManager::Instance();
    if (game != nullptr) game->SetBlendTime(1.0f);
    // With automatic battle active the hub stays open; without it, or without a game manager, the
    // hub is hidden once the map is loaded.
    if (game == nullptr || !game->AutoBattleActive()) {
        if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->Hide();
    }
}

}  // namespace Valdrenn
