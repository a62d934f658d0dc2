#include "client/StageRun.h"

#include "client/PendingSaves.h"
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

#include <algorithm>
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
};

Figures ReadFigures()
{
    Figures figures;
    if (const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord()) {
        figures.gold = user->Gold;
        figures.xp = user->Xp;
        figures.stageLevel = user->CurrentStageLevel;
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

// As the player: the hub's battle button opens the stage-select screen, its
// tiles lead to the region's stage map, the node's slot opens the detail
// panel, and its fight button enters the stage. Sets report->failure when
// the way is not there.
engine::Routine EnterFromStageSelect(StageRunOptions options, std::shared_ptr<StageRunReport> report, std::shared_ptr<int> frames)
{
    const auto spent = [frames, budget = options.frameBudget] { return ++*frames > budget; };
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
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
    bool available = false;
    bool story = false;
    const std::shared_ptr<Stage> stage = node->GetStage(*region, 0, available, story);
    if (!stage || !available) {
        report->failure = fmt::format("stage {}-{} is not open to this player", options.region, options.node);
        co_return;
    }
    while (!ScreenOpen(StageSelectMenu::Current())) {
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->QuestButton.get());
        if (spent()) {
            report->failure = "the hub's battle button did not open the stage-select screen";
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
        if (detailShown && Tap(panel->FightButton.get())) break;
        if (!detailShown) TapTowards(*select, region, options.region, node);
        if (spent()) {
            report->failure = detailShown ? std::string("the fight button could not be pressed")
                                          : fmt::format("the stage-select screen shows no way to stage {}-{}", options.region, options.node);
            co_return;
        }
        co_yield nullptr;
    }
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
        // The game-over screen sets one of its two panels (a victory then
        // hides the screen for the claim). After a retry the defeat panel
        // stays set while the screen is hidden: only a shown one counts.
        GameOverMenu* over = GameOverMenu::Current();
        const bool won = over != nullptr && Set(over->VictoryPanel) && !Set(over->DefeatPanel);
        const bool lost = over != nullptr && Set(over->DefeatPanel) && !Set(over->VictoryPanel)
            && (!report->retried || over->IsOpen());
        if (lost && options.retryAfterDefeat && !report->retried) {
            // The retry road: the game-over screen's retry button reloads
            // the stage, which is then fought to its end.
            if (Tap(over->RetryButton.get())) {
                report->retried = true;
                defeat = false;
                surrendered = false;
                VelkoCore::Logger::Game().Log(
                    fmt::format("[Stage] Stage {}-{} lost: retried from the game-over screen", options.region, options.node));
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
    VelkoCore::Logger::Game().Log(fmt::format("[Stage] Stage {}-{} ended in {}", options.region, options.node, report->result));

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
    if (!ScreenOpen(levelUp) || !Tap(levelUp->BackButton.get())) return false;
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
    return fmt::format("{} {}{}: {:+} gold, {:+} xp, stage level {} -> {}; {}; {} tables saved; {} journal entries left{}{}",
        stage, retried ? "lost, retried from the game-over screen, then " : "", result, goldGained, xpGained,
        stageLevelBefore, stageLevelAfter, backAtHub ? "back at the hub" : "not back at the hub", tablesSaved.size(),
        journalEntriesLeft, takenOver ? "; taken over from the start of play" : "", levels);
}

bool StageBattleRunning() { return BattleRunning(); }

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
    const auto frames = std::make_shared<int>(0);
    engine::Routine fight = FightToTheHub(options, report, frames);
    co_yield std::move(fight);
    if (!report->failure.empty()) co_return;
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    const Figures after = ReadFigures();
    report->goldGained = after.gold - before.gold;
    report->xpGained = after.xp - before.xp;
    report->stageLevelAfter = after.stageLevel;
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
    report->xpGained = after.xp - before.xp;
    report->stageLevelAfter = after.stageLevel;
    if (const auto user = VelkoLoginHelper::SignedInUser()) {
        const auto& journal = RequestChangelog::CachedChangelogs();
        const auto pending = journal.find(user->id);
        report->journalEntriesLeft = pending == journal.end() ? 0 : static_cast<int>(pending->second.size());
    }
}

}  // namespace Valdrenn
