#include "client/FirstScene.h"

#include "app/AddressableAssetHelper.h"
#include "app/AddressablesManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/ObjectPoolManager.h"
#include "app/modules/RESTVelkoGameModule.h"
#include "battle/LevelManager.h"
#include "battle/StageTemplates.h"
#include "battle/ThrownUnitWaves.h"
#include "combat/behaviour/TeamManager.h"
#include "battle/ui/GPSMenuPresenter.h"
#include "battle/ui/DialogMenuPresenter.h"
#include "battle/ui/GameMenuHud.h"
#include "battle/ui/GameMenuPresenter.h"
#include "online/AdvertisingSubsystem.h"
#include "online/AnalyticsManager.h"
#include "abilities/talents/UtilityTalents.h"
#include "abilities/weapons/WeaponItemRules.h"
#include "items/pickup/ItemDropHolder.h"
#include "combat/units/CombatUnits.h"
#include "framework/GameObjectLoader.h"
#include "online/DevStoreCatalogue.h"
#include "online/InAppPurchaseManager.h"
#include "online/ValdrennPrivacy.h"
#include "online/SignalRGameHub.h"
#include "online/ui/OnlineScreensPresenter.h"
#include "framework/VelkoEngine.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/services/SignInProviders.h"
#include "app/gamedata/GameDataRecords.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "dimensions/ActiveDimension.h"
#include "platform/serializer/Describe.h"
#include "screens/hero/ui/LevelUpMenu.h"
#include "social/SquadService.h"
#include "social/ChatChannels.h"
#include "social/MailboxRecords.h"
#include "social/SquadScreens.h"
#include "social/ui/ChatMenu.h"
#include "social/ui/FriendsMenu.h"
#include "social/ui/MailboxUI.h"
#include "social/ui/ProfileMenu.h"
#include "social/ui/SocialScreensPresenter.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/PlayerTalentSources.h"
#include "rewards/RewardMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "progression/quests/GameEventManager.h"
#include "progression/stages/WorldMapEventManager.h"
#include "progression/quests/QuestManager.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "progression/ui/events/GameEventUI.h"
#include "progression/ui/hub/HubTemplates.h"
#include "progression/ui/pass/PassUI.h"
#include "progression/ui/quests/ChallengesMenu.h"
#include "progression/ui/quests/DailyRewardUI.h"
#include "client/HubBindings.h"
#include "social/ui/ArenaUI.h"
#include "social/ui/LeaderboardsMenu.h"
#include "social/ui/SquadMenu.h"
#include "social/ui/SquadScreenPresenter.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/StartOfPlayPresenter.h"
#include "tutorials/ui/TutorialScreensPresenter.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/media/Audio.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/audio/MusicManager.h"
#include "ui/localization/LocalizationTemplates.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIGameScreens.h"
#include "dimensions/ui/DimensionPopups.h"
#include "screens/hero/ui/AppearanceUI.h"
#include "screens/hero/ui/HeroAwakenUI.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/PreviewHeroTemplate.h"
#include "screens/hero/ui/PetUI.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/shop/summon/ui/SummonTemplates.h"
#include "progression/ui/stages/EnemyInfoWidgets.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "progression/ui/stages/WorldMapMenu.h"
#include "progression/ui/stages/WorldMapListMenu.h"
#include "dimensions/ui/DimensionDungeonMenu.h"
#include "dimensions/ui/TrialPopupMenu.h"
#include "dimensions/ui/TrialScreensPresenter.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/menus/UIManager.h"
#include "screens/shop/ui/ShopLookTemplates.h"

#include <mutex>

