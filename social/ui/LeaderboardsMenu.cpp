#include "social/ui/LeaderboardsMenu.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace ui = engine::ui;

engine::Prefab LeaderboardsMenuTemplate()
{
    return engine::Prefab("LeaderboardsMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;
        root.AddComponent<LeaderboardsMenu>();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterLeaderboardsMenuTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-LeaderboardsMenu", "UI/LeaderboardsMenu", LeaderboardsMenuTemplate());
    UIManager::RegisterMenuType(typeid(LeaderboardsMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-LeaderboardsMenu")};
}

}  // namespace Valdrenn
