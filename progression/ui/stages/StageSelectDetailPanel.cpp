/*
 * Shows one stage at a chosen difficulty and starts it. SetData stores the selection, may add a
 * region-advance reward, rebuilds the enemy and reward entries, and then refreshes the price, the
 * power comparison and the repeat toggle. EnterStage takes the same stored stage through its
 * checks, pays the price that SetEntryCost wrote into it, and hands it to LoadRoutine, which runs
 * on a manager and not on this panel. SetData has to come before EnterStage, which does nothing
 * without a stage. The toggle's state is kept in PlayerPrefs under a key for each user.
 */
#include "progression/ui/stages/StageSelectDetailPanel.h"

#include "app/GameDataManager.h"
#include "battle/ui/GPSMenu.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "framework/AddressablesExtensions.h"
#include "framework/Logger.h"
#include "framework/RESTGameHost.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/quests/StageQuest.h"
#include "progression/stages/Stage.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/EnemyInfoWidgets.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/LoadoutsMenu.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// A missing child and a child without the component both give an empty ref, so a layout may leave
// parts out; the code that uses them tests each ref first.
template <class T>
engine::Ref<T> PanelPart(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<T>() : engine::Ref<T>(at->gameObject()->GetComponent<T>());
}

engine::Ref<engine::GameObject> PanelObjectAt(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<engine::GameObject>() : engine::Ref<engine::GameObject>(at->gameObject());
}

void PanelSetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}

void PanelSetText(const engine::Ref<ui::TextLabel>& label, std::string text)
{
    if (label) label->SetText(std::move(text));
}

std::shared_ptr<LevelManagerData> PanelLevels()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->LevelManager() : nullptr;
}

std::shared_ptr<UserDataSaveData> PanelUser() { return PlayerSaveData::Instance().UserRecord(); }

// Null when there is no inventory table or record. EnterStage then skips the room check, and
// UpdateCombatPower counts a power of 0.
std::shared_ptr<InventorySaveData> PanelInventory()
{
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    return table ? table->GetData(true) : nullptr;
}

// The entry price at `difficulty`: the list's entry, its last entry beyond
// it, none for an empty list.
std::shared_ptr<Currency> PanelCostAt(std::int32_t difficulty)
{
    // A negative difficulty also takes the last entry. With three prices, difficulty 1 gives the
    // second, while 5 and -1 both give the third.
    const auto& costs = LiveGameGroup().ScenarioStageCurrencyCosts;
    if (!costs || costs->empty()) return nullptr;
    const std::size_t at = difficulty >= 0 && static_cast<std::size_t>(difficulty) < costs->size()
                               ? static_cast<std::size_t>(difficulty)
                               : costs->size() - 1;
    return (*costs)[at];
}

bool GPSUnlocked()
{
    // Without the hub there is no automatic-battle lock to ask: like a hub
    // without its lock, the feature counts as open.
    const QuestSelectMenu* hub = QuestSelectMenu::Current();
    return hub == nullptr || hub->IsGPSUnlocked();
}


// The once-only chapter checks of a completable-once stage; false when the
// stage must not be entered (after the popup or the silent chapter advance).
bool PassesOnceOnlyChecks(const Stage& stage)
{
    // Follows the same rules as QuestWindow::PassesOnceOnlyChecks but does not refresh the map, so
    // a change to the chapter rules has to be made in both places.
    if (!stage.IsCompletableOnce) return true;
    const std::shared_ptr<UserDataSaveData> user = PanelUser();
    const std::int32_t chapter = user ? user->CurrentChapter : 0;
    // An uncompleted stage may start only if its ChapterIndex equals the player's chapter, which
    // counts as 0 without a user record.
    if (stage.IsNotCompletedYet()) {
        if (chapter == stage.ChapterIndex) return true;
        PopupNotices().ShowOk("Uh oh...", "Failed to start quest.", "Ok");
        return false;
    }
    engine::Debug::Log(engine::StringFormat("userData.CurrentChapter: {0} - Stage level: {1}", chapter, stage.ChapterIndex));
    // A completed stage whose chapter is still the current one moves the player on instead of
    // starting: chapter 2 becomes 3 and is saved, and the false result ends the start without a
    // popup.
    if (user && chapter == stage.ChapterIndex) {
        user->CurrentChapter += 1;
        PlayerSaveData::Instance().StoreUserRecord();
        PlayerSaveData::Instance().SaveDirtyData();
        return false;
    }
    PopupNotices().ShowOk("Uh oh...", "Quest is already completed.", "Ok");
    return false;
}

}  // namespace

