// The whole client against the dev server: the first scene boots with its
// managers, the start-up road runs and the client quits through the game
// manager's quit path. Fixed-step frames, no waiting.
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTesting.h"
#include "app/PopupNotices.h"
#include "abilities/weapons/WeaponItemRules.h"
#include "app/modules/RESTVelkoGameModule.h"
#include "client/ClientRun.h"
#include "client/FirstScene.h"
#include "client/PendingSaves.h"
#include "combat/hero/Hero.h"
#include "items/skins/SkinRig.h"
#include "items/skins/Skins.h"
#include "platform/physics/Collider.h"
#include "ui/widgets/UIHero.h"
#include "devserver/routes/GameRoutes.h"
#include "devserver/routes/PatchRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/RESTBase.h"
#include "framework/RESTHelper.h"
#include "framework/VelkoEngineManager.h"
#include "framework/VelkoEngine.h"
#include "framework/Seam.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Time.h"
#include "ui/menus/UIRequestLoadingOverlay.h"
#include "platform/serializer/BinarySerializer.h"
#include "platform/serializer/Describe.h"

#include "online/ValdrennPrivacy.h"
#include "platform/services/PrivacyServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace Valdrenn::testing {
namespace {

// Runs the whole client in-process against a dev server and reads the outcome from the returned
// ClientResult, from the server's request counts and from process-wide state. The base fixture
// brings the server up, PatchRoutes adds the design data routes to it, and Run() plays one client
// from start to quit. Server and user folder last for one test, so two runs in a test share what
// the first one stored, while the next test begins with a new folder. Singletons and static
// counters outlive both, which is why some tests reset or inspect them.
class ClientRunTest : public devserver::testing::DevServerFixture {
protected:
    // The base set-up has to come first, because PatchRoutes is built on the server that Server()
    // returns.
    void SetUp() override
    {
        DevServerFixture::SetUp();
        patch = std::make_unique<devserver::PatchRoutes>(Server());
    }
    // Undoes the set-up in reverse: the patch routes go while the server they were built on still
    // exists. PlayerPrefs is process-wide, so it gets a new in-memory store here, before the
    // temporary folder is deleted together with the fixture's members.
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        patch.reset();
        DevServerFixture::TearDown();
    }

    // Blocks until the client has ended. The frame count is an upper limit and not a duration: a
    // good run ends earlier because the road asks to quit, which tests tell apart through
    // run.quitRequested. Every call uses the same folder and server, so a second call acts as a
    // restart on the same device.
    ClientResult Run()
    {
        ClientOptions options;
        options.frames = 100000;
        options.userDir = userDir.path().string();
        options.server = &Server();
        return RunClient(options);
    }

    engine::TemporaryFolder userDir;
    std::unique_ptr<devserver::PatchRoutes> patch;
};

