/*
 * Shows one dimension's level, rarity, parameters, rewards and enemies, and runs the entry into
 * its battle. ShowDimension stores the shared dimension record, and the drawing, the slot choice
 * and the entry all read or change that same record. An entry starts in
 * EnterDimensionClickedButton, passes the checks and the slot question in PollAndLoad, and spends
 * a try and loads the level in Load. Release ends an attempt by enabling the enter button again
 * and reporting a refusal if no load had started. The entry routines run on the game manager and
 * hold the panel by Ref, so they test it again after their waits.
 */
#include "dimensions/ui/DimensionInfoPanel.h"

#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "battle/LevelManager.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/ui/CompassMenu.h"
#include "dimensions/ui/DimensionPopups.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/RaritiesExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/quests/StageQuest.h"
#include "progression/ui/stages/EnemyInfoWidgets.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/LoadoutsMenu.h"
#include "ui/menus/UIManager.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <map>
#include <utility>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// A missing child or component gives an empty Ref instead of an error, so a layout may leave parts
// out and the code that uses them tests first. The path may go down several levels, as
// "EnterButton/Text" does. The root itself must not be null.
template <class T>
engine::Ref<T> InfoPanelPart(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<T>() : engine::Ref<T>(at->gameObject()->GetComponent<T>());
}

engine::Ref<engine::GameObject> InfoPanelObjectAt(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<engine::GameObject>() : engine::Ref<engine::GameObject>(at->gameObject());
}

// Switches the whole object that carries the part, so its children appear and vanish with it.
template <class T>
void PanelShowPart(const engine::Ref<T>& part, bool shown)
{
    if (part) part->gameObject()->SetActive(shown);
}

void PanelShowObject(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}

void PanelSetLabel(const engine::Ref<ui::TextLabel>& label, std::string text)
{
    if (label) label->SetText(std::move(text));
}

void PanelSetInteractable(const engine::Ref<ui::Button>& button, bool on)
{
    if (button) button->SetInteractable(on);
}

// The player's balance of the currency kind named `className` (case
// ignored); null for a name that names no kind with a balance.
ICurrencySaveDataHelper* SlotHolderNamed(const std::string& className)
{
    if (className.empty()) return nullptr;
    for (ICurrencySaveDataHelper* helper : PlayerSaveData::Instance().Currencies()) {
        const std::shared_ptr<Currency> instance = helper != nullptr ? helper->GetDefaultInstance() : nullptr;
        // The name compared is the default instance's KindName, the same text SetSlotCurrency
        // stores in the record. Name() is the text for dialogs and would not serve as the key
        // here.
        if (instance && boost::algorithm::iequals(instance->KindName(), className)) return helper;
    }
    return nullptr;
}

// Writes to a clone because callers pass a helper's default instance, which must keep its own type
// and value. With amount 5 the clone is a Fixed drop of 5.
std::shared_ptr<Currency> SlotFixedCopy(const Currency& currency, std::int32_t amount)
{
    std::shared_ptr<Currency> copy = currency.Clone();
    copy->Type = Currency::DropType::Fixed;
    copy->Value = amount;
    return copy;
}

// The record is stored before the save is requested, so that the request covers the change just
// made. With no current record only the save request is made.
void PanelStoreDimensionAndSave()
{
    if (const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave()) StoreDimensionSave(record);
    PlayerSaveData::Instance().SaveDirtyData();
}

// A missing table counts as not dirty, so the wait in Load ends at once instead of running to its
// time limit.
bool PanelDimensionTableDirty()
{
    const std::shared_ptr<UserDimensionDB> table = PlayerSaveData::Instance().Dimension().CurrentData();
    return table && table->GetDirty();
}

}  // namespace

// Replaces every "{Durability}" in the format with the tries text: 3 gives "3 tries left" and 1
// gives "1 try left". Above 100000 the text is empty, so the placeholder just disappears.
std::string DimensionInfoPanel::EnterText(const std::string& format, std::int32_t durability)
{
    const std::string tries = durability <= 100000
        ? engine::StringFormat("{0} {1} left", durability, durability > 1 ? "tries" : "try")
        : std::string();
    std::string text = format;
    static constexpr std::string_view placeholder = "{Durability}";
    // The search resumes behind the inserted text, so that text is never searched itself. When the
    // text is empty it resumes at the same position, where the rest of the format has moved up.
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + tries.size()))
        text.replace(at, placeholder.size(), tries);
    return text;
}

