/*
 * Turns the road names of a command line into played scripts and their summary clauses. The names
 * go through three steps in order: ParseRoadList checks their form, ResolveRoads expands "all" and
 * checks stage nodes against the design data, and PlayRoad runs one name as a coroutine that
 * reports through the shared RoadOutcome. One table of named roads, built on first use, serves
 * lookup, help and the expansion of "all", so these agree on names and order. Stage roads are not
 * in that table; their region and node are read from the name itself.
 */
#include "client/roads/Roads.h"

#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include <fmt/format.h>

#include <algorithm>

namespace Valdrenn {

namespace {

constexpr std::string_view kStagePrefix = "stage:";

// Every named road, in the fixed order of "all".
const std::vector<RoadEntry>& NamedRoads()
{
    // Filled once and not changed afterwards, so the pointers FindRoad returns stay valid while
    // PlayRoad holds them across its yields.
    static const std::vector<RoadEntry> roads = [] {
        std::vector<RoadEntry> all;
        for (auto family : {StageRoadFamily, LevelUpRoadFamily, AdvertRoadFamily, RepeatRoadFamily, SettingsRoadFamily,
                 HeroRoadFamily, DailyRoadFamily, LeaderboardRoadFamily, WorldMapRoadFamily, EventRoadFamily,
                 SocialRoadFamily, SummonRoadFamily, ContractRoadFamily, DimensionRoadFamily,
                 InventoryRoadFamily, DungeonRoadFamily, HunterRoadFamily, TrialRoadFamily,
                 TutorialRoadFamily, FriendRoadFamily}) {
            for (RoadEntry& entry : family()) all.push_back(std::move(entry));
        }
        return all;
    }();
    return roads;
}

const RoadEntry* FindRoad(std::string_view name)
{
    for (const RoadEntry& entry : NamedRoads()) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

std::optional<std::pair<std::int32_t, std::int32_t>> StageOf(std::string_view name)
{
    // Empty both for a missing prefix and for a malformed REGION-NODE; ParseRoadList tests the
    // prefix again to tell the two apart.
    if (!name.starts_with(kStagePrefix)) return std::nullopt;
    return ParseStageName(name.substr(kStagePrefix.size()));
}

}  // namespace

std::string RoadOutcome::Clause() const
{
    // A failure wins over a clause. With both empty, the road stopped without reporting.
    if (!failure.empty()) return fmt::format("{} not played: {}", name, failure);
    return clause.empty() ? fmt::format("{} not played: it did not end", name) : fmt::format("{}: {}", name, clause);
}

std::vector<std::string> RoadHelp()
{
    std::vector<std::string> lines;
    lines.emplace_back("stage:REGION-NODE  a stage of the design data, entered from the stage-select screen and played "
                       "to victory in automatic mode (--defeat: surrendered)");
    // Padding to 18 columns plus a space lines the help up with the two handwritten lines, whose
    // text also starts after 19 characters.
    for (const RoadEntry& entry : NamedRoads()) lines.push_back(fmt::format("{:<18} {}", entry.name, entry.help));
    lines.emplace_back("all                every node's stage road in the order a player reaches them, then the roads above "
                       "but story in this order");
    return lines;
}

std::string ParseRoadList(std::string_view text, std::vector<std::string>& roads)
{
    roads.clear();
    std::size_t start = 0;
    // The bound includes text.size() so that a trailing comma is caught: for "news," the second
    // pass starts at 5, finds an empty name and returns the error. Without a trailing comma,
    // "news" moves start to 5, past size 4, and the loop ends. An empty text is an error too.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view name = text.substr(start, comma - start);
        if (name.empty()) return "an empty road name in the road list";
        if (name != "all" && !FindRoad(name) && !StageOf(name)) {
            if (name.starts_with(kStagePrefix)) {
                return fmt::format("bad stage road \"{}\": expected stage:REGION-NODE, e.g. stage:1-1", name);
            }
            return fmt::format("unknown road \"{}\" (valdrenn --help lists the roads)", name);
        }
        roads.emplace_back(name);
        start = comma + 1;
    }
    return {};
}

std::string ResolveRoads(std::vector<std::string>& roads)
{
    const std::vector<std::pair<std::int32_t, std::int32_t>> nodes = DesignStageNodes();
    // Collected apart, so an error leaves the caller's list as it was. Duplicates are kept: a road
    // named beside "all" can be played twice.
    std::vector<std::string> resolved;
    for (const std::string& name : roads) {
        if (name == "all") {
            for (const auto& [region, node] : nodes) resolved.push_back(fmt::format("{}{}-{}", kStagePrefix, region, node));
            for (const RoadEntry& entry : NamedRoads()) {
                if (entry.inAll) resolved.push_back(entry.name);
            }
            continue;
        }
        if (const auto stage = StageOf(name); stage && std::find(nodes.begin(), nodes.end(), *stage) == nodes.end()) {
            return fmt::format("no stage {}-{} in the design data", stage->first, stage->second);
        }
        resolved.push_back(name);
    }
    roads = std::move(resolved);
    return {};
}

// The parameters are taken by value because the coroutine outlives the call; references could
// dangle after the first yield.
engine::Routine PlayRoad(std::string name, RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    outcome->name = name;
    if (const auto stage = StageOf(name)) {
        engine::Routine road = PlayStageRoad(stage->first, stage->second, options, outcome);
        co_yield std::move(road);
    } else if (const RoadEntry* entry = FindRoad(name)) {
        // The road starts at the hub: a battle the start of play left
        // running is played to its end first, as the player would.
        std::string first;
        if (entry->startsAtHub && StageBattleRunning()) {
            StageRunOptions running;
            running.play = true;
            running.frameBudget = static_cast<int>(options.frameBudget);
            running.saveWaitSeconds = options.saveWaitSeconds;
            const auto report = std::make_shared<StageRunReport>();
            engine::Routine battle = FinishRunningBattle(running, report);
            co_yield std::move(battle);
            if (!report->failure.empty()) {
                outcome->failure = "the running battle did not end: " + report->failure;
                co_return;
            }
            // Kept aside because the road writes outcome->clause itself; it is put in front at the
            // end.
            first = fmt::format("the start of play's battle first ({}, {:+} gold, {:+} xp); ", report->result,
                report->goldGained, report->xpGained);
            // The hub's arrival starts the tutorials that follow; the player
            // goes through them before the road.
            engine::Routine hub = WaitForTheHub(options.seconds);
            co_yield std::move(hub);
            const auto settle = std::make_shared<StartOfPlayReport>();
            engine::Routine arrival = SettleStartOfPlay(options.seconds, settle);
            co_yield std::move(arrival);
            if (!settle->settled) {
                outcome->failure = "after the start of play's battle, " + settle->Summary();
                co_return;
            }
        }
        // Only a road that does not start at the hub, with a battle running, skips this and begins
        // inside that battle.
        if (entry->startsAtHub || !StageBattleRunning()) {
            const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
            const auto atHub = std::make_shared<bool>(false);
            engine::Routine back = ReturnToHub(budget, atHub);
            co_yield std::move(back);
            if (!*atHub) {
                outcome->failure = "the hub did not show (open: " + OpenScreens() + ")";
                co_return;
            }
        }
        engine::Routine road = entry->play(options, outcome);
        co_yield std::move(road);
        // An empty clause stays empty: the prefix alone would make Ok() true for a road that
        // reported nothing.
        if (!first.empty() && !outcome->clause.empty()) outcome->clause = first + outcome->clause;
    } else {
        outcome->failure = "no such road";
    }
}

}  // namespace Valdrenn
