/*
 * Builds the tutorial's two pieces of interface in code: a full-screen menu that catches touches,
 * offered as a catalog template, and the step overlay, built straight under a given parent. Both
 * lay out their nodes on an area of 1920 by 1080. They treat touches in opposite ways: the menu's
 * clear picture takes them, while the overlay's pictures let them pass to the control being
 * pointed at. Registration makes the catalog entry first and then hands out the reference that
 * names it.
 */
#include "tutorials/ui/TutorialTemplates.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Feedback.h"
#include "tutorials/ui/TutorialInputBlockMenu.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

#include <memory>

namespace Valdrenn {

namespace ui = engine::ui;

engine::Prefab TutorialInputBlockMenuTemplate()
{
    return engine::Prefab("TutorialInputBlockMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of 1920 by 1080, so the root sits at the middle of that area.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 95;
        // A clear picture over the whole screen: every touch lands on it.
        TemplateNode(root, "Blocker", {0, 0}, {1920, 1080}).AddComponent<ui::Image>()->SetColor({0, 0, 0, 0});
        root.AddComponent<TutorialInputBlockMenu>()->AlwaysOnTop = true;
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterTutorialMenuTemplates()
{
    engine::AssetCatalog::RegisterTemplate(TutorialInputBlockMenuGuid, "UI/TutorialInputBlockMenu",
                                           TutorialInputBlockMenuTemplate());
    UIManager::RegisterMenuType(typeid(TutorialInputBlockMenu));
    // The reference carries the same guid as the catalog entry above; the two have to stay equal
    // for it to lead to the template.
    return {std::make_shared<engine::AssetReferenceGameObject>(TutorialInputBlockMenuGuid)};
}

TutorialOverlay& BuildTutorialOverlay(engine::GameObject& parent)
{
    engine::GameObject& root = TemplateNode(parent, "TutorialOverlay", {0, 0}, {1920, 1080});
    root.AddComponent<ui::CanvasGroup>();
    // The darkened layer lets touches through: the control under the
    // cut-out stays usable.
    TemplateNode(root, "Dim", {0, 0}, {1920, 1080}).AddComponent<ui::Image>()->raycastTarget = false;
    engine::GameObject& layout = TemplateNode(root, "LayoutRoot", {0, 0}, {100, 100});
    // Anchoring an element to the left or right swaps this group for a horizontal one, which takes
    // over the centred alignment set here.
    layout.AddComponent<ui::VerticalLayoutGroup>()->childAlignment = ui::TextAnchor::MiddleCenter;
    engine::GameObject& unmask = TemplateNode(layout, "Unmask", {0, 0}, {100, 100});
    // Holds the size hints that LayoutChildren applies to the cut-out once AnchorToUnmask has
    // turned size control on.
    unmask.AddComponent<ui::LayoutElement>();
    auto* highlight = unmask.AddComponent<engine::FeedbackPlayer>();
    highlight->duration = 1.0f;
    highlight->scaleFeedbacks.push_back({});
    engine::GameObject& border = TemplateNode(root, "Border", {0, 0}, {100, 100});
    border.AddComponent<ui::Image>()->raycastTarget = false;
    auto* borderFeedback = border.AddComponent<engine::FeedbackPlayer>();
    borderFeedback->duration = 1.0f;
    borderFeedback->scaleFeedbacks.push_back({});
    engine::GameObject& bubble = TemplateNode(root, "TextBubble", {0, 0}, {600, 200});
    bubble.AddComponent<ui::Image>()->raycastTarget = false;
    // Leaves a margin of 20 at the sides and 10 above and below within the 600 by 200 bubble.
    TemplateLabel(bubble, "Text", {0, 0}, {560, 180});
    engine::GameObject& arrow = TemplateNode(root, "Arrow", {0, 0}, {80, 80});
    arrow.AddComponent<ui::Image>()->raycastTarget = false;
    arrow.AddComponent<engine::FeedbackPlayer>()->duration = 1.0f;

    auto* overlay = root.AddComponent<TutorialOverlay>();
    overlay->BorderExtraSize = {16.0f, 16.0f};
    overlay->TutorialArrowUp = engine::Asset::Create<engine::Sprite>("TutorialArrowUp");
    overlay->TutorialArrowDown = engine::Asset::Create<engine::Sprite>("TutorialArrowDown");
    overlay->TutorialArrowLeft = engine::Asset::Create<engine::Sprite>("TutorialArrowLeft");
    overlay->TutorialArrowRight = engine::Asset::Create<engine::Sprite>("TutorialArrowRight");
    return *overlay;
}

}  // namespace Valdrenn
