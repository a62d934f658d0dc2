/*
 * Lets the player pick a dungeon by tab and enter one of its floors by row. Show rebuilds the tabs
 * from the design data, then the rows of the selected dungeon; a tab press goes through the
 * screen, which moves the border and rebuilds the rows, while a row press runs the entry checks,
 * the payment and the stage load in that order. The selection lives in LastSelectedDungeon, which
 * a map node sets before calling Show. The repeat toggle is stored per user and read by the rows
 * through the screen. Tabs and rows are destroyed and rebuilt, so pointers to them must not
 * outlive a refresh.
 */
#include "dimensions/ui/DimensionDungeonMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "battle/ui/GPSMenu.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "framework/AddressablesExtensions.h"
#include "framework/Logger.h"
#include "framework/RESTGameHost.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/LevelUnlock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/LoadoutsMenu.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/menus/UIManager.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/GameLockButton.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <typeindex>

namespace Valdrenn {

namespace {

// Null while there is no data manager or no dimension data; callers test for it and then leave out
// what depends on the design.
std::shared_ptr<DimensionManagerData> DungeonScreenDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->DimensionManager() : nullptr;
}

// Gives null both when the child is missing and when it lacks the component, so a prefab may omit
// a part; that is why the code below tests each widget before using it. The path may go down
// several levels, as "Attributes/Red" does.
template <class T>
T* DungeonWidget(engine::Component& owner, const char* path)
{
    engine::Transform* at = owner.transform() != nullptr ? owner.transform()->Find(path) : nullptr;
    return at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr;
}

engine::GameObject* DungeonChild(engine::Component& owner, const char* path)
{
    engine::Transform* at = owner.transform() != nullptr ? owner.transform()->Find(path) : nullptr;
    return at != nullptr ? at->gameObject() : nullptr;
}

void DungeonText(const engine::Ref<engine::ui::MeshText>& text, const std::string& value)
{
    if (text) text->SetText(value);
}

// Shows the sprite of `reference` in `image` (nothing for an invalid one).
void DungeonSprite(const AssetReference& reference, const engine::Ref<engine::ui::Image>& image)
{
    // An invalid key returns before the image is touched, so a sprite set earlier stays.
    if (!image || !reference.RuntimeKeyIsValid()) return;
    VelkoCore::AddressablesExtensions::SetSprite(std::make_shared<engine::AssetReferenceSprite>(reference.AssetGUID),
                                                 image.get(), false);
}

// Whether the design data holds an enabled floor of `stage`.
bool DungeonHasEnabledFloor(const DimensionManagerData& design, const VelkoDimensionStageId& stage)
{
    const auto found = design.Dungeons.find(stage);
    if (found == design.Dungeons.end()) return false;
    // Null floors count as disabled. A stage for which this is false gets no tab and its map node
    // is hidden.
    return std::any_of(found->second.begin(), found->second.end(), [](const auto& f) { return f && !f->Disabled; });
}

constexpr const char* kDungeonNoRoomText =
    "You don't have enough inventory space to start this mission.\nRequired inventory space: ";

}  // namespace

// ------------------------------------------------------------------ tabs ---

void DungeonTypeEntry::Awake()
{
    StageNameText = engine::Ref<engine::ui::MeshText>(DungeonWidget<engine::ui::MeshText>(*this, "Name"));
    IconImage = engine::Ref<engine::ui::Image>(DungeonWidget<engine::ui::Image>(*this, "Icon"));
    SelectedBorder = engine::Ref<engine::GameObject>(DungeonChild(*this, "Border"));
    SelectButton = engine::Ref<engine::ui::Button>(DungeonWidget<engine::ui::Button>(*this, "Button"));
    // Clearing first keeps a second Awake from registering the press twice; the row and the screen
    // do the same.
    _subscriptions.Clear();
    const engine::Ref<DungeonTypeEntry> self(this);
    if (SelectButton) _subscriptions.Add(SelectButton->onClick.Subscribe([self] { if (self) self->OnSelect(); }));
}

