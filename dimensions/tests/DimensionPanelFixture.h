// The dimension screens over the dev server: a signed-in player loaded from
// the server, a dimension design record with one stage ("Ashen Rift", id 4)
// and a Legendary active dimension on it, the game manager, the stage driver,
// the asset system and a menu manager holding the dimension popups and the
// enemy popup, and one dimension information panel built from its template.
// Questions are answered by a recording popup stand-in as a test scripts
// them. The stage-select screen is loaded too. Frames run on the manual
// clock.
#pragma once

#include "playerdata/tests/PlayerDataFixture.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/ui/DimensionInfoPanel.h"
#include "dimensions/ui/DimensionPopups.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerTables.h"
#include "progression/ui/stages/EnemyInfoWidgets.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {

class ScriptedPopups final : public IPopupNotices {
public:
    struct Shown {
        std::string title, description, yes;
    };
    std::vector<Shown> shown;
    // The answer to the next questions; none leaves them unanswered.
    std::optional<bool> answer = true;
    std::vector<Action> okActions;
    std::vector<Action> yesActions;

    void ShowOk(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
                Action okAction) override
    {
        shown.push_back({title.value_or(""), description.value_or(""), ""});
        okActions.push_back(std::move(okAction));
    }
    void ShowYesNo(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string> yes,
                   std::optional<std::string>, Action yesAction, Action noAction) override
    {
        shown.push_back({title.value_or(""), description.value_or(""), yes.value_or("")});
        yesActions.push_back(yesAction);
        if (answer == std::optional<bool>(true) && yesAction) yesAction();
        if (answer == std::optional<bool>(false) && noAction) noAction();
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const Shown& s : shown) titles.push_back(s.title);
        return titles;
    }
};

class DimensionPanelFixture : public PlayerDataFixture {
public:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        ModalPopupMenu::ClearQueue();
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        ASSERT_NE(manager, nullptr);
        dimensions = std::make_shared<DimensionManagerData>();
        dimensions->StartShardCapacity = 50;
        stageDesign = std::make_shared<DimensionStage>();
        stageDesign->Id = 4;
        stageDesign->MapName = "Ashen Rift";
        stageDesign->Rarities = static_cast<Rarities>(31);
        stageDesign->CanBeRandomlyPicked = true;
        stageDesign->DropWeight = 1;
        dimensions->DimensionStages.push_back(stageDesign);
        manager->InternalUpdate(dimensions);

        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
        ASSERT_NE(CurrentDimensionSave(), nullptr) << "the dimension table is loaded";
        active = CurrentDimensionSave()->ActiveDimension;
        active->DimensionStageId.DimensionStageId = 4;
        active->Level = 20;
        active->Durability = 3;
        active->Rarity = Rarities::Legendary;
        active->AttributeType = UnitAttributeType::Green;
        StoreDimensionSave(CurrentDimensionSave());
        SaveAndWait();

        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        driver = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();

        engine::AssetCatalog::Clear();
        engine::GameObject::Create("Assets")->AddComponent<AddressablesManager>();
        engine->StepFrames(3);
        engine::GameObject* menus = engine::GameObject::Create("UIManager");
        ui = menus->AddComponent<UIManager>();
        ui->UIMenuAssetReferences = RegisterDimensionMenuTemplates();
        ui->UIMenuAssetReferences.push_back(RegisterEnemyInfoTemplates());
        ui->UIMenuAssetReferences.push_back(RegisterStageSelectTemplates());
        for (auto& extra : ExtraMenus()) ui->UIMenuAssetReferences.push_back(std::move(extra));
        ASSERT_TRUE(StepFramesUntil([this] { return ui->MenuLoaded(); })) << "the screens load";

        panelObject = engine::Object::Instantiate(DimensionInfoPanelTemplate());
        panel = panelObject->GetComponent<DimensionInfoPanel>();
    }

    void TearDown() override
    {
        ModalPopupMenu::ClearQueue();
        engine::AssetCatalog::Clear();
        GameManager::CustomModuleList = nullptr;
        PlayerDataFixture::TearDown();
    }

    // Further screens a fixture loads beside the dimension screens (their
    // templates registered here, after the catalog was cleared).
    virtual std::vector<engine::AssetReferenceGameObjectPtr> ExtraMenus() { return {}; }

    devserver::DevServer& Dev() { return Server(); }
    void ShowActive(DimensionInfoSettings settings = DimensionInfoSettings::ReadWrite(true))
    {
        panel->ShowDimension(active, settings, false, true);
    }
    std::string Text(const std::string& path) const
    {
        engine::Transform* at = panelObject->transform()->Find(path);
        auto* label = at != nullptr ? at->gameObject()->GetComponent<engine::ui::TextLabel>() : nullptr;
        return label != nullptr ? label->text() : "<none>";
    }
    bool Shown(const std::string& path) const
    {
        engine::Transform* at = panelObject->transform()->Find(path);
        return at != nullptr && at->gameObject()->activeSelf();
    }
    ICurrencySaveDataHelper& Holder(std::type_index kind)
    {
        ICurrencySaveDataHelper* helper = Save().GetCurrency(kind);
        EXPECT_NE(helper, nullptr);
        return *helper;
    }
    // Steps frames of game time until `done`. It gives up only after at
    // least `frames` frames and 20 s of wall-clock time: a server answer
    // arrives in real time, which a loaded machine stretches over more frames.
    bool StepFramesUntil(const std::function<bool()>& done, int frames = 600, double seconds = 1.0 / 60.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; !done() && (i < frames || std::chrono::steady_clock::now() < deadline); ++i) {
            engine->Step(seconds);
            if (!done()) std::this_thread::yield();
        }
        return done();
    }

    GameDataManager* manager = nullptr;
    std::shared_ptr<DimensionManagerData> dimensions;
    std::shared_ptr<DimensionStage> stageDesign;
    std::shared_ptr<DimensionData> active;
    LevelManager* driver = nullptr;
    UIManager* ui = nullptr;
    engine::GameObject* panelObject = nullptr;
    DimensionInfoPanel* panel = nullptr;
    ScriptedPopups popups;
    VelkoCore::ScopedSeam<IPopupNotices> popupsSeam{popups};
};

}  // namespace Valdrenn::testing