// Works on the level within its block of 100. Levels 15, 90 and 115 qualify, the last because 115
// % 100 is 15, while 105 does not, although 15 divides it. A full hundred qualifies only while
// level / 100 is a valid difficulty index: with three difficulties 200 does (2 < 3) and 300 does
// not.
bool StageSelectDetailPanel::IsRegionAdvanceLevel(std::int32_t level, std::size_t difficulties)
{
    const std::int32_t r = level % 100;
    if (r != 0) return r % 15 == 0;
    return level / 100 >= 0 && static_cast<std::size_t>(level / 100) < difficulties;
}

// Prefers the menu this panel sits under and falls back to the instance known to UIManager. The
// result can be null, so callers check it.
StageSelectMenu* StageSelectDetailPanel::Screen() const
{
    if (auto* owner = GetComponentInParent<StageSelectMenu>(true)) return owner;
    UIManager* menus = UIManager::Instance();
    return menus != nullptr ? menus->FindInstantiatedMenu<StageSelectMenu>() : nullptr;
}

std::string StageSelectDetailPanel::GPSKey()
{
    // The user id is fetched only when a user record exists; otherwise the key is the bare prefix,
    // shared by all such sessions on the device.
    const std::string id = PanelUser() ? std::to_string(VelkoCore::RESTGameHost().FetchUserId()) : std::string();
    return "SSDP_GPS_" + id;
}

void StageSelectDetailPanel::Awake()
{
    engine::Transform* root = transform();
    TitleText = PanelPart<ui::TextLabel>(root, "Title");
    if (engine::Transform* at = root->Find("Enemies")) StageSelectDetailEnemyPanelContent = engine::Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("Rewards")) RewardPanelEntryContent = engine::Ref<engine::Transform>(at);
    CombatPowerText = PanelPart<ui::TextLabel>(root, "CombatPower");
    FightCurrencyRoot = PanelObjectAt(root, "FightCurrency");
    FightCurrencyImage = PanelPart<ui::Image>(root, "FightCurrency/Image");
    FightCurrencyValueText = PanelPart<ui::TextLabel>(root, "FightCurrency/Value");
    FightButton = PanelPart<ui::Button>(root, "FightButton");
    FightButtonText = PanelPart<ui::TextLabel>(root, "FightButton/Text");
    LoadoutsButton = PanelPart<ui::Button>(root, "LoadoutsButton");
    GPSToggleRoot = PanelObjectAt(root, "GPS");
    GPSToggle = PanelPart<ui::Toggle>(root, "GPS/Toggle");
    AttributeRed = PanelObjectAt(root, "Red");
    AttributeGreen = PanelObjectAt(root, "Green");
    AttributeBlue = PanelObjectAt(root, "Blue");

    // The listeners test this ref when they run, so an event that arrives after the panel is
    // destroyed is ignored.
    const engine::Ref<StageSelectDetailPanel> self(this);
    if (FightButton) FightButton->onClick.AddListener([self] { if (self) self->EnterStage(); });
    if (GPSToggle) GPSToggle->onValueChanged.AddListener([self](bool on) { if (self) self->GPSToggleValueChanged(on); });
    if (LoadoutsButton) {
        LoadoutsButton->onClick.AddListener([] {
            if (LoadoutsMenu* loadouts = LoadoutsMenu::Current()) loadouts->Show();
        });
    }
}

// Entries are tested before use because their objects may already have been destroyed along with
// their parent. The lists are emptied too, so a second call finds nothing to destroy.
void StageSelectDetailPanel::ClearEntries()
{
    for (const auto& portrait : _enemyEntries) {
        if (portrait) engine::Object::Destroy(portrait->gameObject());
    }
    for (const auto& slot : _rewardEntries) {
        if (slot) engine::Object::Destroy(slot->gameObject());
    }
    _enemyEntries.clear();
    _rewardEntries.clear();
}