void DimensionInfoPanel::Awake()
{
    engine::Transform* root = transform();
    if (engine::Transform* at = root->Find("Parameters")) ScrollViewContentTransform = engine::Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("Rewards")) RewardEntryContentTransform = engine::Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("Enemies")) EnemyInfoEntryRoot = engine::Ref<engine::Transform>(at);
    DimensionNameText = InfoPanelPart<ui::TextLabel>(root, "Name");
    RarityText = InfoPanelPart<ui::TextLabel>(root, "Rarity");
    DimensionSlotEntry = InfoPanelPart<RewardPanelEntry>(root, "Slot");
    CloseButton = InfoPanelPart<ui::Button>(root, "CloseButton");
    EnterDimensionButton = InfoPanelPart<ui::Button>(root, "EnterButton");
    EnterDimensionButtonText = InfoPanelPart<ui::TextLabel>(root, "EnterButton/Text");
    LoadoutsButton = InfoPanelPart<ui::Button>(root, "LoadoutsButton");
    AttributeRed = InfoPanelObjectAt(root, "Red");
    AttributeGreen = InfoPanelObjectAt(root, "Green");
    AttributeBlue = InfoPanelObjectAt(root, "Blue");

    // The listeners capture a Ref and test it on each click, so a click that arrives after the
    // panel is destroyed does nothing.
    const engine::Ref<DimensionInfoPanel> self(this);
    if (CloseButton) {
        CloseButton->onClick.AddListener([self] {
            // The hook is looked up at click time, so it may be set or replaced after Awake has
            // run.
            if (self && self->_closeButtonHook) self->_closeButtonHook();
        });
    }
    if (EnterDimensionButton) EnterDimensionButton->onClick.AddListener([self] { if (self) self->EnterDimensionClickedButton(); });
    if (DimensionSlotEntry) {
        DimensionSlotEntry->OnClick().AddListener([self](RewardPanelEntry* entry) { if (self) self->DimensionSlotClicked(entry); });
    }
    if (LoadoutsButton) {
        LoadoutsButton->onClick.AddListener([] {
            if (LoadoutsMenu* loadouts = LoadoutsMenu::Current()) loadouts->Show();
        });
    }
}

// Replaces the shown dimension and both reward flags before drawing, since UpdateVisuals reads
// them from the fields. The loadouts button, the enter button and the slot share one setting: a
// panel that cannot enter the stage shows none of them.
void DimensionInfoPanel::ShowDimension(std::shared_ptr<Valdrenn::DimensionData> dimension, DimensionInfoSettings settings,
                                       bool hideRewardBoosts, bool visualizeRewards)
{
    _dimensionData = std::move(dimension);
    _hideRewardBoosts = hideRewardBoosts;
    _visualizeRewards = visualizeRewards;
    PanelShowPart(CloseButton, settings.ShowCloseButton);
    PanelShowPart(LoadoutsButton, settings.CanEnterStage);
    PanelShowPart(EnterDimensionButton, settings.CanEnterStage);
    PanelShowPart(DimensionSlotEntry, settings.CanEnterStage);
    UpdateVisuals();
    ShowSlotCurrency();
}

// Draws the slot from the name and amount kept in the record. No dimension, an empty name or a
// name without a matching balance all end in an unassigned slot.
void DimensionInfoPanel::ShowSlotCurrency()
{
    if (!DimensionSlotEntry) return;
    const ICurrencySaveDataHelper* holder =
        _dimensionData ? SlotHolderNamed(_dimensionData->DimensionSlotCurrencyName) : nullptr;
    const std::shared_ptr<Currency> kind = holder != nullptr ? holder->GetDefaultInstance() : nullptr;
    if (kind) {
        DimensionSlotEntry->SetData(SlotFixedCopy(*kind, _dimensionData->DimensionSlotCurrencyValue), true);
    } else {
        DimensionSlotEntry->Unassign();
    }
}