// Fills the tab and, where the object carries a lock, sets the level that opens it. A stage
// without data gets an empty name and keeps its icon.
void DungeonTypeEntry::SetData(const VelkoDimensionStageId& stage)
{
    DataStage = stage;
    const std::shared_ptr<DimensionStage> data = stage.GetData();
    DungeonText(StageNameText, data ? data->MapName : std::string());
    if (data) {
        if (const std::shared_ptr<DimensionBoss> boss = data->BossId.GetData()) DungeonSprite(boss->IconAssetReference, IconImage);
    }
    GameLockButton* lock = GetComponent<GameLockButton>();
    const std::shared_ptr<DimensionManagerData> design = DungeonScreenDesign();
    if (lock == nullptr || !design) return;
    const auto floors = design->Dungeons.find(stage);
    if (floors == design->Dungeons.end()) return;
    // The largest value stands for "no floor found", and then the lock is left as it was.
    // Otherwise the lock opens at the easiest floor: levels 30, 10 and 20 give 10.
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    for (const auto& floor : floors->second)
        if (floor) lowest = std::min(lowest, floor->Level);
    if (lowest == std::numeric_limits<std::int32_t>::max()) return;
    lock->LevelUnlock.StageLevel = lowest;
    // The lock must re-evaluate after its level has changed, or the button would keep the state of
    // the old level.
    lock->UpdateButtonState();
}

void DungeonTypeEntry::ShowBorder()
{
    if (SelectedBorder) SelectedBorder->SetActive(true);
}

void DungeonTypeEntry::HideBorder()
{
    if (SelectedBorder) SelectedBorder->SetActive(false);
}

// The press goes to the screen because only it knows the other tabs, whose borders have to go. A
// tab without an owner ignores the press.
void DungeonTypeEntry::OnSelect()
{
    if (Owner) Owner->SelectTypeEntry(*this);
}

// ------------------------------------------------------------------ rows ---

void DungeonStageEntry::Awake()
{
    LevelText = engine::Ref<engine::ui::MeshText>(DungeonWidget<engine::ui::MeshText>(*this, "Level"));
    FloorText = engine::Ref<engine::ui::MeshText>(DungeonWidget<engine::ui::MeshText>(*this, "Floor"));
    EntryCostText = engine::Ref<engine::ui::MeshText>(DungeonWidget<engine::ui::MeshText>(*this, "Cost"));
    ClearedText = engine::Ref<engine::GameObject>(DungeonChild(*this, "Cleared"));
    EntryCostImage = engine::Ref<engine::ui::Image>(DungeonWidget<engine::ui::Image>(*this, "CostIcon"));
    DungeonImage = engine::Ref<engine::ui::Image>(DungeonWidget<engine::ui::Image>(*this, "Image"));
    AttributeButtons.clear();
    const std::pair<UnitAttributeType, const char*> markers[] = {{UnitAttributeType::Neutral, "Attributes/Neutral"},
        {UnitAttributeType::Red, "Attributes/Red"}, {UnitAttributeType::Green, "Attributes/Green"},
        {UnitAttributeType::Blue, "Attributes/Blue"}};
    // Only markers present in the prefab are kept, so a row may offer fewer than four.
    for (const auto& [attribute, path] : markers)
        if (auto* marker = DungeonWidget<engine::ui::Button>(*this, path))
            AttributeButtons.emplace_back(attribute, engine::Ref<engine::ui::Button>(marker));
    EnterButton = engine::Ref<engine::ui::Button>(DungeonWidget<engine::ui::Button>(*this, "EnterButton"));
    if (EnterButton) {
        if (engine::Transform* text = EnterButton->transform()->Find("Text"))
            EnterButtonText = engine::Ref<engine::ui::MeshText>(text->gameObject()->GetComponent<engine::ui::MeshText>());
    }
    ItemContentTransform = engine::Ref<engine::GameObject>(DungeonChild(*this, "Items"));
    _subscriptions.Clear();
    const engine::Ref<DungeonStageEntry> self(this);
    if (EnterButton) _subscriptions.Add(EnterButton->onClick.Subscribe([self] { if (self) self->EnterStage(); }));
}