void StageSelectDetailPanel::SetData(std::shared_ptr<RegionData> region, std::int32_t difficulty,
                                     std::shared_ptr<Valdrenn::QuestNodeData> node, std::shared_ptr<Stage> stage,
                                     bool isStory)
{
    _node = std::move(node);
    _region = std::move(region);
    _stage = std::move(stage);
    _difficulty = difficulty;
    // Without a stage only the fields are stored. The widgets keep what they last showed, and
    // EnterStage returns at once.
    if (!_stage) {
        _isStory = isStory;
        return;
    }

    const std::shared_ptr<LevelManagerData> levels = PanelLevels();
    const std::size_t difficulties = levels && levels->StageDifficulties ? levels->StageDifficulties->size() : 0;
    const std::shared_ptr<UserDataSaveData> user = PanelUser();
    // The extra reward is for levels the player has not reached yet: with CurrentStageLevel 29 a
    // level 30 stage gets it, with 30 it does not. A missing user record or difficulty list is
    // tolerated; without the list no full hundred qualifies.
    if (IsRegionAdvanceLevel(_stage->Level, difficulties) && user && user->CurrentStageLevel < _stage->Level) {
        const auto rewards = _stage->GetRewards();
        const bool held = std::any_of(rewards.begin(), rewards.end(),
                                      [](const auto& drop) { return dynamic_cast<AdvanceRegionDrop*>(drop.get()) != nullptr; });
        // A stage that already holds the drop is left alone, so it is not added twice. Otherwise
        // it goes onto a clone, not onto the stage the caller passed in. Without a clone, the
        // later writes to AttributeType, EntryCost and ConsumeType reach the caller's own object.
        if (!held) {
            _stage = _stage->Clone();
            _stage->CompleteRewardList.push_back(std::make_shared<AdvanceRegionDrop>());
        }
    }
    _isStory = isStory;

    const std::int32_t level = _node ? _node->GetNodeLevel(difficulty) : _stage->Level;
    // The comparison is strict: with a start level of 20, level 20 is still Neutral and 21 takes
    // the region's type. The field is written each time, so a value from an earlier difficulty
    // does not linger.
    _stage->AttributeType = _region && _region->AttributeStartLevel < level ? _region->AttributeType : UnitAttributeType::Neutral;
    PanelSetShown(AttributeRed, _stage->AttributeType == UnitAttributeType::Red);
    PanelSetShown(AttributeGreen, _stage->AttributeType == UnitAttributeType::Green);
    PanelSetShown(AttributeBlue, _stage->AttributeType == UnitAttributeType::Blue);

    const std::shared_ptr<StageQuest> objective = _stage->GetQuestObject();
    PanelSetText(TitleText, engine::StringFormat("{0} - {1}", objective ? objective->HeadingText : std::string(), level));

    std::vector<SpawnInfo> enemies = _stage->GetSpawnInfo(true);
    // Boss spawns go after the normal ones. Unlike QuestWindow, nothing is grouped here: each
    // spawn gets its own portrait, even if a unit repeats.
    if (const auto boss = _stage->GetBossSpawnInfo(objective && objective->HasBoss(), 0); boss && boss->Spawns) {
        enemies.insert(enemies.end(), boss->Spawns->begin(), boss->Spawns->end());
    }

    // The old entries must go before new ones are added, since the content parents are reused for
    // each selection.
    ClearEntries();
    if (StageSelectDetailEnemyPanelPrefab && StageSelectDetailEnemyPanelContent) {
        for (const SpawnInfo& spawn : enemies) {
            engine::GameObject* go = engine::Object::Instantiate(StageSelectDetailEnemyPanelPrefab, StageSelectDetailEnemyPanelContent.get());
            if (auto* portrait = go->GetComponent<EnemyInfoEntryPortrait>()) {
                portrait->SetData(_stage->Level, spawn, {});
                _enemyEntries.emplace_back(portrait);
            }
        }
    }
    if (RewardPanelEntryPrefab && RewardPanelEntryContent) {
        const auto& ignored = LiveGameGroup().IgnoreVisualizeDropTypes;
        for (const auto& drop : _stage->GetRewards()) {
            // Drop kinds named in the ignore list are only left out of the display; they remain
            // among the stage's rewards.
            if (!drop || std::find(ignored.begin(), ignored.end(), RewardPanelEntry::KindName(*drop)) != ignored.end()) continue;
            engine::GameObject* go = engine::Object::Instantiate(RewardPanelEntryPrefab, RewardPanelEntryContent.get());
            if (auto* slot = go->GetComponent<RewardPanelEntry>()) {
                slot->SetData(drop, true);
                _rewardEntries.emplace_back(slot);
            }
        }
    }

    UpdateCurrency();
    UpdateCombatPower();

    // A story stage never shows the repeat row, whatever the lock says.
    const bool gpsRow = !_isStory && GPSUnlocked();
    PanelSetShown(GPSToggleRoot, gpsRow);
    const StageSelectMenu* screen = Screen();
    const bool fromGPS = screen != nullptr && screen->CameFromGPS;
    if (GPSToggle) {
        // Set without notifying, so the listener does not run on a half-updated panel; the
        // explicit call below applies the result once. When the player came from the repeat
        // screen, the toggle is forced on and locked.
        GPSToggle->SetIsOnWithoutNotify(engine::PlayerPrefs::GetInt(GPSKey(), 0) != 0 || fromGPS);
        GPSToggle->SetInteractable(!fromGPS);
    }
    // The row's visibility is part of the argument, so a toggle that is on inside a hidden row
    // does not put a repeat count on the fight button.
    GPSToggleValueChanged(GPSToggle && GPSToggle->isOn() && gpsRow);
}

