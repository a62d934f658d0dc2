/*
 * Lets the player look at hero skins on the hub's model and equip an owned one. AddressablesAwake
 * finds the widgets and binds the events, AssignHero takes the model and selects the equipped
 * skin, and Refresh dresses the model and redraws the widgets from that selection. The selection
 * is a preview until Select stores it; Hide goes by the stored skin, so storing has to come first.
 * Hide also brings the inventory back, which VisitHunter undoes afterwards. A missing model or
 * button is skipped and not treated as an error.
 */
#include "screens/hero/ui/AppearanceUI.h"

#include "combat/hero/Hero.h"
#include "dimensions/DimensionIds.h"
#include "dimensions/ui/HunterScreens.h"
#include "items/skins/Skins.h"
#include "items/ui/SkinSocketPanel.h"
#include "online/InAppPurchaseManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/shop/ShopIds.h"
#include "screens/shop/SkinData.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <typeindex>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// Remembers the screen that woke last, for Current() when the menu manager is absent or not loaded
// yet. Being a function-local static, it is created at first use and needs no start-up order.
Ref<AppearanceUI>& LastAppearanceScreen()
{
    static Ref<AppearanceUI> last;
    return last;
}

template <class T>
Ref<T> AppearancePart(engine::Transform& root, const char* path)
{
    engine::Transform* at = root.Find(path);
    return Ref<T>(at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr);
}

void Shown(engine::GameObject* object, bool shown)
{
    if (object != nullptr) object->SetActive(shown);
}

// Takes a reference to a game object or to a component on one; for a component its game object is
// switched. An empty reference does nothing.
template <class T>
void Shown(const Ref<T>& part, bool shown)
{
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        Shown(part.get(), shown);
    } else if (T* live = part.get()) {
        Shown(live->gameObject(), shown);
    }
}

void ResetHubCameras()
{
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->ResetCameras();
}

InventoryUI* Inventory()
{
    if (InventoryUI* screen = InventoryUI::Current()) return screen;
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMenu<InventoryUI>() : nullptr;
}

std::int32_t EquippedSkinIndex()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user ? user->SelectedSkin : 0;
}

}  // namespace

AppearanceUI* AppearanceUI::Current()
{
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        if (AppearanceUI* screen = manager->GetMenu<AppearanceUI>()) return screen;
    }
    return LastAppearanceScreen().get();
}

Skins* AppearanceUI::Model() const { return _skins.get(); }

void AppearanceUI::AssignHubHero(Hero& hero)
{
    if (AppearanceUI* screen = Current()) screen->AssignHero(hero.GetComponent<Skins>(), true);
}

void AppearanceUI::AddressablesAwake()
{
    HeroSkinMenu::AddressablesAwake();
    LastAppearanceScreen() = Ref<AppearanceUI>(this);
    engine::Transform& root = *transform();
    SelectButton = AppearancePart<eui::Button>(root, "SelectButton");
    VisitHunterButton = AppearancePart<eui::Button>(root, "VisitHunterButton");
    PassiveSlot = AppearancePart<VelkoSkillSlot>(root, "PassiveSlot");
    // Emptied first, so that waking twice doesn't leave two handlers per button. The handlers
    // capture a Ref and test it on each call instead of relying on a raw `this`.
    _subscriptions.Clear();
    const Ref<AppearanceUI> self(this);
    if (SelectButton) {
        _subscriptions.Add(SelectButton->onClick.Subscribe([self] {
            AppearanceUI* screen = self.get();
            if (screen == nullptr) return;
            if (screen->SelectedSkin) {
                // Stored before Hide runs: Hide dresses the model in the stored skin, so the other
                // order would put the old one back.
                PlayerSaveData::Instance().SetSkin(screen->SelectedSkin->SkinIndex, screen->SelectedAttribute, true);
                screen->Refresh();
            }
            ResetHubCameras();
            screen->Hide();
        }));
    }
    if (CloseButton) {
        _subscriptions.Add(CloseButton->onClick.Subscribe([self] {
            AppearanceUI* screen = self.get();
            if (screen == nullptr) return;
            screen->Refresh();
            ResetHubCameras();
            screen->Hide();
        }));
    }
    // A skin bought in the shop or with real money shows as owned.
    auto refreshOpen = [self] {
        if (AppearanceUI* screen = self.get(); screen != nullptr && screen->IsOpen()) screen->Refresh();
    };
    _subscriptions.Add(PlayerSaveData::Instance().ProductPurchaseEvent.Subscribe([refreshOpen](ShopProductData&) { refreshOpen(); }));
    if (InAppPurchaseManager* store = InAppPurchaseManager::Current()) {
        _subscriptions.Add(store->InAppPurchaseProductEvent.Subscribe([refreshOpen](const std::string&) { refreshOpen(); }));
    }
    // The attribute shown is the record's; the layout offers no other.
    Shown(AttributeRoot, false);
    if (VisitHunterButton) {
        _subscriptions.Add(VisitHunterButton->onClick.Subscribe([self] {
            if (AppearanceUI* screen = self.get()) screen->VisitHunter();
        }));
    }
}