// Points the row at a floor and redraws it. The floor is stored before the null check, so a row
// without a dungeon keeps its old look but is refused by EnterStage.
void DungeonStageEntry::SetData(const VelkoDimensionStageId& stage, std::shared_ptr<const DimensionDungeon> dungeon,
                                std::int32_t floorLevel)
{
    Floor.DataStage = stage;
    Floor.DataDungeon = std::move(dungeon);
    Floor.FloorLevel = floorLevel;
    if (!Floor.DataDungeon) return;
    DungeonSprite(Floor.DataDungeon->IconAssetReference, DungeonImage);
    // At most the marker of the dungeon's own attribute stays visible; the others are switched
    // off, since the row may have shown another floor before.
    for (const auto& [attribute, marker] : AttributeButtons)
        if (marker) marker->gameObject()->SetActive(attribute == Floor.DataDungeon->Attribute);
    const std::shared_ptr<Currency>& price = Floor.DataDungeon->EntryCost;
    // A missing price counts as 0. The icon follows whether a price exists, the number whether it
    // is above 0: a price of 50 shows both, no price shows neither.
    const std::int32_t cost = price ? price->GetValue() : 0;
    if (EntryCostImage) {
        EntryCostImage->gameObject()->SetActive(price != nullptr);
        if (price) {
            EntryCostImage->SetColor(price->IconColor());
            DungeonSprite(price->IconAssetReference(), EntryCostImage);
        }
    }
    DungeonText(EntryCostText, std::to_string(cost));
    if (EntryCostText) EntryCostText->gameObject()->SetActive(cost > 0);
    DungeonText(LevelText, std::to_string(Floor.DataDungeon->Level));
    // Floor level 3 reads "B3".
    DungeonText(FloorText, "B" + std::to_string(floorLevel));
    const bool cleared = Floor.IsCleared();
    // CanEnterStage is a stored result, so it has to be refreshed before the button reads it.
    // UpdateStageList later uses the row's answer to choose where to scroll.
    Floor.UpdateCanEnter();
    if (EnterButton) EnterButton->SetInteractable(Floor.CanEnterStage);
    // The old reward slots are destroyed at once, before the new ones are created under the same
    // parent, so the two sets never stand side by side.
    for (auto& entry : _entries)
        if (entry) engine::Object::DestroyImmediate(entry.get());
    _entries.clear();
    if (ItemContentTransform)
        for (RewardPanelEntry* slot : RewardPanelEntry::VisualizeRewards(Floor.GenerateRewards(true), RewardPanelEntryPrefab,
                                                                         ItemContentTransform->transform()))
            if (slot != nullptr) _entries.emplace_back(slot->gameObject());
    if (ClearedText) ClearedText->SetActive(cleared);
}

// With a repeat amount of 5 and an EnterText of "Enter", the button reads "x5 Enter" while
// repeating and "Enter" otherwise.
void DungeonStageEntry::EnableGPS(bool on)
{
    DungeonText(EnterButtonText, on ? fmt::format("x{} {}", PlayerSaveData::Instance().GetGPSRepeatAmount(true), EnterText)
                                    : EnterText);
}