TEST_F(ClientRunTest, BootsTheFirstSceneRunsTheRoadAndQuitsThroughTheGameManager)
{
    // Both resets clear static state that earlier tests in the process may have left. Without them
    // the privacy answer could stem from another run, and the exact count of one region request
    // below would include older requests.
    ValdrennPrivacy::Reset();
    engine::services::RegionCheck::Reset();
    const ClientResult result = Run();
    // An assertion and not an expectation, since the next line dereferences the optional.
    ASSERT_TRUE(ValdrennPrivacy::IsInEEA().has_value()) << "the privacy check ran at start-up";
    EXPECT_FALSE(*ValdrennPrivacy::IsInEEA()) << "outside the region: everything granted, nobody asked";
    EXPECT_EQ(engine::services::RegionCheck::Requests, 1);
    EXPECT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_TRUE(result.report.finished);
    EXPECT_TRUE(result.report.catalogReady);
    EXPECT_EQ(result.report.modulesStarted, 10) << "the default module list with the hub and adverts";
    EXPECT_TRUE(result.report.serverTimeFetched);
    // The folder is new, so nothing can come from the cache: 15 kinds from the server and 0 from
    // the cache. The second-run test expects the mirrored pair, 0 and 15, so a new design data
    // kind changes the numbers in both tests.
    EXPECT_EQ(result.report.kindsFromServer, 15);
    EXPECT_EQ(result.report.kindsFromCache, 0);
    EXPECT_TRUE(result.report.signedIn);
    EXPECT_TRUE(result.report.playerDataLoaded);
    EXPECT_EQ(result.report.playerTablesLoaded, 9);
    EXPECT_EQ(result.report.playerTables, 9);
    EXPECT_EQ(result.report.abTestsApplied, 0) << "the shipped design data has no A/B groups";
    EXPECT_TRUE(result.run.quitRequested) << "the road asked to quit; no frame limit ended the run";
    EXPECT_TRUE(result.frameworkStoppedByQuit);
    // The quit has to take the engine and the game manager down with it. A surviving instance
    // would be carried into the next run in this process.
    EXPECT_FALSE(VelkoCore::VelkoEngine::IsInitialized());
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_GE(Server().RequestCount("v2/game/time"), 1);
    EXPECT_EQ(Server().RequestCount("v2/game/patchInfoV2"), 1);
    EXPECT_TRUE(VelkoCore::RESTHelper::Settings().Session().empty()) << "the session ends with the run";
    EXPECT_NE(result.SummaryLine().find("10 game modules started"), std::string::npos) << result.SummaryLine();
    EXPECT_TRUE(result.report.screensLoaded) << "the title screen comes up from the local catalog";
    EXPECT_EQ(result.report.popupsShown, 0) << "a clean start-up asks the player nothing";
    // The cast checks the concrete type behind the interface. It also yields null when nothing is
    // installed, so one expectation covers both cases.
    EXPECT_NE(dynamic_cast<RESTVelkoGameHost*>(VelkoCore::Seam<VelkoCore::IRESTGameHost>::Installed()), nullptr)
        << "the client installs the REST layer's game side";
}

// Both runs share the fixture's folder and server, and the served content does not change in
// between, so the second run has no reason to download any kind again.
TEST_F(ClientRunTest, ASecondRunPatchesFromTheDeviceCache)
{
    ASSERT_TRUE(Run().ok);
    const ClientResult second = Run();
    EXPECT_TRUE(second.ok) << second.SummaryLine();
    EXPECT_EQ(second.report.kindsFromServer, 0);
    EXPECT_EQ(second.report.kindsFromCache, 15);
}

TEST_F(ClientRunTest, ARunStartsWithoutThePlayerTablesOfAnEarlierRunInTheProcess)
{
    ASSERT_TRUE(Run().ok);
    // PlayerSaveData is a singleton and still holds the first run's tables after that client has
    // ended. This leftover is the precondition of the test, so it is asserted before the second
    // run starts.
    ASSERT_TRUE(PlayerSaveData::Instance().UserData_());
    // A version of at least 1 makes the leftover differ from the new account's 0. With both at 0,
    // stale tables would go unnoticed.
    ASSERT_GE(PlayerSaveData::Instance().UserData_()->Version, 1) << "the first run saved before quitting";

    // A fresh server of its own gives the next run the same user id at
    // version 0: the run loads that account's tables, so its saves follow
    // the server's versions and none is refused.
    engine::LogCapture capture;
    // The second run gets its own folder and leaves options.server unset. The log capture was
    // opened after the first run, so the error searched for at the end can only come from the
    // second.
    engine::TemporaryFolder otherDevice;
    ClientOptions options;
    options.frames = 100000;
    options.userDir = otherDevice.path().string();
    const ClientResult second = RunClient(options);
    EXPECT_TRUE(second.ok) << second.SummaryLine();
    EXPECT_EQ(second.report.userId, 1);
    EXPECT_TRUE(second.savesWaited);
    EXPECT_TRUE(second.savesAtQuit.settled) << second.savesAtQuit.left.Describe();
    EXPECT_FALSE(capture.Contains(engine::LogType::Error, "does not follow the stored version"));
}

