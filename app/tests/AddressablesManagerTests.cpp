/*
 * Drives the addressables manager against a scripted asset catalog, frame by frame: a test makes a
 * request, steps the engine, then checks the callback, the tracking per group and the catalog's
 * counters. Instances, loaded assets and group releases come first, then the local and remote
 * initialisation stages, the download with its yes/no question, and scenes. Catalog work advances
 * as frames are stepped, so the place of a step among the checks is part of what is tested. The
 * remote tests extend the common fixture with a bundle to download and answer the question through
 * the popup's queue.
 */
#include "app/tests/AssetTestSupport.h"

#include <gmock/gmock.h>

#include "app/AddressableAssetHelper.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/ModalPopupMenu.h"

namespace Valdrenn::testing {
namespace {

using engine::AssetCatalog;
using G = AddressableGroupType;

// Adds nothing to AssetFixture; it gives the tests their reported name and RemoteUpdateTest a
// base.
class AddressablesManagerTest : public AssetFixture {};

TEST_F(AddressablesManagerTest, InstantiateDeliversOnALaterFrameExactlyOnceAndTracksTheInstance)
{
    int calls = 0;
    engine::Ref<engine::GameObject> delivered;
    int frameOfDelivery = 0;
    manager->InstantiateAssetAsync(G::Game, TemplateRef("guid-panel"), nullptr, [&](engine::GameObject* instance) {
        ++calls;
        delivered = engine::Ref(instance);
        frameOfDelivery = engine::Time::frameCount();
    });
    // No frame has been stepped since the request, so this is still the frame it was made in. The
    // strict comparison below therefore fails if the instance arrives within that frame.
    const int requestedAt = engine::Time::frameCount();
    EXPECT_EQ(calls, 0) << "never inside the call";
    EXPECT_EQ(manager->NumInstantiatingAssets(), 1);
    // Other tests have their instance after two frames; the further ones here give a wrong second
    // callback time to show up in calls.
    engine.StepFrames(5);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(delivered);
    EXPECT_GT(frameOfDelivery, requestedAt);
    EXPECT_EQ(manager->NumInstantiatingAssets(), 0);
    EXPECT_THAT(manager->Instances(G::Game), ::testing::ElementsAre(delivered.get()));
}

TEST_F(AddressablesManagerTest, UnusableOrFailingReferencesCallBackOnceWithNone)
{
    struct Case {
        const char* name;
        engine::AssetReferencePtr reference;
        const char* error; // logged at once, or null
    };
    // Only the last case uses this key. Its reference is usable and the catalog knows the key, so
    // the failure comes from the instantiation itself, unlike in the three cases before it.
    AssetCatalog::script().failingKeys.insert("guid-panel");
    const Case cases[] = {
        {"missing", nullptr, "Not a valid reference"},
        {"empty GUID", AssetRef(""), "Not a valid reference"},
        {"unknown key", AssetRef("guid-nothing"), nullptr},
        {"failing instantiation", AssetRef("guid-panel"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases expect the same error text exactly once, so without clearing, the second of
        // them would count 2.
        log.Clear();
        int calls = 0;
        bool gotNone = false;
        manager->InstantiateAssetAsync(G::ReleaseOnDestroy, c.reference, nullptr, [&](engine::GameObject* instance) {
            ++calls;
            gotNone = instance == nullptr;
        });
        engine.StepFrames(3);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(gotNone);
        EXPECT_EQ(manager->NumInstantiatingAssets(), 0);
        EXPECT_TRUE(manager->Instances(G::ReleaseOnDestroy).empty());
        // A null error means that the log is not checked for this case, not that it has to stay
        // empty.
        if (c.error != nullptr) {
            EXPECT_EQ(log.Count(engine::LogType::Error, c.error), 1);
        }
    }
}

TEST_F(AddressablesManagerTest, GroupReleaseFreesTheGroupButKeepsKeepAliveObjects)
{
    // A Ref turns false once its object is destroyed. The checks below use that to tell released
    // objects from kept ones without touching freed memory.
    std::vector<engine::Ref<engine::GameObject>> made;
    for (int i = 0; i < 3; ++i) {
        manager->InstantiateAssetAsync(G::Lobby, TemplateRef("guid-panel"), nullptr,
            [&](engine::GameObject* instance) { made.emplace_back(instance); });
    }
    engine::Ref<engine::Object> icon;
    manager->LoadAssetAsync<engine::Sprite>(G::Lobby, AssetRef("guid-icon"),
        [&](engine::Sprite* s) { icon = engine::Ref(s); });
    engine.StepFrames(2);
    ASSERT_EQ(made.size(), 3u);
    ASSERT_TRUE(icon);

    // Only the middle one of three is kept, so the release has to skip a single object and still
    // reach those on both sides of it.
    manager->DontDestroyAsset(G::Lobby, made[1].get());
    manager->ReleaseAllInstances(G::Lobby);
    // Destruction takes effect with the frame, so the refs are read after a step.
    engine.Step();
    EXPECT_FALSE(made[0]);
    EXPECT_TRUE(made[1]) << "the keep-alive object survives the group release";
    EXPECT_FALSE(made[2]);
    EXPECT_FALSE(icon) << "the group's last load of the sprite is released";
    // The kept object is alive but no longer tracked in the group, which is why releasing the
    // group left it alone.
    EXPECT_TRUE(manager->Instances(G::Lobby).empty());

    log.Clear();
    // While an object is on the keep-alive list, a direct release is refused with false and an
    // error. It has to be taken off the list first.
    EXPECT_FALSE(manager->ReleaseAsset(G::Lobby, made[1].get()));
    EXPECT_EQ(log.Count(engine::LogType::Error, "is in the _dontDestroyAssets list"), 1);

    // The object was made in Lobby but is handed back under Game: the group passed here decides
    // where it is tracked from now on, and so which group release destroys it.
    manager->RemoveDontDestroyAsset(G::Game, made[1].get());
    EXPECT_THAT(manager->Instances(G::Game), ::testing::ElementsAre(made[1].get()));
    manager->ReleaseAllInstances(G::Game);
    engine.Step();
    EXPECT_FALSE(made[1]);
}

TEST_F(AddressablesManagerTest, ReleaseAssetNeedsTheGroupItWasTrackedIn)
{
    engine::Ref<engine::GameObject> instance;
    manager->InstantiateAssetAsync(G::Game, TemplateRef("guid-panel"), nullptr,
        [&](engine::GameObject* made) { instance = engine::Ref(made); });
    engine.StepFrames(2);
    ASSERT_TRUE(instance);
    // The wrong group is refused without side effects: the instance survives the step and is still
    // tracked in Game, since the release under Game then succeeds.
    EXPECT_FALSE(manager->ReleaseAsset(G::Lobby, instance.get()));
    engine.Step();
    EXPECT_TRUE(instance);
    EXPECT_TRUE(manager->ReleaseAsset(G::Game, instance.get()));
    engine.Step();
    EXPECT_FALSE(instance);
    EXPECT_FALSE(manager->ReleaseAsset(G::Game, instance.get())) << "a released instance is never touched again";
}

TEST_F(AddressablesManagerTest, LoadingAReferenceAgainAfterItsLoadIsAnsweredAtOnceAndTrackedOnce)
{
    // Both loads use this one reference object, and the second has to be answered from the first
    // one's finished load.
    auto reference = AssetRef("guid-icon");
    engine::Sprite* first = nullptr;
    manager->LoadAssetAsync<engine::Sprite>(G::Lobby, reference, [&](engine::Sprite* s) { first = s; });
    engine.StepFrames(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->NumLoadingAssets(), 0);

    engine::Sprite* second = nullptr;
    manager->LoadAssetAsync<engine::Sprite>(G::Game, reference, [&](engine::Sprite* s) { second = s; });
    // No frame is stepped between request and check, so a callback on a later frame would leave
    // second null and fail here.
    EXPECT_EQ(second, first) << "answered in the call";
    // The sprite stays tracked under Lobby alone: the group of the later request gains no entry,
    // so releasing Game would not concern this sprite.
    EXPECT_EQ(manager->AssetObjects(G::Lobby).size(), 1u);
    EXPECT_TRUE(manager->AssetObjects(G::Game).empty());
}

TEST_F(AddressablesManagerTest, TwoLoadsInFlightAreBothTrackedInTheirGroups)
{
    auto reference = AssetRef("guid-clip");
    int calls = 0;
    manager->LoadAssetAsync<engine::AudioClip>(G::Lobby, reference, [&](engine::AudioClip*) { ++calls; });
    // Requested before any step, so the first load is still in flight and cannot answer this one.
    // That is the difference from the test above, and it makes both groups hold a load of their
    // own.
    manager->LoadAssetAsync<engine::AudioClip>(G::Game, reference, [&](engine::AudioClip*) { ++calls; });
    EXPECT_EQ(manager->NumLoadingAssets(), 2);
    engine.StepFrames(2);
    EXPECT_EQ(calls, 2);
    // Two loads of one key put the count at 2. Releasing Lobby takes it to 1 and releasing Game to
    // 0, so a group gives back its own load and the clip stays loaded while the other still holds
    // one. The counts change within the release call, with no step needed.
    EXPECT_EQ(AssetCatalog::LoadCount("guid-clip"), 2);
    EXPECT_EQ(manager->AssetObjects(G::Lobby).size(), 1u);
    EXPECT_EQ(manager->AssetObjects(G::Game).size(), 1u);
    manager->ReleaseAllInstances(G::Lobby);
    EXPECT_EQ(AssetCatalog::LoadCount("guid-clip"), 1);
    manager->ReleaseAllInstances(G::Game);
    EXPECT_EQ(AssetCatalog::LoadCount("guid-clip"), 0);
}

TEST_F(AddressablesManagerTest, AWrongAssetTypeGivesNone)
{
    bool called = false;
    // A non-null marker that is not dereferenced. Starting from nullptr, the check below would
    // hold even if the callback had not written the pointer.
    engine::AudioClip* clip = reinterpret_cast<engine::AudioClip*>(1);
    // The key exists but belongs to a sprite, so the load itself can work and the requested type
    // is what does not match. The caller still gets its callback, with null, and nothing is left
    // tracked.
    manager->LoadAssetAsync<engine::AudioClip>(G::Lobby, AssetRef("guid-icon"), [&](engine::AudioClip* c) {
        called = true;
        clip = c;
    });
    engine.StepFrames(2);
    EXPECT_TRUE(called);
    EXPECT_EQ(clip, nullptr);
    EXPECT_TRUE(manager->AssetObjects(G::Lobby).empty());
}

TEST_F(AddressablesManagerTest, ReleaseOnDestroyInstancesAreReleasedOnceWhenDestroyed)
{
    engine::Ref<engine::GameObject> instance;
    manager->InstantiateAssetAsync(G::ReleaseOnDestroy, TemplateRef("guid-panel"), nullptr,
        [&](engine::GameObject* made) { instance = engine::Ref(made); });
    engine.StepFrames(2);
    ASSERT_TRUE(instance);
    // The helper is the link between the object and the manager: it sits on the instance, and its
    // data points back at that same instance.
    auto* helper = instance->GetComponent<AddressableAssetHelper>();
    ASSERT_NE(helper, nullptr);
    EXPECT_TRUE(helper->IsUsingManager());
    EXPECT_EQ(helper->Data(), instance.get());

    // Taken as a baseline, so the check reads a difference of exactly one whatever was released
    // earlier.
    const int releasedBefore = AssetCatalog::counters().instancesReleased;
    // Destroyed directly and not through the manager, so the catalog release and the removal from
    // the group have to follow from the destruction itself.
    engine::Object::Destroy(instance.get());
    engine.Step();
    EXPECT_FALSE(instance);
    EXPECT_EQ(AssetCatalog::counters().instancesReleased, releasedBefore + 1);
    EXPECT_TRUE(manager->Instances(G::ReleaseOnDestroy).empty());
}

TEST_F(AddressablesManagerTest, ExplicitReleaseOfAReleaseOnDestroyInstanceDisablesItsHelperFirst)
{
    engine::Ref<engine::GameObject> instance;
    manager->InstantiateAssetAsync(G::ReleaseOnDestroy, TemplateRef("guid-panel"), nullptr,
        [&](engine::GameObject* made) { instance = engine::Ref(made); });
    engine.StepFrames(2);
    ASSERT_TRUE(instance);
    const int releasedBefore = AssetCatalog::counters().instancesReleased;
    EXPECT_TRUE(manager->ReleaseAsset(G::ReleaseOnDestroy, instance.get()));
    // Read before the step, while the object still exists, because ReleaseAsset does not destroy
    // it within the call. A helper left enabled could release the instance a second time when the
    // destruction reaches it.
    EXPECT_FALSE(instance->GetComponent<AddressableAssetHelper>()->enabled());
    engine.Step();
    EXPECT_FALSE(instance);
    EXPECT_EQ(AssetCatalog::counters().instancesReleased, releasedBefore + 1) << "released once, not again on destroy";
}

TEST_F(AddressablesManagerTest, PooledInstancesGetTheirGroupAndOneCachedTemplateReferencePerGuid)
{
    std::vector<PooledThing*> things;
    for (int i = 0; i < 2; ++i) {
        // An untyped reference on purpose: the pooled component needs a template reference, so the
        // manager has to supply one for this GUID.
        manager->InstantiateAssetAsync(G::Game, AssetRef("guid-unit"), nullptr,
            [&](engine::GameObject* made) { things.push_back(made->GetComponent<PooledThing>()); });
    }
    engine.StepFrames(2);
    ASSERT_EQ(things.size(), 2u);
    for (PooledThing* thing : things) {
        EXPECT_EQ(thing->group, G::Game);
        // Exactly 1 shows that the pool component was told about its creation once, not again on a
        // later frame.
        EXPECT_EQ(thing->instantiated, 1);
        ASSERT_NE(thing->reference, nullptr);
        EXPECT_EQ(thing->reference->AssetGUID(), "guid-unit");
    }
    // Compares the references themselves, not their GUIDs: two separate references to the same
    // GUID would fail here.
    EXPECT_EQ(things[0]->reference, things[1]->reference) << "one cached template reference for the GUID";

    // By now a cached reference for this GUID exists. Getting the caller's own reference back
    // shows that the cache does not replace a typed one.
    auto typed = TemplateRef("guid-unit");
    PooledThing* third = nullptr;
    manager->InstantiateAssetAsync(G::Game, typed, nullptr,
        [&](engine::GameObject* made) { third = made->GetComponent<PooledThing>(); });
    engine.StepFrames(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->reference, typed) << "a template reference is used as it is";
}

TEST_F(AddressablesManagerTest, BothPlacementsCountTrackSetUpPoolsAndAttachTheReleaseHelper)
{
    struct Case {
        const char* name;
        bool withPose;
        G group;
    };
    // Two overloads times two groups: the parent form and the pose form have to do the same
    // bookkeeping, so the checks in the loop are shared and just the helper and the position
    // depend on the case.
    const Case cases[] = {
        {"under a parent, Game", false, G::Game},
        {"at a pose, Game", true, G::Game},
        {"under a parent, ReleaseOnDestroy", false, G::ReleaseOnDestroy},
        {"at a pose, ReleaseOnDestroy", true, G::ReleaseOnDestroy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Ref<engine::GameObject> made;
        int calls = 0;
        auto callback = [&](engine::GameObject* instance) {
            ++calls;
            made = engine::Ref(instance);
        };
        if (c.withPose) {
            // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
            manager->InstantiateAssetAsync(c.group, AssetRef("guid-unit"), glm::vec3(4, 5, 6), glm::quat(1, 0, 0, 0),
                nullptr, callback);
        } else {
            manager->InstantiateAssetAsync(c.group, AssetRef("guid-unit"), nullptr, callback);
        }
        // Counted within the call, before any step; the same counter has to be back at 0 once the
        // callback has run.
        EXPECT_EQ(manager->NumInstantiatingAssets(), 1);
        engine.StepFrames(3);
        ASSERT_EQ(calls, 1);
        ASSERT_TRUE(made);
        EXPECT_EQ(manager->NumInstantiatingAssets(), 0);
        // Contains and not ElementsAre, because instances from earlier cases are not released: in
        // the second Game case the group also holds the object of the first.
        EXPECT_THAT(manager->Instances(c.group), ::testing::Contains(made.get()));
        auto* pooled = made->GetComponent<PooledThing>();
        ASSERT_NE(pooled, nullptr);
        EXPECT_EQ(pooled->group, c.group);
        EXPECT_EQ(pooled->instantiated, 1);
        ASSERT_NE(pooled->reference, nullptr);
        EXPECT_EQ(pooled->reference->AssetGUID(), "guid-unit");
        auto* helper = made->GetComponent<AddressableAssetHelper>();
        // Checks both directions: the helper has to be there for ReleaseOnDestroy and has to be
        // absent for Game.
        EXPECT_EQ(helper != nullptr, c.group == G::ReleaseOnDestroy);
        if (c.withPose) {
            EXPECT_NEAR(made->transform()->position().y, 5.0f, 1e-5f);
        }
    }
}

TEST_F(AddressablesManagerTest, InstantiateCoroutineLogsTheGuidOfAnUnusableReference)
{
    bool called = false;
    // StartFree runs the routine up to its first suspension, so an unusable reference is answered
    // with null before any frame is stepped.
    engine::Routines::StartFree(manager->InstantiateAssetCoroutine(G::Game, TemplateRef(""),
        [&](engine::GameObject* made) { called = made == nullptr; }));
    EXPECT_TRUE(called);
    EXPECT_EQ(log.Count(engine::LogType::Error, "Not a valid reference - "), 1);
}

TEST_F(AddressablesManagerTest, InstantiateCoroutineEndsAfterItsCallbackAtTheRequestedPlace)
{
    auto* parent = engine::GameObject::Create("Parent");
    // The offset separates world from local placement: the requested x of 1 has to come out as
    // world x 1, while a position taken as local to this parent would give 11.
    parent->transform()->SetPosition({10, 0, 0});
    engine::Ref<engine::GameObject> made;
    engine::Coroutine routine = engine::Routines::StartFree(manager->InstantiateAssetCoroutine(G::Game,
        TemplateRef("guid-panel"), glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), parent->transform(),
        [&](engine::GameObject* instance) { made = engine::Ref(instance); }));
    // Still running right after the start, since the instance arrives on a later frame. Together
    // with the check after the steps this shows that the routine ends by itself once the callback
    // has been served.
    ASSERT_TRUE(routine.running());
    engine.StepFrames(3);
    EXPECT_FALSE(routine.running());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->transform()->parent(), parent->transform());
    EXPECT_NEAR(made->transform()->position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(made->transform()->position().z, 3.0f, 1e-5f);
}

// ---- start-up and readiness ----

TEST_F(AddressablesManagerTest, FirstStartResetsTheContentCacheOnce)
{
    // Already set before this test steps anything, so the first start is marked while the manager
    // is being set up and not when initialisation completes.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstTimeInit_V3"), 1);
    Settle();
    EXPECT_TRUE(manager->LocalInitialized());
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("AddressablesRuntimeDataPath")) << "the catalog records its data path";
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "[FastInitializeAddressables] Addressables initialized!"));

