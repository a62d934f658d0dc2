// The arena popups' layouts, as the scene would hold them.
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "social/ui/ArenaFightPopup.h"
#include "social/ui/ArenaRewardMenu.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoItemSlot.h"

#include <boost/describe/enum_to_string.hpp>

namespace Valdrenn {

// Lays out the popup that shows an opponent before a fight: name, rating and tickets at the top,
// equipment on the left, item details on the right and the fight button at the bottom.
engine::Prefab ArenaFightPopupTemplate()
{
    return engine::Prefab("ArenaFightPopup", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        // Above the arena screen's 20, from which this popup is opened, and below the result
        // popup's 40.
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 30;
        TemplateButton(root, "CloseButton", {850, 450}, {100, 100});
        TemplateLabel(root, "PlayerNameText", {0, 400}, {600, 60});
        TemplateLabel(root, "PlayerRatingText", {0, 340}, {300, 50});
        TemplateLabel(root, "ArenaTicketText", {600, 400}, {150, 50});
        TemplateButton(root, "FightButton", {0, -400}, {300, 100});
        TemplateNode(root, "PlayerExpBar", {0, 280}, {600, 20}).AddComponent<engine::ui::Image>();
        engine::GameObject& equipment = TemplateNode(root, "Equipment", {-400, 0}, {600, 600});
        // The six slots are centred at 250, 150, 50, -50, -150 and -250. Each is 100 high, so
        // together they fill the 600 of the equipment node exactly; a seventh would stick out
        // below it.
        float y = 250.0f;
        for (ItemTypes type : {ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Stock, ItemTypes::Loader,
                 ItemTypes::Barrel, ItemTypes::Handle}) {
            // The node takes the enumerator's own name, for example Helmet, so renaming an
            // enumerator also renames the child.
            engine::GameObject& node =
                TemplateNode(equipment, boost::describe::enum_to_string(type, ""), {0, y}, {100, 100});
            y -= 100.0f;
            node.AddComponent<engine::ui::Image>();
            // The slot's type decides which piece it stands for; the node's name alone does not
            // set it.
            node.AddComponent<VelkoEquipSlot>()->equipType = type;
        }
        engine::GameObject& info = TemplateNode(root, "ItemInfo", {400, 0}, {600, 800});
        BuildItemInfoPanel(info);
        // The details start hidden, and the panel is switched off only after its content has been
        // built.
        info.SetActive(false);
        root.AddComponent<ArenaFightPopup>();
    });
}

// The child names are the ones ArenaRewardMenu::AddressablesAwake looks up; a renamed child leaves
// its widget empty, and SetData then passes over it without a message. The player's texts sit at x
// -400 and the opponent's at 400.
engine::Prefab ArenaRewardMenuTemplate()
{
    return engine::Prefab("ArenaRewardMenu", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 40;
        // Both banners occupy the same place and start off, so neither shows until SetData has a
        // battle to report.
        TemplateNode(root, "Victory", {0, 350}, {800, 150}).SetActive(false);
        TemplateNode(root, "Defeat", {0, 350}, {800, 150}).SetActive(false);
        TemplateLabel(root, "MyPlayerText", {-400, 100}, {500, 60});
        TemplateLabel(root, "MyPlayerRatingText", {-400, 0}, {300, 60});
        TemplateLabel(root, "MyPlayerRatingDeltaText", {-400, -80}, {300, 60});
        TemplateLabel(root, "OpponentPlayerText", {400, 100}, {500, 60});
        TemplateLabel(root, "OpponentPlayerRatingText", {400, 0}, {300, 60});
        TemplateLabel(root, "OpponentPlayerRatingDeltaText", {400, -80}, {300, 60});
        TemplateButton(root, "BackButton", {0, -400}, {300, 100});
        root.AddComponent<ArenaRewardMenu>();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterArenaPopupTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-ArenaFightPopup", "UI/ArenaFightPopup", ArenaFightPopupTemplate());
    engine::AssetCatalog::RegisterTemplate("ui-ArenaRewardMenu", "UI/ArenaRewardMenu", ArenaRewardMenuTemplate());
    UIManager::RegisterMenuType(typeid(ArenaFightPopup));
    UIManager::RegisterMenuType(typeid(ArenaRewardMenu));
    // These GUIDs must match the ones registered above, as the references carry nothing else to
    // find their templates by.
    return {std::make_shared<engine::AssetReferenceGameObjectPtr::element_type>("ui-ArenaFightPopup"),
        std::make_shared<engine::AssetReferenceGameObjectPtr::element_type>("ui-ArenaRewardMenu")};
}

}  // namespace Valdrenn