// A new account names itself at the start of play; storing the name starts
// the hub, and the after-login wait that sees the name a second later keeps
// that connection: one start in a plain run and in a run of the first stage.
TEST_F(ClientRunTest, ANewAccountsRunStartsTheHubOnce)
{
    // Each pass has its own folder and log capture, so the device is new both times and the counts
    // start from zero, although both passes talk to the fixture's one server.
    for (const bool stage : {false, true}) {
        SCOPED_TRACE(stage ? "--stage 1-1" : "plain run");
        engine::TemporaryFolder device;
        engine::LogCapture capture;
        ClientOptions options;
        options.frames = 200000;
        options.userDir = device.path().string();
        options.server = &Server();
        options.stage.play = stage;
        const ClientResult result = RunClient(options);
        ASSERT_TRUE(result.ok) << result.SummaryLine();
        EXPECT_EQ(capture.Count(engine::LogType::Log, "[Startup] The player chose the name"), 1) << "a new account";
        EXPECT_EQ(capture.Count(engine::LogType::Log, "Hub=http://"), 1);
        EXPECT_EQ(capture.Count(engine::LogType::Log, "Trying to stop previous Hub connection"), 0);
        EXPECT_EQ(capture.Count(engine::LogType::Log, "[Websocket] Websocket OnConnectedToServer"), 1);
        // Whether that start is still on its way or already done when the
        // wait comes depends on the socket's wall-clock time: either way it
        // joins it.
        EXPECT_EQ(capture.Count(engine::LogType::Log, "SignalR start skipped: the connection is") +
                      capture.Count(engine::LogType::Log, "SignalR start restart folded into the running start"),
            1)
            << "the after-login wait found the connection the stored name started";
    }
}

TEST_F(ClientRunTest, TheServedABGroupIsAppliedOnceThePlayerDataHasLoaded)
{
    using UnitWrapper = VelkoCore::VelkoMTVariableWrapperT<UnitData>;
    // Served design data: one unit kind under an A/B variable, and a group
    // whose one test changes it.
    GameManagerData config;
    UnitData zombie;
    zombie.FriendlyName = "Zombie";
    zombie.AttackDistance = 2;
    // The wrapper ties the unit to the variable id "unit.zombie". The same id is set on the served
    // variable below and has to match, as it is what links the test's value to this unit;
    // "zombie-guid" is merely the unit's key in the list.
    config.GetGroup<GameManagerData::UnitGroup>()->UnitDataList.push_back({"zombie-guid", UnitWrapper(zombie, "unit.zombie")});
    patch->SetKindContent("GameManagerData", engine::serializer::ToJson(config).dump());

    // A copy of the served unit in which AttackDistance alone differs, 9 instead of 2.
    UnitData patched = zombie;
    patched.AttackDistance = 9;
    VelkoCore::VelkoMTVariableData variable;
    variable.Variable.VariableId = "unit.zombie";
    // The design data itself is served as JSON, but a variable carries its replacement as binary.
    // The type name set next to it therefore has to be that of the same wrapper type that was
    // serialized here.
    variable.SerializedData = engine::serializer::ToBinary(UnitWrapper(patched, "unit.zombie"));
    variable.SerializedTypeFullName =
        VelkoCore::VelkoMTVariable::FullTypeName(engine::serializer::TypeOf<UnitWrapper>());
    VelkoCore::VelkoMTTest test;
    test.TestId = 31;
    test.VariableDataSet = std::vector<VelkoCore::VelkoMTVariableData>{variable};
    VelkoCore::VelkoMTGroup group;
    group.TestGroupId = 3;
    group.Tests = {test};
    MultivariateTestingData ab;
    ab.Groups = {group};
    patch->SetKindContent("MultivariateTestingData", engine::serializer::ToJson(ab).dump());
    // The ids 3 and 31 repeat the TestGroupId and TestId served above. The server's assignment and
    // the design data have to name the same pair for the client to find the test.
    devserver::routes::AddMultivariateTest(Server(), 3, 31, 0, 0, 100.0);

    const ClientResult result = Run();
    EXPECT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_TRUE(result.report.playerDataLoaded);
    EXPECT_EQ(result.report.abTestsApplied, 1);
    EXPECT_EQ(Server().RequestCount("v2/mt"), 1);
    EXPECT_NE(result.SummaryLine().find("1 A/B tests applied"), std::string::npos) << result.SummaryLine();
}

