// The module life cycle as the game manager drives it: list order for every
// call, typed registration, the frame call and the enable gate.
#include "app/tests/GameManagerFixture.h"

#include "app/modules/RESTVelkoGameModule.h"
#include "platform/services/MobileServices.h"
#include "playerdata/UserDataDB.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

using ::testing::ElementsAre;

// One log shared by all the recording modules, so calls to different modules keep their relative
// order. It is static and lives across tests, which is why SetUp clears it.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// Whether the mobile-services layer was up, as "+" or "-".
std::string MobileMark()
{
    return engine::services::MobileServices::IsInitialized() ? "+" : "-";
}

// Self is passed on to the typed base, so each concrete module has its own Active() while sharing
// this recording code.
template <class Self>
class RecordingModule : public VelkoGameModule<Self> {
public:
    explicit RecordingModule(std::string name) : _name(std::move(name)) {}
    void InitializeModule() override
    {
        Log().push_back(_name + ".Initialize");
        // The mark is taken at the moment of the call, because the layer comes up later and a
        // check after the fact would see only its final state.
        mobileAtInitialize = MobileMark();
    }
    void LateInitializeModule() override
    {
        Log().push_back(_name + ".Late");
        mobileAtLate = MobileMark();
    }
    std::string mobileAtInitialize;
    std::string mobileAtLate;
    void ApplicationQuit() override { Log().push_back(_name + ".Quit"); }
    void Logout() override { Log().push_back(_name + ".Logout"); }
    void OnConsentReceived(const ValdrennAppConsent&) override { Log().push_back(_name + ".Consent"); }
    void OnEnable() override { Log().push_back(_name + ".Enable"); }
    void OnDisable() override { Log().push_back(_name + ".Disable"); }

private:
    std::string _name;
};

class FirstModule final : public RecordingModule<FirstModule> {
public:
    FirstModule() : RecordingModule("A") {}
    void InitializeModule() override
    {
        RecordingModule::InitializeModule();
        // Asked during this module's own set-up, when the next module in the list has not been
        // registered yet.
        seenSecondActive = SecondModule_Active();
    }
    // Only declared here, since SecondModule is not defined at this point; the body follows once
    // both types are complete.
    static bool SecondModule_Active();
    // Starts as true, the opposite of the expected result, so the test fails if InitializeModule
    // never ran.
    bool seenSecondActive = true;
};

// Implementing the update interface is what puts a module on the manager's frame list; the other
// two modules do not and get no frame call.
class SecondModule final : public RecordingModule<SecondModule>, public IGameModuleUpdate {
public:
    SecondModule() : RecordingModule("B") {}
    void InitializeModule() override
    {
        RecordingModule::InitializeModule();
        seenFirstActive = FirstModule::Active() != nullptr;
    }
    void Update() override { Log().push_back("B.Update"); }
    bool seenFirstActive = false;
};

bool FirstModule::SecondModule_Active() { return SecondModule::Active() != nullptr; }

// Built on the untyped base: keeps the base registration.
class PlainModule final : public VelkoGameModuleBase {
public:
    void InitializeModule() override { Log().push_back("C.Initialize"); }
    void OnEnable() override { Log().push_back("C.Enable"); }
    void OnDisable() override { Log().push_back("C.Disable"); }
};

// Claims another type's Active: registration must fail.
class WrongModule : public VelkoGameModule<FirstModule> {
public:
    // Empty on purpose, so an exception from Initialize() can only come from the registration.
    void InitializeModule() override {}
};

class VelkoGameModuleTest : public GameManagerFixture {
protected:
    void SetUp() override
    {
        GameManagerFixture::SetUp();
        Log().clear();
        // A factory and not a finished list: the modules are made when a manager asks for them,
        // and the returned unique_ptrs hand it their ownership.
        GameManager::CustomModuleList = [] {
            GameManager::ModuleList list;
            list.push_back(std::make_unique<FirstModule>());
            list.push_back(std::make_unique<SecondModule>());
            list.push_back(std::make_unique<PlainModule>());
            return list;
        };
    }
};

TEST_F(VelkoGameModuleTest, InitialisationStartsTheMobileServicesOnceAfterTheModules)
{
    EXPECT_FALSE(engine::services::MobileServices::IsInitialized());
    CreateManager();
    EXPECT_TRUE(engine::services::MobileServices::IsInitialized());
    EXPECT_EQ(engine::services::MobileServices::InitializeCalls(), 1);
    // The manager holds base pointers, so the casts recover the test types; positions 0 and 1
    // match the order of the push_back calls in SetUp.
    auto* first = dynamic_cast<FirstModule*>(manager->GameModules()[0].get());
    auto* second = dynamic_cast<SecondModule*>(manager->GameModules()[1].get());
    ASSERT_TRUE(first && second);
    // One mark from each module is joined, so "--" means that both found the layer down.
    EXPECT_EQ(first->mobileAtInitialize + second->mobileAtInitialize, "--") << "the modules are set up first";
    // The late set-up waits for the first frame. By then CreateManager has started the mobile
    // services, so both marks turn to "+".
    engine.Step();
    EXPECT_EQ(first->mobileAtLate + second->mobileAtLate, "++") << "late set-up finds the layer ready";
    EXPECT_EQ(engine::services::MobileServices::InitializeCalls(), 1) << "frames do not initialise it again";
}