    // The next start keeps both keys.
    engine::Object::DestroyImmediate(manager->gameObject());
    // No frame is stepped between this and the check, so a data path recorded by a later
    // initialisation cannot stand in for one that a repeated reset had removed.
    engine::GameObject::Create("Again")->AddComponent<AddressablesManager>();
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("AddressablesRuntimeDataPath"));
}

TEST_F(AddressablesManagerTest, OnInitializedRunsOncePerStage)
{
    std::vector<bool> early;
    // Registered before the local stage is done, so this listener has to wait, while afterLocal
    // below is added once the stage is over. Both have to end up with the same calls.
    manager->OnInitialized([&](bool value) { early.push_back(value); });
    Settle();
    EXPECT_EQ(early, (std::vector<bool>{false})) << "local stage done";

    std::vector<bool> afterLocal;
    manager->OnInitialized([&](bool value) { afterLocal.push_back(value); });
    EXPECT_EQ(afterLocal, (std::vector<bool>{false})) << "invoked at once for the done stage";

    auto result = std::make_shared<AsyncResultData>();
    // The first argument asks for the remote stage as well. The local stage was already reported,
    // so the listeners gain just the one call with true.
    manager->StartCoroutine(manager->LoadAddressables(true, result));
    Settle(12);
    EXPECT_EQ(result->Result, std::optional<bool>(true));
    EXPECT_TRUE(manager->RemoteInitialized());
    EXPECT_EQ(early, (std::vector<bool>{false, true}));
    EXPECT_EQ(afterLocal, (std::vector<bool>{false, true}));

    std::vector<bool> late;
    manager->OnInitialized([&](bool value) { late.push_back(value); });
    EXPECT_EQ(late, (std::vector<bool>{false, false}));
}

