/*
 * Fills the item information panel for an owned item or a blueprint and runs the actions of its
 * buttons. ShowItem and ShowBlueprint both start with Cleanup, which sets the panel up on first
 * use and removes the old rows; then they build stat and perk rows from prefabs and finish by
 * applying the stored simple or detailed view. ShowItem keeps its own clone in Data and the host's
 * choices in Settings, whose FromSlot links the panel to a live slot. Button handlers take their
 * item through that slot and refuse it when it no longer matches Data. Record changes are then
 * passed to the player save data or the inventory table.
 */
#include "screens/inventory/ui/ItemInfoPanel.h"

#include "abilities/ItemEffectAction.h"
#include "abilities/ItemPerk.h"
#include "abilities/ItemPerkAction.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/AddressablesExtensions.h"
#include "framework/CoroutineExtensions.h"
#include "framework/SeedRandom.h"
#include "items/Artifact.h"
#include "items/CraftManager.h"
#include "items/LiveGameData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "items/records/ItemCurve.h"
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
#include "ui/localization/VelkoLocalization.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoItemSlot.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <limits>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

// Every action is off and FromSlot is not set, so an item shown this way cannot change the record
// through a slot and does not lose its new marker. A non-zero preview offset makes ShowItem
// compute the item that many power-up levels away and show the difference.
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

// Store and withdraw exclude each other: isInStorage true gives withdraw only, false gives store
// only. The slot passed here is the one that the handlers later read their item from, so it has to
// be the slot that holds the item being shown.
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

// Gives an empty Ref when either the path or the component on it is missing. The helpers below
// accept an empty Ref and do nothing, so a layout may leave out parts without a check at each use.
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

// SetActive is called only on a real change, so repeated drawing with the same state does not
// switch the object again. This overload takes objects; the template below takes a component and
// switches the object that carries it.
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

// A caller that wants to save passes `table` and calls SaveData on it with the returned record, so
// both come from the same lookup. The result is null while no inventory data is there, and `table`
// is then set to null as well.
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

// _tooltip is left out on purpose: with a copied reference, Tooltip() would return the tooltip of
// the row this one was copied from and write this row's text into it. The four copied part
// references may still point into the source row until ShowName corrects them.
ItemInfoStatRow::ItemInfoStatRow(const ItemInfoStatRow& other)
    : engine::Component(other), AttributeName(other.AttributeName), AttributeValueRight(other.AttributeValueRight),
      AttributeValueLeft(other.AttributeValueLeft), ProgressBar(other.ProgressBar)
{
    // A copy finds its own parts and makes its own tooltip.
}

void ItemInfoStatRow::FindParts()
{
    engine::Transform* root = transform();
    AttributeName = PanelPart<ui::TextLabel>(root, "AttributeName");
    AttributeValueRight = PanelPart<ui::TextLabel>(root, "AttributeValueRight");
    AttributeValueLeft = PanelPart<ui::TextLabel>(root, "AttributeValueLeft");
    ProgressBar = PanelPart<ui::Image>(root, "ProgressBar");
}

// Finds or adds the tooltip on first use and remembers it. One that is added here starts disabled,
// so a row that never shows a range has no active tooltip; ShowRange enables it and ShowOneValue
// turns it off again.
ui::HoverTooltip* ItemInfoStatRow::Tooltip()
{
    if (!_tooltip) {
        ui::HoverTooltip* tooltip = gameObject()->GetComponent<ui::HoverTooltip>();
        if (tooltip == nullptr) {
            tooltip = gameObject()->AddComponent<ui::HoverTooltip>();
            tooltip->SetEnabled(false);
        }
        _tooltip = Ref<ui::HoverTooltip>(tooltip);
    }
    return _tooltip.get();
}

std::string ItemInfoStatRow::RangeTooltipText(const std::string& name, const std::string& left, const std::string& right)
{
    return "<b>" + name + "</b> can range between <color=#00ff00ff>" + left + "</color> and <color=#00ff00ff>" + right
        + "</color>";
}

// Has to be the first call on a row. A row copied from a prefab can hold references to the parts
// of its source, and the IsChildOf test finds that out and looks the parts up again under this
// row. Writing a value before this call could change the source's labels instead.
void ItemInfoStatRow::ShowName(std::string name, const VelkoLocalizationId& id)
{
    if (!AttributeName || !AttributeName->transform()->IsChildOf(transform())) {
        FindParts();
    }
    PanelText(AttributeName, std::move(name));
    if (ui::TextLabel* label = AttributeName.get()) {
        // The localization component keeps the id next to the text, so the label stays tied to the
        // entry that the text came from. A label without that component just keeps the plain text.
        if (auto* binding = label->gameObject()->GetComponent<VelkoLocalization>()) binding->LocalizationId = id;
    }
}

void ItemInfoStatRow::ShowOneValue(float fill)
{
    PanelShow(AttributeValueRight, true);
    PanelShow(AttributeValueLeft, false);
    if (ui::Image* bar = ProgressBar.get()) VelkoCore::CoroutineExtensions::ProgressBarLerpValue(bar, 0.5f, fill);
    Tooltip()->SetEnabled(false);
}

// The right label carries the upper end and the left label the lower end; the bar is full because
// a range has no single roll to show. The tooltip text takes the stat's name from the label, so
// ShowName must have run before this, or the tooltip would carry the name drawn earlier.
void ItemInfoStatRow::ShowRange(const std::string& left, const std::string& right)
{
    PanelText(AttributeValueLeft, left);
    PanelText(AttributeValueRight, right);
    PanelShow(AttributeValueRight, true);
    PanelShow(AttributeValueLeft, true);
    if (ui::Image* bar = ProgressBar.get()) VelkoCore::CoroutineExtensions::ProgressBarLerpValue(bar, 0.5f, 1.0f);
    ui::HoverTooltip* tooltip = Tooltip();
    tooltip->leftText = RangeTooltipText(AttributeName ? AttributeName->text() : std::string(), left, right);
    tooltip->SetEnabled(true);
}