// Separates a failed start-up from a failed shutdown: ok is false and the failure names the step,
// yet the quit is still requested and the framework still stops through it.
TEST_F(ClientRunTest, AServerClockFailureEndsTheRoadAndStillQuitsCleanly)
{
    Server().InjectFault("v2/game/time", devserver::Fault::Envelope(500, "down"));
    const ClientResult result = Run();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.report.failure, "server time");
    EXPECT_FALSE(result.report.signedIn);
    EXPECT_EQ(Server().RequestCount("v2/game/patchInfoV2"), 0) << "nothing after the failed step";
    EXPECT_TRUE(result.run.quitRequested);
    EXPECT_TRUE(result.frameworkStoppedByQuit);
    EXPECT_NE(result.SummaryLine().find("start-up failed at server time"), std::string::npos);
    // The failed request's error popup went through the real popup screen.
    EXPECT_TRUE(result.report.screensLoaded);
    EXPECT_EQ(result.report.popupsShown, 1);
    EXPECT_EQ(result.report.popupsWaiting, 0);
    EXPECT_NE(result.SummaryLine().find("title screen shown; 1 popups shown (0 waiting)"), std::string::npos)
        << result.SummaryLine();
}

// Hands a popup to the main thread, as a request that failed on a worker
// does. A plain function: g++ 12 mishandles temporaries with destructors
// inside coroutine bodies.
void AskForAPopupFromAWorker()
{
    // The lambda captures nothing, so it stays valid however long after this function's return the
    // main thread gets to it.
    VelkoCore::VelkoEngine::SimpleDispatch([] { PopupNotices().ShowOk("Error", "late", "Ok"); });
}

// Ends with the saves through, so the road quits without waiting another
// frame, right after a popup was handed to the main thread.
engine::Routine AskForAPopupAsTheRoadEnds()
{
    while (!ReadPendingSaves().None()) co_yield nullptr;
    // No yield follows this call, so the routine finishes in the same frame in which the popup is
    // handed over. If no save is pending at the first check, it finishes without yielding at all.
    AskForAPopupFromAWorker();
}

TEST_F(ClientRunTest, APopupHandedToTheMainThreadAsTheRoadEndsIsShownBeforeTheQuit)
{
    ClientOptions options;
    options.frames = 100000;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.afterLoad = [] { return AskForAPopupAsTheRoadEnds(); };
    const ClientResult result = RunClient(options);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_EQ(result.report.popupsShown, 1) << result.SummaryLine();
    EXPECT_EQ(result.report.popupsWaiting, 0);
    EXPECT_TRUE(result.frameworkStoppedByQuit);
}