TEST_F(AddressablesManagerTest, InitialisationThatThrowsIsRetriedOnceThenFails)
{
    struct Case {
        int throws;
        bool expected;
    };
    // One throw is used up by the first attempt and the retry succeeds; two throws use up both
    // attempts and the result is false. The pair pins the number of retries to exactly one.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.throws);
        // Both cases expect the retry line, so the second must not find the one written by the
        // first.
        log.Clear();
        AssetCatalog::script().initializeThrows = c.throws;
        auto result = std::make_shared<AsyncResultData>();
        manager->StartCoroutine(manager->InitializeAddressables(result));
        Settle();
        EXPECT_EQ(result->Result, std::optional<bool>(c.expected));
        EXPECT_TRUE(log.Contains(engine::LogType::Log, "[Failed] Retrying to initialize Addressables"));
    }
}

TEST_F(AddressablesManagerTest, AFailedLocalStageLeavesWaitersWaitingUntilALaterRunSucceeds)
{
    AssetCatalog::script().initializeFails = true; // the start-up run completes on a later frame
    std::vector<bool> calls;
    manager->OnInitialized([&](bool value) { calls.push_back(value); });
    Settle();
    EXPECT_FALSE(manager->LocalInitialized());
    // Listeners are not told about a failure: no call arrives, and they stay registered for a
    // later run.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "[FastInitializeAddressables] Addressables failed to initialize!"));

    AssetCatalog::script().initializeFails = false;
    auto result = std::make_shared<AsyncResultData>();
    // Runs without the remote stage. The listener from before the failure is served by this run
    // though it was not registered again, and it hears of the local stage alone.
    manager->StartCoroutine(manager->LoadAddressables(false, result));
    Settle();
    EXPECT_EQ(result->Result, std::optional<bool>(true));
    EXPECT_EQ(calls, (std::vector<bool>{false}));
}

