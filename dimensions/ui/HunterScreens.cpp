/*
 * Shows a hunter's screen and drives the nodes that lead to it. A click on a node passes its
 * hunter to the screen, notes where the player came from and then shows the screen; closing uses
 * that note to reopen the right menu. Levels on both come from the hunter's upgrade data in the
 * dimension save, which the screen updates when a product paid for with Antimatter is bought.
 * Models and game data arrive through callbacks, so these check that their owner still exists.
 */
#include "dimensions/ui/HunterScreens.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/ui/CompassMenu.h"
#include "framework/AddressablesExtensions.h"
#include "framework/CollectionExtensions.h"
#include "framework/Logger.h"
#include "online/AnalyticsManager.h"
#include "framework/SeedRandom.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "screens/hero/ui/AppearanceUI.h"
#include "screens/hero/ui/HeroAwakenUI.h"
#include "screens/shop/ShopIds.h"
#include "screens/shop/SkinData.h"
#include "combat/hero/Hero.h"
#include "items/skins/Skins.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <limits>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Finds a child by path and takes its component. A missing child yields an empty reference and not
// an error, so the code below tests each part before using it.
template <class T>
engine::Ref<T> HunterPart(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<T>() : engine::Ref<T>(at->gameObject()->GetComponent<T>());
}

// Null when there is no dimension save, which callers show as level 1.
std::shared_ptr<HunterUpgradeData> ShownHunterUpgrades(const VelkoHunterId& id)
{
    const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
    return record ? record->GetHunterUpgradeData(id) : nullptr;
}

}  // namespace

// ------------------------------------------------------------ the screen ---

HunterInteractionMenu* HunterInteractionMenu::Get()
{
    // Null while there is no menu manager or the screen isn't loaded, so callers have to check.
    UIManager* menus = UIManager::Instance();
    return menus != nullptr ? menus->GetMenu<HunterInteractionMenu>() : nullptr;
}

void HunterInteractionMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    ShopButton = HunterPart<ui::Button>(root, "ShopButton");
    FactionButton = HunterPart<ui::Button>(root, "FactionButton");
    FocusButton = HunterPart<ui::Button>(root, "FocusButton");
    SkinButton = HunterPart<ui::Button>(root, "SkinButton");
    if (engine::Transform* at = root->Find("HunterPosition")) hunterPositionTransform = engine::Ref<engine::Transform>(at);
    HunterNameText = HunterPart<ui::TextLabel>(root, "Name");
    HunterInfoText = HunterPart<ui::TextLabel>(root, "Info");
    HunterChatText = HunterPart<ui::TextLabel>(root, "Chat");
    CloseButton = HunterPart<ui::Button>(root, "CloseButton");
    // The listeners hold a reference that tests false after the screen is destroyed, so a late
    // click or purchase does nothing.
    const engine::Ref<HunterInteractionMenu> self(this);
    if (CloseButton) CloseButton->onClick.AddListener([self] { if (self) self->CloseButtonPressed(); });
    if (ShopButton) ShopButton->onClick.AddListener([self] { if (self) self->ShopButtonPressed(); });
    if (SkinButton) SkinButton->onClick.AddListener([self] { if (self) self->SkinButtonPressed(); });
    // Held in a member so the subscription lasts as long as the screen does. It also works while
    // the screen is hidden.
    _purchaseSubscription = std::make_shared<engine::EventSubscription>(
        PlayerSaveData::Instance().ProductPurchaseEvent.Subscribe([self](ShopProductData& product) {
            if (self) self->SaveDataOnProductPurchaseEvent(product);
        }));
}

void HunterInteractionMenu::Show()
{
    // Everything else is closed first. In the opposite order CloseAll would close this screen as
    // well.
    if (UIManager* menus = UIManager::Instance()) menus->CloseAll();
    UIMenu::Show();
}

