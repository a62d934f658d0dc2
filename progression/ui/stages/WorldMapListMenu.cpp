/*
 * Fills the region and stage columns from the level data and turns a press on a stage row into a
 * paid map load. Show rebuilds the region rows and picks a region; SelectRegionEntry stores it in
 * LastSelectedRegion, and UpdateStageList, which also runs on a difficulty change, rebuilds the
 * stage rows from that id and the dropdown's value. A click on a region row leads back to
 * SelectRegionEntry. A stage row resolves its stage, price and icon in SetData, which must run
 * before EnterStage can do anything; EnterStage then makes its checks, pays the cost and hands
 * over to LoadStage.
 */
#include "progression/ui/stages/WorldMapListMenu.h"

#include "app/GameDataManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "framework/AddressablesExtensions.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/stages/Stage.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "progression/ui/stages/WorldMapRegion.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "screens/shop/ui/ShopScreens.h"
#include "tutorials/TutorialManager.h"
#include "ui/menus/UIManager.h"

#include <stdexcept>
#include <typeinfo>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Null while there is no runtime data manager; callers treat that as having no regions to list.
std::shared_ptr<LevelManagerData> ListLevels()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->LevelManager() : nullptr;
}

// Uses find so that an unknown id gives null and adds no entry to the shared level data. This
// matters because Show may ask for region 0 as a fallback without knowing that it exists.
std::shared_ptr<RegionData> ListRegion(std::int32_t regionId)
{
    const std::shared_ptr<LevelManagerData> levels = ListLevels();
    if (!levels) return nullptr;
    const auto found = levels->RegionData.find(regionId);
    return found != levels->RegionData.end() ? found->second : nullptr;
}

// The entry price at `difficulty`: the list's entry, its last entry beyond
// it, none for an empty list.
std::shared_ptr<Currency> ListCostAt(std::int32_t difficulty)
{
    const auto& costs = LiveGameGroup().ScenarioStageCurrencyCosts;
    if (!costs || costs->empty()) return nullptr;
    // A negative difficulty also takes the last entry. With three costs, difficulty 1 reads index
    // 1, while 5 and -1 both read index 2. The empty check above keeps size() - 1 from wrapping
    // around.
    const std::size_t at = difficulty >= 0 && static_cast<std::size_t>(difficulty) < costs->size()
                               ? static_cast<std::size_t>(difficulty)
                               : costs->size() - 1;
    return (*costs)[at];
}

// Null means no picture, either because the menu manager is absent or because the icon has no case
// here; StoryStageEntry::SetData then clears the image.
engine::AssetReferenceSpritePtr ListIcon(NodeIcon icon)
{
    UIManager* menus = UIManager::Instance();
    if (menus == nullptr) return nullptr;
    switch (icon) {
    case NodeIcon::Skull: return menus->IconSkullAssetReference;
    case NodeIcon::Question: return menus->IconQuestionAssetReference;
    case NodeIcon::Store: return menus->IconStoreAssetReference;
    case NodeIcon::Gather: return menus->IconGatherAssetReference;
    case NodeIcon::Escort: return menus->IconEscortAssetReference;
    default: return nullptr;
    }
}

// True when some non-event node of the region offers a startable stage at
// `difficulty`.
bool HasEnterableStage(const RegionData& region, std::int32_t difficulty)
{
    if (!region.QuestNodeDatas) return false;
    for (const std::shared_ptr<QuestNodeData>& node : *region.QuestNodeDatas) {
        if (!node || node->NodeType == NodeTypes::Event) continue;
        bool available = false;
        bool isStory = false;
        // Both conditions count: GetStage can return a stage that is not available yet, and such a
        // stage does not make the region enterable.
        if (node->GetStage(region, difficulty, available, isStory) && available) return true;
    }
    return false;
}

}  // namespace

// ---- RegionSelectEntry ----

void RegionSelectEntry::Awake()
{
    // Only references that are still unset are looked up, so widgets assigned beforehand are kept.
    engine::Transform* root = transform();
    if (!StageNameText) StageNameText = screenparts::Part<ui::TextLabel>(root, "Name");
    if (!SelectedBorder) SelectedBorder = screenparts::ObjectAt(root, "SelectedBorder");
    if (!SelectButton) SelectButton = engine::Ref<ui::Button>(gameObject()->GetComponent<ui::Button>());
}

