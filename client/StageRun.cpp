#include "client/StageRun.h"

#include "client/PendingSaves.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/ui/GameMenu.h"
#include "battle/ui/GameOverMenu.h"
#include "framework/Logger.h"
#include "items/GameHelper.h"
#include "online/VelkoLoginHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/RequestHelper.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ProgressionIds.h"
#include "screens/hero/ui/LevelUpMenu.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "webapi/Dto/User.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Valdrenn {

namespace {

// A button the player can press now: alive, shown and interactable.
bool Pressable(const engine::Ref<engine::ui::Button>& button)
{
    return button && button->gameObject()->activeInHierarchy() && button->interactable();
}

bool Set(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

struct Figures {
    std::int32_t gold = 0;
    std::int32_t xp = 0;
    std::int32_t stageLevel = 0;
    std::int32_t level = 0;
};

// The experience the player gained between two readings, as the reward
// screen shows it: a level-up spends what each level reached took.
std::int32_t GainedXp(const Figures& before, const Figures& after)
{
    std::int32_t gained = after.xp - before.xp;
    for (std::int32_t level = before.level; level < after.level; ++level) gained += GameHelper::GetXpRequirement(level);
    return gained;
}

Figures ReadFigures()
{
    Figures figures;
    if (const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord()) {
        figures.gold = user->Gold;
        figures.xp = user->Xp;
        figures.stageLevel = user->CurrentStageLevel;
        figures.level = user->Level;
    }
    return figures;
}

// The node `identifier` of region `regionId` in the running design data.
std::shared_ptr<QuestNodeData> FindNode(const RegionData& region, std::int32_t identifier)
{
    if (!region.QuestNodeDatas) return nullptr;
    for (const std::shared_ptr<QuestNodeData>& node : *region.QuestNodeDatas) {
        if (node && node->QuestNodeIdentifier == identifier) return node;
    }
    return nullptr;
}

std::shared_ptr<UserDataSaveData> RoadUser()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    return save.DataLoaded() ? save.UserRecord() : nullptr;
}

std::shared_ptr<LevelManagerData> StageDesign()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->LevelManager() : nullptr;
}

std::shared_ptr<RegionData> FindRegion(std::int32_t regionId)
{
    const std::shared_ptr<LevelManagerData> levels = StageDesign();
    if (!levels) return nullptr;
    const auto found = levels->RegionData.find(regionId);
    return found == levels->RegionData.end() ? nullptr : found->second;
}

// The stage the node offers the player now; none when it offers none.
std::shared_ptr<Stage> OfferedStage(const RegionData& region, const QuestNodeData& node)
{
    bool available = false;
    bool story = false;
    std::shared_ptr<Stage> stage = node.GetStage(region, 0, available, story);
    return available ? stage : nullptr;
}

// The story node of the player's chapter whose once-only stage is won:
// entered again from the stage-select screen, it opens the next chapter.
std::optional<std::pair<std::int32_t, std::int32_t>> WonChapterStory()
{
    const std::shared_ptr<UserDataSaveData> user = RoadUser();
    const std::shared_ptr<LevelManagerData> levels = StageDesign();
    if (!user || !levels) return std::nullopt;
    for (const auto& [regionId, region] : levels->RegionData) {
        if (!region || !region->QuestNodeDatas) continue;
        for (const std::shared_ptr<QuestNodeData>& node : *region->QuestNodeDatas) {
            if (!node || node->NodeType != NodeTypes::Story || node->Chapter != user->CurrentChapter) continue;
            const std::shared_ptr<Stage> stage = OfferedStage(*region, *node);
            if (stage && stage->IsCompletableOnce && !stage->IsNotCompletedYet()) {
                return std::pair{regionId, node->QuestNodeIdentifier};
            }
        }
    }
    return std::nullopt;
}