namespace {

// Counts `label` up to `stat` over half a second, with the gain to
// `poweredUp` beside it when one is given.
template <class Stat>
void PanelCountStat(const Stat& stat, const Stat* poweredUp, ui::TextLabel* label,
    void (Stat::*count)(engine::Component*, float, const Stat*) const)
{
    // No powered-up stat means no gain is shown. Otherwise the counter gets the difference and not
    // the new value: a stat of 10 that becomes 14 is passed on as 10 with a gain of 4.
    if (poweredUp == nullptr) {
        (stat.*count)(label, 0.5f, nullptr);
        return;
    }
    const Stat difference = *poweredUp - stat;
    (stat.*count)(label, 0.5f, &difference);
}

}  // namespace

void ItemInfoMainStatEntry::SetData(const MainStat& stat, const MainStat* poweredUpMainStat)
{
    VelkoLocalizationId id;
    // The lookup fills `id` while it returns the text. This works inside one call because ShowName
    // takes the id by reference: the lookup has finished before ShowName's body reads it,
    // whichever argument is evaluated first. Passing the id by value would make the result depend
    // on that order.
    ShowName(MainStat::GetLocalizedMainStatType(stat.MainStatType, id), id);
    PanelText(AttributeValueRight, stat.GetFormattedValue());
    ShowOneValue(stat.RollFactor);
    PanelCountStat(stat, poweredUpMainStat, AttributeValueRight.get(), &MainStat::LerpValue);
}

void ItemInfoMainStatEntry::SetDataMinMax(const MainStat& minStat, const MainStat& maxStat)
{
    // Damage is drawn as the single value of the upper stat, with its roll in the bar, and minStat
    // is not used. The other types get a lower end formatted from minStat and an upper end
    // formatted from maxStat.
    if (maxStat.MainStatType == MainStat::MainStatTypes::Damage) {
        SetData(maxStat, nullptr);
        return;
    }
    VelkoLocalizationId id;
    ShowName(MainStat::GetLocalizedMainStatType(maxStat.MainStatType, id), id);
    ShowRange(minStat.GetFormattedMinMaxValue(true), maxStat.GetFormattedMinMaxValue(false));
}

void ItemInfoSubStatEntry::SetData(const SubStat& stat, const SubStat* poweredUp)
{
    VelkoLocalizationId id;
    ShowName(SubStat::GetLocalizedSubStatType(stat.SubStatType, id), id);
    PanelText(AttributeValueRight, stat.GetFormattedValue());
    ShowOneValue(stat.RollFactor);
    PanelCountStat(stat, poweredUp, AttributeValueRight.get(), &SubStat::TextLerpValue);
}

// One SubStat carries both ends of the range, and the flag of GetFormattedMinMaxValue picks the
// end: true for the left label, false for the right. BlueprintSubStatRange produces stats in this
// form.
void ItemInfoSubStatEntry::SetDataMinMax(const SubStat& subStat)
{
    VelkoLocalizationId id;
    ShowName(SubStat::GetLocalizedSubStatType(subStat.SubStatType, id), id);
    ShowRange(subStat.GetFormattedMinMaxValue(true), subStat.GetFormattedMinMaxValue(false));
}

// Stands for a sub stat that is not known before the item is made. The None id clears the entry
// left in the label's binding, so the fixed text does not stay tied to a real stat.
void ItemInfoSubStatEntry::SetRandomStat()
{
    ShowName("Random Stat", VelkoLocalizationId::None());
    PanelText(AttributeValueRight, "?");
    ShowOneValue(1.0f);
}

// ------------------------------------------------------------ perk rows

ui::HoverTooltip* ItemPerkTooltip::Tooltip() const { return _tooltip.get(); }

// Without a perk, as on a placeholder row, the text comes from the design data's default title and
// description. A perk whose definition cannot be found still gets its description, under an empty
// title.
std::string ItemPerkTooltip::TooltipText(ItemPerkAction* perk)
{
    std::string title, body;
    if (perk != nullptr) {
        const std::shared_ptr<ItemPerk> definition = perk->GetPrefab();
        title = definition ? definition->Name : std::string();
        VelkoLocalizationId id;
        body = perk->GetRuntimeDescription(id);
    } else if (const GameManagerData::ItemGroup* items = LiveItemGroup()) {
        title = items->ItemPerkDefaultTitle;
        body = items->ItemPerkDefaultDescription;
    }
    // "~" and "`" pick the title and body styles of the tooltip style sheet.
    return "~" + title + "\n`" + body;
}

void ItemPerkTooltip::OnPointerDown(const ui::PointerEventData& data)
{
    // A copied row can still refer to the tooltip of the object it was copied from, so the owner
    // is compared as well as the reference itself. Without that test the press would open the
    // tooltip on the other row.
    if (!_tooltip || _tooltip->gameObject() != gameObject()) {
        ui::HoverTooltip* tooltip = gameObject()->GetComponent<ui::HoverTooltip>();
        if (tooltip == nullptr) tooltip = gameObject()->AddComponent<ui::HoverTooltip>();
        _tooltip = Ref<ui::HoverTooltip>(tooltip);
    }
    // The text is built at every press and not stored when the perk is assigned, so it follows the
    // perk's present state. The event is raised last, when the tooltip is already showing.
    _tooltip->leftText = TooltipText(Perk.get());
    _tooltip->Show();
    OnPointerDownEvent.Invoke(data);
}

void ItemPerkTooltip::OnPointerUp(const ui::PointerEventData& data)
{
    if (ui::HoverTooltip* tooltip = _tooltip.get()) tooltip->Hide();
    OnPointerUpEvent.Invoke(data);
}

