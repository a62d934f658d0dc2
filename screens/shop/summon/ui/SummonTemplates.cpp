/*
 * Builds the summon prefabs in code: each template function returns a prefab holding a builder
 * lambda that fills a root object with children and components, then wires the references between
 * them. The key row prefab is not put in the asset catalog; the screen's builder passes it
 * straight to SummonUI. The screen knows the 3D scene only by SummonSceneGuid, so the registration
 * function has to put both in the catalog under the same guids.
 */
#include "screens/shop/summon/ui/SummonTemplates.h"

#include "battle/CameraEffects.h"
#include "battle/VelkoMapExporter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Cameras.h"
#include "screens/shop/summon/SummonUIVisuals.h"
#include "screens/shop/summon/ui/BannerVisual.h"
#include "screens/shop/summon/ui/SummonTypeEntry.h"
#include "screens/shop/summon/ui/SummonUI.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

#include <memory>

namespace Valdrenn {

namespace ui = engine::ui;

engine::Prefab SummonTypeEntryTemplate()
{
    return engine::Prefab("SummonTypeEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {400, 120};
        auto* image = TemplateNode(root, "Icon", {-150, 0}, {100, 100}).AddComponent<ui::Image>();
        auto& title = TemplateLabel(root, "Name", {40, 20}, {280, 50});
        auto& keys = TemplateLabel(root, "Keys", {40, -30}, {280, 50});
        // The button sits on the row's root, not on a child, so the row itself is the press
        // target.
        auto* button = root.AddComponent<ui::Button>();
        engine::GameObject& selected = TemplateNode(root, "Selected", {0, 0}, {400, 120});
        selected.AddComponent<ui::Image>();
        auto* entry = root.AddComponent<SummonTypeEntry>();
        // SummonTypeEntry tests each of these references before use and skips unset ones, so a
        // forgotten assignment shows up as a blank or unresponsive row, not as a crash.
        entry->SummonTypeImage = engine::Ref<ui::Image>(image);
        entry->SummonTypeText = engine::Ref<ui::TextLabel>(&title);
        entry->SummonKeysText = engine::Ref<ui::TextLabel>(&keys);
        entry->Button = engine::Ref<ui::Button>(button);
        entry->SelectedRoot = engine::Ref<engine::GameObject>(&selected);
    });
}

engine::Prefab SummonSceneTemplate()
{
    return engine::Prefab("SummonScene", [](engine::GameObject& root) {
        root.AddComponent<VelkoMapExporter>();
        auto* camera = engine::GameObject::Create("Camera", root.transform());
        auto* path = engine::GameObject::Create("Track", root.transform())->AddComponent<engine::SmoothPath>();
        // A straight track along z with points 2 units apart, 4 units long in total.
        path->waypoints = {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}};
        auto* virtualCamera = camera->AddComponent<engine::VirtualCamera>();
        camera->AddComponent<engine::NoisePerlin>();
        // The TrackedDolly and the MoveDollyCamera below must share this one path object, or the
        // mover would refer to a different track from the one the camera rides.
        camera->AddComponent<engine::TrackedDolly>()->path = engine::Ref<engine::SmoothPath>(path);
        auto* dolly = camera->AddComponent<MoveDollyCamera>();
        dolly->VirtualCamera = engine::Ref<engine::VirtualCamera>(virtualCamera);
        dolly->DollyPath = engine::Ref<engine::SmoothPath>(path);
        // The mover starts disabled, so adding the scene does not by itself run it;
        // SummonUIVisuals receives a reference to it below.
        dolly->SetEnabled(false);
        auto* chest = engine::GameObject::Create("ChestPosition", root.transform());
        auto* visuals = root.AddComponent<SummonUIVisuals>();
        visuals->VirtualCamera = engine::Ref<engine::VirtualCamera>(virtualCamera);
        visuals->MoveDolly = engine::Ref<MoveDollyCamera>(dolly);
        visuals->ChestTransform = engine::Ref<engine::Transform>(chest->transform());
        visuals->ChestFallTime = 0.5f;
        visuals->ChestLidOpenTime = 1.0f;
        // Each pass allocates its own ChestVisualData, so the two entries can be changed
        // independently. They are stored in ascending trigger order, 0.5 then 2.0, and both are
        // flagged to play on a skip.
        for (const auto& [type, position] : {std::pair{"Chest Fall", 0.5f}, std::pair{"Chest Open", 2.0f}}) {
            auto entry = std::make_shared<ChestVisualData>();
            entry->Type = type;
            entry->TriggerPosition = position;
            entry->PlayOnSkip = true;
            visuals->VisualDatas.push_back(entry);
        }
    });
}

