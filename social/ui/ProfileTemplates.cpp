// The profile screen's layout, as the scene would hold it.
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/inventory/ui/LoadoutsMenu.h"
#include "social/ui/ProfileMenu.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {


// The child names are a contract with ProfileMenu::AddressablesAwake, which looks widgets up by
// the same strings; a rename has to be made in both places.
engine::Prefab ProfileMenuTemplate()
{
    return engine::Prefab("ProfileMenu", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        // The centre of the 1920 by 1080 area: 1920 / 2 = 960 and 1080 / 2 = 540.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 30;
        TemplateButton(root, "CloseButton", {800, 450}, {120, 120});
        TemplateLabel(root, "PlayerNameText", {-400, 400}, {600, 80});
        TemplateLabel(root, "PlayerLevelText", {-400, 320}, {200, 60});
        TemplateLabel(root, "PlayerParagonLevelText", {-200, 320}, {200, 60});
        TemplateLabel(root, "PlayerGearPowerText", {-400, 240}, {300, 60});
        const char* stats[] = {"ArenaRankText", "SquadRankText", "HighestDimensionText", "ZombiesKilledText",
            "TimeInCombatText", "CurrentStageText"};
        // Six rows run downwards from y 120 in steps of 80, the last at -280; at 60 high, each
        // leaves a gap of 20.
        float y = 120.0f;
        for (const char* name : stats) {
            TemplateLabel(root, name, {-400, y}, {400, 60});
            y -= 80.0f;
        }
        TemplateNode(root, "PassObject", {400, 400}, {120, 120}).AddComponent<engine::ui::Image>();
        BuildLoadoutsPanel(TemplateNode(root, "LoadoutsPanelEntry", {400, 0}, {800, 700}));
        // Added after the children, so the whole tree exists by the time the menu is attached.
        root.AddComponent<ProfileMenu>();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterProfileMenuTemplates()
{
    // The key "ui-ProfileMenu" must equal the one in the returned reference, which names this
    // template by it.
    engine::AssetCatalog::RegisterTemplate("ui-ProfileMenu", "UI/ProfileMenu", ProfileMenuTemplate());
    UIManager::RegisterMenuType(typeid(ProfileMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-ProfileMenu")};
}

}  // namespace Valdrenn