void ItemPerkTooltip::OnPointerClick(const ui::PointerEventData& data) { OnPointerClickEvent.Invoke(data); }

void ItemPerkTooltip::OnDestroy()
{
    // The tooltip lives on this row's own object, which goes with it.
    _tooltip = nullptr;
}

// Prepares the row once for each object. The object is remembered instead of a plain flag, so a
// row that was copied with the field already filled still sees that it sits on another object and
// sets itself up again. Each drawing method calls this first.
void ItemInfoPerkEntry::SetUp()
{
    if (_setUpOn.get() == gameObject()) return;
    _setUpOn = Ref<engine::GameObject>(gameObject());
    engine::Transform* root = transform();
    IconImage = PanelPart<ui::Image>(root, "Icon");
    // The border is looked up again only when the reference points outside this row. A row with no
    // border reference stays without one, and SetBorderColor then does nothing.
    if (Border && !Border->transform()->IsChildOf(root)) Border = PanelPart<ui::Image>(root, "Border");
    // Remembers the colour the border has at set-up, before SetBorderColor changes it, so the
    // starting colour remains available in BorderColor.
    if (ui::Image* border = Border.get()) BorderColor = border->color();
    ItemPerkTooltip* tooltip = gameObject()->GetComponent<ItemPerkTooltip>();
    if (tooltip == nullptr) tooltip = gameObject()->AddComponent<ItemPerkTooltip>();
    PerkTooltip = Ref<ItemPerkTooltip>(tooltip);
    // Old subscriptions go before the new one is added; otherwise a second set-up would run
    // OnPointerDownAction twice for one press. The action itself is read at the moment of the
    // press, so it may be assigned after SetUp.
    _subscriptions.Clear();
    _subscriptions.Add(tooltip->OnPointerDownEvent.Subscribe([self = Ref<ItemInfoPerkEntry>(this)](ui::PointerEventData) {
        ItemInfoPerkEntry* row = self.get();
        if (row != nullptr && row->OnPointerDownAction) row->OnPointerDownAction(row);
    }));
}

void ItemInfoPerkEntry::SetData(std::shared_ptr<ItemPerkAction> perk)
{
    SetUp();
    Perk = std::move(perk);
    // The perk is kept twice, on the row and on its tooltip component, because the tooltip builds
    // its text from its own reference. Both have to change together, or the tooltip would describe
    // the previous perk.
    if (ItemPerkTooltip* tooltip = PerkTooltip.get()) tooltip->Perk = Perk;
}

// Draws a perk slot whose content is not known yet. Clearing the tooltip's perk makes TooltipText
// fall back to the default title and description, and the icon becomes the default perk sprite
// when the UI manager has one.
void ItemInfoPerkEntry::DrawRandomPerk()
{
    SetUp();
    Perk = nullptr;
    if (ItemPerkTooltip* tooltip = PerkTooltip.get()) tooltip->Perk = nullptr;
    UIManager* manager = UIManager::Instance();
    if (manager != nullptr && IconImage && manager->DefaultItemPerkAssetReference) {
        VelkoCore::AddressablesExtensions::SetSprite(manager->DefaultItemPerkAssetReference, IconImage.get());
    }
}

void ItemInfoPerkEntry::SetBorderColor(const ui::Color& color)
{
    if (ui::Image* border = Border.get()) border->SetColor(color);
}

// Passes a press on the row to its tooltip component, which shows the text and raises the event
// that SetUp subscribed to. OnPointerDownAction is therefore reached through the tooltip, and
// calling it here too would run it twice.
void ItemInfoPerkEntry::OnPointerDown(const ui::PointerEventData& data)
{
    SetUp();
    if (ItemPerkTooltip* tooltip = PerkTooltip.get()) tooltip->OnPointerDown(data);
}

// ----------------------------------------------------------------- panel

