// Stored quest entries: the first byte picks the daily set, the contract
// slots or the event entries, the rest is the JSON list as the server stores
// it. One kill message runs over it with a small quest design. An entry that
// does not decode must stay exactly as stored, the progress of one that does
// stays within [0, its target], and a decoded entry writes and reads back to
// the same entry.
#include "fuzz/FuzzSupport.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/TestKit.h"
#include "platform/serializer/Json.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/quests/GameEventManager.h"
#include "progression/quests/QuestEntries.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"

#include <memory>

namespace {

using Valdrenn::TableJson;

std::shared_ptr<Valdrenn::KillQuest> ZombieTarget(std::int32_t value)
{
    auto target = std::make_shared<Valdrenn::KillQuest>();
    target->TargetUnits = std::vector<Valdrenn::VelkoUnitId>{Valdrenn::VelkoUnitId("zombie")};
    target->TargetValue = value;
    return target;
}

// The engine, a fixed server day and a quest design of two daily quests, an
// intro contract and a weekly and a monthly event, all counting kills.
struct World {
    World()
    {
        using namespace Valdrenn;
        clockScope = std::make_unique<engine::DeviceClock::Scope>(clock);
        GameDataManager* manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        auto quests = manager->QuestManager();
        for (int i = 0; i < 2; ++i) {
            auto quest = std::make_shared<DailyQuest>();
            quest->Target = ZombieTarget(10);
            quests->DailyQuests.push_back(quest);
        }
        auto intro = std::make_shared<BountyQuest>();
        intro->Targets[Rarities::Common] = ZombieTarget(5);
        quests->IntroBountyQuests = {intro};
        auto events = manager->GameEventManager();
        for (auto* rotation : {&events->WeeklyGameEvents, &events->MonthlyGameEvents}) {
            auto event = std::make_shared<GameEventData>();
            event->Target = ZombieTarget(1000);
            event->DailyLimit = 100;
            rotation->push_back(event);
        }
    }

    engine::ScopedEngine engine;
    std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>(
        engine::DateTime(2026, 1, 15, 12, 0, 0, engine::DateTimeKind::Utc));
    std::unique_ptr<engine::DeviceClock::Scope> clockScope;
};

// Nesting beyond this is refused before parsing, as the table check does.
bool ShallowEnough(std::string_view text)
{
    int depth = 0;
    for (char c : text) {
        if (c == '[' || c == '{') {
            if (++depth > 32) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

Valdrenn::KillQuest ZombieKill()
{
    Valdrenn::KillQuest kill;
    kill.TargetUnits = std::vector<Valdrenn::VelkoUnitId>{Valdrenn::VelkoUnitId("zombie")};
    return kill;
}

// The entries of `before` that do not decode, in order, must be in `after`
// unchanged and in the same order.
template <class Decode>
void CheckUnreadableKept(const TableJson& before, const TableJson& after, Decode decode)
{
    std::size_t at = 0;
    for (const TableJson& stored : before) {
        if (decode(stored)) continue;
        while (at < after.size() && after[at] != stored) ++at;
        fuzz::Check(at < after.size(), "an entry that does not decode is kept as stored");
        ++at;
    }
}

void CheckRoundTrip(const TableJson& stored)
{
    using namespace Valdrenn;
    if (const auto entry = quest_entries::Decode(stored, "quest_dataV2", "ent", false)) {
        const auto again = quest_entries::Decode(engine::serializer::ToJson(*entry), "quest_dataV2", "ent", false);
        fuzz::Check(again && *again == *entry, "a quest entry writes and reads back");
    }
    if (const auto entry = quest_entries::DecodeEvent(stored, false)) {
        const TableJson written = engine::serializer::ToJson(*entry);
        const auto again = quest_entries::DecodeEvent(written, false);
        fuzz::Check(again && engine::serializer::ToJson(*again) == written, "an event entry writes and reads back");
    }
    if (const auto slot = quest_entries::DecodeSlot(stored, false)) {
        const TableJson written = engine::serializer::ToJson(*slot);
        const auto again = quest_entries::DecodeSlot(written, false);
        fuzz::Check(again && engine::serializer::ToJson(*again) == written, "a contract slot writes and reads back");
    }
}

}  // namespace

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Valdrenn;
    static World world;
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const std::string_view text = fuzz::Text(input.payload.data(), input.payload.size());
    if (!ShallowEnough(text)) {
        return 0;
    }
    TableJson list = TableJson::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        return 0;
    }
    for (const TableJson& stored : list) CheckRoundTrip(stored);

    KillQuest kill = ZombieKill();
    switch (input.selector % 3) {
    case 0: {
        UserDailyQuestSaveData record;
        record.Entries = list;
        record.UpdateQuest(kill);
        fuzz::Check(record.Entries->size() == list.size(), "a message keeps every daily entry");
        CheckUnreadableKept(list, *record.Entries,
            [](const TableJson& e) { return quest_entries::Decode(e, "quest_dataV2", "ent", false).has_value(); });
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto before = quest_entries::Decode(list[i], "quest_dataV2", "ent", false);
            const auto after = quest_entries::Decode((*record.Entries)[i], "quest_dataV2", "ent", false);
            if (!before || !after || before->Progress == after->Progress) continue;
            const auto quest = after->GetDailyQuest();
            fuzz::Check(quest && quest->Target && after->Progress >= 0
                    && after->Progress <= quest->Target->GetTargetValue(),
                "a counted daily entry stays within its target");
        }
        break;
    }
    case 1: {
        UserDataSaveData user;
        user.BountyDatas = list;
        QuestManager::UpdateBountyQuest(user, kill);
        fuzz::Check(user.BountyDatas->size() == list.size(), "a message keeps every contract slot");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const TableJson& before = list[i];
            const TableJson& after = (*user.BountyDatas)[i];
            const bool readable = before.is_object() && before.contains("be")
                && quest_entries::Decode(before["be"], "user", "bdata", false).has_value();
            fuzz::Check(readable || after == before, "a slot that does not decode is kept as stored");
        }
        break;
    }
    default: {
        UserGameEventSaveData record;
        record.GameEventEntries = list;
        record.UpdateGameEvent(kill);
        fuzz::Check(record.GameEventEntries->is_array(), "the event entries stay a list");
        CheckUnreadableKept(list, *record.GameEventEntries, [](const TableJson& e) {
            const auto entry = quest_entries::DecodeEvent(e, false);
            return entry && entry->EventEntry;
        });
        break;
    }
    }
    return 0;
}
