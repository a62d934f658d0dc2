#include "progression/ui/stages/EventQuestWindow.h"

#include "app/GameDataManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/RESTGameHost.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/stages/EventStageDifficulty.h"
#include "progression/stages/WorldMapEvent.h"
#include "progression/stages/WorldMapEventManager.h"
#include "progression/ui/stages/WorldMapMenu.h"
#include "progression/ui/stages/WorldMapRegion.h"
#include "ui/widgets/CreditInfo.h"
#include "platform/engine/ui/Tooltip.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

template <class T>
engine::Ref<T> EventPart(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<T>() : engine::Ref<T>(at->gameObject()->GetComponent<T>());
}

engine::Ref<engine::GameObject> EventObject(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<engine::GameObject>() : engine::Ref<engine::GameObject>(at->gameObject());
}

template <class T>
void EventShown(const engine::Ref<T>& part, bool shown)
{
    if (!part) return;
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        part->SetActive(shown);
    } else {
        part->gameObject()->SetActive(shown);
    }
}

void EventPopup(const char* text) { PopupNotices().ShowOk("Error", std::string(text), "Ok"); }

}  // namespace

// ---- EventQuestLeaderboardEntry ----

void EventQuestLeaderboardEntry::Awake()
{
    if (!PlayerNameText) PlayerNameText = EventPart<ui::TextLabel>(transform(), "Name");
    if (!RatingText) RatingText = EventPart<ui::TextLabel>(transform(), "Rating");
    if (!RankText) RankText = EventPart<ui::TextLabel>(transform(), "Rank");
}

std::string EventQuestLeaderboardEntry::DisplayName(const std::optional<std::string>& name)
{
    std::string shown = name.value_or(std::string());
    std::erase_if(shown, [](char c) { return c == '<' || c == '>'; });
    return shown;
}

void EventQuestLeaderboardEntry::SetEntry(const WSWorldMapEventLeaderboardEntry& entry, bool myScoreEntry)
{
    Data = entry;
    if (PlayerNameText) PlayerNameText->SetText(DisplayName(entry.Name));
    if (RatingText) RatingText->SetText(std::to_string(entry.Rating));
    if (!RankText) return;
    RankText->gameObject()->SetActive(entry.Rank > 0);
    RankText->SetText(engine::StringFormat("#{0}", entry.Rank));
    Color colour = RestColor;
    if (myScoreEntry) {
        colour = MyColor;
    } else if (entry.Rank == 1) {
        colour = FirstColor;
    } else if (entry.Rank == 2) {
        colour = SecondColor;
    } else if (entry.Rank == 3) {
        colour = ThirdColor;
    }
    RankText->SetColor(colour);
}

// ---- EventQuestWindow ----

void EventQuestWindow::Awake()
{
    QuestWindow::Awake();
    engine::Transform* root = transform();
    CloseButton = EventPart<ui::Button>(root, "CloseButton");
    LeaderboardCloseButton = EventPart<ui::Button>(root, "Leaderboard/CloseButton");
    EasyButton = EventPart<ui::Button>(root, "Easy");
    NormalButton = EventPart<ui::Button>(root, "Normal");
    HardButton = EventPart<ui::Button>(root, "Hard");
    LeaderboardButton = EventPart<ui::Button>(root, "LeaderboardButton");
    LeaderboardRoot = EventObject(root, "Leaderboard");
    MyLeaderboardEntry = EventPart<EventQuestLeaderboardEntry>(root, "Leaderboard/Mine");
    if (engine::Transform* at = root->Find("Leaderboard/Content")) LeaderboardEntryContentTransform = engine::Ref<engine::Transform>(at);
    EventTicketText = EventPart<ui::TextLabel>(root, "EventTicket");
    EventTicketTimerText = EventPart<ui::TextLabel>(root, "EventTicketTimer");
    EventTimeRemainingText = EventPart<ui::TextLabel>(root, "TimeRemaining");
    EnergyCostIcon = EventPart<ui::Image>(root, "EnergyCost/Icon");
    EnergyCostText = EventPart<ui::TextLabel>(root, "EnergyCost/Value");
    ReachChapterGameObject = EventObject(root, "ReachChapter");
    ReachChapterText = EventPart<ui::TextLabel>(root, "ReachChapter/Text");

    const engine::Ref<EventQuestWindow> self(this);
    for (const auto& button : {CloseButton, LeaderboardCloseButton}) {
        if (button) button->onClick.AddListener([self] { if (self) self->CloseClicked(); });
    }
    const std::pair<engine::Ref<ui::Button>, std::int32_t> choices[] = {{EasyButton, 0}, {NormalButton, 1}, {HardButton, 2}};
    for (const auto& [button, difficulty] : choices) {
        if (button) button->onClick.AddListener([self, value = difficulty] { if (self) self->ChangeDifficulty(value); });
    }
    if (LeaderboardButton) LeaderboardButton->onClick.AddListener([self] { if (self) self->LoadLeaderboard(); });
    EventShown(LeaderboardRoot, false);
    if (ICurrencySaveDataHelper* tickets = PlayerSaveData::Instance().GetCurrency(typeid(EventTicket))) {
        tickets->ValueChangedEvent().AddListener([self](int amount) {
            if (self && self->EventTicketText) self->EventTicketText->SetText(std::to_string(amount));
        });
    }
}