void ItemInfoPanel::Awake()
{
    // Cleanup calls this method too, so the panel can be filled before the engine wakes it. The
    // guard keeps the later call from subscribing every button a second time, which would, for
    // example, lock and at once unlock an item on one press.
    if (_setUp.value) {
        return;
    }
    _setUp.value = true;
    engine::Transform* root = transform();
    ItemNameText = PanelPart<ui::TextLabel>(root, "Header/ItemName");
    RarityText = PanelPart<ui::TextLabel>(root, "Header/Rarity");
    UpgradeLevelText = PanelPart<ui::TextLabel>(root, "Header/UpgradeLevel");
    PowerLevelText = PanelPart<ui::TextLabel>(root, "Header/PowerLevel");
    ItemImage = PanelPart<ui::Image>(root, "Header/ItemImage");
    ItemImageBorder = PanelPart<ui::Image>(root, "Header/ItemImageBorder");
    LockButtonImage = PanelPart<ui::Image>(root, "Buttons/LockButton/Image");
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
    MainWeaponStatsPanel = PanelObject(root, "MainStat/Weapon");
    RangeValue = PanelPart<ui::TextLabel>(root, "MainStat/Weapon/Range");
    ClipSizeValue = PanelPart<ui::TextLabel>(root, "MainStat/Weapon/ClipSize");
    SpeedValue = PanelPart<ui::TextLabel>(root, "MainStat/Weapon/Speed");
    DPSValue = PanelPart<ui::TextLabel>(root, "MainStat/Weapon/DPS");
    ItemEffectRoot = PanelObject(root, "ItemEffect");
    ItemEffectText = PanelPart<ui::TextLabel>(root, "ItemEffect/Text");
    SubStatsRoot = PanelObject(root, "SubStats");
    PerksRoot = PanelObject(root, "Perks");
    ArtifactPreviewRoot = PanelObject(root, "Artifact");
    ArtifactPreviewItemLevelText = PanelPart<ui::TextLabel>(root, "Artifact/Text");
    SelectionBorder = PanelObject(root, "SelectionBorder");

    auto wire = [this](const Ref<ui::Button>& button, void (ItemInfoPanel::*action)()) {
        if (ui::Button* live = button.get()) {
            // The handler holds a Ref and not a bare pointer, and looks the panel up at every
            // press, so a click that arrives after the panel was destroyed does nothing. Buttons
            // missing from the layout are skipped.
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
    // Follows a change of the simple or detailed setting made elsewhere, so an open panel switches
    // along with it. Only the view is applied here; writing the setting back from its own change
    // event could start a loop.
    if (GameManager* game = GameManager::Instance()) {
        _subscriptions.Add(game->DetailedStatsChangeEvent.Subscribe([self = Ref<ItemInfoPanel>(this)](int value) {
            if (ItemInfoPanel* panel = self.get()) panel->ApplyStatsView(value != 0);
        }));
    }
}

// Exactly one of the two stat roots is on. The sub stats need the detailed view and the host's
// permission in _subStatsShown, so that field has to be set before this runs; switching to the
// detailed view must not reveal sub stats that the host left out.
void ItemInfoPanel::ApplyStatsView(bool detailed)
{
    PanelShow(DetailedStatsRoot, detailed);
    PanelShow(SimpleStatsRoot, !detailed);
    // The sub stats belong to the detailed view, when the host shows them.
    PanelShow(SubStatsRoot, detailed && _subStatsShown);
}

// The stored setting is a number in which 0 means simple and anything else detailed. Without a
// game manager the detailed view is used, so nothing the host asked for is hidden.
void ItemInfoPanel::ApplyStoredStatsView()
{
    GameManager* game = GameManager::Instance();
    ApplyStatsView(game == nullptr || game->DetailedStats() != 0);
}

// The view changes at once, even without a game manager; the setting is stored afterwards, so
// ApplyStoredStatsView picks the same view for the next item shown.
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

// ShowItem calls this for each item it draws outside a comparison. `equipped` is null when nothing
// is worn to compare with, and a press then does nothing. `preview` is the panel's own Data, which
// this reference keeps alive while the panel shows the worn item.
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
    // The _held test matters for a second press before the release: it would save the read-only
    // comparison settings over the real ones, and the release would then bring the item back
    // without its actions and its slot.
    if (panel == nullptr || !EquippedItemData || _held) return;
    _held = true;
    _settings = panel->Settings;
    // Set before ShowItem, which reads it: the compare button stays visible under the finger, and
    // Init is skipped, so the stored pair of items survives until the release.
    panel->IsPreviewing = true;
    const std::shared_ptr<ItemData> equipped = EquippedItemData;
    panel->ShowItem(*equipped, ItemInfoSettings::ReadOnly(false, 0, false));
}

void ItemInfoPreviewEquipped::OnPointerUp(const engine::ui::PointerEventData&)
{
    Valdrenn::ItemInfoPanel* panel = ItemInfoPanel.get();
    if (!_held) return;
    // Cleared before the panel is checked, so a panel destroyed during the press does not leave
    // this handler held for good.
    _held = false;
    if (panel == nullptr) return;
    // Has to be false before ShowItem runs, so that the action buttons accept presses again and
    // the handler gets its new pair of items.
    panel->IsPreviewing = false;
    // The local pointer keeps the item alive during the call, because ShowItem reaches Init, which
    // replaces PreviewItemData while the argument still refers to the old object. The saved
    // settings bring back FromSlot too, and with it the link to the slot.
    if (const std::shared_ptr<ItemData> preview = PreviewItemData) panel->ShowItem(*preview, _settings);
}

// Builds the level text with one coloured number for each bonus above zero, in a fixed order. Item
// level 12 with power-up 3, talent 0, perk 2 and artifact 0 reads "Item Level 12 (+3/2)"; with no
// bonus the brackets are left out. The numbers are listed and not added up.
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

// Brings the panel back to a state that can be filled again. Rows are destroyed immediately
// because the caller adds new ones under the same parents in the same call, and the old rows must
// not stand among them. Data and Settings are left alone, so ShowItem can still read an argument
// that belongs to them.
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

void ItemInfoPanel::ShowRarity(Rarities rarity)
{
    // A value outside the enum gives an empty text, and without design data the colour is white.
    PanelText(RarityText, boost::describe::enum_to_string(rarity, ""));
    if (ui::TextLabel* label = RarityText.get()) {
        GameDataManager* data = GameDataManager::RuntimeInstance();
        const std::shared_ptr<GameManagerData> record = data ? data->GameManager() : nullptr;
        const Color color = record ? record->GetColor(rarity) : Color{1, 1, 1, 1};
        label->SetColor({color.r, color.g, color.b, color.a});
    }
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr || !ItemImageBorder) return;
    // Frame sprite and tint come from two separate maps, so a rarity may have one without the
    // other; the part that has no entry keeps what it had.
    if (const auto frame = manager->RarityBorderAssetReference.find(rarity);
        frame != manager->RarityBorderAssetReference.end() && frame->second) {
        VelkoCore::AddressablesExtensions::SetSprite(frame->second, ItemImageBorder.get());
    }
    if (const auto tint = manager->RarityBorderColor.find(rarity); tint != manager->RarityBorderColor.end()) {
        ItemImageBorder->SetColor(tint->second);
    }
}

void ItemInfoPanel::ShowIcon(const ItemPrefabData* prefab)
{
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr || prefab == nullptr || !ItemImage) return;
    if (const engine::AssetReferenceSpritePtr icon = manager->GetItemSprite(prefab->InternalName)) {
        VelkoCore::AddressablesExtensions::SetSprite(icon, ItemImage.get());
    }
}