// ---- remote content update ----

class RemoteUpdateTest : public AddressablesManagerTest {
protected:
    RemoteUpdateTest()
    {
        // 1'572'864 bytes are 1.5 * 1024 * 1024, which the question shows as "1.5 MB". The
        // template and the map below belong to this one bundle.
        AssetCatalog::RegisterBundle("remote-units", 1'572'864, true);
        AssetCatalog::RegisterTemplate("guid-boss", "Units/Boss", PlainTemplate("Boss"), "remote-units");
        AssetCatalog::RegisterAsset("guid-map", "Maps/Map1", [] { return engine::Asset::Create<engine::TextAsset>("Map1"); },
            "remote-units");
        // The queue is static and outlives a test, so it is emptied here and again in the
        // destructor; otherwise a question left by one test would be counted in another.
        ModalPopupMenu::ClearQueue();
        manager->ConcurrentDownloadUpdateFunc = [this](const AddressablesManager::DownloadKey&,
                                                   const engine::DownloadStatus& status) { progress.push_back(status); };
        manager->EndAddressableDownloadFunc = [this] { ++ends; };
        // Finishes the local stage first, so that failures scripted by a test hit the remote run
        // and not the start-up.
        Settle();
    }

    // Starts a remote run without stepping, so the caller has to Settle. The result object is new
    // for each run; an answer from an earlier run cannot be mistaken for this one's.
    void Run(std::function<void()> startDownload = nullptr)
    {
        result = std::make_shared<AsyncResultData>();
        manager->StartCoroutine(manager->LoadAddressables(true, result, std::move(startDownload)));
    }
    ~RemoteUpdateTest() override { ModalPopupMenu::ClearQueue(); }

