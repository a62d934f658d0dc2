/*
 * Passes the stage driver's battle calls on to the live menu and builds the widget trees those
 * menus run on. Each forwarding method asks for the current GameMenu or GameOverMenu at the moment
 * of the call and uses the base class's behaviour when there is none, so no menu pointer is kept
 * between calls. The template functions wrap a builder that creates named children first and the
 * menu component last; the menus later find their widgets by those names.
 * RegisterGameMenuTemplates puts the templates in the catalog, makes the menu types known to
 * UIManager and returns references with the same GUIDs.
 */
#include "battle/ui/GameMenuPresenter.h"

#include "battle/ui/GameMenu.h"
#include "dimensions/ui/TrialPopupMenu.h"
#include "battle/ui/GameOverMenu.h"
#include "battle/ui/GameOverPresenter.h"
#include "battle/ui/GameStatsMenu.h"
#include "battle/ui/JoystickZone.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/SmallControls.h"

#include <string>

namespace Valdrenn {

namespace {

// A skill button: icon, queued mark, cooldown fill and the aim stick over it.
void TemplateSkillSlot(engine::GameObject& parent, const char* name, glm::vec2 position, float size)
{
    engine::GameObject& node = TemplateNode(parent, name, position, {size, size});
    node.AddComponent<engine::ui::Image>();
    // The icon and the cooldown fill are drawn over the slot but opt out of raycasts, so they do
    // not take the pointer from the images left as targets: the slot's own and the stick's.
    TemplateNode(node, "Icon", {0, 0}, {size, size}).AddComponent<engine::ui::Image>()->raycastTarget = false;
    TemplateNode(node, "Queue", {0, 0}, {size, size});
    TemplateNode(node, "Cooldown", {0, 0}, {size, size}).AddComponent<engine::ui::Image>()->raycastTarget = false;
    engine::GameObject& stick = TemplateNode(node, "Joystick", {0, 0}, {size, size});
    stick.AddComponent<engine::ui::Image>();
    // The handle may travel the full slot size, 200 for the attack slot and 110 for a spell slot.
    // The movement stick in GameMenuTemplate gets half its width instead, 150 of 300.
    stick.AddComponent<engine::ui::Joystick>()->handleRange = size;
    node.AddComponent<VelkoSkillSlot>();
}

}  // namespace

// The menu is looked up on every call. A call made before the menus are loaded takes the default,
// and a later one reaches the screen without any rewiring.
void GameMenuScreens::HeroCreated(Hero& hero)
{
    if (GameMenu* screen = GameMenu::Current()) {
        screen->HeroCreated(hero);
    } else {
        IBattleScreens::HeroCreated(hero);
    }
}

void GameMenuScreens::Show()
{
    if (GameMenu* screen = GameMenu::Current()) {
        screen->Show();
    } else {
        IBattleScreens::Show();
    }
}

// A plain function, not a coroutine: the choice between the two routines falls at the call. A menu
// that appears while the default routine is running does not take over from it.
engine::Routine GameMenuScreens::WaitForStart()
{
    if (GameMenu* screen = GameMenu::Current()) {
        return screen->WaitForStart();
    }
    return IBattleScreens::WaitForStart();
}

// Writes the same flag that GameOverScreensPresenter freezes and restores. It is a plain bool, not
// a count, so the last writer wins.
void GameMenuScreens::SetInputDisabled(bool disabled)
{
    if (GameMenu* screen = GameMenu::Current()) {
        screen->InputDisabled = disabled;
    } else {
        IBattleScreens::SetInputDisabled(disabled);
    }
}

void GameMenuScreens::GameOver()
{
    if (GameMenu* screen = GameMenu::Current()) {
        screen->GameOver();
    } else {
        IBattleScreens::GameOver();
    }
}

void GameMenuScreens::StartObjective(const std::string& text)
{
    if (GameMenu* screen = GameMenu::Current()) {
        screen->StartObjective(text);
    } else {
        IBattleScreens::StartObjective(text);
    }
}

void GameMenuScreens::CompleteObjective()
{
    if (GameMenu* screen = GameMenu::Current()) {
        screen->CompleteObjective();
    } else {
        IBattleScreens::CompleteObjective();
    }
}

void GameMenuScreens::StartCollectObjective(CollectTarget& target)
{
    if (GameMenu* screen = GameMenu::Current()) {
        screen->StartCollectObjective(target);
    } else {
        IBattleScreens::StartCollectObjective(target);
    }
}

void GameMenuScreens::FinishCollectObjective(CollectTarget& target)
{
    if (GameMenu* screen = GameMenu::Current()) {
        screen->FinishCollectObjective(target);
    } else {
        IBattleScreens::FinishCollectObjective(target);
    }
}

// Goes to GameOverMenu, while GameOver above goes to GameMenu: the one opens the end screen, the
// other tells the battle screen that the fight is over.
void GameMenuScreens::ShowGameOver()
{
    if (GameOverMenu* screen = GameOverMenu::Current()) {
        screen->Show();
    } else {
        IBattleScreens::ShowGameOver();
    }
}

void GameMenuScreens::GameOverVictory(const std::shared_ptr<GameStatistics>& gameStats)
{
    if (GameOverMenu* screen = GameOverMenu::Current()) {
        screen->Victory(gameStats);
    } else {
        IBattleScreens::GameOverVictory(gameStats);
    }
}

void GameMenuScreens::GameOverDefeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered)
{
    if (GameOverMenu* screen = GameOverMenu::Current()) {
        screen->Defeat(gameStats, surrendered);
    } else {
        IBattleScreens::GameOverDefeat(gameStats, surrendered);
    }
}