void HunterInteractionMenu::SetHunterData(const VelkoHunterId& id)
{
    // Stored before anything else, since UpdateVisuals, the shop and the purchase handler all read
    // the hunter from here.
    _hunterId = id;
    const std::shared_ptr<HunterData> data = id.GetData();
    // Victor is the one hunter with a skin button.
    if (SkinButton) SkinButton->gameObject()->SetActive(id == VelkoHunterId::Victor);
    AddressablesManager* assets = AddressablesManager::Instance();
    if (data && assets != nullptr && data->HunterPrefab.RuntimeKeyIsValid() && hunterPositionTransform) {
        const engine::Ref<HunterInteractionMenu> self(this);
        // Copied out so the callback needn't go back to the design data when the model arrives.
        const glm::vec3 anchor = data->SpawnPosition, scale = data->HunterUIScale, euler = data->HunterUIRotation;
        assets->InstantiateAssetAsync(AddressableGroupType::ReleaseOnDestroy,
                                      std::make_shared<engine::AssetReferenceGameObject>(data->HunterPrefab.AssetGUID),
                                      hunterPositionTransform.get(), [self, anchor, scale, euler](engine::GameObject* model) {
                                          if (model == nullptr || !self) return;
                                          // The spawn position moves the anchor, while the model
                                          // stays at zero beneath it. Scale and rotation go to the
                                          // model alone, so the anchor's own are left as they
                                          // were.
                                          if (self->hunterPositionTransform)
                                              self->hunterPositionTransform->SetLocalPosition(anchor);
                                          self->_hunterModel = engine::Ref<engine::GameObject>(model);
                                          model->transform()->SetLocalPosition(glm::vec3(0.0f));
                                          model->transform()->SetLocalScale(scale);
                                          model->transform()->SetLocalEulerAngles(euler);
                                      });
    }
    // Doesn't wait for the model: name, level and chat are filled in at once, and also when the
    // hunter has no model to load.
    UpdateVisuals();
}

void HunterInteractionMenu::UpdateVisuals()
{
    const std::shared_ptr<HunterData> data = _hunterId.GetData();
    const std::shared_ptr<HunterUpgradeData> upgrades = ShownHunterUpgrades(_hunterId);
    if (HunterNameText) HunterNameText->SetText(data ? data->Name : std::string());
    if (HunterInfoText) {
        // Stored levels count from 0 and shown ones from 1, so 0 reads "Level 1". Widening to 64
        // bits before adding keeps the largest 32-bit level, 2147483647, from overflowing. Without
        // upgrade data the text shows level 1 and 0 XP.
        const std::int64_t level = upgrades ? std::int64_t{upgrades->HunterShopLevel()} + 1 : 1;
        const std::int32_t required = upgrades ? upgrades->HunterShopRequiredXp() : 0;
        HunterInfoText->SetText(engine::StringFormat("Level {0}\nRequired XP {1}", level, required));
    }
    if (HunterChatText) {
        // Draws a new random line on each call, so a refresh can change what the hunter says.
        HunterChatText->SetText(data ? VelkoCore::ListExtensions::Random(data->ChatTexts, VelkoCore::SeedRandom::Default())
                                     : std::string());
    }
}

void HunterInteractionMenu::CloseButtonPressed()
{
    Hide();
    // The model belongs to this visit and is loaded again by the next SetHunterData. Clearing the
    // reference afterwards marks that no model is held.
    if (_hunterModel) engine::Object::Destroy(_hunterModel.get());
    _hunterModel = {};
    UIManager* menus = UIManager::Instance();
    // If the opener left no menu type, the screen just closes and nothing is reopened.
    if (menus == nullptr || !FromMenuType) return;
    UIMenu* target = nullptr;
    if (*FromMenuType == std::type_index(typeid(StageSelectMenu))) {
        // The quest hub is shown first if it is closed, and the stage selection is then opened
        // after it.
        if (QuestSelectMenu* hub = menus->GetMenu<QuestSelectMenu>(); hub != nullptr && !hub->IsOpen()) hub->Show();
        target = menus->GetMenu<StageSelectMenu>();
    } else if (*FromMenuType == std::type_index(typeid(HunterNode))) {
        // A node isn't a menu that could be shown, so the player returns to the compass screen.
        target = menus->GetMenu<CompassMenu>();
    } else if (*FromMenuType == std::type_index(typeid(AppearanceUI))) {
        target = menus->GetMenu<AppearanceUI>();
    } else {
        return;
    }
    // A menu that is already open is left alone, so its Show doesn't run a second time.
    if (target != nullptr && !target->IsOpen()) target->Show();
}

void HunterInteractionMenu::SkinButtonPressed()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    // With no user record, skin 0 is used. If that skin has no saved data either, the attribute
    // falls back to Neutral.
    const std::int32_t equipped = user ? user->SelectedSkin : 0;
    const std::optional<UserSkinData> record = save.SelectedSkinData(equipped);
    const UnitAttributeType attribute = record ? record->GetSelectedAttribute() : UnitAttributeType::Neutral;
    QuestSelectMenu* hub = QuestSelectMenu::Current();
    // The preview hero may be missing. The awaken screen then gets null for the skins component,
    // and the skin and attribute are passed on regardless.
    Hero* model = hub != nullptr ? hub->HeroPreview.get() : nullptr;
    if (HeroAwakenUI* upgrade = HeroAwakenUI::Current()) {
        upgrade->AssignHero(model != nullptr ? model->GetComponent<Skins>() : nullptr, VelkoSkinId(equipped).GetData(),
                            attribute, true);
        upgrade->Show();
    }
    // Separate from the awaken screen: the hub switches to its skin selection even if that screen
    // isn't loaded.
    if (hub != nullptr) {
        hub->ShowSkinSelect();
        hub->ShowCity(true);
    }
}