void StageSelectDetailPanel::SetEntryCost()
{
    const std::shared_ptr<Currency> cost = PanelCostAt(_difficulty);
    if (_stage) {
        // The stage gets its own copy of the price, so later changes to it do not reach the shared
        // price list. ConsumeOnStart is set to match EnterStage, which takes payment before the
        // load without looking at ConsumeType.
        _stage->EntryCost = cost ? cost->Clone() : nullptr;
        _stage->ConsumeType = EntryConsumeType::ConsumeOnStart;
    }
    if (cost) {
        if (FightCurrencyImage) {
            const AssetReference icon = cost->IconAssetReference();
            if (icon.RuntimeKeyIsValid()) {
                VelkoCore::AddressablesExtensions::SetSprite(std::make_shared<engine::AssetReferenceSprite>(icon.AssetGUID),
                                                             FightCurrencyImage.get());
            }
        }
        PanelSetText(FightCurrencyValueText, engine::StringFormat("{0}", cost->GetValue()));
    }
    // With no price the row is hidden as a whole, so the icon and value left from an earlier stage
    // are not seen.
    PanelSetShown(FightCurrencyRoot, cost != nullptr);
}

void StageSelectDetailPanel::UpdateCurrency() { SetEntryCost(); }

void StageSelectDetailPanel::UpdateCombatPower()
{
    // Summed in 64 bits, so many high item powers cannot overflow the total. Empty slots add
    // nothing.
    std::int64_t power = 0;
    if (const std::shared_ptr<InventorySaveData> inventory = PanelInventory(); inventory && inventory->EquippedItems) {
        for (const auto& [slot, item] : *inventory->EquippedItems) {
            if (item) power += ItemData(*item).GetPowerLevel();
        }
    }
    std::int32_t recommended = 0;
    if (const std::shared_ptr<LevelManagerData> levels = PanelLevels(); levels && levels->RecommendedGearPowerLevel && _stage) {
        // The curve gives a float, and converting one outside the int32 range is undefined. The
        // bound of 2.0e9 lies just inside that range, whose maximum is 2147483647.
        const float value = levels->RecommendedGearPowerLevel->Evaluate(static_cast<float>(_stage->Level));
        // Truncated towards zero; a curve value that is not finite counts as no recommendation.
        recommended = std::isfinite(value) ? static_cast<std::int32_t>(std::clamp(value, -2.0e9f, 2.0e9f)) : 0;
    }
    PanelSetText(CombatPowerText, engine::StringFormat("{0}/{1}", power, recommended));

    Color colour = Color::white();
    if (const std::shared_ptr<LevelManagerData> levels = PanelLevels(); levels && levels->RecommendedGearPowerColors) {
        const auto& thresholds = *levels->RecommendedGearPowerColors;
        if (recommended == 0) {
            // No recommended power: no ratio to compare, the power is ample.
            if (!thresholds.empty()) colour = thresholds.rbegin()->second;
        } else {
            const double ratio = static_cast<double>(power) / static_cast<double>(recommended);
            // The last threshold not above the ratio wins, which relies on the map being in
            // ascending order. Power 900 against a recommended 1000 is 0.9, so with thresholds 0.5
            // and 1.0 the colour of 0.5 is used. A ratio below the lowest threshold stays white.
            for (const auto& [threshold, entry] : thresholds) {
                if (threshold <= ratio) colour = entry;
            }
        }
    }
    if (CombatPowerText) CombatPowerText->SetColor(colour);
}