// Redraws everything but the slot from the current record and may be called repeatedly. Without a
// dimension it returns early and leaves the widgets as they were.
void DimensionInfoPanel::UpdateVisuals()
{
    if (!_dimensionData) return;
    const Valdrenn::DimensionData& dimension = *_dimensionData;
    PanelSetLabel(EnterDimensionButtonText, EnterText(EnterTextFormat, dimension.Durability));

    const std::shared_ptr<DimensionStage> design = dimension.DimensionStageId.GetData();
    // If the stage id resolves to no design data the name stays empty and only the level shows, as
    // in "[12] ".
    PanelSetLabel(DimensionNameText, engine::StringFormat("[{0}] {1}", dimension.GetEvaluatedDimensionLevel(false),
                                                    design ? design->MapName : std::string()));
    PanelSetLabel(RarityText, engine::StringFormat("<color=#{0}>{1}</color>", RaritiesExtensions::ColorHex(dimension.Rarity),
                                             RaritiesExtensions::Name(dimension.Rarity)));
    // At most one marker is shown. An attribute other than these three hides them all.
    PanelShowObject(AttributeRed, dimension.AttributeType == UnitAttributeType::Red);
    PanelShowObject(AttributeGreen, dimension.AttributeType == UnitAttributeType::Green);
    PanelShowObject(AttributeBlue, dimension.AttributeType == UnitAttributeType::Blue);

    // The lines of the previous draw go first, because SetSlotCurrency redraws the same panel and
    // the lines would otherwise pile up.
    for (const auto& line : _parametersTexts) {
        if (line) engine::Object::Destroy(line.get());
    }
    _parametersTexts.clear();
    // Gives the reference below an empty list to bind to when the record has no reward set rolls.
    // It must live as long as that reference is used.
    const std::vector<std::vector<VelkoRewardSetId>> noSets;
    const auto& rewardSets = dimension.RewardSetRolls ? *dimension.RewardSetRolls : noSets;
    if (DimensionParameterTextPrefab && ScrollViewContentTransform) {
        for (const std::string& text : GetMapParametersDescription(dimension.GetMapParameters(), rewardSets, _hideRewardBoosts)) {
            engine::GameObject* line = engine::Object::Instantiate(DimensionParameterTextPrefab, ScrollViewContentTransform.get());
            if (auto* label = line->GetComponent<ui::TextLabel>()) label->SetText(text);
            _parametersTexts.emplace_back(line);
        }
    }

    // Old entries are removed even when rewards are not visualized, so a panel reused with that
    // flag off keeps none from the dimension before.
    for (const auto& entry : _rewardPanelEntries) {
        if (entry) engine::Object::Destroy(entry->gameObject());  // one destroyed elsewhere is skipped
    }
    _rewardPanelEntries.clear();
    if (_visualizeRewards && RewardEntryPrefab && RewardEntryContentTransform) {
        for (RewardPanelEntry* entry : RewardPanelEntry::VisualizeRewards(dimension.GetRewards(true), RewardEntryPrefab,
                                                                          RewardEntryContentTransform.get())) {
            if (entry != nullptr) _rewardPanelEntries.emplace_back(entry);
        }
    }
    DrawEnemies();
}