namespace {

// The hunter's tabs for the shop screen; none without design data.
std::optional<ShopUI::OverrideGroup> HunterTabs(const VelkoHunterId& id)
{
    const std::shared_ptr<HunterData> data = id.GetData();
    if (!data) return std::nullopt;
    // The hunter's id names the group and is also the tab name given to ShowTab, so both must stay
    // the same string.
    return ShopUI::OverrideGroup{id.HunterId, data->GetRuntimeShopTabDatas(id)};
}

}  // namespace

void HunterInteractionMenu::ShopButtonPressed()
{
    // Checked before the analytics event is sent, so a hunter without design data is logged as an
    // error and not counted as a shop visit.
    std::optional<ShopUI::OverrideGroup> tabs = HunterTabs(_hunterId);
    if (!tabs) {
        VelkoCore::Logger::Core().LogError("The hunter '" + _hunterId.HunterId + "' has no design data; no shop to open.");
        return;
    }
    AnalyticsManager::Parameters parameters;
    parameters["tab_name"] = _hunterId.HunterId;
    AnalyticsManager::SubmitEvent("shop_set_tab", parameters);
    ShopUI::ShowTab(_hunterId.HunterId, true, std::move(tabs));
}

void HunterInteractionMenu::RefreshShop()
{
    // Tabs are rebuilt only if the shop is already on screen, because ShowTab would otherwise open
    // it. The hunter's own texts are refreshed in both cases.
    if (ShopUI::IsShown()) {
        if (std::optional<ShopUI::OverrideGroup> tabs = HunterTabs(_hunterId)) {
            ShopUI::ShowTab(_hunterId.HunterId, true, std::move(tabs));
        }
    }
    UpdateVisuals();
}

void HunterInteractionMenu::PetButtonPressed()
{
    PopupNotices().ShowOk("Under Construction...", "Duplicate pets can be traded for Pet upgrades.\nPlease Come back later.",
                          "Ok", [] {});
}

void HunterInteractionMenu::SaveDataOnProductPurchaseEvent(ShopProductData& product)
{
    // Compares the exact runtime type, so a class derived from Antimatter wouldn't count. The null
    // test has to come first, as typeid throws on a dereferenced null pointer to a polymorphic
    // type.
    if (!product.Currency || typeid(*product.Currency) != typeid(Antimatter)) return;
    const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
    // The spending is booked to the hunter last passed to SetHunterData; the product itself isn't
    // asked which hunter it belongs to.
    const std::shared_ptr<HunterUpgradeData> upgrades = record ? record->GetHunterUpgradeData(_hunterId) : nullptr;
    if (!upgrades) return;
    // Saturates: the total comes from the server.
    const std::int64_t total = std::int64_t{upgrades->TotalSpentAntiMatter} + product.Currency->GetValue();
    // The sum is made in 64 bits and then clamped. For example, 2147483600 + 100 gives 2147483700
    // and is stored as 2147483647, while a negative sum becomes 0.
    upgrades->TotalSpentAntiMatter = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(total, 0, std::numeric_limits<std::int32_t>::max()));
    // The changed record is stored before the save is written, so the new total is part of it.
    StoreDimensionSave(record);
    PlayerSaveData::Instance().SaveDirtyData();
}

// -------------------------------------------------------------- the node ---

void HunterNode::Awake()
{
    // Looks up the parts and nothing more: HunterId isn't set yet, since the template assigns it
    // after AddComponent. Work that needs the hunter waits for Start.
    engine::Transform* root = transform();
    NodeButton = HunterPart<ui::Button>(root, "Button");
    HunterIcon = HunterPart<ui::Image>(root, "Icon");
    LevelText = HunterPart<ui::TextLabel>(root, "Level");
    const engine::Ref<HunterNode> self(this);
    if (NodeButton) NodeButton->onClick.AddListener([self] { if (self) self->NodeButtonClicked(); });
}

