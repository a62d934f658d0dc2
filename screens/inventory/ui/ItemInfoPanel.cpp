#include "screens/inventory/ui/ItemInfoPanel.h"

#include "abilities/ItemPerkAction.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "screens/inventory/InventoryGridRules.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/PowerUpUI.h"
#include "items/Blueprint.h"
#include "items/GameHelper.h"
#include "app/GameManager.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/slots/VelkoItemSlot.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

ItemInfoSettings ItemInfoSettings::ReadOnly(bool showCloseButton, std::int32_t powerUpItemPreviewOffset,
    bool canPreviewEquipped)
{
    ItemInfoSettings s;
    s.ShowCloseButton = showCloseButton;
    s.CanPreviewEquippedItem = canPreviewEquipped;
    s.PowerUpItemPreviewOffset = powerUpItemPreviewOffset;
    s.CanLockItem = s.CanEquipItem = s.CanPowerUpItem = s.CanStoreItem = s.CanWithdrawItem = false;
    s.ShowMainStat = s.ShowSubStat = s.ShowPerks = true;
    return s;
}

ItemInfoSettings ItemInfoSettings::ReadWrite(bool showCloseButton, bool isInStorage, Ref<VelkoSlotBase> selectedSlot)
{
    ItemInfoSettings s;
    s.ShowCloseButton = showCloseButton;
    s.CanLockItem = s.CanPreviewEquippedItem = s.CanEquipItem = s.CanPowerUpItem = true;
    s.CanWithdrawItem = isInStorage;
    s.CanStoreItem = !isInStorage;
    s.ShowMainStat = s.ShowSubStat = s.ShowPerks = true;
    s.PowerUpItemPreviewOffset = 0;
    s.FromSlot = std::move(selectedSlot);
    return s;
}

// ------------------------------------------------------------------ rows

namespace {

template <class T>
Ref<T> PanelPart(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<T>(at == nullptr ? nullptr : at->gameObject()->GetComponent<T>());
}

Ref<engine::GameObject> PanelObject(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<engine::GameObject>(at == nullptr ? nullptr : at->gameObject());
}

void PanelShow(const Ref<engine::GameObject>& object, bool shown)
{
    if (engine::GameObject* live = object.get(); live != nullptr && live->activeSelf() != shown) {
        live->SetActive(shown);
    }
}

template <class T>
void PanelShow(const Ref<T>& part, bool shown)
{
    if (T* live = part.get(); live != nullptr && live->gameObject()->activeSelf() != shown) {
        live->gameObject()->SetActive(shown);
    }
}

void PanelText(const Ref<ui::TextLabel>& label, std::string text)
{
    if (ui::TextLabel* live = label.get()) {
        live->SetText(std::move(text));
    }
}

void PanelPlayOnce(const std::shared_ptr<engine::AudioClip>& clip)
{
    if (MusicManager* music = MusicManager::Instance(); music != nullptr && clip) {
        music->PlayOneShot(clip.get(), 1.0f);
    }
}

std::shared_ptr<InventorySaveData> PanelInventoryRecord(std::shared_ptr<InventoryDB>* table = nullptr)
{
    std::shared_ptr<InventoryDB> db = PlayerSaveData::Instance().Inventory().CurrentData();
    if (table != nullptr) {
        *table = db;
    }
    return db ? db->GetData(true) : nullptr;
}

// The same owned item: same instance and template.
bool PanelSameItem(const ItemData* a, const ItemData* b)
{
    return a != nullptr && b != nullptr && a->UniqueInstanceId == b->UniqueInstanceId && a->ItemId == b->ItemId;
}

}  // namespace

void ItemInfoStatRow::FindParts()
{
    engine::Transform* root = transform();
    AttributeName = PanelPart<ui::TextLabel>(root, "AttributeName");
    AttributeValueRight = PanelPart<ui::TextLabel>(root, "AttributeValueRight");
    AttributeValueLeft = PanelPart<ui::TextLabel>(root, "AttributeValueLeft");
    ProgressBar = PanelPart<ui::Image>(root, "ProgressBar");
}

void ItemInfoStatRow::SetTexts(std::string name, std::string value, float fill)
{
    if (!AttributeName) {
        FindParts();
    }
    PanelText(AttributeName, std::move(name));
    PanelText(AttributeValueRight, std::move(value));
    PanelShow(AttributeValueRight, true);
    PanelShow(AttributeValueLeft, false);
    if (ui::Image* bar = ProgressBar.get()) {
        bar->SetFillAmount(fill);
    }
}