void ItemInfoPanel::ShowWeaponStats(const ItemPrefabData* prefab, float damagePerSecond)
{
    // Only weapon bodies have range, clip size and fire rate. The cast gives null for other
    // templates and for a null prefab, and the weapon block is then hidden before its labels are
    // touched. A fire rate of 2.5 is written as "2.50", a range of 30 as "30".
    const auto* weapon = dynamic_cast<const WeaponBodyItemPrefabData*>(prefab);
    PanelShow(MainWeaponStatsPanel, weapon != nullptr);
    if (weapon == nullptr) return;
    PanelText(RangeValue, engine::FormatNumber(weapon->Range, "F0"));
    PanelText(ClipSizeValue, engine::FormatNumber(static_cast<float>(weapon->ClipSize), "F0"));
    PanelText(SpeedValue, engine::FormatNumber(weapon->FireRate, "F2"));
    PanelText(DPSValue, engine::FormatNumber(damagePerSecond, "F2"));
}

// An effect with an empty description hides the whole block, just like no effect at all. The item
// gives the description its context; a blueprint has no item and passes null.
void ItemInfoPanel::ShowItemEffect(const std::shared_ptr<ItemEffectAction>& effect, const std::shared_ptr<ItemData>& item)
{
    const std::string text = effect ? effect->GetRuntimeDescription(item) : std::string();
    PanelText(ItemEffectText, text);
    PanelShow(ItemEffectRoot, !text.empty());
    ui::TextLabel* label = ItemEffectText.get();
    VelkoLocalization* binding = label != nullptr ? label->gameObject()->GetComponent<VelkoLocalization>() : nullptr;
    if (binding == nullptr) return;
    // Without an effect the binding is reset, so the empty label does not stay tied to the effect
    // of the item shown before.
    if (!effect) {
        binding->LocalizationId = VelkoLocalizationId::None();
        return;
    }
    // A kind without a localized entry leaves the binding as it was.
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<CraftManagerData> craft = data ? data->CraftManager() : nullptr;
    if (craft) {
        if (const auto it = craft->ItemEffectDescriptionLocalized.find(std::string(effect->EffectTypeName()));
            it != craft->ItemEffectDescriptionLocalized.end()) {
            binding->LocalizationId = it->second;
        }
    }
}

// Creates a row under the sub stat root and records it in _subStatRows, the list from which
// Cleanup destroys rows. It returns null when the root, the prefab or the row's component is
// missing, so callers test the result before filling it.
ItemInfoSubStatEntry* ItemInfoPanel::AddSubStatRow()
{
    if (!SubStatsRoot || !ItemInfoSubStatEntryPrefab) return nullptr;
    engine::GameObject* row = engine::Object::Instantiate(ItemInfoSubStatEntryPrefab, SubStatsRoot->transform());
    auto* entry = row->GetComponent<ItemInfoSubStatEntry>();
    if (entry != nullptr) _subStatRows.emplace_back(entry);
    return entry;
}

ItemInfoPerkEntry* ItemInfoPanel::AddPerkRow()
{
    if (!PerksRoot || !ItemInfoPerkEntryPrefab) return nullptr;
    engine::GameObject* row = engine::Object::Instantiate(ItemInfoPerkEntryPrefab, PerksRoot->transform());
    auto* entry = row->GetComponent<ItemInfoPerkEntry>();
    if (entry != nullptr) _perkRows.emplace_back(entry);
    return entry;
}