engine::Prefab GameOverMenuTemplate()
{
    return engine::Prefab("GameOverMenu", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        // Half of 1920 by 1080, so child offsets count from the middle of the screen: the back
        // button's -400, -400 lands at 560, 140.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        // The three canvases stack by this number: the battle screen at 10, this one at 20, the
        // statistics screen at 30. Statistics opened from here therefore lie on top.
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 20;
        // The child names from here on are the paths that GameOverMenu::AddressablesAwake looks
        // up, such as "DefeatPanel/EntryCost/Text". A child renamed or moved on one side only
        // leaves that widget's reference empty.
        TemplateNode(root, "VictoryPanel", {0, 0}, {1920, 1080});
        engine::GameObject& defeat = TemplateNode(root, "DefeatPanel", {0, 0}, {1920, 1080});
        TemplateButton(defeat, "BackButton", {-400, -400});
        TemplateButton(defeat, "RetryButton", {400, -400});
        TemplateButton(defeat, "GameStatsButton", {0, -400});
        // Sits 100 above the retry button, which shares its x of 400, so the price reads as
        // belonging to the retry.
        engine::GameObject& cost = TemplateNode(defeat, "EntryCost", {400, -300}, {300, 80});
        TemplateNode(cost, "Image", {-100, 0}, {80, 80}).AddComponent<engine::ui::Image>();
        TemplateLabel(cost, "Text", {50, 0}, {200, 80});
        engine::GameObject& methods = TemplateNode(defeat, "Methods", {0, 0}, {1600, 300});
        TemplateButton(methods, "TryDifferentStage", {-600, 0});
        TemplateButton(methods, "EquipAndUpgrade", {-200, 0});
        TemplateButton(methods, "PurchaseItem", {200, 0});
        TemplateButton(methods, "AdjustSkills", {600, 0});
        // Added once the tree is complete, so the component's lookups by path find every child in
        // place.
        root.AddComponent<GameOverMenu>();
    });
}