TEST_F(VelkoGameModuleTest, EveryCallRunsInListOrder)
{
    EXPECT_EQ(FirstModule::Active(), nullptr);
    CreateManager();
    // Only the base-registered module gets the enable call.
    EXPECT_THAT(Log(), ElementsAre("A.Initialize", "B.Initialize", "C.Initialize", "C.Enable"));
    auto* first = dynamic_cast<FirstModule*>(manager->GameModules()[0].get());
    auto* second = dynamic_cast<SecondModule*>(manager->GameModules()[1].get());
    EXPECT_EQ(FirstModule::Active(), first);
    EXPECT_EQ(SecondModule::Active(), second);
    EXPECT_FALSE(first->seenSecondActive) << "a later module is not registered yet";
    EXPECT_TRUE(second->seenFirstActive) << "an earlier module is registered";
    // The flag belongs to the base registration: the typed modules leave it false, while C has it
    // set, in step with the enable call only C received.
    EXPECT_FALSE(first->ModuleInitialized());
    EXPECT_TRUE(manager->GameModules()[2]->ModuleInitialized());
    ASSERT_EQ(manager->GameModulesUpdate().size(), 1u);

    Log().clear();
    // The first step runs the late set-up and then the update, the second only the update. That
    // gives one Late entry for each recording module and two for B.Update.
    engine.Step();
    engine.Step();
    EXPECT_THAT(Log(), ElementsAre("A.Late", "B.Late", "B.Update", "B.Update"));

    Log().clear();
    manager->InitializePlugins(ValdrennAppConsent{});
    manager->Logout();
    // One call passes through the whole list before the next begins. C does not override these
    // two, so it leaves no entry.
    EXPECT_THAT(Log(), ElementsAre("A.Consent", "B.Consent", "A.Logout", "B.Logout"));

    Log().clear();
    manager->SetEnabled(false);
    // Disabling the manager reaches only the module marked as initialised, so A and B stay silent
    // although they override OnDisable.
    EXPECT_THAT(Log(), ElementsAre("C.Disable"));

    Log().clear();
    manager->ApplicationQuit();
    EXPECT_THAT(Log(), ElementsAre("A.Quit", "B.Quit"));
    EXPECT_FALSE(VelkoCore::VelkoEngine::IsInitialized()) << "quit stops the framework after the modules";
}

TEST(VelkoGameModule, RegistrationUnderAnotherTypeFails)
{
    WrongModule wrong;
    // Registration casts the object to FirstModule, the type it claims to be. WrongModule is not
    // one, so the cast throws before any Active() can point at an object of the wrong type.
    EXPECT_THROW(wrong.Initialize(), std::bad_cast);
}

TEST(VelkoGameModule, ThePlaceholderAcceptsEveryCall)
{
    // No manager is involved: the module is driven by hand through its whole life, in the order
    // the manager would use.
    PusherVelkoGameModule pusher;
    pusher.Initialize();
    pusher.LateInitialize();
    pusher.OnConsentReceived(ValdrennAppConsent{});
    pusher.Logout();
    pusher.ApplicationQuit();
    EXPECT_EQ(PusherVelkoGameModule::Active(), &pusher);
    EXPECT_FALSE(pusher.ModuleInitialized());
}

TEST(VelkoGameModule, ActiveIsNoneOnceItsModuleIsGone)
{
    {
        // The inner scope destroys the module before the check. Its destruction must clear
        // Active(), or the static pointer would be left pointing at a dead object.
        PusherVelkoGameModule pusher;
        pusher.Initialize();
    }
    EXPECT_EQ(PusherVelkoGameModule::Active(), nullptr);
}

// Runs on the base fixture and not on the one that installs a custom list.
TEST_F(GameManagerFixture, DefaultListInItsOrder)
{
    // The advertising module comes through a seam. The stub answers with a placeholder module,
    // which is why that name appears twice among the nine expected below.
    struct Advertising final : IAdvertising {
        std::unique_ptr<VelkoGameModuleBase> CreateModule() override { return std::make_unique<PusherVelkoGameModule>(); }
    } advertising;
    // Must be installed before CreateManager, because the module list is built there.
    VelkoCore::ScopedSeam<IAdvertising> installed(advertising);
    CreateManager();
    std::vector<std::string> names;
    for (const auto& module : manager->GameModules()) names.push_back(module->ModuleName());
    EXPECT_THAT(names, ElementsAre("RESTVelkoGameModule", "PusherVelkoGameModule", "ConsentVelkoGameModule",
                           "JsonVelkoGameModule", "NotificationVelkoGameModule", "PusherVelkoGameModule",
                           "AppleLoginVelkoGameModule", "GameSettingsVelkoGameModule", "ServerLogVelkoGameModule"));
    EXPECT_EQ(manager->GameModulesUpdate().size(), 2u);  // Apple sign-in, server log
    EXPECT_NE(RESTVelkoGameModule::Active(), nullptr);
}

}  // namespace
}  // namespace Valdrenn::testing