void ItemInfoMainStatEntry::SetData(const MainStat& stat, const MainStat* poweredUpMainStat)
{
    VelkoLocalizationId id;
    std::string value = stat.GetFormattedValue();
    if (poweredUpMainStat != nullptr) {
        MainStat difference = poweredUpMainStat->Clone();
        difference.StatValue = poweredUpMainStat->StatValue - stat.StatValue;
        value += " (<color=#00FF00FF>" + difference.GetFormattedValue() + "</color>)";
    }
    SetTexts(MainStat::GetLocalizedMainStatType(stat.MainStatType, id), std::move(value), stat.RollFactor);
}

void ItemInfoSubStatEntry::SetData(const SubStat& stat)
{
    VelkoLocalizationId id;
    SetTexts(SubStat::GetLocalizedSubStatType(stat.SubStatType, id), stat.GetFormattedValue(), stat.RollFactor);
}

void ItemInfoSubStatEntry::SetRandomStat() { SetTexts("Random Stat", "?", 1.0f); }

// ----------------------------------------------------------------- panel

void ItemInfoPanel::Awake()
{
    if (_setUp.value) {
        return;
    }
    _setUp.value = true;
    engine::Transform* root = transform();
    ItemNameText = PanelPart<ui::TextLabel>(root, "Header/ItemName");
    RarityText = PanelPart<ui::TextLabel>(root, "Header/Rarity");
    UpgradeLevelText = PanelPart<ui::TextLabel>(root, "Header/UpgradeLevel");
    PowerLevelText = PanelPart<ui::TextLabel>(root, "Header/PowerLevel");
    CloseButton = PanelPart<ui::Button>(root, "Buttons/CloseButton");
    LockButton = PanelPart<ui::Button>(root, "Buttons/LockButton");
    PreviewEquippedButton = PanelPart<ui::Button>(root, "Buttons/PreviewEquippedButton");
    EquipItemButton = PanelPart<ui::Button>(root, "Buttons/EquipItemButton");
    PowerUpItemButton = PanelPart<ui::Button>(root, "Buttons/PowerUpItemButton");
    StoreItemButton = PanelPart<ui::Button>(root, "Buttons/StoreItemButton");
    WithdrawItemButton = PanelPart<ui::Button>(root, "Buttons/WithdrawItemButton");
    DetailsStatsButton = PanelPart<ui::Button>(root, "Buttons/DetailsStatsButton");
    SimpleStatsButton = PanelPart<ui::Button>(root, "Buttons/SimpleStatsButton");
    DetailedStatsRoot = PanelObject(root, "DetailedStats");
    SimpleStatsRoot = PanelObject(root, "SimpleStats");
    MainStatRoot = PanelObject(root, "MainStat");
    MainStatEntry = PanelPart<ItemInfoMainStatEntry>(root, "MainStat/Entry");
    SubStatsRoot = PanelObject(root, "SubStats");
    PerksRoot = PanelObject(root, "Perks");
    ArtifactPreviewRoot = PanelObject(root, "Artifact");
    ArtifactPreviewItemLevelText = PanelPart<ui::TextLabel>(root, "Artifact/Text");
    SelectionBorder = PanelObject(root, "SelectionBorder");

    auto wire = [this](const Ref<ui::Button>& button, void (ItemInfoPanel::*action)()) {
        if (ui::Button* live = button.get()) {
            _subscriptions.Add(live->onClick.Subscribe([self = Ref<ItemInfoPanel>(this), action] {
                if (ItemInfoPanel* panel = self.get()) {
                    (panel->*action)();
                }
            }));
        }
    };
    wire(LockButton, &ItemInfoPanel::LockClicked);
    wire(PowerUpItemButton, &ItemInfoPanel::PowerUpClicked);
    wire(StoreItemButton, &ItemInfoPanel::StoreItemClicked);
    wire(WithdrawItemButton, &ItemInfoPanel::WithDrawItemClicked);
    wire(EquipItemButton, &ItemInfoPanel::EquipClicked);
    wire(CloseButton, &ItemInfoPanel::CloseClicked);
    wire(DetailsStatsButton, &ItemInfoPanel::ShowDetailedStats);
    wire(SimpleStatsButton, &ItemInfoPanel::ShowSimpleStats);
    if (GameManager* game = GameManager::Instance()) {
        _subscriptions.Add(game->DetailedStatsChangeEvent.Subscribe([self = Ref<ItemInfoPanel>(this)](int value) {
            if (ItemInfoPanel* panel = self.get()) panel->ApplyStatsView(value != 0);
        }));
    }
}