// Runs every check that can refuse the entry before any currency is touched: a floor to enter, a
// stage driver that can load a map, the scenario level, stage data and inventory room. Only then
// is the price taken, and the stage loads from the payment's success callback.
void DungeonStageEntry::EnterStage()
{
    if (!Floor.DataDungeon) return;
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr) {
        VelkoCore::Logger::Core().LogError("No stage driver: the dungeon floor cannot be entered.");
        return;
    }
    if (!levels->CanLoadMap()) {
        levels->ShowUnableToStartAnotherLevelModal();
        return;
    }
    const std::int32_t level = Floor.DataDungeon->Level;
    const std::shared_ptr<DimensionManagerData> design = DungeonScreenDesign();
    if (design && design->CheckStageLevelToEnterDungeon) {
        LevelUnlock unlock;
        unlock.UnlockType = LevelUnlockType::StageLevelUnlock;
        // Levels above 100 are tested as 100: a floor of level 120 asks for stage level 100, one
        // of level 60 asks for 60.
        unlock.StageLevel = std::min(level, 100);
        if (!unlock.IsUnlocked()) {
            const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
            PopupNotices().ShowOk("Error",
                fmt::format("You do not meet the requirements to enter the stage.\nRequired: Scenario Level {} (current: {})",
                            level, user ? user->CurrentStageLevel : 0),
                "Ok");
            return;
        }
    }
    const std::shared_ptr<DimensionStage> stage = Floor.GetStage();
    if (!stage) return;
    const std::int32_t required = GameHelper::GetRequiredInventorySpaceFromRewards(stage.get(), GameMode::Dungeon);
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    // Adding in 64 bits keeps a large requirement from overflowing. With 100 slots unlocked and a
    // size of 95, a requirement of 5 passes (100 < 100 is false) and 6 is refused. Without an
    // inventory record this test is passed over.
    if (inventory && std::int64_t{inventory->InventorySlotsUnlocked} < std::int64_t{required} + inventory->InventorySize) {
        // The popup offers the way out: on Ok the stage selection is dropped and the open menus
        // are closed before the inventory screen comes up.
        PopupNotices().ShowOk("Notice", kDungeonNoRoomText + std::to_string(required), "Ok", [] {
            if (StageSelectMenu* select = StageSelectMenu::Current()) select->ClearSelection();
            if (UIManager* menus = UIManager::Instance()) menus->CloseAll();
            InventoryUI::ShowManageInventory();
        });
        return;
    }

    // The toggle is read at the moment of the press, so switching it while the payment is pending
    // does not change this entry.
    const bool repeat = Owner && Owner->GPSOn();
    // The callbacks below take copies and not the row itself, because a refresh of the list may
    // destroy the row before the payment is answered.
    const engine::Ref<DimensionDungeonMenu> owner = Owner;
    // The repeat screen takes over only once the floor is paid for, so a
    // player who cannot pay stays on this screen with the popup.
    auto start = [stage, repeat, owner] {
        if (repeat) {
            LevelManager* driver = LevelManager::Instance();
            if (driver == nullptr || !driver->CanLoadMap()) return;
            if (GPSMenu* menu = GPSMenu::Current()) menu->Show();
            if (StageSelectMenu* select = StageSelectMenu::Current()) {
                select->ClearSelection();
                select->Hide();
            }
            if (owner) owner->Hide();
        }
        // Both paths end here. When repeating, the screens have been switched by now, so the load
        // starts with the repeat screen already in front.
        DungeonFloor::LoadStage(stage);
    };
    const std::shared_ptr<Currency> cost = Floor.DataDungeon->EntryCost;
    // A floor without a price starts directly and sends no spending message to the quests.
    if (!cost) {
        start();
        return;
    }
    // Runs on a successful payment only, so quests count currency that was really spent. The
    // message goes out before the stage load begins.
    auto paid = [cost, start] {
        SpendCurrencyQuest message;
        message.Locations = SpendCurrencyQuest::SpendLocations::Game;
        message.Target = cost;
        message.TargetValue = cost->GetValue();
        QuestManager::SendQuestMessage(message, true);
        start();
    };
    auto insufficient = [cost] {
        const Currency& kind = *cost;
        // typeid on the reference gives the currency's real class, and the comparison is exact: a
        // class derived from UnstableEnergy would not match. The answers are worked out here so
        // that the popup's callback carries two flags and not the currency.
        const bool energy = typeid(kind) == typeid(UnstableEnergy);
        const bool ticket = typeid(kind) == typeid(EventTicket);
        // What the popup leads to depends on the currency: unstable energy opens its refresh
        // purchase, event tickets move the shop to the ticket offer, and another kind does nothing
        // further from here.
        ShopUI::InsufficientFunds(kind, "enter this area.", [energy, ticket] {
            if (energy) {
                if (ShopUI* shop = ShopUI::Current()) shop->ShowPurchaseModalByProductId("UnstableEnergyRefresh");
            }
            if (ticket) ShopUI::FocusObjectInShop(typeid(EventTicket));
        });
    };
    PlayerSaveData::Instance().TryConsume(cost, paid, insufficient);
}

// ---------------------------------------------------------------- screen ---