TEST_F(ClientRunTest, TheLiveDesignValuesReachTheEngineManagerAndFailedSavesBlock)
{
    // The first scene boots as in a run, without the start-up road.
    RegisterFirstScene(ParseGameServerAddress(Server().BaseUrl()));
    // Time moves only through Advance, so the boot below does not depend on how fast the machine
    // is.
    auto clock = std::make_shared<engine::ManualClock>();
    engine::ApplicationOptions options;
    options.clock = clock;
    engine::Application::Boot(options);
    auto designData = [] {
        GameDataManager* data = GameDataManager::RuntimeInstance();
        return data != nullptr ? data->GameManager() : nullptr;
    };
    // Runs until both the design data and the game manager exist, at most 600 frames of 1/60 s,
    // which is 10 seconds of game time. The clock advances before each frame so that the frame
    // sees the new time. Running out of frames shows up in the assertions that follow.
    for (int frame = 0; frame < 600 && !(designData() && GameManager::Instance()); ++frame) {
        clock->Advance(1.0 / 60.0);
        engine::Application::RunFrame();
    }
    VelkoCore::VelkoEngineManager* manager = VelkoCore::VelkoEngineManager::Instance();
    ASSERT_NE(manager, nullptr);
    const std::shared_ptr<GameManagerData> record = designData();
    ASSERT_TRUE(record && record->Game);

    // These writes go into the live record after boot. The hooks have to read it on each call to
    // pass: a value copied at start-up would miss the change. 2.5 seconds is exact in a float, so
    // the comparison with 2500 ms can be exact too.
    record->Game->RESTNumBlockFail = 3;
    record->Game->SaveDataWithThreads = false;
    record->Game->SaveDataWithThreadsTimeoutInSeconds = 2.5f;
    EXPECT_FALSE(VelkoCore::RESTBase::CustomUseThreadsForRequestsHook());
    EXPECT_EQ(VelkoCore::RESTBase::CustomThreadTimeoutHook(), engine::TimeSpan::FromMilliseconds(2500));

    // One show and hide leaves an overlay instance behind to inspect, without a request in flight.
    manager->ShowRequestOverlay();
    manager->HideRequestOverlay();
    auto* overlay = dynamic_cast<UIRequestLoadingOverlay*>(manager->RequestOverlayInstance());
    ASSERT_NE(overlay, nullptr) << "the game manager hands its overlay template to the engine manager";
    // With RESTNumBlockFail at 3, failures 1 and 2 leave the overlay open, the third blocks it and
    // the fourth keeps it blocked. The reset afterwards has to lift the block at once.
    const bool blockedAfter[] = {false, false, true, true};
    for (int fail = 1; fail <= 4; ++fail) {
        manager->UpdateRequestFail();  // what each failed save of a player table does
        EXPECT_EQ(overlay->Blocked(), blockedAfter[fail - 1]) << "after failed save " << fail;
    }
    manager->ResetRequestFail();
    EXPECT_FALSE(overlay->Blocked());

    // This test booted the application itself, without RunClient, so it also has to end it: the
    // framework first, then the application. The manager and overlay pointers must not be used
    // after this.
    StopFramework();
    engine::Application::Shutdown();
    EXPECT_FALSE(VelkoCore::RESTBase::CustomStartCoroutineHook) << "the engine manager's hooks went with it";
}

TEST(FirstSceneTest, ManagerTemplatesInTheirOrder)
{
    std::vector<std::string> names;
    for (const engine::Prefab& prefab : FirstSceneManagerTemplates({"http://", "127.0.0.1:1"})) {
        names.push_back(prefab.name());
    }
    // Compares names, order and length at once. The hero template test takes GameManager from
    // index 3, so a template added before it changes both tests.
    EXPECT_EQ(names, (std::vector<std::string>{"AddressablesManager", "GameDataManager", "ObjectPoolManager",
                         "GameManager", "UIManager", "LocalizationManager", "MusicManager", "LevelManager", "TeamManager", "TutorialManager",
                         "QuestManager", "GameEventManager", "WorldMapEventManager", "AnalyticsManager",
                         "InAppPurchaseManager", "ValdrennPrivacy", "SignInProviders"}));
}

// A test engine of its own boots without the client's first scene, and its
// end forgets every scene registration and before-first-scene hook. The
// client adds the engine manager's hook once per process, so when it had
// added it already, the hook is put back for the runs after this test.
class OwnEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to be read before the next line, which clears the registration it looks at.
        clientRegistered = engine::SceneManager::firstScene() == kFirstSceneName;
        engine::SceneManager::ClearRegistrations();
        // An empty list lets a game manager start without any game modules. TearDown sets the hook
        // back to null, so later runs get the default list again.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        ownEngine = std::make_unique<engine::ScopedEngine>();
    }
    void TearDown() override
    {
        // The engine goes first because its end forgets the before-first-scene hooks; a hook
        // registered earlier would be lost with it.
        ownEngine.reset();
        GameManager::CustomModuleList = nullptr;
        engine::AssetCatalog::Clear();
        if (clientRegistered) {
            VelkoCore::VelkoEngineManager::RegisterBeforeFirstSceneLoad();
        }
    }

    bool clientRegistered = false;
    std::unique_ptr<engine::ScopedEngine> ownEngine;
};