engine::Prefab SummonUITemplate()
{
    return engine::Prefab("SummonUI", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of 1920x1080, which puts the root at the middle of that area; this is why the child
        // offsets below run both ways from zero.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;
        TemplateNode(root, "Visual", {0, 0}, {1920, 1080});
        // The inner call creates KeyList first and its result becomes the parent of Content, which
        // has the same size.
        TemplateNode(TemplateNode(root, "KeyList", {-700, 0}, {420, 900}), "Content", {0, 0}, {420, 900});
        TemplateNode(root, "HeaderRoot", {0, 480}, {1920, 120}).AddComponent<ui::Image>();
        engine::GameObject& open = TemplateNode(root, "ChestOpenRoot", {300, -300}, {1200, 400});
        engine::GameObject& panel = TemplateNode(open, "SummonPanel", {0, 0}, {1200, 400});
        panel.AddComponent<ui::CanvasGroup>();
        TemplateLabel(panel, "KeyName", {0, 160}, {600, 60});
        // Both buttons get children with identical names (Key, CostImage, Cost), so a lookup has
        // to start from the particular button, not from the panel.
        for (const auto& [name, x] : {std::pair{"OpenButton", -300.0f}, std::pair{"MassOpenButton", 300.0f}}) {
            engine::GameObject& button = TemplateButton(panel, name, {x, 0});
            TemplateNode(button, "Key", {-110, 0}, {60, 60}).AddComponent<ui::Image>();
            TemplateNode(button, "CostImage", {60, -40}, {40, 40}).AddComponent<ui::Image>();
            TemplateLabel(button, "Cost", {110, -40}, {100, 40});
        }
        // Only OpenButton carries a FreeText label. The result of Find is dereferenced unchecked,
        // so this must stay after the loop and the name must match the one used there.
        TemplateLabel(*panel.transform()->Find("OpenButton")->gameObject(), "FreeText", {0, 60}, {200, 40})
            .SetText("Free");
        // The free buttons reuse the x offsets of the two open buttons, -300 and 300, and so line
        // up in the same columns. The weekly one has a Chests label in addition to Amount.
        engine::GameObject& daily = TemplateButton(panel, "DailyFreeOpenButton", {-300, -140});
        TemplateLabel(daily, "Amount", {0, -60}, {200, 40});
        engine::GameObject& weekly = TemplateButton(panel, "WeeklyFreeOpenButton", {300, -140});
        TemplateLabel(weekly, "Amount", {0, -60}, {200, 40});
        TemplateLabel(weekly, "Chests", {0, 60}, {200, 40});
        // Parented to ChestOpenRoot instead of SummonPanel, so it lies outside the subtree that
        // carries the CanvasGroup but still goes away with ChestOpenRoot.
        TemplateButton(open, "CancelChestOpenButton", {560, 180}, {80, 80});
        TemplateButton(root, "CloseButton", {880, 480}, {100, 100});
        TemplateButton(root, "SkipButton", {800, -460});
        TemplateButton(root, "RatesButton", {800, -340});
        TemplateButton(TemplateNode(root, "SummonTutorialRoot", {0, 0}, {1920, 1080}), "SummonNextButton",
                       {0, -400});
        engine::GameObject& picker = TemplateNode(root, "CategoryPicker", {0, 0}, {1000, 600});
        // The four category buttons land at x = -360, -120, 120 and 360. A step of 240 with a
        // width of 200 leaves gaps of 40 and keeps the row symmetric about zero.
        float x = -360.0f;
        for (const char* kind : {"Item", "Blueprint", "Skin", "Pet"}) {
            TemplateButton(picker, kind, {x, 80}, {200, 200});
            x += 240.0f;
        }
        TemplateButton(picker, "Close", {440, 240}, {80, 80});
        TemplateButton(picker, "Confirm", {0, -200});
        engine::GameObject& banners = TemplateNode(root, "Banners", {700, 200}, {400, 600});
        // Centres 300 apart with a height of 280 leave 20 between the banners. BannerVisual and
        // its CanvasGroup live on the outer node while BannerRoot points at the inner Content, so
        // deactivating BannerRoot leaves the object with the component active.
        for (const auto& [name, y] : {std::pair{"Banner0", 150.0f}, std::pair{"Banner1", -150.0f}}) {
            engine::GameObject& node = TemplateNode(banners, name, {0, y}, {400, 280});
            auto* group = node.AddComponent<ui::CanvasGroup>();
            engine::GameObject& content = TemplateNode(node, "Content", {0, 0}, {400, 280});
            auto& value = TemplateLabel(content, "Value", {0, -100}, {300, 40});
            auto& left = TemplateLabel(content, "TimeLeft", {0, 100}, {300, 40});
            auto* banner = node.AddComponent<BannerVisual>();
            banner->CanvasGroup = engine::Ref<ui::CanvasGroup>(group);
            banner->BannerRoot = engine::Ref<engine::GameObject>(&content);
            banner->BannerValueText = engine::Ref<ui::TextLabel>(&value);
            banner->BannerTimeLeftText = engine::Ref<ui::TextLabel>(&left);
        }
        // Added once the whole child tree exists. Each run of this builder creates a new row
        // prefab for its screen.
        auto* screen = root.AddComponent<SummonUI>();
        screen->SummonTypeEntryPrefab = std::make_shared<engine::Prefab>(SummonTypeEntryTemplate());
        screen->VisualAssetGuid = SummonSceneGuid;
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterSummonTemplates()
{
    engine::AssetCatalog::RegisterTemplate(SummonSceneGuid, "Maps/SummonScene", SummonSceneTemplate());
    engine::AssetCatalog::RegisterTemplate(SummonUIGuid, "UI/SummonUI", SummonUITemplate());
    // Registers the same component type that the screen template adds to its root.
    UIManager::RegisterMenuType(typeid(SummonUI));
    // Only the screen's reference is returned; the scene is reached through the guid stored in the
    // screen.
    return {std::make_shared<engine::AssetReferenceGameObject>(SummonUIGuid)};
}

}  // namespace Valdrenn
