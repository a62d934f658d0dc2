/*
 * Builds the world for the menu tests and takes it down again. SetUp clears state shared between
 * tests, boots the engine, creates the managers and then calls StartMenus, unless deferLoad leaves
 * that to the test. StartMenus steps frames until the screens are loaded. The small methods at the
 * end forward to the game manager and the player data.
 */
#include "ui/tests/MenuFixture.h"

#include "app/AddressablesManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/Logger.h"
#include "framework/VelkoEngine.h"
#include "framework/VelkoEngineManager.h"
#include "playerdata/PlayerSaveData.h"

namespace Valdrenn::testing {

void MenuFixture::SetUp()
{
    // Read before the boot, which installs the engine manager's own target; TearDown puts this one
    // back.
    previousTarget = VelkoCore::Logger::LogTarget();
    engine::services::GraphicsSettings::Reset();
    engine::ui::IssueReportService::Clear();
    engine::AudioSource::ClearLog();
    PlayerSaveData::DestroyInstance();
    ModalPopupMenu::ClearQueue();
    // GameManager may ask for its modules as it wakes inside AddComponent, so the empty list must
    // be in place before that.
    GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
    VelkoCore::VelkoEngineManager::RegisterBeforeFirstSceneLoad();
    engine.Boot();
    templates = CreateBuiltInHolderTemplates();
    data = GameDataManager::Create(templates);
    game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    assets = engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
    if (!deferLoad) {
        StartMenus();
    }
}

void MenuFixture::TearDown()
{
    GameManager::CustomModuleList = nullptr;
    VelkoCore::Logger::SetLogTarget(previousTarget);
}

MenuFixture::~MenuFixture()
{
    // The engine goes first, while the statics cleared below still exist. The `engine` reference
    // is dead from here on.
    enginePtr.reset();
    if (VelkoCore::VelkoEngine::IsInitialized()) VelkoCore::VelkoEngine::Exit();
    PlayerSaveData::DestroyInstance();
    ModalPopupMenu::ClearQueue();
    engine::AssetCatalog::Clear();
}

void MenuFixture::StartMenus(std::vector<engine::AssetReferenceGameObjectPtr> extra)
{
    engine::GameObject* root = engine::GameObject::Create("UIManager");
    root->AddComponent<engine::AudioSource>()->SetOwnedClip(engine::AudioClip::Make("click", 0.1f));
    auto references = RegisterMenuTemplates();
    references.insert(references.end(), extra.begin(), extra.end());
    // The manager wakes inside AddComponent; in the game its fields are set
    // on the template, here right after (before its first frame).
    ui = root->AddComponent<UIManager>();
    ui->UIMenuAssetReferences = std::move(references);
    ui->RequestLoadingOverlayPrefab = RequestOverlayTemplate();
    // 600 frames are 10 s. A failed assert leaves only this function, not the calling test.
    ASSERT_TRUE(StepUntil([this] { return ui->MenuLoaded(); }, 600)) << "the screens load";
}

void MenuFixture::SetIdleTimes(float timer, float fade)
{
    // This local is the live configuration group and hides the GameManager member of the same
    // name.
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    ASSERT_NE(game, nullptr);
    game->GameIdleTimer = timer;
    game->GameIdleTimerFadeIn = fade;
}

void MenuFixture::GameLogout() { game->Logout(); }
// The clock is an optional: filling it starts it, and having a value counts as running.
void MenuFixture::StartLoginClock() { game->TimeSinceLogin().emplace().Restart(); }
bool MenuFixture::LoginClockRunning() const { return game->TimeSinceLogin().has_value(); }

void MenuFixture::RegisterOnDataLoaded(engine::Ref<engine::Object> owner, std::function<void()> action)
{
    PlayerSaveData::Instance().InvokeOnDataLoaded(owner, std::move(action));
}
void MenuFixture::RegisterOnDataLoaded(std::function<void()> action)
{
    PlayerSaveData::Instance().InvokeOnDataLoaded(std::move(action));
}
std::size_t MenuFixture::DataLoadedActionCount() { return PlayerSaveData::Instance().DataLoadedActionCount(); }
void MenuFixture::InvokeDataLoaded() { PlayerSaveData::Instance().InvokeDataLoaded(); }

}  // namespace Valdrenn::testing