// The node is one chapter ahead of the player, and entering the chapter's
// won story stage again opens that chapter.
bool OpensWithTheNextChapter(const QuestNodeData& node)
{
    const std::shared_ptr<UserDataSaveData> user = RoadUser();
    return user && node.Chapter == user->CurrentChapter + 1 && WonChapterStory().has_value();
}

// Why the node offers the player no stage, as the player would be told.
std::string NotOpenReason(std::int32_t regionId, const RegionData& region, const QuestNodeData& node)
{
    const std::shared_ptr<UserDataSaveData> user = RoadUser();
    const std::string stage = fmt::format("stage {}-{}", regionId, node.QuestNodeIdentifier);
    if (!user) return "the player's data is not loaded";
    if (region.RegionLevelUnlock && user->CurrentStageLevel < *region.RegionLevelUnlock) {
        return fmt::format("region {} ({}) opens at stage level {}; the player is at stage level {}", regionId,
            region.FriendlyName, *region.RegionLevelUnlock, user->CurrentStageLevel);
    }
    if (node.Chapter > user->CurrentChapter && !OpensWithTheNextChapter(node)) {
        return fmt::format("{} is in chapter {}; the player is in chapter {}", stage, node.Chapter + 1, user->CurrentChapter + 1);
    }
    if (node.NodeType == NodeTypes::Event) return stage + " is an event node and no world-map event runs on it";
    const std::int32_t level = node.GetNodeLevel(0);
    if (level > user->CurrentStageLevel + 2) {
        return fmt::format("{} is level {}; the player is offered stages up to level {} (stage level {})", stage, level,
            user->CurrentStageLevel + 2, user->CurrentStageLevel);
    }
    if (node.Chapter > user->CurrentChapter) return {};
    return OfferedStage(region, node) ? std::string() : stage + " offers no stage";
}

bool SameRegion(const std::shared_ptr<RegionData>& a, const std::shared_ptr<RegionData>& b)
{
    return a == b || (a && b && a->FriendlyName == b->FriendlyName);
}

// The stage-select entry lists the region, directly or through its
// sub-entries.
bool EntryLeadsTo(const std::shared_ptr<StageSelectData>& entry, std::int32_t region)
{
    if (!entry || entry->IsDisabled) return false;
    if (entry->RegionIds) {
        for (const VelkoRegionId& id : *entry->RegionIds) {
            if (id.RegionId == region) return true;
        }
    }
    if (EntryLeadsTo(entry->SubData, region)) return true;
    if (entry->SubDatas) {
        for (const std::shared_ptr<StageSelectData>& sub : *entry->SubDatas) {
            if (EntryLeadsTo(sub, region)) return true;
        }
    }
    return false;
}

// Taps the way one step on towards the node on the stage-select screen: the
// node's slot on the stage map when it shows, else the tile of its region,
// else a tile whose entry lists the region. False when nothing leads there.
bool TapTowards(StageSelectMenu& select, const std::shared_ptr<RegionData>& region, std::int32_t regionId,
    const std::shared_ptr<QuestNodeData>& node)
{
    for (const engine::Ref<StageListEntry>& column : select.StageListEntries) {
        if (!column || !column->gameObject()->activeInHierarchy() || !SameRegion(column->RegionData, region)) continue;
        for (int slot = 0; slot < StageListEntry::kSlots && slot < static_cast<int>(column->NodeDatas.size()); ++slot) {
            const std::shared_ptr<QuestNodeData>& shown = column->NodeDatas[static_cast<std::size_t>(slot)];
            if (shown && shown->QuestNodeIdentifier == node->QuestNodeIdentifier) {
                return Tap(column->StageButtons[static_cast<std::size_t>(slot)].get());
            }
        }
    }
    for (const engine::Ref<StageGroupEntry>& tile : select.StageGroupEntries) {
        if (tile && tile->gameObject()->activeInHierarchy() && tile->Data.Region && SameRegion(tile->Data.Region, region)) {
            return Tap(tile->Button.get());
        }
    }
    for (const engine::Ref<StageGroupEntry>& tile : select.StageGroupEntries) {
        if (tile && tile->gameObject()->activeInHierarchy() && EntryLeadsTo(tile->Data.Entry, regionId)) {
            return Tap(tile->Button.get());
        }
    }
    return false;
}

