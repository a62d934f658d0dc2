#include "battle/ui/GameMenuPresenter.h"

#include "battle/ui/GameMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {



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

engine::Routine GameMenuScreens::WaitForStart()
{
    if (GameMenu* screen = GameMenu::Current()) {
        return screen->WaitForStart();
    }
    return IBattleScreens::WaitForStart();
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
        TemplateNode(panel, "Joystick", {-700, -300}, {300, 300});
        TemplateNode(panel, "JoystickZone", {-500, -200}, {900, 600});
        engine::GameObject& objective = TemplateNode(root, "ObjectiveHolder", {0, 420}, {800, 80});
        TemplateLabel(objective, "CollectText", {0, 0}, {800, 80});
        TemplateNode(root, "TrialPanel", {0, 300}, {600, 120});
        auto* screen = root.AddComponent<GameMenu>();
        screen->StartAutoImage = engine::Asset::Create<engine::Sprite>("StartAuto");
        screen->PauseAutoImage = engine::Asset::Create<engine::Sprite>("PauseAuto");
        screen->ThirdPersonImage = engine::Asset::Create<engine::Sprite>("ThirdPerson");
        screen->FirstPersonImage = engine::Asset::Create<engine::Sprite>("FirstPerson");
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterGameMenuTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-GameMenu", "UI/GameMenu", GameMenuTemplate());
    UIManager::RegisterMenuType(typeid(GameMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-GameMenu")};
}

}  // namespace Valdrenn