DimensionDungeonMenu* DimensionDungeonMenu::Current()
{
    // Null until the manager reports its menus loaded, so callers have to test the result.
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded())
        return manager->GetMenu<DimensionDungeonMenu>();
    return nullptr;
}

// User 42 gets "DDM_GPS_42". Without a user record the key is the bare "DDM_GPS_", so the id is
// not fetched before sign-in.
std::string DimensionDungeonMenu::GPSKey()
{
    const bool signedIn = PlayerSaveData::Instance().UserRecord() != nullptr;
    return "DDM_GPS_" + (signedIn ? std::to_string(VelkoCore::RESTGameHost().FetchUserId()) : std::string());
}

void DimensionDungeonMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    CloseButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("CloseButton"));
    LoadoutsButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("LoadoutsButton"));
    CreditInfo = engine::Ref<Valdrenn::CreditInfo>(FindWidget<Valdrenn::CreditInfo>("CreditInfo"));
    // A currency bar without a container of its own puts its entries directly under itself.
    if (CreditInfo && !CreditInfo->ContentTransform) CreditInfo->ContentTransform = engine::Ref<engine::Transform>(CreditInfo->transform());
    ScrollView = engine::Ref<engine::ui::ScrollRect>(FindWidget<engine::ui::ScrollRect>("ScrollView"));
    DungeonTypeEntryContentTransform = engine::Ref<engine::GameObject>(FindObjectAt("Tabs"));
    DungeonStageEntryContentTransform = engine::Ref<engine::GameObject>(FindObjectAt("Floors"));
    GPSToggleRoot = engine::Ref<engine::GameObject>(FindObjectAt("GPS"));
    GPSToggle = engine::Ref<engine::ui::Toggle>(FindWidget<engine::ui::Toggle>("GPS/Toggle"));
    _subscriptions.Clear();
    const engine::Ref<DimensionDungeonMenu> self(this);
    if (CloseButton) _subscriptions.Add(CloseButton->onClick.Subscribe([self] { if (self) self->CloseClicked(); }));
    if (LoadoutsButton)
        _subscriptions.Add(LoadoutsButton->onClick.Subscribe([] {
            if (LoadoutsMenu* loadouts = LoadoutsMenu::Current()) loadouts->Show();
        }));
    if (GPSToggle)
        _subscriptions.Add(GPSToggle->onValueChanged.Subscribe([self](bool on) { if (self) self->GPSToggleValueChanged(on); }));
}

// Both the toggle and its root must be on: a root hidden because the feature is locked makes this
// false even if the toggle itself is still set.
bool DimensionDungeonMenu::GPSOn() const
{
    return GPSToggle && GPSToggle->isOn() && GPSToggleRoot && GPSToggleRoot->activeSelf();
}