std::shared_ptr<WorldMapEventData> EventQuestWindow::NodeEvent() const
{
    WorldMapEventManager* events = WorldMapEventManager::Instance();
    QuestNode* node = Node();
    if (events == nullptr || node == nullptr || !node->Region) return nullptr;
    const std::shared_ptr<Valdrenn::QuestNodeData> record = node->QuestNodeData();
    const std::shared_ptr<Valdrenn::RegionData> region = node->Region->RegionData();
    if (!record || !region) return nullptr;
    WorldMapEventManager::NodePointer active;
    return events->GetEventOnNode(*record, *region, active);
}

void EventQuestWindow::AssignStage(std::shared_ptr<Valdrenn::Stage> stage, GameMode mode, bool canStart, QuestNode* node)
{
    // A new stage copy from the node: remember what it offered before any
    // difficulty adds to it, so each choice rebuilds the rewards from there.
    if (stage && stage != _offeredFor) {
        _offeredFor = stage;
        _offeredRewards = stage->CompleteRewardList;
    }
    QuestWindow::AssignStage(std::move(stage), mode, canStart, node);
    if (const std::shared_ptr<WorldMapEventData> event = NodeEvent()) {
        if (QuestNameText) QuestNameText->SetText(event->EventName);
        if (WorldMapEventManager* events = WorldMapEventManager::Instance()) {
            WSWorldMapEventScoreData score;
            score.Id = event->Id;
            events->SendGetEventScore(score);
        }
    }
    std::int32_t remembered = engine::PlayerPrefs::GetInt(kDifficultyKey, 1);
    if (remembered < 0 || remembered > 2) {
        // A stored value no difficulty has: the default, so nothing throws out of the selection.
        engine::Debug::LogWarning(engine::StringFormat("Stored event difficulty {0} is unknown; Normal is used.", remembered));
        remembered = 1;
    }
    ChangeDifficulty(remembered);
}

void EventQuestWindow::ChangeDifficulty(std::int32_t difficulty)
{
    if (difficulty < 0 || difficulty > 2) throw std::out_of_range("difficulty");
    WorldMapEventManager* events = WorldMapEventManager::Instance();
    QuestNode* node = Node();
    if (events == nullptr || node == nullptr || !_stage) return;
    std::shared_ptr<WorldMapEventData> event;
    const WorldMapEventManager::NodePointer eventNode =
        events->GetWorldMapEventNodeFromQuestNode(node->Region ? node->Region->RegionId : 0, node->QuestNodeId.NodeId(), event);
    if (!eventNode || !event || !eventNode->IsInProgress(*event)) return;

    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const std::int32_t stageLevel = user ? user->CurrentStageLevel : 0;
    const std::int32_t chapter = user ? user->CurrentChapter : 0;
    for (const auto& button : {EasyButton, NormalButton, HardButton}) {
        if (button) button->SetInteractable(true);
    }
    GameDataManager* data = GameDataManager::RuntimeInstance();
    std::shared_ptr<WorldMapEventManagerData> design = data != nullptr ? data->WorldMapEventManager() : nullptr;
    if (!design) design = std::make_shared<WorldMapEventManagerData>();

    const EventDifficultyOutcome outcome = ApplyEventDifficulty(*_stage, _offeredRewards, *event, *eventNode, *design,
                                                                static_cast<Difficulties>(difficulty), stageLevel, chapter);
    if (ReachChapterText) ReachChapterText->SetText(engine::StringFormat("Reach chapter {0} to unlock this difficulty", outcome.RequiredChapter));
    EventShown(ReachChapterGameObject, !outcome.ChapterReached);
    engine::PlayerPrefs::SetInt(kDifficultyKey, difficulty);
    const engine::Ref<ui::Button> chosen = difficulty == 0 ? EasyButton : difficulty == 1 ? NormalButton : HardButton;
    if (chosen) chosen->SetInteractable(false);

    Currency* cost = _stage->EntryCost.get();
    const bool ticket = cost != nullptr && typeid(*cost) == typeid(EventTicket);
    const std::int32_t amount = ticket ? cost->GetValue() : 0;
    if (EnergyCostText) EnergyCostText->SetText(std::to_string(amount));
    EventShown(EnergyCostText, ticket && amount > 0);
    EventShown(EnergyCostIcon, ticket && amount > 0);
    if (outcome.SpawnsFound) UpdateInfo();
}

