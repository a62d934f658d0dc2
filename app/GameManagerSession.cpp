// GameManager's session across the subsystems: whether the player's data is
// loaded, play time kept while the application is in front, and the logout
// that resets the player's tables, drops queued grants, stops the tutorial,
// unloads the map and hands over to the title screen. Kept apart from the
// manager's registry and set-up (GameManager.cpp), which include no rule of
// a later subsystem.
#include "app/GameManager.h"

#include "app/GameDataManager.h"
#include "app/MultivariateTesting.h"
#include "app/MultivariateTestingData.h"
#include "battle/LevelManager.h"
#include "framework/VelkoEngineManager.h"
#include "playerdata/PlayerSaveData.h"
#include "rewards/RewardMenu.h"
#include "tutorials/TutorialManager.h"

namespace Valdrenn {

bool GameManager::SaveDataLoaded()
{
    return PlayerSaveData::Instance().DataLoaded();
}

// ---------------------------------------------------------------- play time

void GameManager::OnApplicationFocus(bool focused)
{
    PlayTimeCheck(!focused, false);
}

void GameManager::OnApplicationPause(bool paused)
{
    PlayTimeCheck(paused, true);
}

void GameManager::PlayTimeCheck(bool background, bool pause)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!_timeSinceLogin || !save.DataLoaded() || save.UserData_() == nullptr) {
        return;
    }
    auto inventoryOpen = [] { return Subsystem<IGameScreens>().InventoryOpen(); };
    auto requestSave = [&save] { save.SaveDirtyData(); };
    if (!background) {
        _timeSinceLogin->Restart();
        if (inventoryOpen()) {
            requestSave();
        }
        return;
    }
    const double elapsed = _timeSinceLogin->ElapsedSeconds();
    const bool added = elapsed > 60.0;
    if (added) {
        save.AddTimePlayed(static_cast<float>(elapsed));
        if (pause) {
            requestSave();
        }
        _timeSinceLogin->Reset();
    }
    if (added || inventoryOpen()) {
        requestSave();
    }
}

// ---------------------------------------------------------------- logout

void GameManager::Logout()
{
    IGameScreens& screens = Subsystem<IGameScreens>();
    PlayerSaveData::Instance().Reset();
    // Grants waiting for the reward screen belong to the account that leaves.
    RewardMenu::Logout();
    if (TutorialManager* tutorials = TutorialManager::Instance()) {
        tutorials->StopActiveTutorial();
    }
    LevelManager* level = LevelManager::Instance();
    if (level != nullptr && level->CurrentMap != nullptr) {
        level->CanSaveGame = true;
        level->UnloadCurrentMap();
        level->CleanupWave();
        level->CollectedItems.clear();
        UnloadUnusedResources(true, true);
        screens.CloseAll();
    }
    screens.Logout();
    _timeSinceLogin.reset();
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        if (std::shared_ptr<MultivariateTestingData> record = data->MultivariateTesting()) {
            MultivariateTesting::For(record).UpdateMultivariateTestingValues();
        }
    }
    for (auto& module : _gameModules) {
        module->Logout();
    }
    if (VelkoCore::VelkoEngineManager* engineManager = VelkoCore::VelkoEngineManager::Instance()) {
        engineManager->ResetRequestFail();
    }
    StartCoroutine(ShowTitleScreenNextFrame());
}

engine::Routine GameManager::ShowTitleScreenNextFrame()
{
    co_yield nullptr;
    Subsystem<IGameScreens>().ShowTitleScreen();
}

}  // namespace Valdrenn