void RegionSelectEntry::SetData(std::int32_t regionId)
{
    const std::shared_ptr<RegionData> region = ListRegion(regionId);
    screenparts::Text(StageNameText, region ? region->FriendlyName : std::string());
    // SetData may run again on the same row. Without the _bound flag each run would add another
    // listener, and one click would select the region several times.
    if (SelectButton && !_bound) {
        _bound = true;
        const engine::Ref<RegionSelectEntry> self(this);
        SelectButton->onClick.AddListener([self] { if (self) self->OnSelect(); });
    }
    _dataStage = regionId;
}

void RegionSelectEntry::OnSelect()
{
    // Falls back to the menu manager's screen when Screen is unset or its target is gone.
    // Selecting rebuilds the stage rows but not the region rows, so this row survives its own
    // click.
    WorldMapListMenu* screen = Screen ? Screen.get() : WorldMapListMenu::Current();
    if (screen != nullptr) screen->SelectRegionEntry(_dataStage);
    screenparts::ButtonSound();
}

void RegionSelectEntry::ShowBorder() { screenparts::SetShown(SelectedBorder, true); }

void RegionSelectEntry::HideBorder() { screenparts::SetShown(SelectedBorder, false); }

// ---- StoryStageEntry ----

void StoryStageEntry::Awake()
{
    engine::Transform* root = transform();
    if (!LevelText) LevelText = screenparts::Part<ui::TextLabel>(root, "Level");
    if (!MissionTypeText) MissionTypeText = screenparts::Part<ui::TextLabel>(root, "MissionType");
    if (!EnterButton) EnterButton = screenparts::Part<ui::Button>(root, "EnterButton");
    if (!EntryCostImage) EntryCostImage = screenparts::Part<ui::Image>(root, "EntryCost/Icon");
    if (!EntryCostText) EntryCostText = screenparts::Part<ui::TextLabel>(root, "EntryCost/Value");
    if (!MissionTypeImage) MissionTypeImage = screenparts::Part<ui::Image>(root, "MissionTypeIcon");
    if (!ClearedTransform) ClearedTransform = screenparts::ObjectAt(root, "Cleared");
}

// Resolves everything the row shows for one node at one difficulty. The stage and its price are
// fixed here, so a new difficulty needs new rows, which UpdateStageList creates.
void StoryStageEntry::SetData(const RegionData& region, std::int32_t difficulty, std::shared_ptr<QuestNodeData> node)
{
    _dataStage = std::move(node);
    if (!_dataStage) return;
    _level = _dataStage->GetNodeLevel(difficulty);
    screenparts::Text(LevelText, std::to_string(_level));
    if (EnterButton && !_bound) {
        _bound = true;
        const engine::Ref<StoryStageEntry> self(this);
        EnterButton->onClick.AddListener([self] { if (self) self->EnterStage(); });
    }
    bool available = false;
    bool isStory = false;
    // available and isStory are filled in by GetStage; they start as false so that a node without
    // a stage stays locked.
    Stage = _dataStage->GetStage(region, difficulty, available, isStory);
    const std::shared_ptr<Currency> price = ListCostAt(difficulty);
    // The stage gets its own clone of the price, so the list of costs shared by all rows is not
    // tied to one stage. EnterStage later charges exactly this object, which keeps the displayed
    // and the paid amount the same.
    if (Stage) Stage->EntryCost = price ? price->Clone() : nullptr;
    // A node without a stage at this difficulty (not reachable yet) is
    // listed with its level only and cannot be entered.
    _canEnterStage = Stage != nullptr && available && !isStory;
    screenparts::Interactable(EnterButton, _canEnterStage);
    screenparts::SetShown(ClearedTransform, _canEnterStage);
    screenparts::Text(MissionTypeText, Stage ? QuestManager::GetQuestNameFromQuestId(Stage->QuestId) : std::string());

    const std::shared_ptr<Currency> cost = Stage ? Stage->EntryCost : nullptr;
    // A missing price counts as 0, and the amount label is hidden for 0, so a free stage shows no
    // number.
    const std::int32_t amount = cost ? cost->GetValue() : 0;
    if (cost && EntryCostImage) {
        const AssetReference icon = cost->IconAssetReference();
        if (icon.RuntimeKeyIsValid()) {
            VelkoCore::AddressablesExtensions::SetSprite(std::make_shared<engine::AssetReferenceSprite>(icon.AssetGUID),
                                                         EntryCostImage.get());
        }
    }
    screenparts::Text(EntryCostText, engine::StringFormat("{0}", amount));
    screenparts::SetShown(EntryCostText, amount > 0);

    std::optional<NodeIcon> icon;
    // GetNodeSprite throws for an unknown quest type. Catching it here costs the row only its
    // icon; otherwise one bad record would abort UpdateStageList and leave the remaining nodes
    // unlisted.
    try {
        icon = GetNodeSprite(_dataStage->NodeType, _dataStage->QuestType);
    } catch (const std::out_of_range& error) {
        engine::Debug::LogErrorFormat("Region list node {0}: {1}; it shows no icon.", _dataStage->QuestNodeIdentifier,
                                      error.what());
    }
    if (MissionTypeImage) {
        const engine::AssetReferenceSpritePtr sprite = icon ? ListIcon(*icon) : nullptr;
        if (sprite) {
            VelkoCore::AddressablesExtensions::SetSprite(sprite, MissionTypeImage.get());
        } else {
            // Clears the picture explicitly, so a row that is filled again does not keep the icon
            // of its previous node.
            MissionTypeImage->SetSprite(nullptr);
        }
    }
}

