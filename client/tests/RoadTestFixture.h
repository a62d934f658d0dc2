// One client run of roads on the built-in data against a dev server of its
// own, and what the server holds afterwards.
#pragma once

#include "client/ClientRun.h"
#include "client/roads/Roads.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace Valdrenn::testing {

// Wall-clock room for one run of roads: a sanitizer build runs them some
// twenty times slower.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kRoadSeconds = 900.0;
#else
inline constexpr double kRoadSeconds = 180.0;
#endif

class RoadTestFixture : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
    }
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
        DevServerFixture::TearDown();
    }

    // A run of `roads` in this test's user folder against this test's server.
    ClientOptions RunOptions(const std::string& roads)
    {
        ClientOptions options;
        options.userDir = userDir.path().string();
        options.server = &Server();
        options.timeoutSeconds = kRoadSeconds;
        EXPECT_EQ(ParseRoadList(roads, options.roads), "");
        return options;
    }
    ClientResult Play(const std::string& roads) { return RunClient(RunOptions(roads)); }

    // A player table as the server holds it; empty when it holds none.
    nlohmann::ordered_json ServerTable(std::int64_t userId, const std::string& table)
    {
        const auto row = devserver::routes::GetPlayerTable(Server(), userId, table);
        return row && row->Data ? nlohmann::ordered_json::parse(*row->Data) : nlohmann::ordered_json::object();
    }
    nlohmann::ordered_json ServerUser(std::int64_t userId) { return ServerTable(userId, "user_data"); }

    static const RoadOutcome* Road(const ClientResult& result, const std::string& name)
    {
        for (const RoadOutcome& road : result.roads) {
            if (road.name == name) return &road;
        }
        return nullptr;
    }

    engine::TemporaryFolder userDir;
};

}  // namespace Valdrenn::testing
