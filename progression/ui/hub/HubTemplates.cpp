/*
 * Builds the hub screen and its city in code and registers them in the asset catalog. Each
 * template is a Prefab with a callback that adds children and components to the root it is given.
 * The screen does not contain the city: QuestSelectMenu holds references by catalog key, and
 * RegisterHubTemplates registers templates under those same keys. The preview hero is registered
 * before the screen, because the screen's template needs its reference.
 */
#include "progression/ui/hub/HubTemplates.h"

#include "combat/hero/HeroTemplate.h"
#include "dimensions/ui/CompassNode.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Cameras.h"
#include "platform/physics/Collider.h"
#include "progression/ui/hub/LeaderboardMapObject.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/hero/ui/CharacterSelectBunker.h"
#include "screens/hero/ui/PreviewHeroTemplate.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/BoostBonusInfo.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/SmallControls.h"

#include <tuple>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Each key is used once to register a template and once to refer to it. Both sides must go through
// the constant, since a differing string would refer to nothing registered here.
constexpr const char* kScreenGuid = "ui-QuestSelectMenu";
constexpr const char* kCityGuid = "maps-HubCity";
constexpr const char* kCityVisualGuid = "maps-HubCityVisual";
constexpr const char* kArenaModelGuid = "units-ArenaPreviewHero";

// The position is local to the parent, so the default puts the child at the parent's own origin.
engine::GameObject& Child(engine::GameObject& parent, const char* name, glm::vec3 position = glm::vec3(0.0f))
{
    engine::GameObject* child = engine::GameObject::Create(name, parent.transform());
    child->transform()->SetLocalPosition(position);
    return *child;
}

engine::VirtualCamera* Camera(engine::GameObject& parent, const char* name, int priority)
{
    auto* camera = Child(parent, name).AddComponent<engine::VirtualCamera>();
    camera->SetPriority(priority);
    return camera;
}

} // namespace