// What the stage-select screen shows: its region tiles and the nodes of the
// stage map's columns, for a way that is not there.
std::string ShownOnStageSelect(const StageSelectMenu& select)
{
    std::vector<std::string> shown;
    for (const engine::Ref<StageGroupEntry>& tile : select.StageGroupEntries) {
        if (tile && tile->gameObject()->activeInHierarchy() && tile->Data.Region)
            shown.push_back("tile " + tile->Data.Region->FriendlyName);
    }
    for (const engine::Ref<StageListEntry>& column : select.StageListEntries) {
        if (!column || !column->gameObject()->activeInHierarchy() || !column->RegionData) continue;
        for (std::size_t slot = 0; slot < column->NodeDatas.size(); ++slot) {
            const std::shared_ptr<QuestNodeData>& node = column->NodeDatas[slot];
            if (!node) continue;
            const bool open = slot < column->StageButtons.size() && column->StageButtons[slot]
                              && column->StageButtons[slot]->interactable();
            shown.push_back(fmt::format("{} node {}{}", column->RegionData->FriendlyName, node->QuestNodeIdentifier,
                open ? "" : " (locked)"));
        }
    }
    return shown.empty() ? std::string("nothing") : fmt::format("{}", fmt::join(shown, ", "));
}

// On the stage-select screen, the way to the node: its region's tile, its
// slot on the stage map, then its detail panel's fight button. Sets
// report->failure when the way is not there.
engine::Routine TapToFight(StageRunOptions options, std::int32_t regionId, std::int32_t nodeId,
    std::shared_ptr<StageRunReport> report, std::shared_ptr<int> frames)
{
    const auto spent = [frames, budget = options.frameBudget] { return ++*frames > budget; };
    const std::shared_ptr<RegionData> region = FindRegion(regionId);
    const std::shared_ptr<QuestNodeData> node = region ? FindNode(*region, nodeId) : nullptr;
    if (!node) {
        report->failure = fmt::format("no stage {}-{} in the design data", regionId, nodeId);
        co_return;
    }
    while (!ScreenOpen(StageSelectMenu::Current())) {
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->QuestButton.get());
        if (spent()) {
            QuestSelectMenu* hub = QuestSelectMenu::Current();
            report->failure = fmt::format("the hub's battle button did not open the stage-select screen (hub {}, battle "
                                          "button {}; open: {})",
                hub != nullptr && hub->IsOpen() ? "shown" : "not shown",
                hub != nullptr && Pressable(hub->QuestButton) ? "pressable" : "not pressable", OpenScreens());
            co_return;
        }
        co_yield nullptr;
    }
    while (true) {
        StageSelectMenu* select = StageSelectMenu::Current();
        if (select == nullptr) {
            report->failure = "the stage-select screen closed";
            co_return;
        }
        StageSelectDetailPanel* panel = select->StageDetailPanel.get();
        const bool detailShown = Set(select->StageDetailPopupRoot) && panel != nullptr && select->LastSelectedNode
            && select->LastSelectedNode->QuestNodeIdentifier == node->QuestNodeIdentifier
            && SameRegion(select->LastSelectedRegion, region);
        if (detailShown && options.autoRepeat) {
            // The repeat toggle, switched on by the player unless it is on.
            engine::ui::Toggle* repeat = panel->GPSToggle.get();
            if (!Set(panel->GPSToggleRoot) || repeat == nullptr) {
                report->failure = fmt::format("the detail panel of stage {}-{} shows no automatic-repeat toggle", regionId, nodeId);
                co_return;
            }
            if (!repeat->isOn()) {
                if (!repeat->Press()) {
                    report->failure = fmt::format("the automatic-repeat toggle of stage {}-{} could not be switched on",
                        regionId, nodeId);
                    co_return;
                }
                co_yield nullptr;
                continue;
            }
        }
        if (detailShown) {
            // What the player pays is read off the panel before the tap.
            const bool costShown = Set(panel->FightCurrencyRoot) && panel->FightCurrencyValueText;
            const std::int32_t cost = costShown ? std::atoi(panel->FightCurrencyValueText->text().c_str()) : 0;
            if (Tap(panel->FightButton.get())) {
                report->entryCostShown = cost;
                break;
            }
        }
        if (!detailShown && !TapTowards(*select, region, regionId, node)) {
            // The screen opens on the stage map of the region last played:
            // its close button leads back to the region tiles.
            if (Set(select->StageDetailPopupRoot)) Tap(select->StageListDetailCloseButton.get());
            else if (Set(select->StageDetailRoot)) Tap(select->StageListCloseButton.get());
        }
        if (spent()) {
            report->failure = detailShown ? std::string("the fight button could not be pressed")
                                          : fmt::format("the stage-select screen shows no way to stage {}-{} (it shows {})",
                                                regionId, nodeId, ShownOnStageSelect(*select));
            co_return;
        }
        co_yield nullptr;
    }
}

