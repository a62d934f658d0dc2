// Load and after-load rules of the talent, mailbox, daily-quest, game-event,
// dimension and user-data tables (stored content → repaired record), and
// the skin level rules.

#include "app/records/AnimationCurve.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "framework/tests/LoggerTestSupport.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/engine/TestKit.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/UserDataDB.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestKinds.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>

namespace Valdrenn {
namespace {

using Json = nlohmann::ordered_json;
using VelkoCore::Logger;

// A table as loaded from `stored` content (none: a new account).
template <class Table>
std::shared_ptr<Table> Loaded(const std::optional<Json>& stored)
{
    // The content is handed over as text and Cache() parses it into Cached, applying the load
    // rules on the way. AllDataLoaded() is left to the caller, so a test can look at the record
    // between the two stages. The table is not installed in PlayerSaveData either.
    auto table = std::make_shared<Table>();
    if (stored) table->Data = stored->dump();
    table->Cache();
    return table;
}

TEST(TableRules, TalentUtilitiesAtLoadAndTheMaximumAfterLoad)
{
    // The after-load rule reads the loadouts from this shared instance, so the test starts from a
    // new one and destroys it again at the end.
    PlayerSaveData::DestroyInstance();
    struct Case {
        const char* name;
        Json stored;
        std::optional<Json> loadouts;
        std::vector<std::string> kept;
        std::int32_t max;
    };
    auto util = [](const char* id, int points) { return Json{{"Key", id}, {"Value", points}}; };
    // The maximum is the largest of the loadout sums and the record's own sum. In the second case
    // 10 + 5 = 15 beats the record's 12; in the third 20 beats 16 and 12; in the last the
    // loadout's 4 loses to 12. A stored maximum is kept as it is: 9 stays 9 although 3 points
    // remain.
    const Case cases[] = {
        {"entries of 0 points are dropped", {{"util", {util("a", 0), util("b", 3), util("c", -1)}}, {"mupts", 9}}, {},
            {"b"}, 9},
        {"a missing maximum comes from the largest loadout",
            {{"util", {util("a", 12)}}},
            Json::array({Json{{"SpentUtils", {util("x", 10), util("y", 5)}}}, Json{{"LoadoutName", "Set 2"}}}), {"a"},
            15},
        {"builds of both stored forms count", {{"util", {util("a", 12)}}},
            Json::array({Json{{"sput", {util("x", 20)}}}, Json{{"SpentUtils", {util("y", 16)}}}}), {"a"}, 20},
        {"or from the record's own points", {{"util", {util("a", 12)}}},
            Json::array({Json{{"SpentUtils", {util("x", 4)}}}}), {"a"}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerSaveData& save = PlayerSaveData::Instance();
        // Drops the inventory of the case before, whose loadouts would otherwise count towards
        // this maximum.
        save.Reset();
        if (c.loadouts) {
            save.Inventory().SetCurrentData(Loaded<InventoryDB>(Json{{"cl", *c.loadouts}}));
        }
        std::shared_ptr<UserTalentDB> table = Loaded<UserTalentDB>(c.stored);
        // Checked before the after-load step: if loading dropped an entry, the table must already
        // be dirty. The first case keeps one entry of three, so it needs the flag here; where
        // nothing was dropped the second half is true and the flag is left open.
        EXPECT_TRUE(table->GetDirty() || c.kept.size() == c.stored["util"].size());
        VelkoCore::testing::ScopedRecording log;
        table->AllDataLoaded();
        std::vector<std::string> kept;
        for (const auto& entry : *table->Cached->SpentUtils) kept.push_back(entry.Key);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(table->Cached->MaxUtilityPoints, c.max);
        EXPECT_TRUE(table->GetDirty());
    }
    PlayerSaveData::DestroyInstance();
}

TEST(TableRules, MailboxDropsExpiredMail)
{
    PlayerDataHooks hooks;
    // The hook decides what has expired. An entry without the flag counts as still valid, which is
    // why mail 2 survives.
    hooks.MailExpired = [](const Json& entry) { return entry.value("expired", false); };
    ScopedPlayerDataHooks scoped(std::move(hooks));
    std::shared_ptr<MailboxDB> table
        = Loaded<MailboxDB>(Json{{"entries", {{{"id", 1}, {"expired", true}}, {{"id", 2}}}}});
    // Nothing has called AllDataLoaded(), so the mail is dropped while the table is being cached.
    EXPECT_EQ(table->Cached->Entries->dump(), R"([{"id":2}])");
    EXPECT_TRUE(table->GetDirty()) << "the server copy loses the expired mail too";
    std::shared_ptr<MailboxDB> settled = Loaded<MailboxDB>(Json{{"entries", {{{"id", 2}}}}});
    // With nothing to drop the table stays unmarked; otherwise a plain load would already cause a
    // save.
    EXPECT_FALSE(settled->GetDirty());
}

TEST(TableRules, DailyQuestsAreDrawnOnANewUtcDayAndKeepTheCompleteAllEntry)
{
    engine::ScopedEngine engine;
    struct Case {
        const char* name;
        const char* generatedAt;  // none: no entries yet
        const char* now;
        Json entries;
        bool drawn;
        std::size_t count;
    };
    // The rule compares UTC dates, not elapsed time: two minutes across midnight draw a new set,
    // while almost 24 hours within one date keep the old one. A draw yields two quests plus the
    // complete-all entry, so 3. In the last case the one stored entry stays and the complete-all
    // entry joins it, so 2 without a draw.
    const Case cases[] = {
        {"no entries yet", nullptr, "2026-05-02T10:00:00Z", Json(), true, 3},
        {"23:59 then 00:01: a new day", "2026-05-01T23:59:00Z", "2026-05-02T00:01:00Z",
            Json::array({Json{{"qi", 1}}, Json{{"qi", -2}}}), true, 3},
        {"00:01 then 23:59 the same day: kept", "2026-05-02T00:01:00Z", "2026-05-02T23:59:00Z",
            Json::array({Json{{"qi", 1}}, Json{{"qi", -2}}}), false, 2},
        {"the same day without the complete-all entry: appended", "2026-05-02T00:01:00Z", "2026-05-02T12:00:00Z",
            Json::array({Json{{"qi", 1}}}), false, 2},
    };
    // A pool of two daily quests, both drawn each day, and the complete-all
    // quest.
    GameDataManager* manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
    ASSERT_NE(manager, nullptr);
    const std::shared_ptr<QuestManagerData> quests = manager->QuestManager();
    quests->DailyQuests.clear();
    for (int i = 0; i < 2; ++i) {
        auto quest = std::make_shared<DailyQuest>();
        quest->Target = std::make_shared<PowerUpItemQuest>();
        quests->DailyQuests.push_back(quest);
    }
    quests->CompleteAllMissionQuest = std::make_shared<DailyQuest>();
    quests->CompleteAllMissionQuest->Target = std::make_shared<CompleteAllDailyQuest>();
    // As many quests are drawn as the pool holds, so the outcome is known whatever the random
    // order: indices 0 and 1.
    quests->GenerateQuestCount = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::DateTime now = engine::DateTime::Parse(c.now).ToUniversalTime();
        auto clock = std::make_shared<engine::ManualDeviceClock>(now);
        // The manual clock is in place before the time difference is computed, so the after-load
        // rule sees the time of the case as server time.
        engine::DeviceClock::Scope scope{clock};
        VelkoTime::CalculateTimeDifference(now);  // server time = device time
        Json stored = Json::object();
        // A missing value is left out of the stored object altogether, as in an account that never
        // had quests, and is not written as null.
        if (c.generatedAt) stored["gen"] = c.generatedAt;
        if (!c.entries.is_null()) stored["ent"] = c.entries;
        std::shared_ptr<UserDailyQuestDataDB> table = Loaded<UserDailyQuestDataDB>(stored);
        table->AllDataLoaded();
        EXPECT_EQ(table->Cached->Entries->size(), c.count) << table->Cached->Entries->dump();
        // The stamp equals the current time only after a draw. A kept set still carries its stored
        // stamp of 00:01, and a missing stamp makes the left side false.
        EXPECT_EQ(table->Cached->GeneratedAt && table->Cached->GeneratedAt->Ticks() == now.Ticks(), c.drawn);
        if (c.drawn) {
            // Collected in a set because the order of the two drawn quests is not fixed. The place
            // of the complete-all entry is, so it is checked separately below.
            std::set<std::int32_t> drawn;
            for (const Json& entry : *table->Cached->Entries) drawn.insert(entry.at("qi").get<std::int32_t>());
            EXPECT_EQ(drawn, (std::set<std::int32_t>{0, 1, -2})) << "both quests and the complete-all entry";
            EXPECT_EQ(table->Cached->Entries->back().at("qi"), -2) << "the complete-all entry comes last";
        }
        // No case stores a login list, yet the record must have one after loading, even when the
        // quests were kept.
        EXPECT_TRUE(table->Cached->DailyLoginTimes);
    }
}

TEST(TableRules, UserDataAfterLoadGoesThroughTheHooks)
{
    engine::ScopedEngine engine;
    // For each case install fills the hooks and design changes the quest data before the table is
    // loaded; check then looks at the record the after-load step leaves. A case without a design
    // of its own gets one that changes nothing.
    struct Case {
        const char* name;
        Json stored;
        std::function<void(PlayerDataHooks&)> install;
        std::function<void(const UserDataSaveData&)> check;
        // The quest design data of the case (contract slots, pass seasons).
        std::function<void(QuestManagerData&)> design = [](QuestManagerData&) {};
    };
    // The range from 2000 to 2100 encloses the fixed time of this test, so a season built here is
    // active.
    auto running = [](std::int32_t number) {
        auto season = std::make_shared<PassSeason>();
        season->Season = number;
        season->TimeRange = std::make_shared<DateTimeRange>();
        season->TimeRange->WithYear = true;
        season->TimeRange->SetTimeStart(engine::DateTime(2000, 1, 1, engine::DateTimeKind::Utc));
        season->TimeRange->SetTimeEnd(engine::DateTime(2100, 1, 1, engine::DateTimeKind::Utc));
        return season;
    };
    GameDataManager* manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
    ASSERT_NE(manager, nullptr);
    const std::shared_ptr<QuestManagerData> quests = manager->QuestManager();
    // The time is fixed because the contract case compares a slot's time with it tick for tick.
    const engine::DateTime now(2026, 5, 2, 10, 0, 0, engine::DateTimeKind::Utc);
    auto clock = std::make_shared<engine::ManualDeviceClock>(now);
    engine::DeviceClock::Scope scope{clock};
    VelkoTime::CalculateTimeDifference(now);
    const Case cases[] = {
        {"old skill names map to abilities, locked ones to 0", {{"sel_sk", {"fire", "ice"}}},
            [](PlayerDataHooks& h) {
                // Stands in for the mapping: fire becomes ability 11 and the locked ice becomes 0.
                // If both names do not arrive, the empty result makes the check below fail.
                h.OldSkillAbilities = [](const std::vector<std::string>& names, const UserDataSaveData&, bool unlock) {
                    EXPECT_TRUE(unlock);
                    return names.size() == 2 ? std::vector<std::int32_t>{11, 0} : std::vector<std::int32_t>{};
                };
            },
            [](const UserDataSaveData& r) {
                // The two mapped abilities are filled up with zeros to four slots, and the runes
                // get four zeros to match.
                EXPECT_EQ(*r.SelectedActiveSkills, (std::vector<std::int32_t>{11, 0, 0, 0}));
                EXPECT_EQ(*r.SelectedActiveRunes, (std::vector<std::int32_t>{0, 0, 0, 0}));
                EXPECT_FALSE(r.RequireAutoSetTalent);
            }},
        {"contract slots above the design count lose slots from the end",
            {{"sel_ac", {1}}, {"bdata", {{{"n", 1}}, {{"n", 2}}, {{"n", 3}}}}},
            [](PlayerDataHooks&) {},
            [](const UserDataSaveData& r) { EXPECT_EQ(r.BountyDatas->dump(), R"([{"n":1},{"n":2}])"); },
            [](QuestManagerData& q) { q.BountySlots = 2; }},
        {"missing contract slots are created empty", {{"sel_ac", {1}}},
            [](PlayerDataHooks&) {},
            [now](const UserDataSaveData& r) {
                // Stops here when the number is wrong, since an empty list would skip the loop and
                // its checks.
                ASSERT_EQ(r.BountyDatas->size(), 2u);
                for (const Json& slot : *r.BountyDatas) {
                    EXPECT_EQ(slot.at("be").at("qi"), -1) << "an empty slot";
                    EXPECT_EQ(slot.at("et").get<std::int64_t>(), now.Ticks()) << "fillable at once";
                }
            },
            [](QuestManagerData& q) { q.BountySlots = 2; }},
        {"a new pass season resets the pass", {{"sel_ac", {1}}, {"sps", 3}},
            [](PlayerDataHooks&) {},
            [](const UserDataSaveData& r) {
                EXPECT_EQ(r.SlayerPassSeason, 4);
                // The random data names the season it belongs to and has to move from 3 to 4
                // together with the season number.
                EXPECT_EQ(r.SlayerPassRandomData->at("SlayerPassSeasonTarget"), 4);
            },
            [running](QuestManagerData& q) { q.PassSeasons = {running(4)}; }},
        {"no active season resets to season 0", {{"sel_ac", {1}}, {"sps", 3}},
            [](PlayerDataHooks&) {},
            [](const UserDataSaveData& r) { EXPECT_EQ(r.SlayerPassSeason, 0); }},
        {"skin and pet duplicates are converted", {{"sel_ac", {1}}, {"pur_sk", {0, 7}}},
            [](PlayerDataHooks& h) {
                h.ConvertSkin = [](UserDataSaveData& r, UserSkinData& s) {
                    // The hook runs on the skins of the record and adds what is still unconverted
                    // to the experience. The expected total of 1 means that skin 7 gives its one
                    // pull and skin 0 adds nothing.
                    r.HeroXp += s.SkinConvertAmount();
                    s.SkinAmountConverted = s.SkinAmountPulled;
                };
            },
            [](const UserDataSaveData& r) { EXPECT_EQ(r.HeroXp, 1) << "skin 7's one pull"; }},
        {"the receipt count is recorded once", {{"sel_ac", {1}}},
            [](PlayerDataHooks& h) { h.ReceiptCount = [] { return std::optional<std::int32_t>(6); }; },
            [](const UserDataSaveData& r) { EXPECT_EQ(r.BonusRewardsReceiptCountBeforeSlayerPass, 6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerDataHooks hooks;
        c.install(hooks);
        ScopedPlayerDataHooks scoped(std::move(hooks));
        // All cases share one quest manager, so the slots and seasons set by one case are taken
        // back before the next applies its own.
        quests->BountySlots = 0;
        quests->PassSeasons.clear();
        c.design(*quests);
        std::shared_ptr<UserDataDB> table = Loaded<UserDataDB>(c.stored);
        // Loading may already have marked the table. Clearing the flag between the two stages
        // makes the last check prove that the after-load step marks its own changes.
        table->SetDirty(false);
        table->AllDataLoaded();
        c.check(*table->Cached);
        EXPECT_TRUE(table->GetDirty()) << "a changed record is stored";
    }
}

TEST(TableRules, BrokenUserDataCachesNothingAndAfterLoadDoesNotParseAgain)
{
    // Built by hand because Loaded() would pass on the exception and leave no table to look at.
    UserDataDB table;
    table.Data = "{broken";
    EXPECT_ANY_THROW(table.Cache());
    EXPECT_FALSE(table.Cached);
    // Data still holds the broken text. A second parse would throw here, so the after-load step
    // has to stop at the empty Cached.
    EXPECT_NO_THROW(table.AllDataLoaded());
    EXPECT_FALSE(table.Cached);
    // There is no record to post, so the table must not ask for a save.
    EXPECT_FALSE(table.GetDirty());
}

TEST(TableRules, DimensionFillsTheEnergyOnceAndTheGameEventsFollowTheActiveEvents)
{
    engine::ScopedEngine engine;
    PlayerSaveData::DestroyInstance();
    PlayerSaveData& save = PlayerSaveData::Instance();
    // The energy hook receives the user record as well, so that table is installed before the
    // dimension table runs its after-load step.
    save.UserData().SetCurrentData(Loaded<UserDataDB>(Json::object()));
    PlayerDataHooks hooks;
    hooks.MaxUnstableEnergy = [](const UserDataSaveData&, const UserDimensionSaveData&) { return 30; };
    ScopedPlayerDataHooks scoped(std::move(hooks));

    // Nothing is stored, so there is no earlier claim and the energy is filled to the hook's
    // maximum of 30. The claim time is set in the same step, which is what keeps later sign-ins
    // from filling it again.
    std::shared_ptr<UserDimensionDB> first = Loaded<UserDimensionDB>(Json::object());
    VelkoCore::testing::ScopedRecording log;
    first->AllDataLoaded();
    EXPECT_EQ(save.UnstableEnergy().GetValue(), 30);
    EXPECT_NE(first->Cached->UnstableEnergyLastClaimTicks, 0);
    EXPECT_EQ(log->Count(Logger::VerboseTypes::Default, "Set unstable energy to 30"), 1);
    EXPECT_TRUE(first->GetDirty());

    // Leaves 20 of 30, so that a second fill would show. The next table brings a claim time of its
    // own and must not touch the value.
    save.UnstableEnergy().Consume(10);
    std::shared_ptr<UserDimensionDB> later = Loaded<UserDimensionDB>(Json{{"lct", 5}});
    later->AllDataLoaded();
    EXPECT_EQ(save.UnstableEnergy().GetValue(), 20) << "only the first sign-in fills it";

    // One weekly event runs: on 15 January 2026 the weekly period is 263.
    GameDataManager* manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
    ASSERT_NE(manager, nullptr);
    manager->GameEventManager()->WeeklyGameEvents = {std::make_shared<GameEventData>()};
    const engine::DateTime now(2026, 1, 15, 12, 0, 0, engine::DateTimeKind::Utc);
    auto clock = std::make_shared<engine::ManualDeviceClock>(now);
    engine::DeviceClock::Scope scope{clock};
    VelkoTime::CalculateTimeDifference(now);
    // The stored entry 10100 matches no running event. The running one has the id 10263, which
    // ends in its period 263.
    std::shared_ptr<UserGameEventDataDB> events
        = Loaded<UserGameEventDataDB>(Json{{"gee", Json::array({Json{{"ent", {{"qi", 10100}}}}})}});
    events->AllDataLoaded();
    const Json& entries = *events->Cached->GameEventEntries;
    // One entry goes and one is added, so the size alone cannot tell a repaired list from an
    // untouched one; the id below does.
    ASSERT_EQ(entries.size(), 1u) << entries.dump() << ": the ended event's entry is dropped";
    EXPECT_EQ(entries[0].at("ent").at("qi"), 10263);
    EXPECT_EQ(entries[0].at("cdl"), 0);
    EXPECT_EQ(entries[0].at("eys"), 2026);
    EXPECT_TRUE(events->GetDirty());
    PlayerSaveData::DestroyInstance();
}

TEST(TableRules, SkinLevelsFollowTheExperienceCurve)
{
    // Each level needs 100 experience; five levels.
    auto curve = std::make_shared<AnimationCurve>(AnimationCurve{{{0, 100, 0, 0}, {5, 100, 0, 0}}});
    PlayerDataHooks hooks;
    hooks.SkinExperienceCurve = [curve] { return curve; };
    ScopedPlayerDataHooks scoped(std::move(hooks));

    UserSkinData skin;
    skin.SelectedAttribute = UnitAttributeType::Green;
    skin.SkinExperience = 300;
    std::int32_t level = -1;
    // With 100 per level, 300 makes level 3 with 0 left over. The reference argument receives the
    // level and the return value is the remainder.
    EXPECT_EQ(skin.GetCurrentExperience(UnitAttributeType::Green, level), 0);
    EXPECT_EQ(level, 3) << "exactly three levels' worth";
    // The experience belongs to the selected colour, green: red has level 0, neutral stands at 1,
    // and the call without an argument answers for green.
    EXPECT_EQ(skin.GetLevel(UnitAttributeType::Red), 0);
    EXPECT_EQ(skin.GetLevel(UnitAttributeType::Neutral), 1);
    EXPECT_EQ(skin.GetLevel(), 3);
    // The maximum comes from the curve, whose last key lies at 5.
    EXPECT_EQ(UserSkinData::GetMaxLevel(), 5);

    struct Case {
        UnitAttributeType selected;
        std::int32_t xp;
        UnitAttributeType asked;
        bool can;
    };
    const Case cases[] = {
        {UnitAttributeType::Blue, 200, UnitAttributeType::Blue, true},   // level 2 below 3
        {UnitAttributeType::Red, 100, UnitAttributeType::Blue, false},   // another colour has a level
        {UnitAttributeType::Blue, 300, UnitAttributeType::Blue, false},  // at the cap
        {UnitAttributeType::Blue, 0, UnitAttributeType::Neutral, false},
        {UnitAttributeType::Blue, 0, UnitAttributeType::None, false},
    };
    for (const Case& c : cases) {
        UserSkinData s;
        s.SelectedAttribute = c.selected;
        s.SkinExperience = c.xp;
        // The cap passed in is 3, below the curve's own maximum of 5, so the refusal at 300
        // experience comes from the argument. Neutral and None are refused even with no experience
        // spent.
        EXPECT_EQ(s.CanUpgrade(c.asked, 3), c.can) << static_cast<int>(c.selected) << " " << c.xp;
    }
}

}  // namespace
}  // namespace Valdrenn