// Builds one row per kind of enemy from a stage made out of the record. It needs _dimensionData to
// be set, which UpdateVisuals has checked before calling.
void DimensionInfoPanel::DrawEnemies()
{
    if (!EnemyInfoEntryPrefab || !EnemyInfoEntryRoot) return;
    const std::shared_ptr<DimensionStage> stage = _dimensionData->ToStage();
    if (!stage) return;
    for (engine::Transform* child : EnemyInfoEntryRoot->children()) engine::Object::Destroy(child->gameObject());
    // The stage's quest decides whether a boss is counted, and a stage without a quest has none.
    // The same answer goes to Init and to the boss lookup, so the two agree.
    const std::shared_ptr<StageQuest> objective = stage->GetQuestObject();
    const bool hasBoss = objective && objective->HasBoss();
    stage->Init(hasBoss);

    // Groups by the unit template's id text, in order of first appearance.
    std::vector<std::pair<std::string, std::vector<SpawnInfo>>> groups;
    const auto add = [&groups](const std::vector<SpawnInfo>& spawns) {
        for (const SpawnInfo& spawn : spawns) {
            // A spawn without a valid asset key is left out, as it has no unit to group by or to
            // show.
            if (!spawn.UnitAssetReference.RuntimeKeyIsValid()) continue;
            const std::string& key = spawn.UnitAssetReference.AssetGUID;
            // A linear search over a vector keeps the order of first appearance, which a sorted
            // map would lose. Spawns of units A, B, A give two groups: A with two spawns, then B.
            auto at = std::find_if(groups.begin(), groups.end(), [&key](const auto& g) { return g.first == key; });
            if (at == groups.end()) groups.push_back({key, {spawn}});
            else at->second.push_back(spawn);
        }
    };
    // Ordinary spawns are added before the boss's, so a boss group comes last. A boss spawn whose
    // unit already appeared joins that unit's row instead of getting its own.
    add(stage->GetSpawnInfo(true));
    if (const auto boss = stage->GetBossSpawnInfo(hasBoss, stage->Level); boss && boss->Spawns) add(*boss->Spawns);

    // Two levels are in use: the row shows the dimension's evaluated level, while the popup opened
    // by a click receives the stage's own level.
    const std::int32_t level = _dimensionData->GetEvaluatedDimensionLevel(false);
    const std::int32_t stageLevel = stage->Level;
    for (const auto& [key, spawns] : groups) {
        glm::ivec2 amount{0, 0};
        // Amounts add up component by component: spawns of (2, 3) and (1, 1) make a row of (3, 4).
        for (const SpawnInfo& spawn : spawns) amount += spawn.Amount;
        engine::GameObject* row = engine::Object::Instantiate(EnemyInfoEntryPrefab, EnemyInfoEntryRoot.get());
        auto* entry = row->GetComponent<EnemyInfoEntry>();
        if (entry == nullptr) continue;
        AssetReference unit;
        unit.AssetGUID = spawns.front().UnitAssetReference.AssetGUID;
        entry->Assign(level, amount, unit, {});
        // The listener captures copies of the level, amount and unit, because the stage and the
        // groups are gone by the time a row is clicked. The menu is looked up on the click, and
        // nothing opens if it is not there.
        entry->OnClick().AddListener([stageLevel, amount, unit](EnemyInfoEntry*) {
            UIManager* menus = UIManager::Instance();
            if (ShowEnemyPopupMenu* popup = menus != nullptr ? menus->GetMenu<ShowEnemyPopupMenu>() : nullptr)
                popup->ShowEnemy(stageLevel, amount, unit);
        });
    }
}

// Opens the choice between the two shard kinds, with the slot's present currency passed along. An
// empty slot, or one holding something other than a currency, passes null. The choice comes back
// through SetSlotCurrency.
void DimensionInfoPanel::DimensionSlotClicked(RewardPanelEntry* entry)
{
    engine::Debug::Log("Dimension Slot Clicked");
    if (!_dimensionData) return;
    std::shared_ptr<Currency> shown;
    if (entry != nullptr && entry->Data) shown = std::dynamic_pointer_cast<Currency>(entry->Data);
    const engine::Ref<DimensionInfoPanel> self(this);
    SelectDimensionSlotPopupMenu::ShowDimensionSlotSelect(
        _dimensionData, {std::make_shared<BlobberShard>(), std::make_shared<BruteShard>()}, shown,
        [self](std::shared_ptr<Currency> currency, std::int32_t amount) {
            if (self) self->SetSlotCurrency(currency, amount);
        });
}

// Writes the choice to the slot and to the record, then saves and redraws. A null currency empties
// the slot and clears the stored name, which PollAndLoad later reads as nothing to consume. No
// balance is touched here: the charge is made on entry.
void DimensionInfoPanel::SetSlotCurrency(const std::shared_ptr<Currency>& currency, std::int32_t amount)
{
    if (!_dimensionData) return;
    if (!currency) {
        if (DimensionSlotEntry) DimensionSlotEntry->Unassign();
        _dimensionData->DimensionSlotCurrencyName.clear();
    } else {
        if (DimensionSlotEntry) DimensionSlotEntry->SetData(SlotFixedCopy(*currency, amount), true);
        _dimensionData->DimensionSlotCurrencyName = currency->KindName();
    }
    _dimensionData->DimensionSlotCurrencyValue = amount;
    PanelStoreDimensionAndSave();
    UpdateVisuals();
}

// Starts an entry attempt. The button stays disabled until Release, so a second click cannot start
// another attempt meanwhile.
void DimensionInfoPanel::EnterDimensionClickedButton()
{
    if (_enterButtonHook) _enterButtonHook();
    PanelSetInteractable(EnterDimensionButton, false);
    // Reset for each attempt, since Release uses it to tell a refused entry from one that reached
    // the load.
    _loadStarted = false;
    GameManager* game = GameManager::Instance();
    if (game == nullptr) {
        engine::Debug::LogError("No game manager: the dimension cannot be entered.");
        Release();
        return;
    }
    // A routine left from an earlier attempt is stopped first, so that two of them never spend
    // tries side by side.
    if (_activePollAndLoadCoroutine.running()) game->StopCoroutine(_activePollAndLoadCoroutine);
    _activePollAndLoadCoroutine = game->StartCoroutine(PollAndLoad(engine::Ref<DimensionInfoPanel>(this)));
}