// Rebuilds the whole screen on each opening. The order matters: the selection is settled before
// the tabs, which mark it with a border, and the toggle is set before the rows, which take their
// button text from it.
void DimensionDungeonMenu::Show()
{
    UIMenu::Show();
    const std::shared_ptr<DimensionManagerData> design = DungeonScreenDesign();
    if (CreditInfo) {
        std::vector<std::type_index> kinds;
        if (design) {
            const engine::serializer::TypeRegistry& currencies = engine::serializer::RegistryOf<Currency>();
            for (const std::string& name : design->DungeonCurrencyInfoTypes) {
                // The design names currencies by text. A name the registry does not know is logged
                // and skipped, so one bad entry does not cost the rest of the bar.
                const engine::serializer::TypeEntry* entry = currencies.FindByName(name);
                if (entry != nullptr && entry->type != nullptr) {
                    kinds.emplace_back(*entry->type);
                } else {
                    VelkoCore::Logger::Core().LogWarning(
                        "The dungeon screen lists an unknown currency kind '" + name + "'; the currency bar leaves it out.");
                }
            }
        }
        CreditInfo->SetTypes(kinds);
    }
    // The default only fills an empty selection; a dungeon chosen by a map node or by an earlier
    // tab press is kept.
    if (!LastSelectedDungeon && design) LastSelectedDungeon = design->DefaultSelectedDungeon;
    for (auto& tab : TypeEntries)
        if (tab) engine::Object::DestroyImmediate(tab->gameObject());
    TypeEntries.clear();
    if (design && DungeonTypeEntryContentTransform) {
        for (const auto& [stage, floors] : design->Dungeons) {
            if (!DungeonHasEnabledFloor(*design, stage)) continue;
            engine::GameObject* object =
                engine::Object::Instantiate(DungeonTypeEntryPrefab, DungeonTypeEntryContentTransform->transform());
            auto* tab = object != nullptr ? object->GetComponent<DungeonTypeEntry>() : nullptr;
            if (tab == nullptr) continue;
            TypeEntries.emplace_back(tab);
            // The owner is needed before the tab can be pressed, as OnSelect goes through it.
            tab->Owner = engine::Ref<DimensionDungeonMenu>(this);
            tab->SetData(stage);
            if (LastSelectedDungeon && *LastSelectedDungeon == stage) tab->ShowBorder();
            else tab->HideBorder();
        }
    }
    const QuestSelectMenu* hub = QuestSelectMenu::Current();
    // Without a hub screen there is nothing to ask, and the toggle counts as unlocked.
    const bool unlocked = hub == nullptr || hub->IsGPSUnlocked();
    if (GPSToggleRoot) GPSToggleRoot->SetActive(unlocked);
    const StageSelectMenu* select = StageSelectMenu::Current();
    const bool fromGPS = select != nullptr && select->CameFromGPS;
    if (GPSToggle) {
        // Set silently, because a change event here would reach the rows of the previous opening,
        // which are rebuilt only below. Coming from the repeat screen forces the toggle on, and
        // the next line then keeps the player from switching it off.
        GPSToggle->SetIsOnWithoutNotify(engine::PlayerPrefs::GetInt(GPSKey(), 0) != 0 || fromGPS);
        GPSToggle->SetInteractable(!fromGPS);
    }
    UpdateStageList();
    // The silent set above sent no event, so the handler is called by hand once the new rows
    // exist.
    GPSToggleValueChanged(GPSOn());
}

// Only the rows are rebuilt, not the tabs, so the entry stays valid throughout the call.
void DimensionDungeonMenu::SelectTypeEntry(DungeonTypeEntry& entry)
{
    for (auto& tab : TypeEntries)
        if (tab) tab->HideBorder();
    entry.ShowBorder();
    LastSelectedDungeon = entry.DataStage;
    UpdateStageList();
}

void DimensionDungeonMenu::UpdateStageList()
{
    // The old rows go before the checks, so without a selection or design data the list ends up
    // empty and does not keep another dungeon's floors.
    for (auto& row : StageEntries)
        if (row) engine::Object::DestroyImmediate(row->gameObject());
    StageEntries.clear();
    if (!LastSelectedDungeon || !DungeonStageEntryContentTransform) return;
    const std::shared_ptr<DimensionManagerData> design = DungeonScreenDesign();
    if (!design || design->Dungeons.find(*LastSelectedDungeon) == design->Dungeons.end()) return;
    for (const DungeonFloor& floor : DungeonFloor::EnabledFloors(*LastSelectedDungeon)) {
        engine::GameObject* object =
            engine::Object::Instantiate(DungeonStageEntryPrefab, DungeonStageEntryContentTransform->transform());
        auto* row = object != nullptr ? object->GetComponent<DungeonStageEntry>() : nullptr;
        if (row == nullptr) continue;
        StageEntries.emplace_back(row);
        row->Owner = engine::Ref<DimensionDungeonMenu>(this);
        row->SetData(floor.DataStage, floor.DataDungeon, floor.FloorLevel);
        row->EnableGPS(GPSOn());
    }
    // A frame later, once the rows are in place: the last enterable row.
    auto scroll = [](engine::Ref<DimensionDungeonMenu> menu) -> engine::Routine {
        co_yield nullptr;
        // The screen may have been destroyed during the frame that was waited.
        if (!menu) co_return;
        DungeonStageEntry* last = nullptr;
        // The rows are read from the screen only now, so a rebuild during the wait is no problem.
        // The loop does not stop at a match, which leaves the last enterable row; if there is
        // none, the view stays where it is.
        for (const auto& row : menu->StageEntries)
            if (row && row->CanEnterStage()) last = row.get();
        if (last != nullptr) menu->ScrollTo(*last);
    };
    // The screen is passed as a parameter and not captured: a coroutine keeps its parameters in
    // its own frame, while captures would die with the lambda when this function returns.
    StartOnGameManager(scroll(engine::Ref<DimensionDungeonMenu>(this)), this);
}