void ItemInfoPanel::ApplyStatsView(bool detailed)
{
    PanelShow(DetailedStatsRoot, detailed);
    PanelShow(SimpleStatsRoot, !detailed);
    // The sub stats belong to the detailed view, when the host shows them.
    PanelShow(SubStatsRoot, detailed && _subStatsShown);
}

void ItemInfoPanel::ApplyStoredStatsView()
{
    GameManager* game = GameManager::Instance();
    ApplyStatsView(game == nullptr || game->DetailedStats() != 0);
}

void ItemInfoPanel::ShowSimpleStats()
{
    ApplyStatsView(false);
    if (GameManager* game = GameManager::Instance()) game->SetDetailedStats(0);
}

void ItemInfoPanel::ShowDetailedStats()
{
    ApplyStatsView(true);
    if (GameManager* game = GameManager::Instance()) game->SetDetailedStats(1);
}

void ItemInfoPreviewEquipped::Init(Valdrenn::ItemInfoPanel* infoPanel, std::shared_ptr<ItemData> equipped,
    std::shared_ptr<ItemData> preview)
{
    ItemInfoPanel = Ref<Valdrenn::ItemInfoPanel>(infoPanel);
    EquippedItemData = std::move(equipped);
    PreviewItemData = std::move(preview);
}

void ItemInfoPreviewEquipped::OnPointerDown(const engine::ui::PointerEventData&)
{
    Valdrenn::ItemInfoPanel* panel = ItemInfoPanel.get();
    if (panel == nullptr || !EquippedItemData || _held) return;
    _held = true;
    _settings = panel->Settings;
    panel->IsPreviewing = true;
    const std::shared_ptr<ItemData> equipped = EquippedItemData;
    panel->ShowItem(*equipped, ItemInfoSettings::ReadOnly(false, 0, false));
}

void ItemInfoPreviewEquipped::OnPointerUp(const engine::ui::PointerEventData&)
{
    Valdrenn::ItemInfoPanel* panel = ItemInfoPanel.get();
    if (!_held) return;
    _held = false;
    if (panel == nullptr) return;
    panel->IsPreviewing = false;
    if (const std::shared_ptr<ItemData> preview = PreviewItemData) panel->ShowItem(*preview, _settings);
}

std::string ItemInfoPanel::UpgradeLevelLine(std::int32_t itemLevel, std::int32_t powerUp, std::int32_t talent,
    std::int32_t perk, std::int32_t artifact)
{
    std::string text = engine::StringFormat("Item Level {0}", itemLevel);
    std::vector<std::string> bonus;
    auto add = [&bonus](std::int32_t value, const char* pattern) {
        if (value > 0) bonus.push_back(engine::StringFormat(pattern, value));
    };
    add(powerUp, "<color=#2ae320ff>{0}</color>");
    add(talent, "<color=#0377fcff>{0}</color>");
    add(perk, "<color=#03fcdfff>{0}</color>");
    add(artifact, "<color=#fc8403ff>{0}</color>");
    if (!bonus.empty()) {
        text += " (+";
        for (std::size_t i = 0; i < bonus.size(); ++i) {
            text += (i == 0 ? "" : "/") + bonus[i];
        }
        text += ")";
    }
    return text;
}

void ItemInfoPanel::Cleanup()
{
    Awake();
    for (auto& row : _subStatRows) {
        if (ItemInfoSubStatEntry* live = row.get()) engine::Object::DestroyImmediate(live->gameObject());
    }
    for (auto& row : _perkRows) {
        if (ItemInfoPerkEntry* live = row.get()) engine::Object::DestroyImmediate(live->gameObject());
    }
    _subStatRows.clear();
    _perkRows.clear();
    for (const auto* button : {&CloseButton, &LockButton, &PreviewEquippedButton, &EquipItemButton, &PowerUpItemButton}) {
        PanelShow(*button, false);
    }
}

