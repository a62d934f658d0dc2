// The hunter screen and the hunter nodes of the dimension hub.
//
// HunterInteractionMenu shows one hunter: its model (placed by its design
// record), name, shop level with the anti-matter still needed, and a random
// chat line; the skin button shows only for Victor. While the screen exists
// every product paid with anti-matter counts into the shown hunter's
// reputation total, stored with the dimension record. Closing removes the
// model and returns to the screen it was opened from.
//
// The shop button opens the shop on the hunter's runtime tabs (its own tabs
// only); RefreshShop redraws them after an upgrade was granted. The skin
// button (Victor only) opens the hero upgrade screen on the hub's hero in
// the equipped skin and its attribute, with the hub's appearance camera.
//
// HunterNode is a hunter's node on the dimension hub map: its icon from the
// design data, its level text, and a press that opens the hunter screen.
// Parts are found by child name at set-up. Main thread only.
#pragma once

#include "dimensions/DimensionIds.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"

#include <memory>
#include <optional>
#include <typeindex>

namespace engine::ui {
class Button;
class Image;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

struct ShopProductData;

class HunterInteractionMenu final : public engine::CopyableComponent<HunterInteractionMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> ShopButton, FactionButton, FocusButton, SkinButton;  // by their names
    engine::Ref<engine::Transform> hunterPositionTransform;  // "HunterPosition"
    engine::Ref<engine::ui::TextLabel> HunterNameText;       // "Name"
    engine::Ref<engine::ui::TextLabel> HunterInfoText;       // "Info"
    engine::Ref<engine::ui::TextLabel> HunterChatText;       // "Chat"
    engine::Ref<engine::ui::Button> CloseButton;             // "CloseButton"
    // The screen it was opened from: the stage-select screen, the
    // appearance screen or a hunter node (typeid of HunterNode).
    std::optional<std::type_index> FromMenuType;

    void AddressablesAwake() override;
    void Show() override;

    void SetHunterData(const VelkoHunterId& id);
    void UpdateVisuals();
    void CloseButtonPressed();
    void PetButtonPressed();
    // The hero upgrade screen on the hub's hero, the equipped skin and its
    // stored attribute (Neutral without a record).
    void SkinButtonPressed();
    // Opens the shop on the tab named by the hunter's id, drawing only the
    // hunter's runtime tabs ("shop_set_tab" is reported first).
    void ShopButtonPressed();
    // After a hunter upgrade: redraws the shop's hunter tabs when the shop is
    // open, then the screen's texts.
    void RefreshShop();
    void SaveDataOnProductPurchaseEvent(ShopProductData& product);

    const VelkoHunterId& HunterId() const { return _hunterId; }
    engine::GameObject* HunterModel() const { return _hunterModel.get(); }
    // The hunter screen (created on first use), or none.
    static HunterInteractionMenu* Get();

private:
    VelkoHunterId _hunterId;
    engine::Ref<engine::GameObject> _hunterModel;
    // Shared by copies only until their own set-up replaces it.
    std::shared_ptr<engine::EventSubscription> _purchaseSubscription;
};

class HunterNode final : public engine::CopyableComponent<HunterNode> {
public:
    engine::Ref<engine::ui::Button> NodeButton;   // "Button"
    VelkoHunterId HunterId;
    engine::Ref<engine::ui::Image> HunterIcon;    // "Icon"
    bool FromWorldMap = false;
    engine::Ref<engine::ui::TextLabel> LevelText; // "Level" (may be absent)

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Show();
    void NodeButtonClicked();
    void GameDataLoaded();

private:
    std::optional<engine::EventToken> _dataToken;
};

// The hunter screen's template, registered as "UI/HunterInteractionMenu"
// (GUID "ui-HunterInteractionMenu"), and a hunter node's template.
engine::AssetReferenceGameObjectPtr RegisterHunterMenuTemplate();
engine::Prefab HunterInteractionMenuTemplate();
engine::Prefab HunterNodeTemplate(const VelkoHunterId& hunter);

}  // namespace Valdrenn