// As the player: the hub's battle button opens the stage-select screen, its
// tiles lead to the region's stage map, the node's slot opens the detail
// panel, and its fight button enters the stage. A node of the next chapter
// is reached as a player reaches it: the chapter's won story stage is
// entered again first, which opens the next chapter. Sets report->failure
// (why the node is not open, or where the way stopped).
engine::Routine EnterFromStageSelect(StageRunOptions options, std::shared_ptr<StageRunReport> report, std::shared_ptr<int> frames)
{
    const std::shared_ptr<LevelManagerData> levels = StageDesign();
    if (!levels) {
        report->failure = "no stage design data";
        co_return;
    }
    const auto found = levels->RegionData.find(options.region);
    if (found == levels->RegionData.end() || !found->second) {
        report->failure = fmt::format("no region {}", options.region);
        co_return;
    }
    const std::shared_ptr<RegionData> region = found->second;
    const std::shared_ptr<QuestNodeData> node = FindNode(*region, options.node);
    if (!node) {
        report->failure = fmt::format("no node {} in region {}", options.node, options.region);
        co_return;
    }
    if (node->NodeType == NodeTypes::Event) {
        // An event node's stage is the running world-map event's: the player
        // enters it from the world map, where the event shows it.
        const std::shared_ptr<UserDataSaveData> user = RoadUser();
        if (user && node->Chapter > user->CurrentChapter) {
            report->failure = fmt::format("not open to this player: stage {}-{} is in chapter {}; the player is in chapter {}",
                options.region, options.node, node->Chapter + 1, user->CurrentChapter + 1);
            co_return;
        }
        const auto budget = std::make_shared<RoadBudget>(std::max(1, options.frameBudget - *frames), 60.0);
        const auto failure = std::make_shared<std::string>();
        engine::Routine enter = EnterFromWorldMap(options.region, options.node, budget, failure);
        co_yield std::move(enter);
        report->failure = *failure;
        co_return;
    }
    if (const std::string why = NotOpenReason(options.region, *region, *node); !why.empty()) {
        report->failure = "not open to this player: " + why;
        co_return;
    }
    if (const std::shared_ptr<UserDataSaveData> user = RoadUser(); user && node->Chapter > user->CurrentChapter) {
        const auto story = WonChapterStory();
        const std::int32_t chapter = user->CurrentChapter;
        VelkoCore::Logger::Game().Log(fmt::format("[Stage] Stage {}-{} is in the next chapter: entering the won stage {}-{} again",
            options.region, options.node, story->first, story->second));
        engine::Routine again = TapToFight(options, story->first, story->second, report, frames);
        co_yield std::move(again);
        if (!report->failure.empty()) co_return;
        // Entering it starts nothing; the chapter moves on, or a popup says why not.
        while (RoadUser() && RoadUser()->CurrentChapter == chapter) {
            if (ModalPopupMenu* popup = ModalPopupMenu::Current(); ScreenOpen(popup)) {
                report->failure = fmt::format("entering the won stage {}-{} again: \"{}\"", story->first, story->second,
                    popup->Description());
                popup->PressConfirm();
                co_return;
            }
            if (++*frames > options.frameBudget) {
                report->failure = fmt::format("entering the won stage {}-{} again opened no chapter", story->first, story->second);
                co_return;
            }
            co_yield nullptr;
        }
        report->chapterOpenedBy = fmt::format("{}-{}", story->first, story->second);
        // The stage map still shows the old chapter's nodes: the player
        // closes the stage-select screen (the hub may show under it) and
        // opens it again from the hub.
        while (StageSelectMenu* select = StageSelectMenu::Current()) {
            if (!ScreenOpen(select)) break;
            if (Set(select->StageDetailPopupRoot)) Tap(select->StageListDetailCloseButton.get());
            else if (Set(select->StageDetailRoot)) Tap(select->StageListCloseButton.get());
            else Tap(select->StageGroupCloseButton.get());
            if (++*frames > options.frameBudget) {
                report->failure = "after the next chapter opened, the stage-select screen did not close";
                co_return;
            }
            co_yield nullptr;
        }
        const auto budget = std::make_shared<RoadBudget>(std::max(1, options.frameBudget - *frames), 60.0);
        const auto atHub = std::make_shared<bool>(false);
        engine::Routine back = ReturnToHub(budget, atHub);
        co_yield std::move(back);
        if (!*atHub) {
            report->failure = "after the next chapter opened, the stage-select screen did not lead back to the hub";
            co_return;
        }
    }
    if (!OfferedStage(*region, *node)) {
        report->failure = "not open to this player: " + NotOpenReason(options.region, *region, *node);
        co_return;
    }
    engine::Routine tap = TapToFight(options, options.region, options.node, report, frames);
    co_yield std::move(tap);
}