namespace Valdrenn {

GameServerAddress ParseGameServerAddress(const std::string& url)
{
    GameServerAddress address;
    const auto scheme = url.find("://");
    if (scheme != std::string::npos) {
        address.Protocol = url.substr(0, scheme + 3);
    }
    address.BaseUrl = scheme == std::string::npos ? url : url.substr(scheme + 3);
    while (!address.BaseUrl.empty() && address.BaseUrl.back() == '/') {
        address.BaseUrl.pop_back();
    }
    return address;
}

namespace {

// The game logo of the title screen: made once and kept for the process
// (screens hold plain references to it).
engine::Sprite* GameLogo()
{
    static engine::Sprite* const logo = [] {
        engine::Sprite* sprite = engine::Asset::Create<engine::Sprite>("ValdrennLogo").release();
        sprite->width = 800.0f;
        sprite->height = 300.0f;
        return sprite;
    }();
    return logo;
}
// The sign-in provider stand-ins answer on the main thread between frames,
// as their SDKs do: each frame delivers the answers that are due (the
// title screen's and the account-linking popup's sign-ins).
class SignInProvidersPump final : public engine::CopyableComponent<SignInProvidersPump> {
public:
    void Update() override
    {
        engine::services::GameServicesSignIn::Update();
        engine::services::FacebookSdk::Update();
    }
};

template <class Manager>
engine::Prefab ManagerTemplate(const char* name)
{
    return engine::Prefab(name, [](engine::GameObject& root) { root.AddComponent<Manager>(); });
}
} // namespace

std::vector<engine::Prefab> FirstSceneManagerTemplates(const GameServerAddress& server)
{
    return {
        ManagerTemplate<AddressablesManager>("AddressablesManager"),
        // The design-data manager with one holder template per kind, each
        // carrying its built-in record.
        engine::Prefab("GameDataManager",
            [](engine::GameObject& root) {
                auto* manager = root.AddComponent<GameDataManager>();
                manager->HolderPrefabs = CreateBuiltInHolderTemplates(root.transform());
            }),
        ManagerTemplate<ObjectPoolManager>("ObjectPoolManager"),
        // The fields are set while the template is built, before the manager
        // wakes and initialises its modules.
        engine::Prefab("GameManager",
            [server](engine::GameObject& root) {
                auto* manager = root.AddComponent<GameManager>();
                manager->RequestLoadingOverlayPrefab = RequestOverlayTemplate();
                // The battle hero; the stage templates the built-in design data
                // refers to are registered with it.
                manager->HeroAssetAddressable = RegisterStageTemplates();
                manager->LogoSprite = engine::Ref<engine::Sprite>(GameLogo());
                // The hero model the menus and the first-run pickers dress.
                manager->PreviewHeroAssetReference = RegisterPreviewHeroTemplate();
                // The skins' bodies and materials those models wear.
                RegisterLookTemplates();
                // Dropped items are copied from this pickup.
                manager->ItemDropHolderPrefab = engine::Ref<ItemDropHolder>(CreateItemPickupTemplate(root.transform()));
                for (const auto& module : manager->GameModules()) {
                    if (auto* rest = dynamic_cast<RESTVelkoGameModule*>(module.get())) {
                        rest->Protocol = server.Protocol;
                        rest->BaseUrl = server.BaseUrl;
                    }
                }
            }),
        // The screens: their templates registered in the asset catalog, the
        // click sound and the scene's tooltip controller.
        engine::Prefab("UIManager",
            [](engine::GameObject& root) {
                root.AddComponent<engine::AudioSource>()->SetOwnedClip(engine::AudioClip::Make("ui-button-click", 0.1f));
                engine::GameObject::Create("TooltipController", root.transform())
                    ->AddComponent<engine::ui::TooltipController>();
                auto* manager = root.AddComponent<UIManager>();
                manager->UIMenuAssetReferences = RegisterMenuTemplates();
                for (auto& reference : RegisterLocalizationMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterRewardMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterInventoryMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterHeroMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterHeroAwakenTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterPetScreenTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterAppearanceTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterSummonTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterMailboxMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterChatMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterFriendsMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterProfileMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                manager->UIMenuAssetReferences.push_back(RegisterEnemyInfoTemplates());
                manager->UIMenuAssetReferences.push_back(RegisterStageSelectTemplates());
                manager->UIMenuAssetReferences.push_back(RegisterWorldMapTemplates());
                manager->UIMenuAssetReferences.push_back(RegisterWorldMapListTemplates());
                for (auto& reference : RegisterPurchasePopupTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterShopTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterGameMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                manager->StatusEffectPanelAssetReference = RegisterStatusEffectPanelTemplate();
                for (auto& reference : RegisterDialogMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterOnlineScreenTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterHubTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterLeaderboardsMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterSquadMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterArenaScreenTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterDailyRewardTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterGameEventMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterBountyMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterPassMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterGPSMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterChallengesMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterTutorialMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterTrialTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterDungeonTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                for (auto& reference : RegisterDimensionMenuTemplates()) {
                    manager->UIMenuAssetReferences.push_back(std::move(reference));
                }
                manager->RequestLoadingOverlayPrefab = RequestOverlayTemplate();
            }),
        // The language packs: loaded once the asset system is ready.
        engine::Prefab("LocalizationManager",
            [](engine::GameObject& root) {
                RegisterBuiltInLanguagePacks();
                root.AddComponent<LocalizationManager>();
            }),
        // Music and sounds: the one-shot source; the pool follows the design data.
        engine::Prefab("MusicManager",
            [](engine::GameObject& root) {
                auto* oneShot = engine::GameObject::Create("OneShotAudioSource", root.transform())
                                    ->AddComponent<engine::AudioSource>();
                root.AddComponent<MusicManager>()->OneShotAudioSource = engine::Ref<engine::AudioSource>(oneShot);
            }),
        // The stage driver: a stage ends after its last wave.
        engine::Prefab("LevelManager",
            [](engine::GameObject& root) { root.AddComponent<LevelManager>()->InfiniteWaves = false; }),
        // The battle's teams (the player's and the enemies').
        ManagerTemplate<TeamManager>("TeamManager"),
        // The tutorial manager with its step overlay.
        engine::Prefab("TutorialManager",
            [](engine::GameObject& root) {
                root.AddComponent<TutorialManager>();
                BuildTutorialOverlay(root);
            }),
        ManagerTemplate<QuestManager>("QuestManager"),
        ManagerTemplate<GameEventManager>("GameEventManager"),
        ManagerTemplate<WorldMapEventManager>("WorldMapEventManager"),
        ManagerTemplate<AnalyticsManager>("AnalyticsManager"),
        // The store stand-in lists the design data's store products first
        // (development only), then the purchase manager initialises the store.
        engine::Prefab("InAppPurchaseManager",
            [](engine::GameObject& root) {
                root.AddComponent<DevStoreCatalogueHost>();
                root.AddComponent<InAppPurchaseManagerHost>();
            }),
        // The privacy check: the consent reaches the game modules once the
        // asset system is ready.
        ManagerTemplate<ValdrennPrivacyHost>("ValdrennPrivacy"),
        ManagerTemplate<SignInProvidersPump>("SignInProviders"),
    };
}

std::optional<VelkoCore::EngineDesignValues> LiveEngineDesignValues()
{
    // Workers (REST parsing) must not walk the design-data manager; they get
    // what the main thread read last.
    static std::mutex mutex;
    static std::optional<VelkoCore::EngineDesignValues> last;
    if (!engine::Application::IsMainThread()) {
        std::lock_guard lock(mutex);
        return last;
    }
    std::optional<VelkoCore::EngineDesignValues> values;
    if (const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>()) {
        values = VelkoCore::EngineDesignValues{
            game->SaveDataWithThreads, game->SaveDataWithThreadsTimeoutInSeconds, game->RESTNumBlockFail};
    }
    std::lock_guard lock(mutex);
    last = values;
    return values;
}

void RegisterFirstScene(const GameServerAddress& server)
{
    VelkoCore::VelkoEngineManager::CustomDesignValuesHook = &LiveEngineDesignValues;
    VelkoCore::AddressablesExtensions::SetAssetOwner(&AddressableAssetOwner::Shared());
    // The REST layer's popups, global response rule and user id.
    static RESTVelkoGameHost restHost;
    VelkoCore::Seam<VelkoCore::IRESTGameHost>::Install(&restHost);
    // The screens as the application core reaches them.
    static UIGameScreens screens;
    VelkoCore::Seam<IGameScreens>::Install(&screens);
    // The live local settings and their stored record.
    VelkoCore::Seam<ILocalSettings>::Install(&GameLocalSettings::Live());
    // New pooled units are named and get their stats.
    static CombatUnits combatUnits;
    VelkoCore::Seam<ICombatUnits>::Install(&combatUnits);
    // The dimension rules read the player's dimension table.
    static PlayerDimensionSaveTable dimensionSaveTable;
    VelkoCore::Seam<IDimensionSaveTable>::Install(&dimensionSaveTable);
    // Skin, pet and utility-node talents from the player's data.
    static PlayerTalentSources talentSources;
    VelkoCore::Seam<ITalentSources>::Install(&talentSources);
    // Weapon attacks read their owner's item effects and perks.
    static OwnedItemWeaponRules weaponItemRules;
    VelkoCore::Seam<IWeaponItemRules>::Install(&weaponItemRules);
    // The reward screen shows the claim road's grants; levels reached are
    // rewarded through its level-up queue.
    static RewardScreenPresenter rewardScreen;
    VelkoCore::Seam<IRewardScreen>::Install(&rewardScreen);
    // The real-time hub: its module joins the game manager's list and the
    // core's sends reach it.
    static SignalRGameHub gameHub;
    VelkoCore::Seam<IGameHub>::Install(&gameHub);
    // Rewarded adverts: their module joins the game manager's list.
    static AdvertisingSubsystem advertising;
    VelkoCore::Seam<IAdvertising>::Install(&advertising);
    // The purchase input blocker and the popups the online rules wait for.
    InstallOnlineScreens();
    // The squad row and the squad bonus as the core asks for them.
    static PlayerSquadService squadService;
    VelkoCore::Seam<ISquadService>::Install(&squadService);
    // The squad screen redraws on the hub's squad notices.
    static SquadScreenPresenter squadScreens;
    VelkoCore::Seam<ISquadScreens>::Install(&squadScreens);
    // What the chat and friends rules show: the chat screen and its popups.
    InstallSocialScreens();
    // The squad rows' profile option fetches and shows the profile as the
    // chat's and the friends rows' do (a squad row is not disabled meanwhile).
    SquadScreenHooks::Current().ShowProfile = [](const std::string& playerName) {
        PlayerOptionEntry::Row row;
        ChatChannels::ShowProfile(row, playerName);
    };
    // The battle screen's HUD: its buttons, movement input and the hero's
    // ability binding.
    static GameMenuHud battleHud;
    VelkoCore::Seam<IBattleHud>::Install(&battleHud);
    // The running wave that adopts the zombies an enemy throws.
    static ThrownUnitWaves thrownUnitWaves;
    VelkoCore::Seam<IThrownUnitWaves>::Install(&thrownUnitWaves);
    // The dialogue screen the battle's allies talk through.
    static DialogScreenPresenter dialogScreen;
    VelkoCore::Seam<IDialogScreen>::Install(&dialogScreen);
    // The tutorials' input-blocking screen, step overlay and the screens
    // that hold a tutorial back.
    static TutorialScreensPresenter tutorialScreens;
    VelkoCore::Seam<ITutorialScreens>::Install(&tutorialScreens);
    // The start of play's intro tutorial and the hub's arrival tutorials.
    static StartOfPlayPresenter startOfPlay;
    VelkoCore::Seam<IStartOfPlayTutorial>::Install(&startOfPlay);
    VelkoCore::Seam<IHubTutorialArrival>::Install(&startOfPlay);
    // The dimension popup that dimension records show themselves in.
    static DimensionScreensPresenter dimensionScreens;
    VelkoCore::Seam<IDimensionScreens>::Install(&dimensionScreens);
    // A trial level in the battle: the choice popup and the trial panel.
    static TrialScreensPresenter trialScreens;
    VelkoCore::Seam<ITrialScreens>::Install(&trialScreens);
    // The hub's daily login screen, and the battle screens (the battle
    // screen with the battle flow's return to the hub).
    BindHubScreens();
    PlayerRulesHooks::Current().ShowLevelUpReward = [](std::vector<std::int32_t> levels,
                                                        std::vector<std::int32_t> paragonLevels) {
        LevelUpMenu::VisualizeLevelUpMenu(levels, paragonLevels);
    };
    // The player tables' load rules: expired mail is dropped, skin levels
    // follow the shop's curve.
    PlayerDataHooks::Current().MailExpired = [](const TableJson& entry) {
        try {
            return engine::serializer::FromJson<MailBoxEntry>(entry).IsExpired();
        } catch (const std::exception&) {
            return false;  // an unreadable entry is kept; the mailbox skips it
        }
    };
    PlayerDataHooks::Current().SkinExperienceCurve = []() -> std::shared_ptr<const AnimationCurve> {
        GameDataManager* data = GameDataManager::RuntimeInstance();
        const std::shared_ptr<ShopUIData> shop = data ? data->ShopUI() : nullptr;
        return shop ? shop->SkinExperience : nullptr;
    };
    // The engine keeps its before-first-scene hooks across boots.
    static const bool engineManagerRegistered = [] {
        VelkoCore::VelkoEngineManager::RegisterBeforeFirstSceneLoad();
        return true;
    }();
    (void)engineManagerRegistered;
    engine::SceneManager::RegisterScene(kFirstSceneName, [server](engine::Scene) {
        // The loader's fields are set while its template is built, before it
        // wakes and instantiates the managers.
        engine::Prefab loader("GameObjectLoader", [server](engine::GameObject& root) {
            engine::GameObject* canvas = engine::GameObject::Create("LoadingCanvas", root.transform());
            auto* component = root.AddComponent<VelkoCore::GameObjectLoader>();
            component->PrefabGameObjectsToLoad = FirstSceneManagerTemplates(server);
            component->LoadingCanvas = engine::Ref<engine::GameObject>(canvas);
        });
        engine::Object::Instantiate(loader);
    });
    engine::SceneManager::SetFirstScene(kFirstSceneName);
}

bool StopFramework()
{
    if (!VelkoCore::VelkoEngine::IsInitialized()) {
        return false;
    }
    VelkoCore::VelkoEngine::Exit();
    return true;
}

} // namespace Valdrenn
