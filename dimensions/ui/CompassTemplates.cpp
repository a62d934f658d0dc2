// The compass screen's template: the summon choices, the summon and rates
// buttons, the level text, the currency bar, the information panel and the
// leaderboard panel with its own row, and the parent of the 3D hub scene.
#include "dimensions/ui/CompassMenu.h"
#include "dimensions/ui/DimensionInfoPanel.h"
#include "dimensions/ui/DimensionLeaderboardEntry.h"
#include "dimensions/ui/DimensionalHub.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/CreditInfo.h"
#include "platform/engine/ui/Tooltip.h"

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

engine::Prefab CompassCreditRowTemplate()
{
    // The row's fields are filled here directly, not found by child name. "Plus" is centred 90
    // right of the middle of a 200 wide row, so its 40 wide box runs from 70 to 110 and sticks out
    // 10 past the edge.
    return engine::Prefab("CreditInfoEntry", [](engine::GameObject& entry) {
        entry.SetLayer(ui::kUILayer);
        entry.AddComponent<ui::RectTransform>()->sizeDelta = {200, 60};
        auto* self = entry.AddComponent<CreditInfoEntry>();
        self->Text = engine::Ref<ui::TextLabel>(&TemplateLabel(entry, "Text", {0, 0}, {200, 60}));
        self->AddButtonRoot = engine::Ref<engine::GameObject>(&TemplateNode(entry, "Plus", {90, 0}, {40, 40}));
    });
}

}  // namespace

engine::Prefab CompassMenuTemplate()
{
    // Child names are the contract with CompassMenu, which finds its parts by these paths;
    // renaming a node here leaves the matching field of the screen empty.
    return engine::Prefab("CompassMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of 1920 x 1080, so the offsets below count from the middle of the screen: the close
        // button at x 880 spans 830 to 930, inside the right edge at 960.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 30;
        TemplateButton(root, "CloseButton", {880, 460}, {100, 100});
        engine::GameObject& choices = TemplateNode(root, "SummonTypes", {0, -300}, {1200, 200});
        // Steps of 300 from -450 put the four choices at -450, -150, 150 and 450, symmetric about
        // the middle, with gaps of 100 between the 200 wide buttons.
        float x = -450.0f;
        for (const char* name : {"Unstable", "Unknown", "Ancient", "Masterwork"}) {
            engine::GameObject& choice = TemplateButton(choices, name, {x, 40}, {200, 120});
            // Ten larger than the button each way, so the mark stands out by 5 on each side.
            TemplateNode(choice, "Selected", {0, 0}, {210, 130}).AddComponent<ui::Image>();
            TemplateNode(choice, "Icon", {0, 10}, {80, 80}).AddComponent<ui::Image>();
            x += 300.0f;
        }
        // The choice buttons reach down to -320 (-300 + 40 - 60) and this text starts at -335, so
        // the two do not overlap.
        TemplateLabel(root, "AvailableLevels", {0, -360}, {700, 50});
        engine::GameObject& summon = TemplateButton(root, "SummonButton", {300, -440}, {260, 80});
        TemplateNode(summon, "Resource", {-90, 0}, {60, 60}).AddComponent<ui::Image>();
        TemplateButton(root, "RatesButton", {-400, -440}, {160, 60});

        engine::GameObject& credits = TemplateNode(root, "CreditInfo", {300, 460}, {800, 60});
        credits.AddComponent<CreditInfo>()->EntryPrefab = CompassCreditRowTemplate();
        engine::Object::Instantiate(DimensionInfoPanelTemplate(), root.transform(), "InfoPanel");

        TemplateButton(root, "LeaderboardButton", {-880, 460}, {100, 100});
        engine::GameObject& board = TemplateNode(root, "Leaderboard", {0, 0}, {900, 900});
        // This shares its name with the screen's own close button; the path
        // "Leaderboard/CloseButton" tells them apart.
        TemplateButton(board, "CloseButton", {420, 420}, {80, 80});
        TemplateNode(board, "Content", {0, 60}, {850, 700});
        engine::Object::Instantiate(DimensionLeaderboardEntryTemplate(), board.transform(), "Mine");
        engine::GameObject::Create("Visual", root.transform())->SetActive(false);
        // The screen component is added once its parts exist, and it gets the two references that
        // cannot be found by child name.
        auto* screen = root.AddComponent<CompassMenu>();
        screen->LeaderboardEntryPrefab = DimensionLeaderboardEntryTemplate();
        screen->VisualAssetReference = std::make_shared<engine::AssetReferenceGameObject>(kDimensionalHubGuid);
    });
}

engine::AssetReferenceGameObjectPtr RegisterCompassMenuTemplate()
{
    RegisterDimensionalHubTemplates();
    engine::AssetCatalog::RegisterTemplate("ui-CompassMenu", "UI/CompassMenu", CompassMenuTemplate());
    UIManager::RegisterMenuType(typeid(CompassMenu));
    // The GUID must stay the same as in the registration above, or the returned reference leads to
    // no template.
    return std::make_shared<engine::AssetReferenceGameObject>("ui-CompassMenu");
}

}  // namespace Valdrenn