engine::Prefab QuestSelectMenuTemplate(engine::AssetReferenceGameObjectPtr previewHero)
{
    // The hero reference is captured by value because the prefab keeps the callback after this
    // function has returned.
    return engine::Prefab("QuestSelectMenu", [previewHero](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // The root sits at half of 1920 by 1080, so child positions count from the middle of the
        // screen: a child at x -900 lands at 60.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 10;
        // The buttons with a feature lock carry a badge ("IsNew") of their kind.
        struct HubButton {
            const char* name;
            bool locked;
            GameNotificationType badge;
        };
        using K = GameNotificationType;
        // The second field decides whether a button gets a GameLockButton, and the badge kind
        // matters only then. GPSButton is locked with kind None, so it gets a lock but no "IsNew"
        // child.
        const HubButton buttons[] = {{"ShopButton", true, K::Shop}, {"QuestButton", false, K::None},
            {"HomeButton", false, K::None}, {"MailboxButton", true, K::Mailbox}, {"InventoryButton", true, K::Inventory},
            {"EventsButton", true, K::GameEvent}, {"CraftButton", false, K::None},
            {"BlueprintButton", true, K::BlueprintSummon}, {"SettingsButton", false, K::None},
            {"ArenaButton", false, K::None}, {"BountyButton", true, K::Bounty}, {"FriendsButton", true, K::SquadInvite},
            {"GPSButton", true, K::None}, {"LeaderboardsButton", false, K::None}, {"SquadButton", false, K::None},
            {"ChallengesButton", false, K::None}};
        float x = -900.0f;
        for (const HubButton& each : buttons) {
            engine::GameObject& button = TemplateButton(root, each.name, {x, -480}, {110, 100});
            // Advances before the continue, so buttons without a lock take up a place too. Sixteen
            // buttons in steps of 120 run from -900 to 900; one more would be centred at 1020,
            // beyond the half width of 960.
            x += 120.0f;
            if (!each.locked) continue;
            auto* lock = button.AddComponent<GameLockButton>();
            lock->GameNotification.NotificationType = each.badge;
            // The badge starts hidden, so it is not seen before its rule has answered.
            if (each.badge != K::None) TemplateNode(button, "IsNew", {45, 40}, {24, 24}).SetActive(false);
        }
        // The automatic-battle button shows once its lock opens.
        if (engine::Transform* gps = root.transform()->Find("GPSButton")) {
            // The component is used without a null check, so GPSButton must stay marked as locked
            // in the table above.
            gps->gameObject()->GetComponent<GameLockButton>()->HideIfLocked = true;
        }
        TemplateLabel(root, "InventoryText", {800, 480}, {200, 60});
        engine::GameObject& xp = TemplateNode(root, "HeroExpBar", {0, 480}, {800, 40});
        auto* bar2 = xp.AddComponent<XPBar>();
        xp.AddComponent<ui::Button>();  // the tap that opens the level rewards overview
        auto* fill = TemplateNode(xp, "Progress", {0, 0}, {800, 40}).AddComponent<ui::Image>();
        fill->type = ui::ImageType::Filled;
        bar2->ProgressBar = engine::Ref<ui::Image>(fill);
        bar2->XPText = engine::Ref<ui::TextLabel>(&TemplateLabel(xp, "Text", {0, 0}, {800, 40}));
        // The bonus row: the offline reward chest, the player's and the
        // event's experience boosts and the squad bonus.
        engine::GameObject& bonuses = TemplateNode(root, "BoostBonuses", {-800, 400}, {300, 100});
        engine::GameObject& afk = TemplateButton(bonuses, "AfkBoostBonus", {-120, 0}, {80, 80});
        auto* chest = afk.AddComponent<AfkBoostBonusInfo>();
        chest->RewardAmountText = engine::Ref<ui::TextLabel>(&TemplateLabel(afk, "RewardAmount", {0, -50}, {80, 30}));
        // The two boosts differ only in name, flag and place. At -40 and 40 they fill the gap
        // between the chest at -120 and the squad bonus at 120, so the four buttons of width 80
        // sit edge to edge.
        for (const auto& [name, eventBonus, position] :
            {std::tuple{"XpBoostBonus", false, -40.0f}, std::tuple{"EventXpBoostBonus", true, 40.0f}}) {
            engine::GameObject& xpBonus = TemplateButton(bonuses, name, {position, 0}, {80, 80});
            auto* boost = xpBonus.AddComponent<XpBoostBonusInfo>();
            boost->EventBonus = eventBonus;
            boost->BoostValueText = engine::Ref<ui::TextLabel>(&TemplateLabel(xpBonus, "Value", {0, -50}, {80, 30}));
        }
        engine::GameObject& squad = TemplateButton(bonuses, "SquadBoostBonus", {120, 0}, {80, 80});
        auto* squadBonus = squad.AddComponent<SquadBoostBonusInfo>();
        squadBonus->BoostValueText = engine::Ref<ui::TextLabel>(&TemplateLabel(squad, "Value", {0, -50}, {80, 30}));
        squadBonus->EmblemIcon = engine::Ref<ui::Image>(TemplateNode(squad, "Emblem", {0, 0}, {60, 60}).AddComponent<ui::Image>());
        engine::GameObject& run = TemplateNode(root, "RunInfoPanel", {0, 300}, {400, 80});
        TemplateLabel(run, "CurrentRepeatCount", {0, 0}, {400, 80});
        run.SetActive(false);
        // The menu component is added last, when the children are already in place.
        auto* hub = root.AddComponent<QuestSelectMenu>();
        hub->MainCityMapAssetReference = std::make_shared<engine::AssetReferenceGameObject>(kCityGuid);
        hub->CityVisualMapAssetReference = std::make_shared<engine::AssetReferenceGameObject>(kCityVisualGuid);
        hub->ArenaPreviewHeroAssetReference = std::make_shared<engine::AssetReferenceGameObject>(kArenaModelGuid);
        hub->PreviewHeroAssetReference = previewHero;
    });
}