// Draws an owned item. The panel works on a clone, so later changes to the caller's item do not
// reach it; that is why ToggleLock updates both. An item without a template still gets its name,
// rarity, level and sub stats, but no main stat, perks, effect or slot actions.
void ItemInfoPanel::ShowItem(const ItemData& itemData, ItemInfoSettings settings)
{
    Cleanup();
    Data = itemData.Clone();
    Settings = std::move(settings);
    PanelShow(SelectionBorder, false);
    ItemData& item = *Data;
    const std::shared_ptr<ItemPrefabData> prefab = item.GetPrefab();

    ShowRarity(item.Rarity);
    const std::string name = item.GetItemName();
    // A power-up level below 1 leaves the name bare: level 0 shows "Rifle" and level 3 shows "+3
    // Rifle".
    PanelText(ItemNameText, item.PowerUpItemLevel < 1 ? name : engine::StringFormat("+{0} {1}", item.PowerUpItemLevel, name));
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && LockButtonImage) {
        const auto& padlock = item.IsLocked ? manager->LockedSpriteAssetReference : manager->UnlockedSpriteAssetReference;
        if (padlock) VelkoCore::AddressablesExtensions::SetSprite(padlock, LockButtonImage.get());
    }
    if (prefab) {
        PanelText(UpgradeLevelText, UpgradeLevelLine(item.ItemLevel, item.PowerUpItemLevel, item.TalentItemLevel(),
                                      item.PerkItemLevel(), item.ArtifactItemLevel()));
    } else {
        PanelText(UpgradeLevelText, UpgradeLevelLine(item.ItemLevel, item.PowerUpItemLevel, 0, 0, 0));
    }
    ShowIcon(prefab.get());

    // An item whose template is unknown has no main stat to show.
    const bool mainStat = Settings.ShowMainStat && prefab != nullptr;
    PanelShow(MainStatRoot, mainStat);
    // The same item that many power-up levels further, for the preview.
    std::shared_ptr<ItemData> powered;
    if (Settings.PowerUpItemPreviewOffset != 0 && prefab) {
        powered = item.Clone();
        // The sum is made in 64 bits and then limited to the range of the level field, so a large
        // offset cannot overflow and a negative one stops at 0. Level 3 with offset 2 gives 5;
        // with offset -5 it gives 0.
        powered->PowerUpItemLevel = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::int64_t{item.PowerUpItemLevel} + Settings.PowerUpItemPreviewOffset, 0, 2147483647));
        // Recomputes the clone's values for its new level. Without this the clone would still
        // carry the values of the current level, and the preview would show no gain.
        powered->UpdateItemData(false, std::nullopt, nullptr);
    }
    if (mainStat) {
        if (ItemInfoMainStatEntry* entry = MainStatEntry.get()) {
            const MainStat current = item.GetMainStat(false);
            entry->SetData(current, powered ? &powered->GetMainStat(false) : nullptr);
        }
        ShowWeaponStats(prefab.get(), item.DamagePerSecond());
    }

    const std::shared_ptr<Artifact> artifact = prefab ? item.GetArtifact() : nullptr;
    // Decided for every item, so the artifact block of the previous item disappears when this one
    // has none.
    PanelShow(ArtifactPreviewRoot, artifact != nullptr);
    if (artifact) {
        VelkoLocalizationId id;
        PanelText(ArtifactPreviewItemLevelText,
            artifact->GetArtifactName(true, false) + ": " + artifact->GetRuntimeDescription(Data, false, id));
    }

    PanelShow(SubStatsRoot, Settings.ShowSubStat);
    // Kept for ApplyStatsView, which runs at the end of this method and again whenever the player
    // switches the view. Rows are built even if the simple view is on, so the switch only has to
    // show them.
    _subStatsShown = Settings.ShowSubStat;
    if (Settings.ShowSubStat) {
        // Sub stats never show a preview difference.
        for (const SubStat& stat : item.SubStats) {
            if (ItemInfoSubStatEntry* entry = AddSubStatRow()) entry->SetData(stat, nullptr);
        }
    }

    bool perksShown = false;
    if (Settings.ShowPerks && prefab) {
        // Perks whose definition is unknown are not in this list.
        for (const auto& perk : item.GetItemPerks(false)) {
            if (ItemInfoPerkEntry* entry = AddPerkRow()) entry->SetData(perk);
        }
        // Slots the previewed power-up levels unlock, as placeholders.
        const std::int32_t unlocked = powered ? powered->PerkAmount() - item.PerkAmount() : 0;
        // A difference of zero or less adds nothing. If the item has 1 perk slot and the previewed
        // level has 3, two placeholders follow the real perks.
        for (std::int32_t i = 0; i < unlocked; ++i) {
            if (ItemInfoPerkEntry* entry = AddPerkRow()) entry->DrawRandomPerk();
        }
        // The perk block is shown only when at least one row was made, so an item without perks
        // leaves no empty heading.
        perksShown = !_perkRows.empty();
    }
    PanelShow(PerksRoot, perksShown);

    // The effect is not read from the item but from the blueprint with the same item id and
    // rarity. An item without such a blueprint shows no effect.
    ShowItemEffect(prefab ? [&]() -> std::shared_ptr<ItemEffectAction> {
        const std::shared_ptr<Blueprint> blueprint = CraftManager::GetBlueprintFromItemId(item.ItemId, item.Rarity);
        return blueprint ? blueprint->ItemEffectAction : nullptr;
    }() : nullptr, Data);

    std::optional<ItemData> equipped;
    // Gives two answers: whether this very item is worn, and through `equipped` the item to
    // compare it with. A worn item offers no compare, equip, store or withdraw; another item can
    // be compared only if `equipped` was filled.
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
        // The worn item is copied, so a later change of equipment cannot alter it during a press.
        // The handler component is added once and then given a new pair for each item.
        handler->Init(this, equipped ? std::make_shared<ItemData>(*equipped) : nullptr, Data);
    }

    TryUpdateSelectedSlot();
    PanelText(PowerLevelText, prefab ? engine::StringFormat("{0}", item.GetPowerLevel()) : "?");
    // Comes last because it decides again whether the sub stats show: they were switched on above
    // from the host's setting alone, and the simple view has to hide them.
    ApplyStoredStatsView();
}