// Ends an attempt, whatever its outcome. Any path through the entry routines that skips this
// leaves the enter button disabled.
void DimensionInfoPanel::Release()
{
    _activePollAndLoadCoroutine = {};
    PanelSetInteractable(EnterDimensionButton, true);
    if (!_loadStarted && EntryRefused) {
        // The callback is moved out and the field cleared before the call, so it runs once at
        // most, and a new callback set from inside it is not wiped.
        const std::function<void()> refused = std::move(EntryRefused);
        EntryRefused = nullptr;
        refused();
    }
}

// Makes the checks that cost nothing first, then the server poll, then the slot question, and only
// then hands over to Load. A return before the slot is locked has spent nothing.
engine::Routine DimensionInfoPanel::PollAndLoad(engine::Ref<DimensionInfoPanel> panel)
{
    const auto release = [panel] { if (panel) panel->Release(); };
    if (!panel || !panel->_dimensionData) {
        release();
        co_return;
    }
    // The routine keeps its own pointer, so showing another dimension during a wait does not
    // change which one is paid for and loaded.
    const std::shared_ptr<Valdrenn::DimensionData> dimension = panel->_dimensionData;

    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr || !levels->CanLoadMap()) {
        if (levels != nullptr) levels->ShowUnableToStartAnotherLevelModal();
        else engine::Debug::LogError("No stage driver: the dimension cannot be entered.");
        release();
        co_return;
    }
    // A record whose stage does not resolve cannot be played: refused
    // before a try or a shard is spent.
    if (!dimension->ToStage()) {
        PopupNotices().ShowOk("Error", "Invalid dimension.", "Ok");
        release();
        co_return;
    }

    const auto rewards = dimension->GetRewards(false);
    const std::int32_t required = GameHelper::GetRequiredInventorySpaceFromRewards(&rewards, panel->DefaultGameMode, false);
    const std::shared_ptr<InventoryDB> inventoryTable = PlayerSaveData::Instance().Inventory().CurrentData();
    // Entry is refused when the rewards would not fit. With 100 slots unlocked and 95 used, 5
    // required slots pass and 6 are refused. The sum is made in 64 bits so that it cannot
    // overflow.
    if (const std::shared_ptr<InventorySaveData> inventory = inventoryTable ? inventoryTable->GetData(true) : nullptr;
        inventory && std::int64_t{inventory->InventorySlotsUnlocked} < std::int64_t{required} + inventory->InventorySize) {
        // The attempt is released only when the player presses Ok, after the inventory screen has
        // been opened. The routine itself has ended by then, so the callback carries its own copy
        // of release.
        PopupNotices().ShowOk("Notice", kNoRoomText + std::to_string(required), "Ok", [release] {
            if (StageSelectMenu* select = StageSelectMenu::Current()) select->ClearSelection();
            if (UIManager* menus = UIManager::Instance()) menus->CloseAll();
            InventoryUI::ShowManageInventory();
            release();
        });
        co_return;
    }

    // The result lives in shared memory because the callback may outlast this routine, which
    // EnterDimensionClickedButton can stop during the wait.
    auto polled = std::make_shared<bool>(false);
    auto pollResult = [polled](bool ok) { *polled = ok; };
    co_yield GameHelper::Poll(pollResult);
    if (!*polled || !panel) {
        release();
        co_return;
    }

    // The slot is settled on the first entry only. Once locked, later tries skip both the question
    // and the charge. An empty slot is locked without asking.
    if (!dimension->DimensionSlotLocked) {
        if (dimension->DimensionSlotCurrencyName.empty()) {
            dimension->DimensionSlotLocked = true;
        } else {
            ICurrencySaveDataHelper* holder = SlotHolderNamed(dimension->DimensionSlotCurrencyName);
            const std::shared_ptr<Currency> kind = holder != nullptr ? holder->GetDefaultInstance() : nullptr;
            // Empty while the dialog is open, then true or false. The wait below ends as soon as
            // either button has set a value.
            auto answer = std::make_shared<std::optional<bool>>();
            PopupNotices().ShowYesNo(
                "Notice",
                engine::StringFormat("Entering the dimension will lock and consume the applied x{0} {1}.\nAre you sure you want to continue?",
                                     dimension->DimensionSlotCurrencyValue, kind ? kind->Name() : std::string()),
                "Enter Dimension", "No", [answer] { *answer = true; }, [answer] { *answer = false; });
            engine::WaitUntil answered([answer] { return answer->has_value(); });
            co_yield answered;
            if (!**answer) {
                release();
                co_return;
            }
            // The lock is only set in the record here, and the store at the start of Load writes
            // it out together with the spent try. With 5 applied and a balance of 3, the charge is
            // 3.
            dimension->DimensionSlotLocked = true;
            // Balances never go below zero: what is missing is not taken.
            if (holder != nullptr)
                holder->Consume(std::max(0, std::min(dimension->DimensionSlotCurrencyValue, holder->GetValue())));
        }
    }

    // Load sets this flag when it releases the attempt itself, so Release, and with it the refusal
    // callback, does not run twice.
    auto released = std::make_shared<bool>(false);
    co_yield Load(panel, dimension, released);
    if (!*released) release();
}