// A battle is loaded and running (or loading).
bool BattleRunning()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->CurrentMap && levels->IsInGame;
}

// The running battle plays the asked node's stage: the same stage design at
// the same level.
bool RunningStageIs(const StageRunOptions& options)
{
    const LevelManager* levels = LevelManager::Instance();
    const Stage* running = levels != nullptr && levels->CurrentMap ? levels->CurrentMap->CurrentStage.get() : nullptr;
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> design = data != nullptr ? data->LevelManager() : nullptr;
    if (running == nullptr || !design) return false;
    const auto region = design->RegionData.find(options.region);
    if (region == design->RegionData.end() || !region->second) return false;
    const std::shared_ptr<QuestNodeData> node = FindNode(*region->second, options.node);
    bool available = false;
    bool story = false;
    const std::shared_ptr<Stage> asked = node ? node->GetStage(*region->second, 0, available, story) : nullptr;
    return asked && asked->QuestId == running->QuestId && asked->Level == running->Level && asked->MapId == running->MapId;
}

// "Stage R-N" for a map stage; a battle another screen started (region 0)
// is named as running.
std::string BattleName(const StageRunOptions& options)
{
    return options.region > 0 ? fmt::format("Stage {}-{}", options.region, options.node) : std::string("The running battle");
}

// The battle that is loading or running, to its end and back to the hub:
// automatic mode on, a surrender for the defeat road, the claim or the
// game-over screen's back button. Fills the result, backAtHub or failure.
engine::Routine FightToTheHub(StageRunOptions options, std::shared_ptr<StageRunReport> report, std::shared_ptr<int> frames)
{
    const auto spent = [frames, budget = options.frameBudget] { return ++*frames > budget; };
    while (!BattleRunning()) {
        // A refused start tells the player why in a popup.
        if (ModalPopupMenu* popup = ModalPopupMenu::Current(); ScreenOpen(popup)) {
            report->failure = fmt::format("the stage did not start: \"{}\"", popup->Description());
            popup->PressConfirm();
            co_return;
        }
        if (spent()) {
            report->failure = "the map did not load";
            co_return;
        }
        co_yield nullptr;
    }
    report->loaded = true;

    // The battle runs in automatic mode; the defeat road surrenders once the
    // battle screen lets the player.
    bool surrendered = false;
    bool defeat = options.defeat;
    while (true) {
        // The game-over screen sets one of its two panels, and they stay set
        // after the screen hides (into the next battle, and after a retry):
        // only this battle's end counts. A defeat shows the screen; a victory
        // hides it at once for the claim, so its panel counts once the
        // running battle has ended.
        GameOverMenu* over = GameOverMenu::Current();
        const LevelManager* running = LevelManager::Instance();
        const bool ended = running != nullptr && running->BattleEnded;
        const bool won = ended && over != nullptr && Set(over->VictoryPanel) && !Set(over->DefeatPanel);
        const bool lost = ended && over != nullptr && over->IsOpen() && Set(over->DefeatPanel) && !Set(over->VictoryPanel);
        if (lost && options.retryAfterDefeat && !report->retried) {
            // The retry road: the game-over screen's retry button reloads
            // the stage, which is then fought to its end.
            if (Tap(over->RetryButton.get())) {
                report->retried = true;
                defeat = false;
                surrendered = false;
                VelkoCore::Logger::Game().Log(
                    fmt::format("[Stage] {} lost: retried from the game-over screen", BattleName(options)));
            }
        } else if (won || lost) {
            report->result = won ? "victory" : "defeat";
            break;
        }
        // The player switches the battle screen to automatic mode (the
        // screen starts in it only for a player past the first chapter who
        // chose it before).
        GameMenu* battle = GameMenu::Current();
        const GameManager* game = GameManager::Instance();
        const Hero* hero = game != nullptr ? game->PlayerHero.get() : nullptr;
        if (battle != nullptr && hero != nullptr && !hero->AutoCast() && Pressable(battle->AutoButton)) {
            battle->AutoButton->Press();
        }
        if (defeat && !surrendered) {
            ModalPopupMenu* popup = ModalPopupMenu::Current();
            if (popup != nullptr && popup->gameObject()->activeInHierarchy() && popup->ConfirmButtonText() == "Yes") {
                surrendered = popup->PressConfirm();
            } else if (battle != nullptr && Pressable(battle->SurrenderButton)) {
                battle->SurrenderButton->Press();
            }
        }
        if (spent()) {
            report->failure = "the battle did not end";
            co_return;
        }
        co_yield nullptr;
    }
    VelkoCore::Logger::Game().Log(fmt::format("[Stage] {} ended in {}", BattleName(options), report->result));

    // The way back: the reward screen's back button after a victory's claim,
    // the game-over screen's back button after a defeat.
    const auto mapGone = [] {
        const LevelManager* levels = LevelManager::Instance();
        return levels == nullptr || !levels->CurrentMap;
    };
    while (!mapGone()) {
        if (CloseLevelUpScreen(report->levelUps)) {
        } else if (RewardMenuScreen* rewards = RewardMenuScreen::Current(); rewards != nullptr && Pressable(rewards->BackButton)) {
            rewards->BackButton->Press();
        } else if (GameOverMenu* over = GameOverMenu::Current();
                   report->result == "defeat" && over != nullptr && Pressable(over->BackButton)) {
            over->BackButton->Press();
        }
        if (spent()) {
            report->failure = "the battle screens did not lead back to the hub";
            co_return;
        }
        co_yield nullptr;
    }
    report->backAtHub = true;
}

}  // namespace