std::optional<NodeIcon> StoryStageEntry::GetNodeSprite(NodeTypes nodeType, QuestTypes questType)
{
    // The comparison relies on the numeric order of NodeTypes: a value added after Boss gets no
    // icon until this limit is moved.
    if (nodeType == NodeTypes::Event || static_cast<std::int32_t>(nodeType) > static_cast<std::int32_t>(NodeTypes::Boss)) {
        return std::nullopt;
    }
    // The quest-type icons of the world map's nodes; throws for a quest type
    // outside the enumeration.
    return QuestNode::NodeIconOf(NodeTypes::Normal, questType, std::nullopt);
}

// Called with true and then false before paying, and with false again in LoadStage. The flag
// selects the tutorial exception, the wording, and what the popup's button does.
bool StoryStageEntry::HasInventoryRoom(bool beforePayment)
{
    if (beforePayment) {
        const TutorialManager* tutorials = TutorialManager::Instance();
        if (tutorials != nullptr && tutorials->CurrentTutorial() != nullptr) return true;
    }
    const std::int32_t required = GameHelper::GetRequiredInventorySpaceFromRewards(Stage.get(), GameMode::Story);
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    // The sum is done in 64 bits so that a large requirement cannot overflow. With 50 slots
    // unlocked, 48 in use and 3 required, 50 >= 51 fails and the popup appears; with 2 required
    // the start goes on. Missing inventory data does not block the start.
    if (!inventory || std::int64_t{inventory->InventorySlotsUnlocked} >= std::int64_t{required} + inventory->InventorySize) {
        return true;
    }
    if (beforePayment) {
        PopupNotices().ShowOk("Notice", kNoRoomBeforeText + std::to_string(required), "Ok",
                              [] { InventoryUI::ShowManageInventory(); });
    } else {
        // The selection is cleared and the menus are closed first; the inventory opens last, since
        // a CloseAll after it would close it again.
        PopupNotices().ShowOk("Notice", kNoRoomText + std::to_string(required), "Ok", [] {
            if (StageSelectMenu* select = StageSelectMenu::Current()) select->ClearSelection();
            if (UIManager* menus = UIManager::Instance()) menus->CloseAll();
            InventoryUI::ShowManageInventory();
        });
    }
    return false;
}

