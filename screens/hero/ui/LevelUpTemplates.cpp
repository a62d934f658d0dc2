// The layout of the level-up screen and its rows, built in code: the names
// the screen finds its widgets by.
#include "screens/hero/ui/HeroTemplates.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "screens/hero/ui/LevelUpMenu.h"
#include "screens/hero/ui/LevelUpRewardsMenu.h"
#include "platform/engine/ui/Layout.h"
#include "ui/menus/MenuTemplates.h"

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

// The builder lambda captures nothing and works only on the root it is handed, so the returned
// prefab does not depend on anything from this call.
engine::Prefab LevelUpStatEntryTemplate()
{
    return engine::Prefab("StatEntry", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.AddComponent<eui::RectTransform>()->sizeDelta = {600, 60};
        // The group is kept in a local because the row component added next stores a reference to
        // this same object as its FadeGroup.
        auto* group = root.AddComponent<eui::CanvasGroup>();
        auto* row = root.AddComponent<LevelUpStatEntry>();
        row->FadeGroup = Ref<eui::CanvasGroup>(group);
        // Taking the two pairs as centre and size, the label covers x -300 to -100, the value -75
        // to 75 and the increase 75 to 225, all inside the 600 wide row. A wider value would run
        // into the increase.
        row->LabelText = Ref<eui::TextLabel>(&TemplateLabel(root, "Label", {-200, 0}, {200, 50}));
        row->ValueText = Ref<eui::TextLabel>(&TemplateLabel(root, "Value", {0, 0}, {150, 50}));
        row->ValueIncreaseText = Ref<eui::TextLabel>(&TemplateLabel(root, "ValueIncrease", {150, 0}, {150, 50}));
        auto* bar = TemplateNode(root, "ProgressBar", {0, -25}, {600, 8}).AddComponent<eui::Image>();
        // A filled image shows a fraction of itself, so the bar's length follows its fill amount
        // and its 600 wide rectangle stays as it is.
        bar->type = eui::ImageType::Filled;
        row->ProgressBar = Ref<eui::Image>(bar);
        // This has the same position and size as ProgressBar, so the two images overlap exactly.
        // Move or resize them together.
        row->ProgressBarColorImage = Ref<eui::Image>(TemplateNode(root, "ProgressBarColor", {0, -25}, {600, 8}).AddComponent<eui::Image>());
        // Colours are red, green, blue and alpha from 0 to 1: green for Up, red for Down and plain
        // white for Neutral.
        row->Up = {0.16f, 0.89f, 0.13f, 1};
        row->Down = {0.89f, 0.18f, 0.18f, 1};
        row->Neutral = {1, 1, 1, 1};
    });
}

// Unlike the stat row, this one nests another template: a reward panel is instantiated under the
// root while the row is built, so the row comes with its panel in place.
engine::Prefab LevelUpRewardEntryTemplate()
{
    return engine::Prefab("RewardEntry", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.AddComponent<eui::RectTransform>()->sizeDelta = {600, 120};
        auto* group = root.AddComponent<eui::CanvasGroup>();
        auto* row = root.AddComponent<LevelUpMenuRewardEntry>();
        row->FadeGroup = Ref<eui::CanvasGroup>(group);
        row->LabelText = Ref<eui::TextLabel>(&TemplateLabel(root, "Label", {0, 30}, {400, 50}));
        row->DescriptionText = Ref<eui::TextLabel>(&TemplateLabel(root, "Description", {0, -30}, {400, 60}));
        engine::GameObject* panel = engine::Object::Instantiate(RewardPanelEntryTemplate(), root.transform());
        // The explicit name keeps the panel findable as "RewardPanelEntry", whatever name the
        // instantiated object was given.
        panel->SetName("RewardPanelEntry");
        // The component is looked up on the panel's root object, so RewardPanelEntryTemplate has
        // to keep its RewardPanelEntry there.
        row->RewardPanelEntryRef = Ref<RewardPanelEntry>(panel->GetComponent<RewardPanelEntry>());
    });
}