    // The questions asked so far. No popup is on screen, so each waits in
    // the popup's queue; this takes them from there.
    struct Question {
        std::string title;
        std::string text;
        std::string yes;
        std::string no;
    };
    // Drains the queue into the questions collected so far, so calling it twice does not count a
    // question twice. The actions of the last request are kept for Answer. The returned reference
    // is the fixture's own list, and clearing it forgets the earlier questions.
    std::vector<Question>& Questions()
    {
        for (const ModalPopupMenu::PopupQueueData& request : ModalPopupMenu::PopupQueueDatas()) {
            EXPECT_EQ(request.Popup, PopupType::YesNo);
            questions.push_back({request.Title.value_or(""), request.Description.value_or(""), request.YesText.value_or(""),
                request.NoText.value_or("")});
            yesAction = request.YesAction;
            noAction = request.NoAction;
        }
        ModalPopupMenu::ClearQueue();
        return questions;
    }
    // Presses a button of the last question.
    void Answer(bool yes)
    {
        // Collects first, so a test can answer without having called Questions itself.
        Questions();
        // The chosen action is copied out and both members are emptied before it runs. A second
        // Answer without a new question then fails at the assertion instead of pressing an old
        // button again.
        ModalPopupMenu::Action action = yes ? yesAction : noAction;
        yesAction = noAction = nullptr;
        ASSERT_TRUE(action);
        action();
    }