void StoryStageEntry::EnterStage()
{
    screenparts::ButtonSound();
    // The button is already disabled for such rows, but EnterStage is public and can be called
    // without it.
    if (!Stage || !_canEnterStage) return;
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr) {
        engine::Debug::LogError("No stage driver: the stage cannot be entered.");
        return;
    }
    if (!levels->CanLoadMap()) {
        levels->ShowUnableToStartAnotherLevelModal();
        return;
    }
    const std::shared_ptr<Currency> cost = Stage->EntryCost;
    Stage->IncludeItemMonsterDrops = true;
    if (!HasInventoryRoom(true)) return;
    // A stage without a price skips TryConsume and goes straight to LoadStage, which makes the
    // second room check itself.
    if (!cost) {
        LoadStage();
        return;
    }
    // The load's own room check has no tutorial exception: run it before
    // paying too, so a start it would refuse keeps the cost.
    if (!HasInventoryRoom(false)) return;
    // The payment's outcome arrives through callbacks, and the row may have been destroyed by a
    // list rebuild before then. The Ref is tested before use, and cost is captured by value so
    // that the price outlives the row.
    const engine::Ref<StoryStageEntry> self(this);
    auto consumed = [self, cost] {
        SpendCurrencyQuest message;
        message.Locations = SpendCurrencyQuest::SpendLocations::Game;
        message.Target = cost;
        message.TargetValue = cost->GetValue();
        // Sent only once the payment has succeeded, so quests that count spending do not advance
        // on a refused purchase. It does not depend on the row still existing.
        QuestManager::SendQuestMessage(message, true);
        if (self) self->LoadStage();
    };
    auto insufficient = [cost] {
        const Currency& kind = *cost;
        // typeid on the reference compares the exact runtime class, so a class derived from
        // UnstableEnergy would not match. The results are kept as two flags, and the popup's
        // callback needs no currency object. Any other currency gets the popup without a
        // follow-up.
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

void StoryStageEntry::LoadStage()
{
    if (!Stage) return;
    // Repeated here because the free path arrives with only the tutorial-aware check done, and
    // because this method is public.
    if (!HasInventoryRoom(false)) return;
    Stage->IncludeItemMonsterDrops = true;
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr) {
        engine::Debug::LogError("No stage driver: the stage cannot be entered.");
        return;
    }
    // Not awaited: the open automatic-battle screen turns the load into a run.
    levels->StartCoroutine(levels->LoadMap(Stage, GameMode::Story, false));
}

// ---- WorldMapListMenu ----

WorldMapListMenu* WorldMapListMenu::Current()
{
    UIManager* menus = UIManager::Instance();
    return menus != nullptr ? menus->FindInstantiatedMenu<WorldMapListMenu>() : nullptr;
}

void WorldMapListMenu::Open()
{
    UIManager* menus = UIManager::Instance();
    WorldMapListMenu* screen = menus != nullptr ? menus->GetMenu<WorldMapListMenu>() : nullptr;
    if (screen == nullptr) {
        engine::Debug::LogError("The region list screen is not loaded; it cannot be opened now.");
        return;
    }
    screen->Show();
}

// Finds the widgets and connects the listeners. Nothing guards against a second run, which would
// add the listeners again, so it has to run once per screen instance.
void WorldMapListMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    if (!CloseButton) CloseButton = screenparts::Part<ui::Button>(root, "CloseButton");
    if (!RegionTypeEntryContentTransform) {
        if (engine::Transform* at = root->Find("Regions")) RegionTypeEntryContentTransform = engine::Ref<engine::Transform>(at);
    }
    if (!StoryStageEntryContentTransform) {
        if (engine::Transform* at = root->Find("Stages")) StoryStageEntryContentTransform = engine::Ref<engine::Transform>(at);
    }
    if (!StageDifficultyDropdown) StageDifficultyDropdown = screenparts::Part<ui::Dropdown>(root, "Difficulty");
    const engine::Ref<WorldMapListMenu> self(this);
    if (CloseButton) CloseButton->onClick.AddListener([self] { if (self) self->Hide(); });
    // A new difficulty rebuilds the stage rows at once.
    if (StageDifficultyDropdown) StageDifficultyDropdown->onValueChanged.AddListener([self](int) { if (self) self->UpdateStageList(); });
}

// The selected index follows the order of StageDifficulties and is used as it is for node levels,
// stages and entry costs. Without a dropdown it is 0, the first difficulty.
std::int32_t WorldMapListMenu::Difficulty() const
{
    return StageDifficultyDropdown ? StageDifficultyDropdown->value() : 0;
}