// Reached from the toggle's listener and directly from SetData. It sets the button text, refreshes
// the price and stores the state under GPSKey.
void StageSelectDetailPanel::GPSToggleValueChanged(bool on)
{
    if (on) {
        PanelSetText(FightButtonText, engine::StringFormat("x{0} {1}", PlayerSaveData::Instance().GetGPSRepeatAmount(true), FightText));
    } else {
        PanelSetText(FightButtonText, FightText);
    }
    SetEntryCost();
    engine::PlayerPrefs::SetInt(GPSKey(), on ? 1 : 0);
}

void StageSelectDetailPanel::EnterStage()
{
    if (!_stage) return;
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr) {
        engine::Debug::LogError("No stage driver: the stage cannot be entered.");
        return;
    }
    // Checked before anything is changed or paid, so a refusal here leaves the screen, the
    // player's currency and the stage as they were.
    if (!levels->CanLoadMap()) {
        levels->ShowUnableToStartAnotherLevelModal();
        return;
    }
    // Writes the price for the current difficulty into the stage again, so the cost read further
    // down matches the price list at the moment of the click.
    UpdateCurrency();
    StageSelectMenu* screen = Screen();
    // Starting a story stage ends the visit from the repeat screen: the flag is cleared so that
    // later selections do not lock the toggle on, and an open repeat screen is closed.
    if (_isStory && screen != nullptr && screen->CameFromGPS) {
        screen->CameFromGPS = false;
        if (GPSMenu* repeat = GPSMenu::Current(); repeat != nullptr && repeat->IsOpen()) repeat->Hide();
    }

    const std::int32_t required = GameHelper::GetRequiredInventorySpaceFromRewards(_stage.get(), GameMode::Story);
    // Widened to 64 bits so the sum cannot overflow. With 100 slots unlocked and 95 in use, 5
    // required slots still fit, and 6 are refused (100 < 101).
    if (const std::shared_ptr<InventorySaveData> inventory = PanelInventory();
        inventory && std::int64_t{inventory->InventorySlotsUnlocked} < std::int64_t{required} + inventory->InventorySize) {
        // The screen is captured as a ref and tested when the button is pressed, because it may be
        // gone by then.
        PopupNotices().ShowOk("Notice", kNoRoomText + std::to_string(required), "Ok", [owner = engine::Ref<StageSelectMenu>(screen)] {
            if (owner) owner->ClearSelection();
            if (UIManager* menus = UIManager::Instance()) menus->CloseAll();
            InventoryUI::ShowManageInventory();
        });
        return;
    }

    if (!_isStory && GPSToggle && GPSToggle->isOn()) {
        // Asked again just before the screens change; a refusal at this point is silent and leaves
        // them as they are.
        if (!levels->CanLoadMap()) return;
        if (screen != nullptr) {
            screen->ClearSelection();
            screen->Hide();
        }
        // The repeat screen opens before the load, so the load starts its run.
        if (GPSMenu* repeat = GPSMenu::Current()) repeat->Show();
    }

    const GameMode mode = _node && _node->NodeType == NodeTypes::Event ? GameMode::Event : GameMode::Story;
    // The callbacks and the load share this pointer, so a new selection made during payment cannot
    // swap the stage that was paid for.
    const std::shared_ptr<Stage> stage = _stage;
    // The once-only checks come before any payment: a refused start keeps the cost.
    if (!PassesOnceOnlyChecks(*stage)) return;

    const std::shared_ptr<Currency> cost = stage->EntryCost;
    const engine::Ref<StageSelectMenu> owner(screen);
    if (!cost) {
        if (GameManager* game = GameManager::Instance()) {
            game->StartCoroutine(LoadRoutine(stage, mode, owner));
        } else {
            engine::Debug::LogError("No game manager: the stage cannot be entered.");
        }
        return;
    }
    // The paid route to the load: it runs once TryConsume has taken the price, reports the
    // spending to the quests, and only then starts the routine.
    auto consumed = [stage, mode, cost, owner] {
        SpendCurrencyQuest message;
        message.Locations = SpendCurrencyQuest::SpendLocations::Game;
        message.Target = cost;
        message.TargetValue = cost->GetValue();
        QuestManager::SendQuestMessage(message, true);
        if (LevelManager* driver = LevelManager::Instance()) driver->StartCoroutine(LoadRoutine(stage, mode, owner));
    };
    auto insufficient = [cost] {
        const Currency& kind = *cost;
        // Exact type matches, kept as flags so that the shop's callback does not rely on the
        // `kind` reference, which ends with this lambda.
        const bool energy = typeid(kind) == typeid(UnstableEnergy);
        const bool ticket = typeid(kind) == typeid(EventTicket);
        ShopUI::InsufficientFunds(kind, "enter this area.", [energy, ticket] {
            if (energy) {
                if (ShopUI* shop = ShopUI::Current()) shop->ShowPurchaseModalByProductId("UnstableEnergyRefresh");
            }
            if (ticket) ShopUI::FocusObjectInShop(typeid(EventTicket));
        });
    };
    PlayerSaveData::Instance().TryConsume(cost, consumed, insufficient);
}