TEST_F(OwnEngine, TheGameManagerGetsTheRegisteredHeroAndPreviewTemplates)
{
    const std::vector<engine::Prefab> templates = FirstSceneManagerTemplates({"http://", "127.0.0.1:1"});
    ASSERT_EQ(templates[3].name(), "GameManager");
    auto* game = engine::Object::Instantiate(templates[3])->GetComponent<GameManager>();
    ASSERT_NE(game, nullptr);
    const engine::AssetReferenceGameObjectPtr hero = game->HeroAssetAddressable;
    ASSERT_TRUE(hero);
    EXPECT_TRUE(engine::AssetCatalog::Contains(hero->AssetGUID()));
    auto made = hero->InstantiateAsync();
    // Instantiation is asynchronous and needs frames to complete. IsDone is asserted before the
    // result is read.
    ownEngine->StepFrames(3);
    ASSERT_TRUE(made.IsDone());
    engine::GameObject* object = made.Result().get();
    ASSERT_NE(object, nullptr);
    auto* unit = object->GetComponent<Hero>();
    ASSERT_NE(unit, nullptr) << "the template is a hero";
    ASSERT_TRUE(unit->PetPosition) << "with the spot its pet stands on";
    // The pet's spot is a direct child of the hero's transform, so it moves along with the hero.
    EXPECT_EQ(unit->PetPosition->parent(), object->transform());

    // The menus' model: the inventory keeps its Hero, the pickers dress it.
    const engine::AssetReferenceGameObjectPtr preview = game->PreviewHeroAssetReference;
    ASSERT_TRUE(preview) << "the inventory and the first-run pickers instantiate it";
    EXPECT_TRUE(engine::AssetCatalog::Contains(preview->AssetGUID()));
    auto menuModel = preview->InstantiateAsync();
    ownEngine->StepFrames(3);
    ASSERT_TRUE(menuModel.IsDone());
    engine::GameObject* model = menuModel.Result().get();
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->GetComponent<Hero>(), nullptr);
    auto* skins = model->GetComponent<Skins>();
    ASSERT_NE(skins, nullptr);
    EXPECT_TRUE(skins->SkinnedMeshRenderer && skins->HeadTransform) << "with a body and a head to dress";
    EXPECT_NE(model->GetComponent<UIHero>(), nullptr) << "it shows the player's gear";
    EXPECT_NE(model->GetComponent<engine::Collider>(), nullptr) << "a tap on it can hit it";
    engine::Object::DestroyImmediate(model);
}

TEST(FirstSceneTest, ServerAddressSplitsSchemeAndHost)
{
    struct Case {
        const char* url;
        const char* protocol;
        const char* host;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://", "127.0.0.1:8080"},
        {"http://127.0.0.1:8080/", "http://", "127.0.0.1:8080"},
        {"https://game.example.com", "https://", "game.example.com"},
        {"game.example.com", "https://", "game.example.com"},
    };
    for (const Case& c : cases) {
        const GameServerAddress address = ParseGameServerAddress(c.url);
        EXPECT_EQ(address.Protocol, c.protocol) << c.url;
        EXPECT_EQ(address.BaseUrl, c.host) << c.url;
    }
}

TEST(FirstSceneTest, TheWeaponItemRulesAndTheCostReductionHookAreInstalled)
{
    // RegisterFirstScene replaces process-wide state, so the installed rules and the cost hook are
    // kept here and put back at the end for the tests that follow.
    IWeaponItemRules* before = VelkoCore::Seam<IWeaponItemRules>::Installed();
    auto hook = PlayerRulesHooks::Current().UtilityCostReduction;
    RegisterFirstScene({"http://", "127.0.0.1:1"});
    EXPECT_NE(dynamic_cast<OwnedItemWeaponRules*>(VelkoCore::Seam<IWeaponItemRules>::Installed()), nullptr);
    ASSERT_TRUE(PlayerRulesHooks::Current().UtilityCostReduction);
    EXPECT_FLOAT_EQ(PlayerRulesHooks::Current().UtilityCostReduction("GoldFindTalentAction"), 0.0f);
    VelkoCore::Seam<IWeaponItemRules>::Install(before);
    PlayerRulesHooks::Current().UtilityCostReduction = hook;
}

} // namespace
} // namespace Valdrenn::testing