engine::Prefab LevelUpMenuTemplate()
{
    return engine::Prefab("LevelUpMenu", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        // Half of the 1920 by 1080 size set below (1920 / 2 = 960, 1080 / 2 = 540), so child
        // positions count from the middle of the screen. Change both together.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<eui::RectTransform>()->sizeDelta = {1920, 1080};
        // Higher than the 40 in LevelUpRewardsMenuTemplate, so this screen draws over that one
        // when both are visible.
        root.AddComponent<eui::Canvas>()->sortingOrder = 45;
        // The two columns mirror each other: centres at -400 and 400 with width 700 give x -750 to
        // -50 and 50 to 750, a gap of 100.
        engine::GameObject& stats = TemplateNode(root, "StatsRoot", {-400, 0}, {700, 800});
        engine::GameObject& statList = TemplateNode(stats, "Stats", {0, 0}, {700, 700});
        engine::GameObject& rewards = TemplateNode(root, "RewardsRoot", {400, 0}, {700, 800});
        engine::GameObject& rewardList = TemplateNode(rewards, "Rewards", {0, 0}, {700, 700});
        auto* menu = root.AddComponent<LevelUpMenu>();
        menu->LevelText = Ref<eui::TextLabel>(&TemplateLabel(root, "LevelText", {0, 450}, {600, 80}));
        menu->BackButton = Ref<eui::Button>(TemplateButton(root, "BackButton", {0, -450}, {200, 60}).GetComponent<eui::Button>());
        menu->ManageSkillButton = Ref<eui::Button>(TemplateButton(root, "ManageSkillButton", {300, -450}, {260, 60}).GetComponent<eui::Button>());
        menu->StatsRoot = Ref<engine::GameObject>(&stats);
        menu->RewardsRoot = Ref<engine::GameObject>(&rewards);
        menu->LeftCharacterStatContentRectTransform = Ref<engine::Transform>(statList.transform());
        menu->RewardPanelContentRectTransform = Ref<engine::Transform>(rewardList.transform());
        // The layout holds no rows itself. The menu gets the row templates here and the two empty
        // list nodes above as their parents.
        menu->CharacterStatPrefab = LevelUpStatEntryTemplate();
        menu->LevelUpRewardPanelEntryPrefab = LevelUpRewardEntryTemplate();
    });
}

engine::Prefab LevelUpRewardsRowTemplate()
{
    return engine::Prefab("LevelUpRewardEntry", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.AddComponent<eui::RectTransform>()->sizeDelta = {240, 600};
        auto* row = root.AddComponent<LevelUpRewardEntry>();
        row->LevelText = Ref<eui::TextLabel>(&TemplateLabel(root, "LevelText", {0, 250}, {200, 60}));
        engine::GameObject& claimed = TemplateNode(root, "Claimed", {0, 250}, {60, 60});
        claimed.AddComponent<eui::Image>();
        // The claimed mark starts hidden, so a new row reads as unclaimed until ClaimedRoot is
        // activated. It shares its centre with LevelText and covers the middle of that label when
        // shown.
        claimed.SetActive(false);
        row->ClaimedRoot = Ref<engine::GameObject>(&claimed);
        // Centred at -50 with height 480, the content spans y -290 to 190 and stays below the
        // level label, which starts at 220.
        row->ContentTransform = Ref<engine::Transform>(TemplateNode(root, "Content", {0, -50}, {220, 480}).transform());
        // The panel is handed over as a prefab, not instantiated as in LevelUpRewardEntryTemplate,
        // so the number of panels in a row is not fixed by the layout.
        row->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
    });
}

engine::Prefab LevelUpRewardsMenuTemplate()
{
    return engine::Prefab("LevelUpRewardsMenu", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<eui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<eui::Canvas>()->sortingOrder = 40;
        engine::GameObject& view = TemplateNode(root, "ScrollView", {0, 0}, {1800, 800});
        auto* scroll = view.AddComponent<eui::ScrollRect>();
        // Only sideways scrolling is left, matching the horizontal layout group on the content.
        scroll->vertical = false;
        // The content is a child of the view and starts at its size. Rows of 240 fill it quickly:
        // seven take 1680 of the 1800 before spacing, an eighth goes past the edge.
        engine::GameObject& content = TemplateNode(view, "Content", {0, 0}, {1800, 800});
        content.AddComponent<eui::HorizontalLayoutGroup>();
        scroll->content = Ref<eui::RectTransform>(content.GetComponent<eui::RectTransform>());
        auto* menu = root.AddComponent<LevelUpRewardsMenu>();
        menu->ScrollView = Ref<eui::ScrollRect>(scroll);
        menu->ContentTransform = Ref<engine::Transform>(content.transform());
        menu->BackButton = Ref<eui::Button>(TemplateButton(root, "BackButton", {0, -450}, {200, 60}).GetComponent<eui::Button>());
        menu->LevelUpRewardEntryPrefab = LevelUpRewardsRowTemplate();
    });
}

}  // namespace Valdrenn