void ItemInfoPanel::ShowItem(const ItemData& itemData, ItemInfoSettings settings)
{
    Cleanup();
    Data = itemData.Clone();
    Settings = std::move(settings);
    ItemData& item = *Data;
    const std::shared_ptr<ItemPrefabData> prefab = item.GetPrefab();

    PanelText(RarityText, boost::describe::enum_to_string(item.Rarity, ""));
    const std::string name = item.GetItemName();
    PanelText(ItemNameText, item.PowerUpItemLevel < 1 ? name : engine::StringFormat("+{0} {1}", item.PowerUpItemLevel, name));
    if (prefab) {
        PanelText(UpgradeLevelText, UpgradeLevelLine(item.ItemLevel, item.PowerUpItemLevel, item.TalentItemLevel(),
                                      item.PerkItemLevel(), item.ArtifactItemLevel()));
    } else {
        PanelText(UpgradeLevelText, UpgradeLevelLine(item.ItemLevel, item.PowerUpItemLevel, 0, 0, 0));
    }

    // An item whose template is unknown has no main stat to show.
    const bool mainStat = Settings.ShowMainStat && prefab != nullptr;
    PanelShow(MainStatRoot, mainStat);
    // The same item that many power-up levels further, for the preview.
    std::shared_ptr<ItemData> powered;
    if (Settings.PowerUpItemPreviewOffset != 0 && prefab) {
        powered = item.Clone();
        powered->PowerUpItemLevel = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::int64_t{item.PowerUpItemLevel} + Settings.PowerUpItemPreviewOffset, 0, 2147483647));
        powered->UpdateItemData(false, std::nullopt, nullptr);
    }
    if (mainStat) {
        if (ItemInfoMainStatEntry* entry = MainStatEntry.get()) {
            const MainStat current = item.GetMainStat(false);
            entry->SetData(current, powered ? &powered->GetMainStat(false) : nullptr);
        }
    }

    const std::shared_ptr<Artifact> artifact = prefab ? item.GetArtifact() : nullptr;
    PanelShow(ArtifactPreviewRoot, artifact != nullptr);

    PanelShow(SubStatsRoot, Settings.ShowSubStat);
    _subStatsShown = Settings.ShowSubStat;
    if (Settings.ShowSubStat && SubStatsRoot && ItemInfoSubStatEntryPrefab) {
        for (const SubStat& stat : item.SubStats) {
            engine::GameObject* row = engine::Object::Instantiate(ItemInfoSubStatEntryPrefab, SubStatsRoot->transform());
            if (auto* entry = row->GetComponent<ItemInfoSubStatEntry>()) {
                entry->SetData(stat);
                _subStatRows.emplace_back(entry);
            }
        }
    }

    bool perksShown = false;
    if (Settings.ShowPerks && prefab && PerksRoot && ItemInfoPerkEntryPrefab) {
        // Perks whose definition is unknown are not in this list.
        for (const auto& perk : item.GetItemPerks(false)) {
            engine::GameObject* row = engine::Object::Instantiate(ItemInfoPerkEntryPrefab, PerksRoot->transform());
            if (auto* entry = row->GetComponent<ItemInfoPerkEntry>()) {
                entry->SetData(perk);
                _perkRows.emplace_back(entry);
            }
        }
        // Slots the previewed power-up levels unlock, as placeholders.
        const std::int32_t unlocked = powered ? powered->PerkAmount() - static_cast<std::int32_t>(item.ItemPerks.size()) : 0;
        for (std::int32_t i = 0; i < unlocked; ++i) {
            engine::GameObject* row = engine::Object::Instantiate(ItemInfoPerkEntryPrefab, PerksRoot->transform());
            if (auto* entry = row->GetComponent<ItemInfoPerkEntry>()) {
                entry->DrawRandomPerk();
                _perkRows.emplace_back(entry);
            }
        }
        perksShown = !_perkRows.empty();
    }
    PanelShow(PerksRoot, perksShown);

    std::optional<ItemData> equipped;
    const bool isEquipped = prefab && PlayerSaveData::Instance().HasItemEquipped(item, equipped);
    // Without a template the item has no slot, so no action applies to it.
    const bool actions = prefab != nullptr;
    PanelShow(CloseButton, Settings.ShowCloseButton);
    PanelShow(LockButton, actions && Settings.CanLockItem);
    PanelShow(PreviewEquippedButton, IsPreviewing || (Settings.CanPreviewEquippedItem && !isEquipped && equipped));
    PanelShow(EquipItemButton, actions && !isEquipped && Settings.CanEquipItem);
    PanelShow(PowerUpItemButton, actions && Settings.CanPowerUpItem);
    PanelShow(StoreItemButton, actions && !isEquipped && Settings.CanStoreItem);
    PanelShow(WithdrawItemButton, actions && !isEquipped && Settings.CanWithdrawItem);
    for (const auto* button : {&EquipItemButton, &PowerUpItemButton, &StoreItemButton, &WithdrawItemButton}) {
        if (ui::Button* live = button->get()) live->SetInteractable(!IsPreviewing);
    }

    // The compare button's handler, for the next press (kept while held).
    if (!IsPreviewing && PreviewEquippedButton) {
        engine::GameObject* compare = PreviewEquippedButton->gameObject();
        auto* handler = compare->GetComponent<ItemInfoPreviewEquipped>();
        if (handler == nullptr) handler = compare->AddComponent<ItemInfoPreviewEquipped>();
        handler->Init(this, equipped ? std::make_shared<ItemData>(*equipped) : nullptr, Data);
    }

    TryUpdateSelectedSlot();
    PanelText(PowerLevelText, prefab ? engine::StringFormat("{0}", item.GetPowerLevel()) : "?");
    ApplyStoredStatsView();
}

