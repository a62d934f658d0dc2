// A world-map event record's node progress as the server sends it: any
// text must read as a list (empty when it is none), and a runtime event
// built from it over a three-node template keeps every node, with counts
// within [0, the node's target] whenever the progress is not negative. The
// same bytes as the hub's answer to the event request read as a list or
// as none, never as an error.
#include "fuzz/FuzzSupport.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/TestKit.h"
#include "progression/stages/WorldMapEvent.h"
#include "webapi/Websocket/WSRecords.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

struct World {
    World()
    {
        using namespace Valdrenn;
        GameDataManager::Create(CreateBuiltInHolderTemplates());
        auto event = std::make_shared<WorldMapEventData>();
        event->EventId = 1;
        for (int target : {1, 10, 0}) {
            auto node = std::make_shared<WorldMapEventNode>();
            node->TargetCompletionCount = target;
            event->Nodes.push_back(node);
        }
        design.WorldMapEvents.push_back(event);
    }

    engine::ScopedEngine engine;
    Valdrenn::WorldMapEventManagerData design;
};

}  // namespace

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Valdrenn;
    static World world;
    WSWorldMapEvent record;
    record.EventId = 1;
    record.Data = std::string(fuzz::Text(data, size));
    const std::vector<WSWorldMapEventNode> progress = ReadEventNodeProgress(record);
    const std::shared_ptr<WorldMapEventData> event = world.design.GetEventFromData(record);
    fuzz::Check(event && event->Nodes.size() == 3, "a record of a known template yields every node");
    for (std::size_t i = 0; i < event->Nodes.size(); ++i) {
        const WorldMapEventNode& node = *event->Nodes[i];
        const std::int32_t given = i < progress.size() ? progress[i].NodeProgress : 0;
        fuzz::Check(node.CurrentCompletionCount == std::min(given, node.TargetCompletionCount),
            "a node's count is its progress capped at its target");
        fuzz::Check(node.NodeId == (i < progress.size() ? progress[i].NodeId : 0), "a node takes its entry's id");
    }
    HalvaneWebAPIShared::Websocket::WSGameSync answer;
    answer.Data = std::string(fuzz::Text(data, size));
    if (const auto events = answer.GetDataAs<std::vector<WSWorldMapEvent>>()) {
        for (const WSWorldMapEvent& listed : *events) {
            const std::shared_ptr<WorldMapEventData> built = world.design.GetEventFromData(listed);
            fuzz::Check(!built || listed.EventId == 1, "only the known template builds an event");
        }
    }
    return 0;
}