// Moves the content so that the row comes into view, measuring both in the scroll view's local
// space so that the canvas scale drops out. The move is the row's distance below the content's
// origin less one and a half row heights and one gap. With the content at 300, the row at -200, a
// height of 100 and a spacing of 10 it is 300 + 200 - 150 - 10 = 340.
void DimensionDungeonMenu::ScrollTo(DungeonStageEntry& row)
{
    engine::ui::ScrollRect* view = ScrollView.get();
    engine::ui::RectTransform* content = view != nullptr ? view->content.get() : nullptr;
    if (content == nullptr) return;
    engine::Transform* viewTransform = view->transform();
    const float contentY = viewTransform->InverseTransformPoint(content->transform()->position()).y;
    const float rowY = viewTransform->InverseTransformPoint(row.transform()->position()).y;
    const auto* rowRect = row.gameObject()->GetComponent<engine::ui::RectTransform>();
    // A row without a rect, or content without a vertical layout, counts as 0 in the sum.
    const float height = rowRect != nullptr ? rowRect->sizeDelta.y : 0.0f;
    const auto* layout = content->gameObject()->GetComponent<engine::ui::VerticalLayoutGroup>();
    const float spacing = layout != nullptr ? layout->spacing : 0.0f;
    content->anchoredPosition.y = contentY - rowY - 1.5f * height - spacing;
}

// Handles the player's click as well as the call at the end of Show: it relabels the current rows,
// then stores the choice under the user's key for the next opening.
void DimensionDungeonMenu::GPSToggleValueChanged(bool on)
{
    for (auto& row : StageEntries)
        if (row) row->EnableGPS(on);
    engine::PlayerPrefs::SetInt(GPSKey(), on ? 1 : 0);
}

// ------------------------------------------------------------------ node ---

void DungeonNode::Awake()
{
    if (!NodeButton) NodeButton = engine::Ref<engine::ui::Button>(GetComponent<engine::ui::Button>());
    const engine::Ref<DungeonNode> self(this);
    if (NodeButton) _click = NodeButton->onClick.Subscribe([self] { if (self) self->NodeButtonClicked(); });
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        // The token is kept because OnDestroy needs it to take this callback off again.
        _dataToken = data->GameDataUpdate([self](const std::shared_ptr<GameData>& record) {
            if (self) self->GameDataLoaded(record);
        });
    }
}

void DungeonNode::OnDestroy()
{
    _click = {};
    if (_dataToken) {
        // The data manager may already be gone when the node is destroyed; then there is nothing
        // to unregister from.
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) data->RemoveGameDataUpdate(*_dataToken);
        _dataToken.reset();
    }
}

void DungeonNode::NodeButtonClicked()
{
    DimensionDungeonMenu* screen = DimensionDungeonMenu::Current();
    if (screen == nullptr) {
        VelkoCore::Logger::Core().LogError("The dungeon screen is not loaded; the dungeon cannot be opened.");
        return;
    }
    // This has to come before Show, which builds the tabs and rows from the selection and falls
    // back to the default only when none is set.
    screen->LastSelectedDungeon = StageData;
    screen->Show();
}

void DungeonNode::GameDataLoaded(const std::shared_ptr<GameData>& record)
{
    // Other kinds of game data fail the cast and leave the node as it is.
    const auto design = std::dynamic_pointer_cast<DimensionManagerData>(record);
    if (!design) return;
    // Hiding the node does not end its registration, which lasts until OnDestroy, so a later
    // update that enables a floor brings the node back.
    gameObject()->SetActive(DungeonHasEnabledFloor(*design, StageData));
}

}  // namespace Valdrenn
