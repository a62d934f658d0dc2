// The stage world with the world-map event design record, the event
// service and a server clock the test sets. Templates are added with
// AddTemplate; server records built with Record.
#pragma once

#include "progression/tests/StageFixture.h"

#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "platform/system/DeviceClock.h"
#include "progression/stages/WorldMapEventManager.h"
#include "webapi/Websocket/WSRecords.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {

inline engine::DateTime UtcAt(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return engine::DateTime(y, m, d, h, min, s, engine::DateTimeKind::Utc);
}

class WorldMapEventWorld : public StageWorldData {
protected:
    void SetUp() override
    {
        StageWorldData::SetUp();
        SetServerTime(UtcAt(2026, 6, 1, 12));
        design = std::make_shared<WorldMapEventManagerData>();
        manager->InternalUpdate(design);
        service = engine::GameObject::Create("WorldMapEventManager")->AddComponent<WorldMapEventManager>();
    }

    void SetServerTime(engine::DateTime at)
    {
        deviceClock->SetUtcNow(at);
        ::VelkoTime::CalculateTimeDifference(at);
    }

    // A template of `targets.size()` nodes with those targets; `bossAt`
    // marks one node a boss node (-1: none).
    std::shared_ptr<WorldMapEventData> AddTemplate(int eventId, std::vector<int> targets, float seconds = 3600.0f,
                                                   int bossAt = -1)
    {
        auto event = std::make_shared<WorldMapEventData>();
        event->EventId = eventId;
        event->EventName = "Event " + std::to_string(eventId);
        event->EventDurationInSeconds = seconds;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            auto node = std::make_shared<WorldMapEventNode>();
            node->TargetCompletionCount = targets[i];
            node->IsBoss = static_cast<int>(i) == bossAt;
            node->NodeId = 99;  // a runtime node takes its id from the record, never from here
            node->EventStage->MapId = 700 + static_cast<int>(i);
            event->Nodes.push_back(node);
        }
        design->WorldMapEvents.push_back(event);
        return event;
    }

    static WSWorldMapEvent Record(int id, int eventId, int regionId, std::optional<std::string> data,
                                  engine::DateTime start)
    {
        WSWorldMapEvent record;
        record.Id = id;
        record.EventId = eventId;
        record.RegionId = regionId;
        record.Data = std::move(data);
        record.EventStartTime = start;
        return record;
    }

    std::shared_ptr<engine::ManualDeviceClock> deviceClock = std::make_shared<engine::ManualDeviceClock>();
    engine::DeviceClock::Scope clockScope{deviceClock};
    std::shared_ptr<WorldMapEventManagerData> design;
    WorldMapEventManager* service = nullptr;
};

}  // namespace Valdrenn::testing