void ItemInfoPanel::TryUpdateSelectedSlot()
{
    VelkoSlotBase* slot = Settings.FromSlot.get();
    if (slot == nullptr) {
        return;
    }
    std::shared_ptr<ItemData> item;
    auto* itemSlot = dynamic_cast<VelkoItemSlot*>(slot);
    if (itemSlot != nullptr) {
        item = itemSlot->Data;
    } else if (auto* equipSlot = dynamic_cast<VelkoEquipSlot*>(slot)) {
        item = equipSlot->Data;
    }
    if (item && item->IsNew) {
        item->IsNew = false;
        std::shared_ptr<InventoryDB> table;
        if (std::shared_ptr<InventorySaveData> record = PanelInventoryRecord(&table)) {
            // The stored copy, wherever it is, loses the marker too.
            auto clear = [&item](std::vector<ItemData> list) {
                bool changed = false;
                for (ItemData& entry : list) {
                    if (PanelSameItem(&entry, item.get()) && entry.IsNew) {
                        entry.IsNew = false;
                        changed = true;
                    }
                }
                return changed ? std::optional<std::vector<ItemData>>(std::move(list)) : std::nullopt;
            };
            if (auto list = clear(record->GetInventory())) record->SetInventory(*list);
            if (auto list = clear(record->GetStorage())) record->SetStorage(*list);
            if (record->EquippedItems) {
                for (auto& [type, equippedItem] : *record->EquippedItems) {
                    if (equippedItem && PanelSameItem(&*equippedItem, item.get())) equippedItem->IsNew = false;
                }
            }
            table->SaveData(record);
        }
    }
    if (itemSlot != nullptr && itemSlot->IsNewItemRoot) {
        PanelShow(itemSlot->IsNewItemRoot, false);
    }
}

std::shared_ptr<ItemData> ItemInfoPanel::SlotItem() const
{
    VelkoSlotBase* slot = Settings.FromSlot.get();
    std::shared_ptr<ItemData> item;
    if (auto* itemSlot = dynamic_cast<VelkoItemSlot*>(slot)) {
        item = itemSlot->Data;
    } else if (auto* equipSlot = dynamic_cast<VelkoEquipSlot*>(slot)) {
        item = equipSlot->Data;
    }
    // The actions work on the item the player sees: a slot that meanwhile
    // holds another item is left alone.
    if (item && !PanelSameItem(item.get(), Data.get())) {
        engine::Debug::LogWarning(engine::StringFormat(
            "Item action refused: the panel shows {0} but its slot now holds {1}; select the item again.",
            Data ? Data->ToString() : std::string("no item"), item->ToString()));
        return nullptr;
    }
    return item;
}

void ItemInfoPanel::CloseClicked()
{
    if (_closeHook) {
        _closeHook();
    }
}

