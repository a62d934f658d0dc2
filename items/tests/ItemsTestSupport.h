// Shared helpers of the item tests: a scripted random source and a live
// design-data record the item rules read.
#pragma once

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/IRandomizer.h"
#include "platform/engine/TestKit.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace Valdrenn::testing {

// Answers Next with scripted integers and NextDouble with scripted fractions
// in order, and records every Next range it was asked for.
class ScriptedRandom final : public VelkoCore::IRandomizer {
public:
    std::deque<int> ints;
    std::deque<double> doubles;
    std::vector<std::pair<int, int>> ranges;

    int Next(int min, int max) override
    {
        ranges.emplace_back(min, max);
        EXPECT_FALSE(ints.empty()) << "unexpected draw from [" << min << ", " << max << ")";
        if (ints.empty()) return min;
        const int v = ints.front();
        ints.pop_front();
        EXPECT_GE(v, min);
        EXPECT_LT(v, max);
        return v;
    }
    double NextDouble() override
    {
        EXPECT_FALSE(doubles.empty()) << "unexpected fraction draw";
        if (doubles.empty()) return 0.0;
        const double v = doubles.front();
        doubles.pop_front();
        return v;
    }
};

// A booted engine with the design-data manager and a fresh configuration
// record whose Item and Game groups tests edit.
class LiveItemData : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        data = std::make_shared<GameManagerData>();
        manager->InternalUpdate(data);
        ASSERT_EQ(manager->GameManager(), data);
    }

    GameManagerData::ItemGroup& Item() { return *data->Item; }
    GameManagerData::GameGroup& Game() { return *data->Game; }

    engine::ScopedEngine engine;
    GameDataManager* manager = nullptr;
    std::shared_ptr<GameManagerData> data;
};

}  // namespace Valdrenn::testing
