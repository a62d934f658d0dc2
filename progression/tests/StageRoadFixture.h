// A stage world whose player's tables come from the dev server: the ground
// of the roads from a hub screen into a battle. The stage world runs its own
// engine, which StepUntil steps.
#pragma once

#include "playerdata/tests/PlayerDataFixture.h"

#include "battle/testing/StageWorld.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/RegionData.h"
#include "progression/quests/QuestKinds.h"

#include <gtest/gtest.h>

#include <memory>

namespace Valdrenn::testing {

class StageRoadFixture : public PlayerDataFixture {
protected:
    // Builds the stage world; the player's tables are then loaded from the
    // server by Load.
    void StartWorld(const StageWorld::Options& options)
    {
        engine.reset();
        world = std::make_unique<StageWorld>(options);
        stepped = &world->Engine();
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
    }

    void TearDown() override
    {
        stepped = nullptr;
        world.reset();
        PlayerDataFixture::TearDown();
    }

    // Saves what changed, forgets the client's state and loads the tables
    // from the server again.
    void ReloadFromServer()
    {
        SaveAndWait();
        PlayerSaveData::DestroyInstance();
        ASSERT_TRUE(Load());
    }

    std::unique_ptr<StageWorld> world;
};

// Region 1, "Outskirts", with the church nodes 1 (level 10) and 2 (level 12).
inline std::shared_ptr<RegionData> TwoNodeRegion()
{
    auto region = std::make_shared<RegionData>();
    region->FriendlyName = "Outskirts";
    region->RegionId = 1;
    region->QuestNodeDatas.emplace();
    for (const auto& [id, level] : {std::pair{1, 10}, std::pair{2, 12}}) {
        auto node = std::make_shared<QuestNodeData>();
        node->QuestNodeIdentifier = id;
        node->Level = level;
        node->AnchorPosition = {static_cast<float>(id) * 200.0f, 0.0f};
        node->QuestType = QuestTypes::DangerousTargetChurch;
        region->QuestNodeDatas->push_back(node);
    }
    return region;
}

}  // namespace Valdrenn::testing