void ItemInfoPanel::EquipClicked()
{
    auto* itemSlot = dynamic_cast<VelkoItemSlot*>(Settings.FromSlot.get());
    std::shared_ptr<ItemData> item = itemSlot != nullptr ? SlotItem() : nullptr;
    if (!item) {
        return;
    }
    InventoryUI* screen = InventoryUI::Current();
    std::shared_ptr<InventoryDB> table;
    std::shared_ptr<InventorySaveData> record = PanelInventoryRecord(&table);
    const std::optional<ItemTypes> type = TemplateItemType(*item);
    VelkoEquipSlot* equipSlot = screen != nullptr && type ? screen->EquipmentSlotFor(*type) : nullptr;
    if (!record || !type || equipSlot == nullptr) {
        engine::Debug::LogError(engine::StringFormat(
            "Cannot equip {0}: {1}; the item stays where it is.", item->ToString(),
            !record ? "the inventory is not loaded"
                    : !type ? "its template is not in the design data" : "the screen has no equipment slot of its type"));
        return;
    }
    PanelPlayOnce(screen->EquipAudio);
    if (!record->EquippedItems) {
        record->EquippedItems.emplace();
    }
    const bool storage = screen->CurrentInventoryTab == InventoryTab::Storage;
    std::vector<ItemData> list = storage ? record->GetStorage() : record->GetInventory();
    const auto at = std::find_if(list.begin(), list.end(), [&](const ItemData& e) { return PanelSameItem(&e, item.get()); });
    if (at == list.end()) {
        engine::Debug::LogError(engine::StringFormat(
            "Cannot equip {0}: it is not in the {1} any more; the record is unchanged.", item->ToString(),
            storage ? "storage" : "inventory"));
        return;
    }
    auto old = record->EquippedItems->find(*type);
    if (old != record->EquippedItems->end() && old->second) {
        const ItemData oldItem = *old->second;
        equipSlot->Unassign();
        itemSlot->Unassign();
        old->second = *at;
        *at = oldItem;
        storage ? record->SetStorage(list) : record->SetInventory(list);
        equipSlot->Assign(std::make_shared<ItemData>(*old->second));
        itemSlot->Assign(std::make_shared<ItemData>(oldItem));
    } else {
        (*record->EquippedItems)[*type] = *at;
        const std::vector<ItemData> moved{*at};
        storage ? record->RemoveItemFromStorage(list, true, moved) : record->RemoveItemFromInventory(list, true, moved);
        equipSlot->Assign(std::make_shared<ItemData>(moved.front()));
        itemSlot->Unassign();
    }
    table->SaveData(record);
    screen->HideSelectedItem();
    screen->SortItemSlots(*record);
    if (screen->SelectedEquipSlot) {
        screen->CloseSlotInventory();
    }
}

void ItemInfoPanel::StoreItemClicked()
{
    std::shared_ptr<ItemData> item = SlotItem();
    if (!item) {
        return;
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.HasStorageSpace()) {
        ModalPopupMenu::ShowOkModal("Storage is full!", "Unable to send item to storage.", "Ok");
        return;
    }
    const ItemData moved = *item;
    save.StorageAddItem(moved);
    save.InventoryRemoveItem(moved);
    if (InventoryUI* screen = InventoryUI::Current(); screen != nullptr && screen->IsOpen()) {
        if (std::shared_ptr<InventorySaveData> record = PanelInventoryRecord()) screen->SortItemSlots(*record);
        screen->HideSelectedItem();
    }
}

void ItemInfoPanel::WithDrawItemClicked()
{
    std::shared_ptr<ItemData> item = SlotItem();
    if (!item) {
        return;
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.HasInventorySpace()) {
        ModalPopupMenu::ShowOkModal("Inventory is full!", "Unable to send item to inventory.", "Ok");
        return;
    }
    const ItemData moved = *item;
    save.InventoryAddItem(moved);
    save.StorageRemoveItem(moved);
    if (InventoryUI* screen = InventoryUI::Current(); screen != nullptr && screen->IsOpen()) {
        if (std::shared_ptr<InventorySaveData> record = PanelInventoryRecord()) screen->SortItemSlots(*record);
        screen->HideSelectedItem();
    }
}

void ItemInfoPanel::LockClicked()
{
    std::shared_ptr<ItemData> item = SlotItem();
    if (!item) {
        return;
    }
    if (!item->IsLocked) {
        ToggleLock();
        return;
    }
    ModalPopupMenu::ShowYesNoModal("Unlock item?", "Are you sure to unlock the item '" + item->GetItemName() + "'?\n",
        "Unlock", "No", [self = Ref<ItemInfoPanel>(this)] {
            if (ItemInfoPanel* panel = self.get()) panel->ToggleLock();
        });
}