void HunterNode::Start()
{
    // After the template set the hunter: the first call comes at once.
    const engine::Ref<HunterNode> self(this);
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        _dataToken = data->GameDataUpdate([self](const std::shared_ptr<GameData>& record) {
            // Updates come for various kinds of game data, so the cast lets through just the
            // dimension data that the icon depends on.
            if (self && std::dynamic_pointer_cast<DimensionManagerData>(record)) self->GameDataLoaded();
        });
    }
}

void HunterNode::OnDestroy()
{
    // The manager may already be gone at shutdown, and the token is empty if Start never
    // registered. Removing the handler keeps the manager from holding one for a destroyed node.
    if (GameDataManager* data = GameDataManager::RuntimeInstance(); data != nullptr && _dataToken)
        data->RemoveGameDataUpdate(*_dataToken);
    _dataToken.reset();
}

void HunterNode::GameDataLoaded()
{
    const std::shared_ptr<HunterData> data = HunterId.GetData();
    // Without design data, an image or a valid icon key, the current picture is left unchanged.
    if (!data || !HunterIcon || !data->WorldMapIcon.RuntimeKeyIsValid()) return;
    VelkoCore::AddressablesExtensions::SetSprite(std::make_shared<engine::AssetReferenceSprite>(data->WorldMapIcon.AssetGUID),
                                                 HunterIcon.get());
}

void HunterNode::Show()
{
    if (!LevelText) return;
    // Read from the save at the moment of the call, so Show has to run again for the label to
    // follow a new level. It uses the same 0-based to 1-based step as the screen.
    const std::shared_ptr<HunterUpgradeData> upgrades = ShownHunterUpgrades(HunterId);
    LevelText->SetText(engine::StringFormat("Level {0}", upgrades ? std::int64_t{upgrades->HunterShopLevel()} + 1 : 1));
}

void HunterNode::NodeButtonClicked()
{
    HunterInteractionMenu* menu = HunterInteractionMenu::Get();
    if (menu == nullptr) {
        engine::Debug::LogError("The hunter screen is not loaded; the hunter cannot be shown.");
        return;
    }
    // The hunter goes in before Show, so the screen opens with the right texts. The type set next
    // is what CloseButtonPressed compares to find the way back to the compass screen.
    menu->SetHunterData(HunterId);
    menu->FromMenuType = std::type_index(typeid(HunterNode));
    menu->Show();
}

// ------------------------------------------------------------- templates ---

engine::Prefab HunterInteractionMenuTemplate()
{
    // The child names must match the lookups in AddressablesAwake. A part whose name differs stays
    // empty and is skipped without an error.
    return engine::Prefab("HunterInteractionMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 30;
        TemplateNode(root, "HunterPosition", {-400, 0}, {600, 900});
        TemplateLabel(root, "Name", {400, 380}, {700, 80});
        TemplateLabel(root, "Info", {400, 260}, {700, 120});
        TemplateLabel(root, "Chat", {400, 80}, {700, 200});
        TemplateButton(root, "ShopButton", {400, -200}, {300, 100});
        TemplateButton(root, "FactionButton", {400, -320}, {300, 100});
        TemplateButton(root, "FocusButton", {400, -440}, {300, 100});
        TemplateButton(root, "SkinButton", {100, -440}, {200, 100});
        TemplateButton(root, "CloseButton", {880, 460}, {100, 100});
        // Added last, when the named children already exist for the lookup.
        root.AddComponent<HunterInteractionMenu>();
    });
}

// The GUID in the registration and in the returned reference must be the same. The type is
// registered too, because Get asks the manager for the menu by type.
engine::AssetReferenceGameObjectPtr RegisterHunterMenuTemplate()
{
    engine::AssetCatalog::RegisterTemplate("ui-HunterInteractionMenu", "UI/HunterInteractionMenu", HunterInteractionMenuTemplate());
    UIManager::RegisterMenuType(typeid(HunterInteractionMenu));
    return std::make_shared<engine::AssetReferenceGameObject>("ui-HunterInteractionMenu");
}

// Captures the hunter by value, so the prefab can be instantiated after the caller's id is gone.
engine::Prefab HunterNodeTemplate(const VelkoHunterId& hunter)
{
    return engine::Prefab("HunterNode", [hunter](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {160, 200};
        TemplateButton(root, "Button", {0, 0}, {160, 160});
        TemplateNode(root, "Icon", {0, 0}, {120, 120}).AddComponent<ui::Image>();
        TemplateLabel(root, "Level", {0, -90}, {160, 40});
        // Assigned after the component is attached, so Awake runs without it and Start is the
        // first to use it.
        root.AddComponent<HunterNode>()->HunterId = hunter;
    });
}

}  // namespace Valdrenn