    std::vector<Question> questions;
    ModalPopupMenu::Action yesAction;
    ModalPopupMenu::Action noAction;
    std::vector<engine::DownloadStatus> progress;
    // Counts calls of the download-end hook. A run with nothing to fetch raises it too, while a
    // failed download does not.
    int ends = 0;
    AsyncResultDataPtr result;
};

TEST_F(RemoteUpdateTest, AsksBeforeDownloadingAndReportsProgress)
{
    // 1'572'864 / 524'288 = 3, so the download takes three frames, which is why at least three
    // progress reports are expected below.
    AssetCatalog::script().downloadBytesPerFrame = 524'288;
    bool started = false;
    Run([&] { started = true; });
    Settle(10);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(AssetCatalog::counters().downloads, 0) << "nothing downloads before the player answers";
    EXPECT_EQ(questions[0].title, "Game Update");
    EXPECT_EQ(questions[0].text, "A total of 1.5 MB will be downloaded.\nA Wi-Fi connection is recommended.");
    EXPECT_EQ(questions[0].yes, "Yes");
    EXPECT_EQ(questions[0].no, "No");
    EXPECT_FALSE(result->Result.has_value()) << "waits for the answer";

    Answer(true);
    Settle(10);
    EXPECT_TRUE(started);
    EXPECT_EQ(result->Result, std::optional<bool>(true));
    EXPECT_TRUE(manager->RemoteInitialized());
    EXPECT_EQ(ends, 1);
    ASSERT_GE(progress.size(), 3u);
    // Progress may repeat a value from one report to the next, but it must not go back.
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i].DownloadedBytes, progress[i - 1].DownloadedBytes);
    }
    EXPECT_GT(progress.back().DownloadedBytes, 0);
    EXPECT_EQ(progress.back().TotalBytes, 1'572'864);
    EXPECT_TRUE(AssetCatalog::IsBundleCached("remote-units"));
}