void ItemInfoPanel::ToggleLock()
{
    std::shared_ptr<ItemData> item = SlotItem();
    if (!item) {
        return;
    }
    if (InventoryUI* screen = InventoryUI::Current()) {
        PanelPlayOnce(screen->ItemLockAudio);
    }
    const bool locked = !item->IsLocked;
    if (!PlayerSaveData::Instance().InventoryLockItem(*item, locked)) {
        engine::Debug::LogWarning("Cannot lock " + item->ToString() + ": the player does not own it.");
        return;
    }
    item->IsLocked = locked;
    Data->IsLocked = locked;
    Ref<engine::GameObject> marker;
    if (auto* itemSlot = dynamic_cast<VelkoItemSlot*>(Settings.FromSlot.get())) marker = itemSlot->IsLockedItemRoot;
    if (auto* equipSlot = dynamic_cast<VelkoEquipSlot*>(Settings.FromSlot.get())) marker = equipSlot->IsLockedItemRoot;
    PanelShow(marker, locked);
}

void ItemInfoPanel::PowerUpClicked()
{
    // The upgrade screen changes the slot's own item, so the grid shows the
    // result; without a slot it works on the panel's copy.
    std::shared_ptr<ItemData> item = Settings.FromSlot ? SlotItem() : Data;
    if (!item || !item->GetPrefab()) {
        return;
    }
    PowerUpUI::Open(std::move(item));
}

void ItemInfoPanel::ShowBlueprint(const Blueprint& blueprint, glm::ivec2 itemLevelRange, BlueprintInfoSettings settings)
{
    Cleanup();
    Settings = ItemInfoSettings::ReadOnly(settings.ShowCloseButton, 0, false);
    auto probe = std::make_shared<ItemData>();
    probe->ItemId = blueprint.ItemId;
    probe->Rarity = blueprint.Rarity;
    probe->ItemLevel = itemLevelRange.y;
    Data = probe;
    const std::shared_ptr<ItemPrefabData> prefab = blueprint.GetItemPrefab();
    PanelText(RarityText, boost::describe::enum_to_string(blueprint.Rarity, ""));
    PanelText(ItemNameText, prefab ? prefab->GetItemName() : probe->GetItemName());
    PanelText(UpgradeLevelText, itemLevelRange.x == itemLevelRange.y
                                    ? engine::StringFormat("Item Level {0}", itemLevelRange.x)
                                    : engine::StringFormat("Item Level {0} - {1}", itemLevelRange.x, itemLevelRange.y));
    const bool mainStat = settings.ShowMainStat && prefab != nullptr;
    PanelShow(MainStatRoot, mainStat);
    if (mainStat) {
        probe->UpdateItemData(false, std::nullopt, nullptr);
        if (ItemInfoMainStatEntry* entry = MainStatEntry.get()) entry->SetData(probe->GetMainStat(false), nullptr);
    }
    PanelShow(SubStatsRoot, settings.ShowSubStat);
    _subStatsShown = settings.ShowSubStat;
    if (settings.ShowSubStat && SubStatsRoot && ItemInfoSubStatEntryPrefab) {
        const std::int32_t count = GameHelper::GetStatCount(blueprint.Rarity).value_or(0);
        for (std::int32_t i = 0; i < count; ++i) {
            engine::GameObject* row = engine::Object::Instantiate(ItemInfoSubStatEntryPrefab, SubStatsRoot->transform());
            if (auto* entry = row->GetComponent<ItemInfoSubStatEntry>()) {
                entry->SetRandomStat();
                _subStatRows.emplace_back(entry);
            }
        }
    }
    PanelShow(PerksRoot, false);
    PanelShow(ArtifactPreviewRoot, false);
    PanelShow(CloseButton, settings.ShowCloseButton);
    for (const auto* button : {&StoreItemButton, &WithdrawItemButton}) PanelShow(*button, false);
    PanelText(PowerLevelText, "?");
    ApplyStoredStatsView();
}

void ItemInfoPerkEntry::SetBorderColor(const ui::Color& color)
{
    if (ui::Image* border = Border.get()) border->SetColor(color);
}

void ItemInfoPerkEntry::OnPointerDown(const ui::PointerEventData&)
{
    if (OnPointerDownAction) OnPointerDownAction(this);
}

}  // namespace Valdrenn