bool CloseLevelUpScreen(std::vector<std::string>& shown)
{
    UIManager* screens = UIManager::Instance();
    LevelUpMenu* levelUp = screens != nullptr ? screens->FindInstantiatedMenu<LevelUpMenu>() : nullptr;
    // Until the hero template has loaded the screen has drawn nothing (its
    // back button still shows): the player waits for its rows.
    if (!ScreenOpen(levelUp) || levelUp->AnimateEntries().empty() || !Tap(levelUp->BackButton.get())) return false;
    shown.push_back(levelUp->LevelText ? levelUp->LevelText->text() : std::string());
    VelkoCore::Logger::Game().Log("[Stage] The level-up screen showed \"" + shown.back() + "\"");
    return true;
}

std::vector<std::pair<std::int32_t, std::int32_t>> DesignStageNodes()
{
    std::vector<std::pair<std::int32_t, std::int32_t>> nodes;
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    if (!levels) return nodes;
    for (const auto& [region, design] : levels->RegionData) {
        if (!design || !design->QuestNodeDatas) continue;
        for (const std::shared_ptr<QuestNodeData>& node : *design->QuestNodeDatas) {
            if (node) nodes.emplace_back(region, node->QuestNodeIdentifier);
        }
    }
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return nodes;
}

std::optional<std::pair<std::int32_t, std::int32_t>> ParseStageName(std::string_view text)
{
    const auto number = [](std::string_view part) -> std::optional<std::int32_t> {
        if (part.empty() || part.size() > 6 || part.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        const int value = std::stoi(std::string(part));
        return value > 0 ? std::optional<std::int32_t>(value) : std::nullopt;
    };
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto region = number(text.substr(0, dash));
    const auto node = number(text.substr(dash + 1));
    if (!region || !node) return std::nullopt;
    return std::pair{*region, *node};
}

std::string StageRunReport::Summary(const StageRunOptions& options) const
{
    const std::string stage = fmt::format("stage {}-{}", options.region, options.node);
    if (!failure.empty()) return fmt::format("{} not played to its end: {}", stage, failure);
    std::string levels;
    for (const std::string& shown : levelUps) levels += "; level-up screen: " + shown;
    const std::string chapter =
        chapterOpenedBy.empty() ? std::string() : "; the next chapter opened by entering the won stage " + chapterOpenedBy + " again";
    const std::string cost = entryCostShown > 0 ? fmt::format("; entered for {}", entryCostShown) : std::string();
    return fmt::format("{} {}{}: {:+} gold, {:+} xp, stage level {} -> {}; {}; {} tables saved; {} journal entries left{}{}{}{}",
        stage, retried ? "lost, retried from the game-over screen, then " : "", result, goldGained, xpGained,
        stageLevelBefore, stageLevelAfter, backAtHub ? "back at the hub" : "not back at the hub", tablesSaved.size(),
        journalEntriesLeft, takenOver ? "; taken over from the start of play" : "", cost, chapter, levels);
}

bool StageBattleRunning() { return BattleRunning(); }

bool StageOpenToThePlayer(std::int32_t regionId, std::int32_t nodeId)
{
    const std::shared_ptr<RegionData> region = FindRegion(regionId);
    const std::shared_ptr<QuestNodeData> node = region ? FindNode(*region, nodeId) : nullptr;
    if (!node || !NotOpenReason(regionId, *region, *node).empty()) return false;
    // A once-only stage already won is not played again.
    const std::shared_ptr<Stage> stage = OfferedStage(*region, *node);
    return !stage || !stage->IsCompletableOnce || stage->IsNotCompletedYet();
}

engine::Routine FinishRunningBattle(StageRunOptions options, std::shared_ptr<StageRunReport> report)
{
    report->played = true;
    if (!BattleRunning()) co_return;
    report->takenOver = true;
    VelkoCore::Logger::Game().Log("[Stage] Playing the running battle to its end first");
    const Figures before = ReadFigures();
    report->stageLevelBefore = before.stageLevel;
    options.defeat = false;
    options.retryAfterDefeat = false;
    options.region = 0;
    options.node = 0;
    const auto frames = std::make_shared<int>(0);
    engine::Routine fight = FightToTheHub(options, report, frames);
    co_yield std::move(fight);
    if (!report->failure.empty()) co_return;
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    const Figures after = ReadFigures();
    report->goldGained = after.gold - before.gold;
    report->xpGained = GainedXp(before, after);
    report->stageLevelAfter = after.stageLevel;
}

engine::Routine EnterStage(StageRunOptions options, std::shared_ptr<StageRunReport> report)
{
    report->played = true;
    const auto frames = std::make_shared<int>(0);
    engine::Routine enter = EnterFromStageSelect(options, report, frames);
    co_yield std::move(enter);
}

engine::Routine PlayStage(StageRunOptions options, std::shared_ptr<StageRunReport> report)
{
    report->played = true;
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) {
        report->failure = "the player's data is not loaded";
        co_return;
    }
    const auto frames = std::make_shared<int>(0);
    // A battle the start of play loaded: the asked stage is taken over as it
    // runs; another one is played to its end first, as the player would.
    if (BattleRunning()) {
        if (RunningStageIs(options)) {
            report->takenOver = true;
            VelkoCore::Logger::Game().Log(fmt::format(
                "[Stage] Stage {}-{} is already running (loaded by the start of play)", options.region, options.node));
        } else {
            VelkoCore::Logger::Game().Log("[Stage] Playing the battle the start of play loaded first");
            const auto first = std::make_shared<StageRunReport>();
            StageRunOptions firstOptions = options;
            firstOptions.defeat = false;
            firstOptions.region = 0;
            firstOptions.node = 0;
            engine::Routine fight = FightToTheHub(firstOptions, first, frames);
            co_yield std::move(fight);
            if (!first->failure.empty()) {
                report->failure = "the start of play's battle: " + first->failure;
                co_return;
            }
        }
    }
    const Figures before = ReadFigures();
    report->stageLevelBefore = before.stageLevel;
    std::vector<engine::EventSubscription> saves;
    for (RequestHelperBase* helper : save.SaveOrder()) {
        const std::string path = helper->SetPath();
        saves.push_back(helper->SaveAction.Subscribe([report, path] { report->tablesSaved.insert(path); }));
    }
    // Anything changed before the stage is saved first, so the road's
    // figures are its own.
    save.SaveDirtyData();

    if (!report->takenOver) {
        // The player starts from the hub: a level-up screen that showed at
        // the hub, or a screen the hub's tutorials left open, is closed first.
        CloseLevelUpScreen(report->levelUps);
        const auto budget = std::make_shared<RoadBudget>(std::max(1, options.frameBudget - *frames), 60.0);
        const auto atHub = std::make_shared<bool>(false);
        engine::Routine back = ReturnToHub(budget, atHub);
        co_yield std::move(back);
        if (!*atHub) {
            report->failure = "the hub did not show (open: " + OpenScreens() + ")";
            co_return;
        }
        engine::Routine enter = EnterFromStageSelect(options, report, frames);
        co_yield std::move(enter);
        if (!report->failure.empty()) co_return;
        VelkoCore::Logger::Game().Log(fmt::format("[Stage] Entering stage {}-{}", options.region, options.node));
    }
    engine::Routine fight = FightToTheHub(options, report, frames);
    co_yield std::move(fight);
    if (!report->failure.empty()) co_return;

    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    if (!saved->settled) {
        report->failure = "the save did not end: " + saved->left.Describe();
        co_return;
    }
    const Figures after = ReadFigures();
    report->goldGained = after.gold - before.gold;
    report->xpGained = GainedXp(before, after);
    report->stageLevelAfter = after.stageLevel;
    if (const auto user = VelkoLoginHelper::SignedInUser()) {
        const auto& journal = RequestChangelog::CachedChangelogs();
        const auto pending = journal.find(user->id);
        report->journalEntriesLeft = pending == journal.end() ? 0 : static_cast<int>(pending->second.size());
    }
}

}  // namespace Valdrenn