// Takes its arguments by value because it goes on running after the caller has returned, and it
// uses no member of the panel.
engine::Routine StageSelectDetailPanel::LoadRoutine(std::shared_ptr<Stage> stage, GameMode mode,
                                                    engine::Ref<StageSelectMenu> screen)
{
    const std::shared_ptr<UserDataSaveData> user = PanelUser();
    // Read before the battle, since a victory may raise the user's level before the callback
    // compares it.
    const std::int32_t levelAtStart = user ? user->CurrentStageLevel : 0;
    auto previous = std::move(stage->PreGameOverCallback);
    // Wraps any callback already on the stage and runs that one first. It is installed before
    // LoadMap so that it is in place for the whole battle. Starting at level 30, a story victory
    // on level 31 clears the selection, while a defeat or a replay of level 30 keeps it.
    stage->PreGameOverCallback = [previous, levelAtStart, screen](Stage& played, bool victory, GameMode playedMode) {
        if (previous) previous(played, victory, playedMode);
        if (victory && playedMode == GameMode::Story && levelAtStart < played.Level && screen) {
            screen->ClearStageSelection();
        }
    };
    GameManager* game = GameManager::Instance();
    if (game != nullptr) game->SetBlendTime(0.0f);
    LevelManager* levels = LevelManager::Instance();
    if (levels != nullptr) {
        const engine::Coroutine load = levels->StartCoroutine(levels->LoadMap(stage, mode, false));
        co_yield load;
    }
    // Fetched again because the wait can span a scene change. The blend time, set to 0 for the
    // load, is then put to 1.
    game = GameManager::Instance();
    if (game != nullptr) game->SetBlendTime(1.0f);
    // The hub is hidden only after the load, and it stays open while automatic battle is active.
    if (game == nullptr || !game->AutoBattleActive()) {
        if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->Hide();
    }
}

}  // namespace Valdrenn