engine::Prefab GameMenuTemplate()
{
    return engine::Prefab("GameMenu", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 10;
        engine::GameObject& panel = TemplateNode(root, "MainGamePanel", {0, 0}, {1920, 1080});
        TemplateButton(panel, "SettingsButton", {860, 480}, {100, 100});
        TemplateButton(panel, "AutoButton", {860, 360}, {100, 100});
        TemplateButton(panel, "PerspectiveButton", {860, 240}, {100, 100});
        TemplateButton(panel, "SurrenderButton", {-860, 480}, {100, 100});
        // The group covers this panel's subtree only. ObjectiveHolder and TrialPanel hang from the
        // root, so a fade of this group leaves them as they are.
        panel.AddComponent<engine::ui::CanvasGroup>();
        engine::GameObject& joystick = TemplateNode(panel, "Joystick", {-700, -300}, {300, 300});
        joystick.AddComponent<engine::ui::Image>();
        joystick.AddComponent<engine::ui::Joystick>()->handleRange = 150.0f;
        TemplateNode(joystick, "Handle", {0, 0}, {120, 120}).AddComponent<engine::ui::Image>()->raycastTarget = false;
        // Spans x from -950 to -50 and y from -500 to 100, which encloses the whole stick (x -850
        // to -550, y -450 to -150). The touch area is thus much larger than the stick itself.
        engine::GameObject& zone = TemplateNode(panel, "JoystickZone", {-500, -200}, {900, 600});
        zone.AddComponent<engine::ui::Image>();
        zone.AddComponent<JoystickZone>();
        TemplateSkillSlot(panel, "DefaultAttackSlot", {760, -380}, 200);
        // Names run from SpellSlot0 to SpellSlot3 at x 360, 490, 620 and 750. With a width of 110
        // and a step of 130, neighbours keep a gap of 20.
        for (int i = 0; i < 4; ++i) {
            const std::string name = "SpellSlot" + std::to_string(i);
            TemplateSkillSlot(panel, name.c_str(), {360.0f + 130.0f * static_cast<float>(i), -460}, 110);
        }
        engine::GameObject& bars = TemplateNode(panel, "HeroBars", {-600, 460}, {600, 120});
        // All the bars share one place and size, so they lie on top of each other and the order of
        // this list is their sibling order.
        for (const char* bar : {"HealthBar", "ShieldBar", "EnergyBar", "PoisonBar", "BleedBar", "BurnBar", "HealingOverTimeBar"}) {
            TemplateNode(bars, bar, {0, 0}, {600, 40}).AddComponent<engine::ui::Image>()->raycastTarget = false;
        }
        TemplateLabel(bars, "HealthShieldText", {0, 0}, {600, 40});
        TemplateLabel(bars, "EnergyText", {0, -40}, {600, 40});
        TemplateLabel(panel, "StageText", {0, 500}, {600, 60});
        engine::GameObject& xp = TemplateNode(panel, "HeroExpBar", {0, -520}, {1200, 20});
        auto* xpBar = xp.AddComponent<XPBar>();
        auto* xpFill = TemplateNode(xp, "Progress", {0, 0}, {1200, 20}).AddComponent<engine::ui::Image>();
        xpFill->type = engine::ui::ImageType::Filled;
        // The bar gets its fill image and label handed over here, so these two references do not
        // depend on a lookup by name.
        xpBar->ProgressBar = engine::Ref<engine::ui::Image>(xpFill);
        xpBar->XPText = engine::Ref<engine::ui::TextLabel>(&TemplateLabel(xp, "Text", {0, 0}, {1200, 20}));
        engine::GameObject& objective = TemplateNode(root, "ObjectiveHolder", {0, 420}, {800, 80});
        TemplateLabel(objective, "CollectText", {0, 0}, {800, 80});
        BuildTrialPanel(TemplateNode(root, "TrialPanel", {0, 300}, {600, 120}));
        auto* screen = root.AddComponent<GameMenu>();
        screen->StartAutoImage = engine::Asset::Create<engine::Sprite>("StartAuto");
        screen->PauseAutoImage = engine::Asset::Create<engine::Sprite>("PauseAuto");
        screen->ThirdPersonImage = engine::Asset::Create<engine::Sprite>("ThirdPerson");
        screen->FirstPersonImage = engine::Asset::Create<engine::Sprite>("FirstPerson");
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterGameMenuTemplates()
{
    // The first argument is the GUID under which the references returned below find the template,
    // so the two strings must stay equal for each screen.
    engine::AssetCatalog::RegisterTemplate("ui-GameMenu", "UI/GameMenu", GameMenuTemplate());
    engine::AssetCatalog::RegisterTemplate("ui-GameOverMenu", "UI/GameOverMenu", GameOverMenuTemplate());
    engine::AssetCatalog::RegisterTemplate("ui-GameStatsMenu", "UI/GameStatsMenu", GameStatsMenuTemplate());
    UIManager::RegisterMenuType(typeid(GameMenu));
    UIManager::RegisterMenuType(typeid(GameOverMenu));
    UIManager::RegisterMenuType(typeid(GameStatsMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-GameMenu"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-GameOverMenu"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-GameStatsMenu")};
}

}  // namespace Valdrenn
