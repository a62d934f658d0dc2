// A booted engine with the engine manager, the design-data manager from the
// built-in holders, a GameManager without modules, the asset manager and a
// UIManager whose templates are the framework's screens (plus whatever a
// test registers first), stepped until the screens are loaded. Frames of
// 1/60 s on the manual clock. The heavy set-up lives in MenuFixture.cpp.
#pragma once

#include "online/ui/MainMenu.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/IssueReport.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Audio.h"
#include "platform/services/GraphicsSettings.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VelkoCore {
class LogTarget;
}

namespace Valdrenn {
class AddressablesManager;
class GameDataHolderBase;
class GameDataManager;
class GameManager;
}

namespace Valdrenn::testing {

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    ~MenuFixture() override;

    // The manager with the framework's templates behind `extra` ones.
    void StartMenus(std::vector<engine::AssetReferenceGameObjectPtr> extra = {});
    // The design values of the idle fader (Game.GameIdleTimer and
    // Game.GameIdleTimerFadeIn) in the live configuration record.
    void SetIdleTimes(float timer, float fade);

    // The game manager's logout, and its time-since-login clock.
    void GameLogout();
    void StartLoginClock();
    bool LoginClockRunning() const;
public:
    // The player data's data-loaded list (widgets of the tests use it too).
    static void RegisterOnDataLoaded(engine::Ref<engine::Object> owner, std::function<void()> action);
    static void RegisterOnDataLoaded(std::function<void()> action);
    static std::size_t DataLoadedActionCount();
    static void InvokeDataLoaded();

protected:

    bool StepUntil(const std::function<bool()>& done, int frames = 600)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            engine.Step();
        }
        return done();
    }
    void Run(double seconds)
    {
        engine.StepFrames(static_cast<int>(seconds * 60.0 + 0.5));
    }

    // Registers a template of screen type T under "UI/<name>".
    template <class T>
    static engine::AssetReferenceGameObjectPtr ScreenTemplate(const std::string& name,
        std::function<void(engine::GameObject&, T&)> fill = nullptr)
    {
        engine::AssetCatalog::RegisterTemplate("ui-" + name, "UI/" + name, engine::Prefab(name, [fill](engine::GameObject& root) {
            root.SetLayer(engine::ui::kUILayer);
            root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
            root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
            root.AddComponent<engine::ui::Canvas>();
            T* menu = root.AddComponent<T>();
            if (fill) fill(root, *menu);
        }));
        UIManager::RegisterMenuType(typeid(T));
        return std::make_shared<engine::AssetReferenceGameObject>("ui-" + name);
    }

    std::unique_ptr<engine::ScopedEngine> enginePtr = std::make_unique<engine::ScopedEngine>(false);
    engine::ScopedEngine& engine = *enginePtr;
    // Every log line of the test (the engine manager's log target forwards
    // the game's loggers to the engine log); keeps the console quiet.
    engine::LogCapture logs;
    std::shared_ptr<VelkoCore::LogTarget> previousTarget;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    GameManager* game = nullptr;
    AddressablesManager* assets = nullptr;
    UIManager* ui = nullptr;
    // Set in a derived constructor to call StartMenus from the test.
    bool deferLoad = false;
};

}  // namespace Valdrenn::testing