void EventQuestWindow::ShowTickets()
{
    const ICurrencySaveDataHelper* tickets = PlayerSaveData::Instance().GetCurrency(typeid(EventTicket));
    if (EventTicketText) EventTicketText->SetText(std::to_string(tickets != nullptr ? tickets->GetValue() : 0));
}

void EventQuestWindow::Show()
{
    QuestWindow::Show();
    EventShown(EventTimeRemainingText, false);
    ShowTickets();
}

void EventQuestWindow::Hide() { QuestWindow::Hide(); }

void EventQuestWindow::CloseClicked()
{
    if (LeaderboardRoot && LeaderboardRoot->activeSelf()) {
        LeaderboardRoot->SetActive(false);
        return;
    }
    gameObject()->SetActive(false);
    WorldMapMenu* map = WorldMapMenu::Current();
    if (map == nullptr) return;
    if (Region* open = map->CurrentSelectedRegion(); open != nullptr && open->LastSelectedNode) {
        const std::shared_ptr<Valdrenn::QuestNodeData> record = open->LastSelectedNode->QuestNodeData();
        if (record && record->NodeType == NodeTypes::Event) open->LastSelectedNode->SetSelected(false);
    }
    if (map->CreditInfo) map->CreditInfo->gameObject()->SetActive(map->HasRunningEvents());
}

void EventQuestWindow::ClearLeaderboardRows()
{
    if (!LeaderboardEntryContentTransform) return;
    std::vector<engine::GameObject*> rows;
    for (int i = 0; i < LeaderboardEntryContentTransform->childCount(); ++i) {
        rows.push_back(LeaderboardEntryContentTransform->GetChild(i)->gameObject());
    }
    for (engine::GameObject* row : rows) engine::Object::DestroyImmediate(row);
}

void EventQuestWindow::LoadLeaderboard()
{
    const std::shared_ptr<WorldMapEventData> event = NodeEvent();
    if (event && event->AnyNodeInProgress()) {
        if (LeaderboardButton) LeaderboardButton->SetInteractable(false);
        EventShown(MyLeaderboardEntry, false);
        ClearLeaderboardRows();
        const engine::Ref<EventQuestWindow> self(this);
        WorldMapEventManager::Instance()->SubmitLeaderboardGet(*event, [self](const WSWorldMapEventLeaderboardData* data) {
            if (self) self->DrawLeaderboards(data);
        });
        return;
    }
    EventPopup("Unable to fetch leaderboards. Reason: Event already expired.");
    if (LeaderboardButton) LeaderboardButton->SetInteractable(true);
}

void EventQuestWindow::DrawLeaderboards(const WSWorldMapEventLeaderboardData* data)
{
    if (LeaderboardButton) LeaderboardButton->SetInteractable(true);
    if (data == nullptr) {
        EventPopup("Unable to fetch leaderboards from the server. Please try again later.");
        EventShown(LeaderboardRoot, false);
        EventShown(MyLeaderboardEntry, false);
        return;
    }
    engine::Debug::LogFormat("World-map event leaderboard {0}: {1} entries", data->Id, data->Data ? data->Data->size() : 0);
    if (data->Data && LeaderboardEntryPrefab && LeaderboardEntryContentTransform) {
        for (const WSWorldMapEventLeaderboardEntry& entry : *data->Data) {
            engine::GameObject* row = engine::Object::Instantiate(LeaderboardEntryPrefab, LeaderboardEntryContentTransform.get());
            if (auto* shown = row->GetComponent<EventQuestLeaderboardEntry>()) shown->SetEntry(entry, false);
        }
    }
    WSWorldMapEventLeaderboardEntry own;
    if (data->MyData) {
        own = *data->MyData;
    } else {
        own.UserId = VelkoCore::RESTGameHost().FetchUserId();
    }
    if (MyLeaderboardEntry) MyLeaderboardEntry->SetEntry(own, true);
    EventShown(LeaderboardRoot, true);
    EventShown(MyLeaderboardEntry, true);
}

}  // namespace Valdrenn