void WorldMapListMenu::Show()
{
    UIMenu::Show();
    const std::shared_ptr<LevelManagerData> levels = ListLevels();
    if (StageDifficultyDropdown) {
        // Read before the options are emptied, so reopening the screen keeps the player's
        // difficulty. It is restored without notification because a change event would run
        // UpdateStageList in the middle of this rebuild.
        const int kept = StageDifficultyDropdown->value();
        StageDifficultyDropdown->options.clear();
        if (levels && levels->StageDifficulties) {
            for (const std::string& name : *levels->StageDifficulties) StageDifficultyDropdown->options.push_back({name});
        }
        StageDifficultyDropdown->SetValueWithoutNotify(kept);
        StageDifficultyDropdown->RefreshShownValue();
    }
    // Old rows are destroyed before new ones are added, and the vector is then cleared so it holds
    // no references to dead rows.
    for (const engine::Ref<RegionSelectEntry>& row : RegionEntries) {
        if (row) engine::Object::DestroyImmediate(row->gameObject());
    }
    RegionEntries.clear();
    if (!levels) return;
    const std::int32_t difficulty = Difficulty();
    std::optional<std::int32_t> newest;
    for (const auto& [id, region] : levels->RegionData) {
        if (!region || region->HideFromGPS) continue;
        if (RegionTypeEntryPrefab && RegionTypeEntryContentTransform) {
            engine::GameObject* row = engine::Object::Instantiate(RegionTypeEntryPrefab, RegionTypeEntryContentTransform.get());
            if (auto* entry = row->GetComponent<RegionSelectEntry>()) {
                entry->Screen = engine::Ref<WorldMapListMenu>(this);
                entry->SetData(id);
                RegionEntries.emplace_back(entry);
            }
        }
        // Each match overwrites the previous one, so the last enterable region in iteration order
        // wins: if 1, 2 and 3 are visited in turn and only 1 and 2 can be entered, 2 is selected.
        // Hidden regions were skipped above and cannot be chosen this way.
        if (HasEnterableStage(*region, difficulty)) newest = id;
    }
    // An enterable region replaces the earlier selection on every opening. The remembered region,
    // or 0 if there is none, is used only when no region can be entered.
    if (newest) {
        LastSelectedRegion = newest;
        SelectRegionEntry(*newest);
    } else {
        SelectRegionEntry(LastSelectedRegion.value_or(0));
    }
}

void WorldMapListMenu::Hide() { UIMenu::Hide(); }

void WorldMapListMenu::SelectRegionEntry(std::int32_t regionId)
{
    LastSelectedRegion = regionId;
    UpdateStageList();
}

// The old rows and borders are removed before any early return, so a missing selection or an
// unknown region leaves an empty stage column instead of the previous region's stages.
void WorldMapListMenu::UpdateStageList()
{
    for (const engine::Ref<StoryStageEntry>& row : StoryStageEntries) {
        if (row) engine::Object::DestroyImmediate(row->gameObject());
    }
    StoryStageEntries.clear();
    for (const engine::Ref<RegionSelectEntry>& row : RegionEntries) {
        if (row) row->HideBorder();
    }
    if (!LastSelectedRegion) return;
    for (const engine::Ref<RegionSelectEntry>& row : RegionEntries) {
        if (row && row->DataStage() == *LastSelectedRegion) row->ShowBorder();
    }
    // The local shared pointer keeps the region record alive while the loop hands out references
    // to it.
    const std::shared_ptr<RegionData> region = ListRegion(*LastSelectedRegion);
    if (!region || !region->QuestNodeDatas || !StoryStageEntryPrefab || !StoryStageEntryContentTransform) return;
    const std::int32_t difficulty = Difficulty();
    for (const std::shared_ptr<QuestNodeData>& node : *region->QuestNodeDatas) {
        if (!node || node->NodeType == NodeTypes::Event) continue;
        engine::GameObject* row = engine::Object::Instantiate(StoryStageEntryPrefab, StoryStageEntryContentTransform.get());
        if (auto* entry = row->GetComponent<StoryStageEntry>()) {
            entry->SetData(*region, difficulty, node);
            StoryStageEntries.emplace_back(entry);
        }
    }
}

}  // namespace Valdrenn