TEST_F(RemoteUpdateTest, NoKeepsTheRemoteStagePendingAndDownloadsNothing)
{
    std::vector<bool> calls;
    manager->OnInitialized([&](bool value) { calls.push_back(value); });
    Run();
    Settle(10);
    Answer(false);
    Settle(3);
    EXPECT_EQ(result->Result, std::optional<bool>(false));
    EXPECT_FALSE(manager->RemoteInitialized());
    EXPECT_EQ(AssetCatalog::counters().downloads, 0);
    // The single false is the local stage, which the constructor had already finished. A true
    // would mean that the remote stage was reported despite the No.
    EXPECT_EQ(calls, (std::vector<bool>{false}));
}

TEST_F(RemoteUpdateTest, FailuresBeforeTheQuestionStopTheRunWithoutAskingOrDownloading)
{
    struct Case {
        const char* name;
        std::function<void()> script;
    };
    const Case cases[] = {
        {"catalog check", [] { AssetCatalog::script().checkForUpdatesFails = true; }},
        {"catalog update", [] {
             // Names a catalog that has updates, so that there is an update to fail; the next line
             // makes it fail.
             AssetCatalog::script().catalogsWithUpdates = {"remote"};
             AssetCatalog::script().updateCatalogsFails = true;
         }},
        {"total size", [] { AssetCatalog::script().totalSizeFails = true; }},
        {"one location's size", [] { AssetCatalog::script().failingSizeKeys.insert("Units/Boss"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a fresh script, so a case runs with its own failure and not with those of
        // the cases before it.
        AssetCatalog::script() = engine::CatalogScript{};
        c.script();
        // Questions() first drains the queue, then the list it returns is emptied, so a question
        // found after the run belongs to this case.
        Questions().clear();
        const int downloads = AssetCatalog::counters().downloads;
        Run();
        Settle(10);
        EXPECT_EQ(result->Result, std::optional<bool>(false));
        EXPECT_TRUE(Questions().empty());
        EXPECT_EQ(AssetCatalog::counters().downloads, downloads);
        EXPECT_FALSE(manager->RemoteInitialized());
    }
}

TEST_F(RemoteUpdateTest, NothingToDownloadSkipsTheQuestion)
{
    // This first run downloads the bundle, so the run further down finds it cached and has nothing
    // to ask about.
    Run();
    Settle(10);
    Answer(true);
    Settle(10);
    ASSERT_TRUE(manager->RemoteInitialized());
    Questions().clear();
    // The first run already counted one end. Reset, the check shows that a run without a download
    // reports its end as well.
    ends = 0;
    Run();
    Settle(10);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(result->Result, std::optional<bool>(true));
}

TEST_F(RemoteUpdateTest, AFailedDownloadFailsTheRun)
{
    // Unlike the failures before the question, this one shows up after the player has said yes, so
    // the question is still asked and has to be answered first.
    AssetCatalog::script().downloadFails = true;
    Run();
    Settle(10);
    Answer(true);
    Settle(10);
    EXPECT_EQ(result->Result, std::optional<bool>(false));
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(AssetCatalog::IsBundleCached("remote-units"));
}

TEST_F(RemoteUpdateTest, TheRemoteRunReleasesTheLobbyAndGameGroupsFirst)
{
    engine::Ref<engine::GameObject> lobby;
    engine::Ref<engine::GameObject> kept;
    manager->InstantiateAssetAsync(G::Lobby, TemplateRef("guid-panel"), nullptr,
        [&](engine::GameObject* g) { lobby = engine::Ref(g); });
    manager->InstantiateAssetAsync(G::ReleaseOnDestroy, TemplateRef("guid-panel"), nullptr,
        [&](engine::GameObject* g) { kept = engine::Ref(g); });
    Settle(2);
    Run();
    // No answer is given in this test: the Lobby group is released while the run is still before
    // or at the question. The ReleaseOnDestroy instance is not part of that release and stays.
    Settle(3);
    EXPECT_FALSE(lobby);
    EXPECT_TRUE(kept);
}

TEST_F(RemoteUpdateTest, WithoutAPopupTheQuestionWaitsAndNothingDownloads)
{
    Run();
    // Questions() is not called in this test, since it would take the question out of the queue
    // before the popup could show it.
    Settle(10);
    EXPECT_FALSE(result->Result.has_value()) << "the question waits for a popup";
    EXPECT_EQ(AssetCatalog::counters().downloads, 0);
    // The popup shows the waiting question when it appears; No ends the run.
    engine::GameObject* screen = engine::Object::Instantiate(ModalPopupTemplate());
    auto* popup = screen->GetComponent<ModalPopupMenu>();
    // The popup is created by hand here, so its set-up steps are called by hand too. They come
    // before ServeQueue, which gives the waiting question to the popup.
    popup->InternalInit();
    popup->AddressablesStart();
    ModalPopupMenu::ServeQueue();
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->Title(), "Game Update");
    EXPECT_EQ(popup->ConfirmButtonText(), std::optional<std::string>("Yes"));
    EXPECT_EQ(popup->CancelButtonText(), std::optional<std::string>("No"));
    EXPECT_TRUE(popup->PressCancel());
    Settle(3);
    EXPECT_EQ(result->Result, std::optional<bool>(false));
    EXPECT_EQ(AssetCatalog::counters().downloads, 0);
}

// ---- scenes ----

TEST_F(AddressablesManagerTest, SceneLoadWaitsForActivationAndUnloadReportsFailure)
{
    AssetCatalog::RegisterScene("guid-hub", "Scenes/Hub", [](engine::Scene) { engine::GameObject::Create("HubRoot"); });
    // Opens a gap between loading and activation, in which the callback form has already answered
    // with a scene that is not loaded yet while the coroutine form is still waiting.
    AssetCatalog::script().sceneActivationFrames = 3;
    std::optional<engine::SceneInstance> asyncResult;
    bool asyncCalled = false;
    std::optional<engine::SceneInstance> routineResult;
    bool routineCalled = false;
    manager->LoadSceneAssetAsync(AssetRef("guid-hub"), engine::LoadSceneMode::Additive,
        [&](std::optional<engine::SceneInstance> instance) {
            asyncCalled = true;
            asyncResult = instance;
        });
    // Loads the same scene a second time, additively, so there are two instances and unloading one
    // does not answer for the other.
    engine::Routines::StartFree(manager->LoadSceneAssetCoroutine(AssetRef("guid-hub"), engine::LoadSceneMode::Additive,
        [&](std::optional<engine::SceneInstance> instance) {
            routineCalled = true;
            routineResult = instance;
        }));
    engine.StepFrames(3);
    ASSERT_TRUE(asyncCalled);
    ASSERT_TRUE(asyncResult && asyncResult->IsValid());
    EXPECT_FALSE(asyncResult->scene.isLoaded()) << "still activating";
    EXPECT_FALSE(routineCalled);
    // With the three frames before, seven in total: enough for the load and the three activation
    // frames, after which the coroutine form hands over a loaded scene.
    engine.StepFrames(4);
    ASSERT_TRUE(routineCalled);
    EXPECT_TRUE(routineResult->scene.isLoaded());

    bool unloaded = false;
    engine::Routines::StartFree(manager->UnloadSceneAssetCoroutine(*asyncResult, [&](bool ok) { unloaded = ok; }));
    engine.StepFrames(2);
    EXPECT_TRUE(unloaded);
    EXPECT_FALSE(asyncResult->scene.IsValid());

    // Starts as true, so the final check holds only if the callback really came and reported
    // false.
    bool secondUnload = true;
    // Unloads the same instance again. Its scene is already invalid, and the routine still has to
    // call back, with false, instead of staying silent.
    engine::Routines::StartFree(manager->UnloadSceneAssetCoroutine(*asyncResult, [&](bool ok) { secondUnload = ok; }));
    engine.StepFrames(2);
    EXPECT_FALSE(secondUnload);
}

TEST_F(AddressablesManagerTest, SceneLoadOfAnEmptyReferenceAnswersAtOnceAndAFailedLoadDoesNotHang)
{
    bool called = false;
    // An empty reference is answered during StartFree, without a step, and with no instance at
    // all.
    engine::Routines::StartFree(manager->LoadSceneAssetCoroutine(AssetRef(""), engine::LoadSceneMode::Additive,
        [&](std::optional<engine::SceneInstance> instance) { called = !instance.has_value(); }));
    EXPECT_TRUE(called);

    bool failedCalled = false;
    // An unknown key fails differently from an empty reference: the callback gets an instance, but
    // an invalid one. A caller therefore has to test both that there is a value and that it is
    // valid.
    engine::Routines::StartFree(manager->LoadSceneAssetCoroutine(AssetRef("guid-none"), engine::LoadSceneMode::Additive,
        [&](std::optional<engine::SceneInstance> instance) { failedCalled = instance && !instance->IsValid(); }));
    engine.StepFrames(3);
    EXPECT_TRUE(failedCalled);
}

} // namespace
} // namespace Valdrenn::testing