// Spends the try and waits for the save before the level loads, so a battle does not begin on a
// try that is still unsaved. Each way out goes through the local release, which also sets the flag
// PollAndLoad reads.
engine::Routine DimensionInfoPanel::Load(engine::Ref<DimensionInfoPanel> panel,
                                         std::shared_ptr<Valdrenn::DimensionData> dimension, std::shared_ptr<bool> released)
{
    const auto release = [panel, released] {
        *released = true;
        if (panel) panel->Release();
    };
    dimension->Durability -= 1;
    PanelStoreDimensionAndSave();
    const float start = engine::Time::realtimeSinceStartup();
    // The wait ends when the table is no longer dirty or when the time limit is reached. It does
    // not tell which, so the dirty flag is read again afterwards, and a save that finishes right
    // at the limit still counts.
    engine::WaitUntil takenUp([start] {
        return !PanelDimensionTableDirty() || engine::Time::realtimeSinceStartup() - start >= kSaveTakeUpSeconds;
    });
    co_yield takenUp;
    if (PanelDimensionTableDirty()) {
        // The save never took the table up: the try is given back.
        engine::Debug::LogError("The dimension table was not saved in time; the dimension was not entered.");
        dimension->Durability += 1;
        if (const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave()) StoreDimensionSave(record);
        PopupNotices().ShowOk("Error", "Unable to save your progress. Please try again later.", "Ok");
        release();
        co_return;
    }

    if (CompassMenu* compass = CompassMenu::Current(); compass != nullptr && compass->IsOpen()) compass->Hide();

    if (panel && panel->CustomPollEnumerator) {
        // Set to true before the check runs, so a check that writes nothing lets the entry go on.
        // False or an empty value refuses it.
        panel->CustomPollResult = true;
        GameManager* game = GameManager::Instance();
        if (game != nullptr) {
            const engine::Coroutine check = game->StartCoroutine(panel->CustomPollEnumerator(dimension));
            co_yield check;
        }
        if (!panel || panel->CustomPollResult != std::optional<bool>(true)) {
            release();
            co_return;
        }
    }

    // The blend time is zero during the load and set to 1 after it. A return added between the two
    // calls would leave it at zero.
    if (GameManager* game = GameManager::Instance()) game->SetBlendTime(0.0f);
    const std::shared_ptr<DimensionStage> stage = dimension->ToStage();
    if (panel) {
        // From here the entry counts as started: the release at the end enables the button without
        // reporting a refusal, and the unused callback is dropped.
        panel->_loadStarted = true;
        panel->EntryRefused = nullptr;
    }
    // Runs before LoadMap, so that changes made to the stage are in place when the level is loaded
    // from it.
    if (panel && panel->CustomStageProcessor) panel->CustomStageProcessor(stage.get());
    // If the panel is gone by now the try is already spent, so the load goes on with the plain
    // dimension mode.
    const GameMode mode = panel ? panel->DefaultGameMode : GameMode::Dimension;
    if (LevelManager* levels = LevelManager::Instance(); levels != nullptr && stage) {
        const engine::Coroutine load = levels->StartCoroutine(levels->LoadMap(stage, mode, false));
        co_yield load;
    }
    if (GameManager* game = GameManager::Instance()) game->SetBlendTime(1.0f);
    release();
}

}  // namespace Valdrenn
