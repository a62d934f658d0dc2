// The hero upgrade and awaken screen's layout, built in code.
#include "screens/hero/ui/HeroAwakenUI.h"

#include "items/ui/SkinSocketPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/engine/ui/GraphicFlip.h"
#include "platform/media/Feedback.h"
#include "platform/media/FeedbackSequence.h"
#include "combat/hero/Hero.h"
#include "screens/hero/ui/HeroUpgradeMapVisual.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/GameLockButton.h"

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// Adds a pair of opposite motions with the first one active. SwitchFeedbacks later finds them by
// label and swaps the active flags. The same length goes to the player and to both entries, and
// the entry's value is what AnimateAttempt waits for.
engine::FeedbackPlayer* AwakenMotions(engine::GameObject& at, const char* first, const char* second, float seconds)
{
    auto* player = at.AddComponent<engine::FeedbackPlayer>();
    player->duration = seconds;
    at.AddComponent<engine::FeedbackSequence>()->feedbacks = {{first, true, seconds}, {second, false, seconds}};
    return player;
}

}  // namespace

// Builds the hierarchy that AddressablesAwake later searches by path, such as
// ButtonRoot/AwakenButton or ExperienceRoot/FailText. Renaming or moving a node here without
// changing the matching path there makes that lookup miss, and a button that isn't found gets no
// click handler.
engine::Prefab HeroAwakenUITemplate()
{
    return engine::Prefab("HeroAwakenUI", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        // Half of the 1920 by 1080 layout, which puts the root at its centre; the child offsets
        // below are measured from there.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<eui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<eui::Canvas>()->sortingOrder = 30;
        auto* menu = root.AddComponent<HeroAwakenUI>();
        // Has to run before the next step, which reads SkinSlotPrefabContent from the menu that
        // this call fills in.
        BuildSkinMenuLayout(root, *menu);
        if (engine::GameObject* slots = menu->SkinSlotPrefabContent ? menu->SkinSlotPrefabContent->gameObject() : nullptr) {
            menu->HeroSlotFeedbacks = Ref<engine::FeedbackPlayer>(AwakenMotions(*slots, HeroAwakenUI::PositionOpen,
                HeroAwakenUI::PositionClose, 0.25f));
        }

        // The three buttons are 260 wide and 300 apart, which leaves gaps of 40. They span -430 to
        // 430 and so fit the 900 wide group. Refresh hides the whole group for a skin without
        // catalogue data.
        engine::GameObject& buttons = TemplateNode(root, "ButtonRoot", {300, -420}, {900, 100});
        menu->ButtonRoot = Ref<engine::GameObject>(&buttons);
        engine::GameObject& awaken = TemplateButton(buttons, "AwakenButton", {-300, 0}, {260, 90});
        menu->AwakenButton = Ref<eui::Button>(awaken.GetComponent<eui::Button>());
        // The lock sits on the button's own object, so AddressablesAwake finds both components
        // under the same path.
        menu->AwakenGLB = Ref<GameLockButton>(awaken.AddComponent<GameLockButton>());
        menu->ChangeAttributeButton = Ref<eui::Button>(
            TemplateButton(buttons, "ChangeAttributeButton", {0, 0}, {260, 90}).GetComponent<eui::Button>());
        menu->ConvertButton = Ref<eui::Button>(TemplateButton(buttons, "ConvertButton", {300, 0}, {260, 90}).GetComponent<eui::Button>());

        engine::GameObject& expand = TemplateButton(root, "ExpandCollapseHeroSlotButton", {-250, 480}, {90, 90});
        menu->ExpandCollapseHeroSlotButton = Ref<eui::Button>(expand.GetComponent<eui::Button>());
        engine::GameObject& arrow = TemplateNode(expand, "Arrow", {0, 0}, {60, 60});
        // The arrow lies on top of its button. Without this it could catch the click meant for the
        // button below it.
        arrow.AddComponent<eui::Image>()->raycastTarget = false;
        menu->ExpandArrowFlip = Ref<eui::GraphicFlip>(arrow.AddComponent<eui::GraphicFlip>());
        menu->HeroConvertExperienceText = Ref<eui::TextLabel>(&TemplateLabel(root, "HeroConvertExperienceText", {800, 480}, {200, 60}));

        engine::GameObject& experience = TemplateNode(root, "ExperienceRoot", {300, 60}, {600, 120});
        menu->AddExperienceFeedbacks = Ref<engine::FeedbackPlayer>(
            AwakenMotions(experience, HeroAwakenUI::PositionTo, HeroAwakenUI::PositionBack, 0.3f));
        auto* bar = TemplateNode(experience, "TryUpgradeProgressBar", {0, 0}, {500, 40}).AddComponent<eui::Image>();
        // The bar shows progress through its fill amount, which needs the Filled image type; it
        // starts empty.
        bar->type = eui::ImageType::Filled;
        bar->SetFillAmount(0.0f);
        menu->TryUpgradeProgressBar = Ref<eui::Image>(bar);
        // Both result labels occupy the same spot, so they start hidden and AnimateAttempt shows
        // one of them per attempt.
        menu->SuccessText = Ref<eui::TextLabel>(&TemplateLabel(experience, "SuccessText", {0, 50}, {300, 50}));
        menu->SuccessText->SetText("Success!");
        menu->SuccessText->gameObject()->SetActive(false);
        menu->FailText = Ref<eui::TextLabel>(&TemplateLabel(experience, "FailText", {0, 50}, {300, 50}));
        menu->FailText->SetText("Failed");
        menu->FailText->gameObject()->SetActive(false);

        engine::GameObject& visual = *engine::GameObject::Create("VisualTransform", root.transform());
        menu->VisualTransform = Ref<engine::Transform>(visual.transform());
        // Starts inactive: Show switches the node on and Hide switches it off. The loaded scene
        // becomes its child in VisualArrived and so appears and disappears with it.
        visual.SetActive(false);
        menu->VisualAssetReference = std::make_shared<engine::AssetReferenceGameObject>(kHeroUpgradeSceneGuid);
    });
}

// Registers the scene's templates along with the screen's own, since the screen refers to the
// scene by its GUID. The returned reference must carry the same key that RegisterTemplate was
// given, or it would not lead to this template.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterHeroAwakenTemplates()
{
    RegisterHeroUpgradeSceneTemplates();
    engine::AssetCatalog::RegisterTemplate("ui-HeroAwakenUI", "UI/HeroAwakenUI", HeroAwakenUITemplate());
    UIManager::RegisterMenuType(typeid(HeroAwakenUI));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-HeroAwakenUI")};
}

}  // namespace Valdrenn