engine::Prefab HubCityTemplate(int playerSpawnPoints)
{
    return engine::Prefab("HubCity", [playerSpawnPoints](engine::GameObject& root) {
        const char* spawns[] = {"PlayerSpawnPoint", "Player2SpawnPoint", "Player3SpawnPoint"};
        // At most three points are made, one per name in the array: 5 gives three at x 0, 2 and 4,
        // and 0 or less gives none. Raising the limit needs more names as well, or the index runs
        // past the array.
        for (int i = 0; i < playerSpawnPoints && i < 3; ++i) {
            Child(root, spawns[i], {2.0f * static_cast<float>(i), 0.0f, 0.0f});
        }
        for (const char* name : {"PlayerPetSpawnPoint", "PetPickerLeftTransform", "PetPickerRightTransform",
                 "CityTransform", "ArenaPlayerSpawnPoint", "ArenaPlayerView"}) {
            Child(root, name);
        }
        engine::GameObject& view = Child(root, "CityView");
        Camera(view, "CityViewAppearance", 0);
        Camera(view, "CityViewPetPicker", 0);
        Camera(view, "CityViewPetPickerClasspicker", 1);
        Camera(view, "CityViewCharacterPickerCamera", 1);
        // The pointer is kept because the bunker below refers to this camera, so the camera has to
        // be created first.
        engine::VirtualCamera* overview = Camera(view, "OverviewCamera", 0);
        Camera(view, "CityViewLoadoutPicker", 1);
        // The hero-pick area around the spawn points, overlooked by the city's overview.
        Child(root, "CharacterSelectBunker").AddComponent<CharacterSelectBunker>()->OverviewCamera =
            engine::Ref<engine::VirtualCamera>(overview);
        engine::GameObject& board = Child(root, "Leaderboard", {0.0f, 2.0f, 10.0f});
        Child(board, "Text").AddComponent<ui::MeshText>();
        board.AddComponent<engine::BoxCollider>()->SetSize({4.0f, 3.0f, 0.5f});
        auto* top = board.AddComponent<LeaderboardMapObject>();
        // The rank colours run gold, silver, bronze. The name colours have the same length, so one
        // index fits both lists.
        top->RankColors = {ui::Color{1, 0.84f, 0, 1}, ui::Color{0.75f, 0.75f, 0.75f, 1}, ui::Color{0.8f, 0.5f, 0.2f, 1}};
        top->PlayerNameColors = {ui::Color::white(), ui::Color::white(), ui::Color::white()};
        // The compass node comes from its own template and is placed under the city root; its
        // position is set afterwards, local to that root.
        engine::Object::Instantiate(CompassMapNodeTemplate(), root.transform(), "CompassNode")
            ->transform()->SetLocalPosition({-8.0f, 1.5f, 10.0f});
    });
}

// An empty root: the callback adds nothing, but the template is still registered so that the
// menu's CityVisualMapAssetReference has an entry to refer to.
engine::Prefab HubCityVisualTemplate()
{
    return engine::Prefab("HubCityVisual", [](engine::GameObject&) {});
}

// Also an empty root, registered for the menu's ArenaPreviewHeroAssetReference.
engine::Prefab ArenaPreviewHeroTemplate()
{
    return engine::Prefab("ArenaPreviewHero", [](engine::GameObject&) {});
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterHubTemplates()
{
    engine::AssetCatalog::RegisterTemplate(kCityGuid, "Maps/HubCity", HubCityTemplate());
    engine::AssetCatalog::RegisterTemplate(kCityVisualGuid, "Maps/HubCityVisual", HubCityVisualTemplate());
    engine::AssetCatalog::RegisterTemplate(kArenaModelGuid, "Units/ArenaPreviewHero", ArenaPreviewHeroTemplate());
    RegisterHeroTemplate();
    // The hub's hero is the menus' preview hero: its skins dress it in the
    // equipped skin (the appearance and hero upgrade screens).
    const engine::AssetReferenceGameObjectPtr hero = RegisterPreviewHeroTemplate();
    engine::AssetCatalog::RegisterTemplate(kScreenGuid, "UI/QuestSelectMenu", QuestSelectMenuTemplate(hero));
    UIManager::RegisterMenuType(typeid(QuestSelectMenu));
    // Only the screen's reference is returned; the city, its visual and the arena model are
    // reached through the references that the menu itself holds.
    return {std::make_shared<engine::AssetReferenceGameObject>(kScreenGuid)};
}

}  // namespace Valdrenn
