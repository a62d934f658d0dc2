/*
 * Passes reward grants, experience gains and bonus drops on to the current reward screen, and
 * builds the object trees that the screen and its entries are made from. Each forwarding call
 * looks the screen up afresh and keeps no pointer to it, so a screen that is loaded or unloaded
 * between calls is handled. The templates are prefabs whose builder functions add nodes, labels,
 * buttons and components in code. RegisterRewardMenuTemplates has to run before the screen can be
 * created from the catalog.
 */
#include "rewards/ui/RewardScreenPresenter.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace ui = engine::ui;

bool RewardScreenPresenter::IsOpen() { return RewardMenuScreen::IsScreenOpen(); }

// Hands the grant and its close callback to the screen. If there is no screen, the callback is run
// here instead, so the caller still hears that the grant is finished.
void RewardScreenPresenter::Present(const RewardClaimSettings& settings, const DropList& merged,
    std::function<void()> onClosed)
{
    RewardMenuScreen* screen = RewardMenuScreen::Current();
    if (screen == nullptr) {
        engine::Debug::LogError("The reward screen is not loaded; a grant was given without being shown.");
        // The callback may be empty, and calling an empty std::function throws.
        if (onClosed) {
            onClosed();
        }
        return;
    }
    screen->Present(settings, merged, std::move(onClosed));
}

// Without a screen the gain is simply not animated; there is no callback to complete.
void RewardScreenPresenter::AnimateExperience(std::int32_t level, std::int32_t paragonLevel, std::int32_t xp,
    std::int32_t gain)
{
    if (RewardMenuScreen* screen = RewardMenuScreen::Current()) {
        screen->QueueExperienceGain(level, paragonLevel, xp, gain);
    }
}

// Without a screen the drops are not shown and nothing is queued for later. A screen that exists
// but has not set up its first page does queue them.
void RewardScreenPresenter::ShowBonusRewards(const DropList& bonus)
{
    if (RewardMenuScreen* screen = RewardMenuScreen::Current()) {
        screen->AddBonusRewards(bonus);
    }
}

namespace {

// A filled image can show partial progress through its fill amount. Raycasts are turned off so the
// bar does not take pointer input from what lies behind it.
ui::Image& Bar(engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size)
{
    auto* image = TemplateNode(parent, name, position, size).AddComponent<ui::Image>();
    image->type = ui::ImageType::Filled;
    image->raycastTarget = false;
    return *image;
}

// The shared pointer takes ownership of the new clip, so the component field it is assigned to
// keeps the clip alive.
std::shared_ptr<engine::AudioClip> Clip(const char* name, float length)
{
    return std::shared_ptr<engine::AudioClip>(engine::AudioClip::Make(name, length));
}

}  // namespace

// Builds one 200 by 200 reward entry. The page list and the bonus list both instantiate it, so a
// change here affects both.
engine::Prefab RewardPanelEntryTemplate()
{
    return engine::Prefab("RewardPanelEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {200, 200};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::CanvasGroup>();
        TemplateNode(root, "Border", {0, 0}, {200, 200}).AddComponent<ui::Image>()->raycastTarget = false;
        TemplateNode(root, "Icon", {0, 0}, {160, 160}).AddComponent<ui::Image>()->raycastTarget = false;
        TemplateLabel(root, "Amount", {0, -70}, {180, 40});
        TemplateLabel(root, "ItemType", {0, 70}, {180, 40});
        TemplateLabel(root, "QuestionMark", {0, 0}, {60, 60}).SetText("?");
        TemplateLabel(root, "UpArrow", {70, 70}, {40, 40});
        // These state and effect nodes are bare, full-size children without an image or label of
        // their own.
        for (const char* name : {"BlueprintShine", "EpicParticle", "LegendaryParticle", "MythicParticle", "Locked",
                 "Claimed", "Claimable", "AutoSell", "IsNew", "IsUpgrade", "PassiveSlot"}) {
            TemplateNode(root, name, {0, 0}, {200, 200});
        }
        engine::GameObject& power = TemplateNode(root, "PowerLevel", {-70, 70}, {60, 40});
        // Shares the name Border with the entry's own frame but sits under PowerLevel, so a search
        // by name has to start from the right parent.
        TemplateNode(power, "Border", {0, 0}, {60, 40}).AddComponent<ui::Image>();
        TemplateLabel(power, "Text", {0, 0}, {60, 40});
        // Added after the children, so the whole tree is in place when the component joins it.
        auto* entry = root.AddComponent<RewardPanelEntry>();
        entry->RewardAudio = Clip("reward-entry", 0.5f);
        entry->MutatedAudio = Clip("reward-entry-mutated", 0.5f);
        entry->LegendaryAudio = Clip("reward-entry-legendary", 1.0f);
        entry->MythicAudio = Clip("reward-entry-mythic", 1.0f);
    });
}