// Takes the "new" marker off the item in the selected slot, since showing it counts as having seen
// it. Settings without a slot, such as those of a comparison, leave the markers as they are.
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
    // The slot holds its own copy of the item, so the flag has to be cleared there and in the
    // record. Clearing only the slot would bring the marker back at the next grid rebuild from the
    // record.
    if (item && item->IsNew) {
        item->IsNew = false;
        std::shared_ptr<InventoryDB> table;
        if (std::shared_ptr<InventorySaveData> record = PanelInventoryRecord(&table)) {
            // The stored copy, wherever it is, loses the marker too.
            auto clear = [&item](std::vector<ItemData> list) {
                // Works on a copy of the list and returns it only if an entry changed, so a list
                // without the item is not written back. An item is matched by instance id and item
                // id together.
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
                // Worn items are changed in place through the reference into the map, so they need
                // no write-back like the two lists. A type may have an entry without an item.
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

// The item that an action may work on, or null when there is no slot, the slot is empty, or it
// holds something other than what the panel shows. A result that is not null also means Data is
// set, because the comparison fails for a null item; ToggleLock relies on that.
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

// Moves the item of a grid slot into the equipment slot of its type, either by swapping with the
// worn item or by filling an empty place. The panel of an equipment slot has no grid slot, so a
// press there does nothing.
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
    // From here on the screen, the record, the type and the equipment slot are all known to exist.
    PanelPlayOnce(screen->EquipAudio);
    if (!record->EquippedItems) {
        record->EquippedItems.emplace();
    }
    const bool storage = screen->CurrentInventoryTab == InventoryTab::Storage;
    std::vector<ItemData> list = storage ? record->GetStorage() : record->GetInventory();
    // The slot's item is only a copy, so the entry is searched in the list of the tab that is
    // open. `list` is a copy as well: changes to it count only once they are handed back to the
    // record.
    const auto at = std::find_if(list.begin(), list.end(), [&](const ItemData& e) { return PanelSameItem(&e, item.get()); });
    if (at == list.end()) {
        engine::Debug::LogError(engine::StringFormat(
            "Cannot equip {0}: it is not in the {1} any more; the record is unchanged.", item->ToString(),
            storage ? "storage" : "inventory"));
        return;
    }
    auto old = record->EquippedItems->find(*type);
    if (old != record->EquippedItems->end() && old->second) {
        // A copy is needed because the next assignments overwrite both places. The worn item takes
        // the exact position of the new one, so the list keeps its length and a full inventory
        // does not prevent a swap.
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
        // Copied before the removal, because `at` points into `list` and may no longer refer to
        // the item afterwards. The equipment slot is filled from this copy.
        const std::vector<ItemData> moved{*at};
        storage ? record->RemoveItemFromStorage(list, true, moved) : record->RemoveItemFromInventory(list, true, moved);
        equipSlot->Assign(std::make_shared<ItemData>(moved.front()));
        itemSlot->Unassign();
    }
    // Saved before the screen is refreshed, so that the grid rebuild requested below starts from
    // the finished record. The selection is dropped because the item has left its grid slot.
    table->SaveData(record);
    screen->HideSelectedItem();
    screen->SortItemSlots(*record);
    // With an equipment slot selected, the grid was opened to choose an item for it; the choice is
    // made now, so that view closes.
    if (screen->SelectedEquipSlot) {
        screen->CloseSlotInventory();
    }
}

// Moves the item from the inventory to the storage. Space is checked before anything changes, so a
// full storage leaves the record as it was and the player only gets a message.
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
    // A value copy, so both calls get the same item whatever happens to the slot in between. It is
    // added to the target before it is removed from the source, so there is no moment at which it
    // is in neither list.
    const ItemData moved = *item;
    save.StorageAddItem(moved);
    save.InventoryRemoveItem(moved);
    // The change is already made when the screen is looked up; a closed screen simply needs no
    // refresh.
    if (InventoryUI* screen = InventoryUI::Current(); screen != nullptr && screen->IsOpen()) {
        if (std::shared_ptr<InventorySaveData> record = PanelInventoryRecord()) screen->SortItemSlots(*record);
        screen->HideSelectedItem();
    }
}

// The mirror image of StoreItemClicked: the inventory must have space, and the item is added there
// before it leaves the storage.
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

// Locking happens at once, while unlocking has to be confirmed because it removes the item's
// protection. The popup answers later, so its handler holds a Ref to the panel and does nothing if
// the panel has gone.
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
    // Asked for again and not taken over from LockClicked: while the popup was open the slot may
    // have received another item, and that one must not be unlocked by this answer.
    std::shared_ptr<ItemData> item = SlotItem();
    if (!item) {
        return;
    }
    if (InventoryUI* screen = InventoryUI::Current()) {
        PanelPlayOnce(screen->ItemLockAudio);
    }
    const bool locked = !item->IsLocked;
    // The record is changed first. When it refuses, neither the slot's item nor the panel's copy
    // is touched, so they do not show a lock that the record lacks.
    if (!PlayerSaveData::Instance().InventoryLockItem(*item, locked)) {
        engine::Debug::LogWarning("Cannot lock " + item->ToString() + ": the player does not own it.");
        return;
    }
    // The slot's item and the panel's clone are separate objects and both need the new state. The
    // next press reads the slot's item to decide between locking and asking.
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

// Computes the range a guaranteed sub stat can have over the given levels: the lowest roll at the
// lower level and the highest roll at the upper one. Returns nothing when no band 0 exists for the
// type, and ShowBlueprint then leaves the row out.
std::optional<SubStat> ItemInfoPanel::BlueprintSubStatRange(SubStat::SubStatTypes type,
    const std::map<std::int32_t, Statistic>& bands, Rarities rarity, glm::ivec2 levelRange)
{
    const GameManagerData::ItemGroup* items = LiveItemGroup();
    // Band 0 is always the one used; an empty band map stands for the item
    // group's first band-0 statistic of the type.
    const Statistic* base = nullptr;
    if (bands.empty()) {
        if (items != nullptr) {
            if (const auto band0 = items->SubStats.find(0); band0 != items->SubStats.end()) {
                for (const SubStat& candidate : band0->second) {
                    if (candidate.SubStatType == type) {
                        base = &candidate;
                        break;
                    }
                }
            }
        }
    } else if (const auto band0 = bands.find(0); band0 != bands.end()) {
        base = &band0->second;
    }
    if (base == nullptr) {
        return std::nullopt;
    }
    // Defaults for entries missing from the design data: the full roll range, no rarity scaling
    // and no level cap.
    glm::vec2 roll{0.0f, 1.0f};
    float multiplier = 1.0f;
    std::int32_t cap = std::numeric_limits<std::int32_t>::max();
    if (items != nullptr) {
        if (const auto it = items->RollFactorByRarity.find(rarity); it != items->RollFactorByRarity.end()) roll = it->second;
        if (const auto it = items->RarityStatsMultiplier.find(rarity); it != items->RarityStatsMultiplier.end()) multiplier = it->second;
        if (const auto it = items->SubStatTypeMaxLevelCap.find(type); it != items->SubStatTypeMaxLevelCap.end()) cap = it->second;
    }
    const float lo = base->MinMaxValue.x * multiplier;
    const float hi = base->MinMaxValue.y * multiplier;
    // k(L) = curve(min(L, cap)) x min(L - 1, cap); single precision like
    // the item rules' own stat values.
    const auto shown = [&](std::int32_t level, float t) {
        // Level 1 gives k = 0, the plain base value. With a curve of 0.1 throughout and no cap,
        // level 11 gives k = 0.1 x 10 = 1, so a base range of 10 to 20 becomes 20 to 40. With a
        // cap of 5, k is 0.1 x 5 = 0.5 and the range 15 to 30, the same for every level from 6 up.
        // Subtracting in 64 bits keeps the smallest level from overflowing.
        const float k = EvaluateItemCurve(base->ScalePerItemLevelCurve.get(), static_cast<float>(std::min(level, cap)))
            * static_cast<float>(std::min<std::int64_t>(std::int64_t{level} - 1, cap));
        const float low = lo * (1.0f + k);
        const float high = hi * (1.0f + k);
        // The roll picks a point between the two ends and is limited to 0 to 1, so it cannot leave
        // the range: between 20 and 40, a roll of 0.25 gives 25.
        return low + (high - low) * std::clamp(t, 0.0f, 1.0f);
    };
    SubStat range;
    range.SubStatType = type;
    // The two ends differ in both level and roll. With rolls from 0.5 to 1, the lower end is the
    // middle of the range at levelRange.x, and the upper end is the top of the range at
    // levelRange.y.
    range.MinMaxValue = {shown(levelRange.x, roll.x), shown(levelRange.y, roll.y)};
    return range;
}

// Shows what an item made from the blueprint could be, over a span of item levels. There is no
// owned item behind it, so perks and artifact are hidden and the power level reads "?".
void ItemInfoPanel::ShowBlueprint(const Blueprint& blueprint, glm::ivec2 itemLevelRange, BlueprintInfoSettings settings)
{
    Cleanup();
    const std::shared_ptr<ItemPrefabData> prefab = blueprint.GetItemPrefab();
    PanelShow(SelectionBorder, false);
    PanelText(ItemNameText, prefab ? prefab->GetItemName() : engine::StringFormat("Item {0} {1}", 0, blueprint.ItemId));
    ShowRarity(blueprint.Rarity);
    PanelText(UpgradeLevelText, engine::StringFormat("Level {0:F0}-{1:F0}", itemLevelRange.x, itemLevelRange.y));
    ShowIcon(prefab.get());

    // Two samples at the ends of the range, drawn from the shared source.
    std::shared_ptr<ItemData> low, high;
    if (prefab) {
        VelkoCore::SeedRandom& random = VelkoCore::SeedRandom::Default();
        // The samples serve the main stat and the weapon figures. A blueprint without a template
        // has no samples, and the main stat block is then hidden.
        low = prefab->GenerateItemData(random, blueprint.Rarity, itemLevelRange.x);
        high = prefab->GenerateItemData(random, blueprint.Rarity, itemLevelRange.y);
    }
    // The sub stats rolled for the samples are chance results and would promise values the crafted
    // item need not have. The panel lists the guaranteed ranges and placeholders instead.
    if (low) low->SubStats.clear();
    if (high) high->SubStats.clear();

    const bool mainStat = settings.ShowMainStat && low && high;
    PanelShow(MainStatRoot, mainStat);
    if (mainStat) {
        if (ItemInfoMainStatEntry* entry = MainStatEntry.get()) entry->SetDataMinMax(low->GetMainStat(false), high->GetMainStat(false));
        // The damage per second shown is the middle of the two samples: 100 and 300 give 200. The
        // other weapon figures come from the template and do not depend on the level.
        ShowWeaponStats(high->GetPrefab().get(), (low->DamagePerSecond() + high->DamagePerSecond()) * 0.5f);
    }

    // The guaranteed sub stats, in map order, as ranges.
    std::vector<SubStat> ranges;
    const Blueprint::GuaranteedSubStatMap* guaranteed = nullptr;
    // An override that is present but empty counts as none, so the template's own guaranteed stats
    // still apply.
    if (blueprint.OverrideGuaranteedSubStats && !blueprint.OverrideGuaranteedSubStats->empty()) {
        guaranteed = &*blueprint.OverrideGuaranteedSubStats;
    } else if (prefab && !prefab->GuaranteedSubStats.empty()) {
        guaranteed = &prefab->GuaranteedSubStats;
    }
    if (guaranteed != nullptr) {
        for (const auto& [type, bands] : *guaranteed) {
            if (std::optional<SubStat> range = BlueprintSubStatRange(type, bands, blueprint.Rarity, itemLevelRange)) {
                ranges.push_back(*range);
            } else {
                engine::Debug::LogWarning(engine::StringFormat(
                    "Blueprint {0}: the guaranteed sub stat {1} has no band 0; its row is left out.",
                    blueprint.InternalBlueprintId, boost::describe::enum_to_string(type, "?")));
            }
        }
    }
    if (high) high->SubStats.insert(high->SubStats.end(), ranges.begin(), ranges.end());
    PanelShow(SubStatsRoot, settings.ShowSubStat);
    _subStatsShown = settings.ShowSubStat;
    // `ranges` is filled even when the rows are not shown, because its size decides below how many
    // sub stats are left to chance.
    if (settings.ShowSubStat) {
        for (const SubStat& range : ranges) {
            if (ItemInfoSubStatEntry* entry = AddSubStatRow()) entry->SetDataMinMax(range);
        }
    }
    PanelShow(ArtifactPreviewRoot, false);
    // The rest of the rarity's sub stats are random (rows even while hidden).
    const std::int32_t randomRows =
        GameHelper::GetStatCount(blueprint.Rarity).value_or(0) - static_cast<std::int32_t>(ranges.size());
    // A rarity with 4 sub stats and 1 guaranteed range gets 3 placeholder rows. If the rarity has
    // no known count, or the guaranteed ones already reach it, the number is zero or negative and
    // no row is added.
    for (std::int32_t i = 0; i < randomRows; ++i) {
        if (ItemInfoSubStatEntry* entry = AddSubStatRow()) entry->SetRandomStat();
    }
    PanelShow(PerksRoot, false);
    ShowItemEffect(blueprint.ItemEffectAction, nullptr);
    // Cleanup hid the lock, compare, equip and power-up buttons.
    PanelShow(CloseButton, settings.ShowCloseButton);
    PanelText(PowerLevelText, "?");
    ApplyStoredStatsView();
}

}  // namespace Valdrenn