void AppearanceUI::AssignHero(Skins* skins, bool refresh)
{
    _skins = Ref<Skins>(skins);
    const std::int32_t equipped = EquippedSkinIndex();
    SelectedSkin = VelkoSkinId(equipped).GetData();
    if (!SelectedSkin) {
        // An equipped skin outside the design data still shows, as "??".
        SelectedSkin = std::make_shared<SkinData>();
        SelectedSkin->SkinIndex = equipped;
    }
    SelectedAttribute = ShownAttributeOf(equipped);
    if (refresh) Refresh();
}

void AppearanceUI::Show()
{
    UIMenu::Show();
    BuildSkinSlots(EquippedSkinIndex(), true);
}

void AppearanceUI::OnSkinSelected(VelkoSkinSlot& slot)
{
    if (SelectButton) SelectButton->SetInteractable(slot.Data && PlayerSaveData::Instance().HasSkin(slot.Data->SkinIndex));
}

void AppearanceUI::Refresh()
{
    if (!SelectedSkin) return;
    // Done before ownership is looked at, so a skin the player doesn't own is still seen on the
    // model; below, ownership governs the Select button.
    if (Skins* model = _skins.get()) model->SetSkin(SelectedSkin->SkinIndex, SelectedAttribute);
    const ShownSkin shown = CurrentSkin();
    if (!shown.data) {
        Shown(FocusText, false);
        Shown(SelectButton, false);
        if (NameText) NameText->SetText("??");
        return;
    }
    Shown(SelectButton, shown.owned);
    if (SelectButton) SelectButton->SetInteractable(shown.owned);
    if (NameText) NameText->SetText(shown.data->Name);
    RefreshPassiveAndMainSocket(shown);
    Shown(AwakenRoot, shown.record.has_value());
    RefreshSocketsTagAndFocus(shown);
}

void AppearanceUI::DressEquipped()
{
    const std::int32_t equipped = EquippedSkinIndex();
    if (Skins* model = _skins.get()) model->SetSkin(equipped, ShownAttributeOf(equipped));
}

void AppearanceUI::Hide()
{
    // Ends a repeated call here, which would otherwise open the inventory again and dress the
    // model anew. Without loaded save data the screen just closes, as there is no stored skin to
    // go back to.
    if (!IsOpen()) return;
    UIMenu::Hide();
    if (!PlayerSaveData::Instance().DataLoaded()) return;
    if (InventoryUI* inventory = Inventory()) inventory->Show();
    if (!SkipResetOnHide) DressEquipped();
}

void AppearanceUI::VisitHunter()
{
    // Hide opens the inventory as part of closing, so the last line here has to close it again.
    // FromMenuType is set before Show, so it is in place when the hunter's menu opens.
    Hide();
    if (HunterInteractionMenu* hunter = HunterInteractionMenu::Get()) {
        hunter->SetHunterData(VelkoHunterId::Victor);
        hunter->FromMenuType = std::type_index(typeid(AppearanceUI));
        hunter->Show();
    }
    if (InventoryUI* inventory = Inventory(); inventory != nullptr && inventory->IsOpen()) inventory->Hide();
}

void AppearanceUI::OnDestroy()
{
    // Cleared only when it still points here; a newer screen that has woken since keeps its entry.
    if (LastAppearanceScreen().get() == this) LastAppearanceScreen() = {};
    _subscriptions.Clear();
    HeroSkinMenu::OnDestroy();
}

// ---- layout ----

engine::Prefab AppearanceUITemplate()
{
    return engine::Prefab("AppearanceUI", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<eui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<eui::Canvas>()->sortingOrder = 30;
        auto* menu = root.AddComponent<AppearanceUI>();
        BuildSkinMenuLayout(root, *menu);
        // The names have to match the paths looked up in AddressablesAwake; a changed name leaves
        // the reference empty and the button without a handler.
        TemplateButton(root, "SelectButton", {600, -450}, {300, 100});
        TemplateButton(root, "VisitHunterButton", {250, -450}, {300, 100});
        engine::GameObject& passive = TemplateNode(root, "PassiveSlot", {300, -250}, {120, 120});
        auto* slot = passive.AddComponent<VelkoSkillSlot>();
        auto* icon = TemplateNode(passive, "Icon", {0, 0}, {100, 100}).AddComponent<eui::Image>();
        // Lets presses pass through the picture to the slot it lies on.
        icon->raycastTarget = false;
        slot->IconGraphic = Ref<eui::Graphic>(icon);
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterAppearanceTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-AppearanceUI", "UI/AppearanceUI", AppearanceUITemplate());
    UIManager::RegisterMenuType(typeid(AppearanceUI));
    // Uses the same key as the registration above, or the reference would lead to no template.
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-AppearanceUI")};
}

}  // namespace Valdrenn