engine::Prefab RewardMenuScreenTemplate()
{
    return engine::Prefab("RewardMenuScreen", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of 1920 by 1080, which puts the root at the centre of the reference resolution;
        // child positions are offsets from there.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 40;
        TemplateNode(root, "Background", {0, 0}, {1920, 1080}).AddComponent<ui::Image>();
        TemplateLabel(root, "Title", {0, 420}, {1200, 80});
        TemplateNode(root, "RewardPanel", {0, 100}, {1400, 500});
        TemplateLabel(root, "ItemsLeftCounter", {700, 100}, {120, 80});
        engine::GameObject& bonusButton = TemplateNode(root, "BonusButtonRoot", {0, -220}, {600, 120});
        bonusButton.AddComponent<ui::CanvasGroup>();
        TemplateButton(bonusButton, "AdButton", {0, 0});
        // Sits at the same spot as the bonus button area, since AddBonusRewards hides one when it
        // shows the other.
        engine::GameObject& bonusReward = TemplateNode(root, "BonusRewardRoot", {0, -220}, {1000, 200});
        TemplateNode(bonusReward, "Content", {0, 0}, {1000, 200});
        TemplateButton(root, "BackButton", {-700, -440});
        TemplateButton(root, "NextButton", {0, -440});
        TemplateButton(root, "GameStatsButton", {700, 420});
        // Occupies the same place as NextButton. The page list shows only one of the two at a
        // time, and hiding this root also hides the retry and inventory buttons inside it.
        engine::GameObject& continueRoot = TemplateNode(root, "ContinueRoot", {0, -440}, {1400, 120});
        TemplateButton(continueRoot, "RetryButton", {300, 0});
        TemplateButton(continueRoot, "InventoryButton", {-300, 0});
        TemplateNode(continueRoot, "EntryCost", {300, 80}, {200, 50});
        engine::GameObject& xp = TemplateNode(root, "XpPanel", {0, -330}, {1000, 60});
        TemplateLabel(xp, "XPText", {0, 40}, {600, 40});
        Bar(xp, "RestedXPBar", {0, 0}, {1000, 30});
        TemplateLabel(TemplateNode(xp, "XPBar", {0, 0}, {1000, 30}), "Text", {0, 0}, {1000, 30});
        // The node was created inline as the label's parent, so it is found again by name to
        // receive its image. Renaming XPBar above without changing this lookup would break the
        // builder.
        xp.transform()->Find("XPBar")->gameObject()->AddComponent<ui::Image>()->type = ui::ImageType::Filled;
        TemplateLabel(xp, "Percentage", {560, 0}, {120, 40});
        TemplateLabel(xp, "Level", {-560, 0}, {80, 40});
        TemplateLabel(xp, "ParagonLevel", {-480, 0}, {120, 40});
        TemplateNode(xp, "Tooltip", {0, 40}, {80, 40});
        auto* screen = root.AddComponent<RewardMenuScreen>();
        // The screen carries its entry prefab with it; ShowRewardList and AddBonusRewards
        // instantiate from this field.
        screen->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
        screen->LevelUpAudio = Clip("reward-level-up", 1.0f);
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterRewardMenuTemplates()
{
    // The first argument is the key that the returned reference uses, so the two strings must stay
    // identical.
    engine::AssetCatalog::RegisterTemplate("ui-RewardMenuScreen", "UI/RewardMenuScreen", RewardMenuScreenTemplate());
    UIManager::RegisterMenuType(typeid(RewardMenuScreen));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-RewardMenuScreen")};
}

}  // namespace Valdrenn
