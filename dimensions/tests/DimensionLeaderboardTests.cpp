// The dimension leaderboard row: the completion time, the place and its
// colour, names shown literally, and the preview of another player's
// dimension with every kind of answer (none, no result, level 0, malformed
// or empty dimension JSON, a real one, an answer to an earlier request).
#include "dimensions/tests/DimensionPanelFixture.h"

#include "app/SubsystemSeams.h"
#include "dimensions/ui/DimensionLeaderboardEntry.h"
#include "framework/JsonExtensions.h"
#include "platform/engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Valdrenn::testing {
namespace {

namespace ws = HalvaneWebAPIShared::Websocket;

// Drives one leaderboard row through SetEntry and PreviewDimension and checks the labels and
// popups that result. A preview is asynchronous: the row sends a game sync through the hub,
// RecordingHub stores the callback, and the test calls it later with a reply built by Answer and
// Result. A test therefore decides when, in which order and with what content a reply arrives. The
// duration format is checked first, without a row.
TEST(DimensionLeaderboardTime, HoursMinutesSecondsWithoutDays)
{
    // Fractions of a second are cut, not rounded, so 59.99 stays at 59 seconds. Whole days drop
    // out: 90000 s is 25 hours and shows as 01:00:00. Negative, NaN and infinite times all fall
    // back to zero.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {3725.4f, "01:02:05"},
        {90000.0f, "01:00:00"},
        {59.99f, "00:00:59"},
        {0.0f, "00:00:00"},
        {-5.0f, "00:00:00"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00:00"},
        {std::numeric_limits<float>::infinity(), "00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(DimensionLeaderboardEntry::TimeText(c.seconds), c.text) << c.seconds;
}

// A hub that keeps the callbacks of the game syncs sent through it.
struct RecordingHub final : IGameHub {
    // Keeps growing when a test clears the callbacks, so the newest request is read from the back.
    std::vector<ws::WSGameSync> sent;
    std::vector<GameSyncCallback> callbacks;
    void SendGameSync(const ws::WSGameSync& sync, GameSyncCallback callback) override
    {
        sent.push_back(sync);
        callbacks.push_back(std::move(callback));
    }
    bool WebsocketConnected() override { return true; }
};

class DimensionLeaderboardRowTest : public DimensionPanelFixture {
public:
    void SetUp() override
    {
        DimensionPanelFixture::SetUp();
        rowObject = engine::Object::Instantiate(DimensionLeaderboardEntryTemplate());
        row = rowObject->GetComponent<DimensionLeaderboardEntry>();
    }
    // The 75 seconds and level 31 are what the row test expects as "00:01:15" and "31". The user
    // id 9 matches the id that Result puts in its record.
    static ws::WSDimensionLeaderboardEntry Entry(std::int32_t rank, const char* name = "Ana")
    {
        ws::WSDimensionLeaderboardEntry e;
        e.UserId = 9;
        e.Level = 31;
        e.CompletionTime = 75.0f;
        e.Rank = rank;
        e.Name = name;
        return e;
    }
    static ws::WSGameSync Answer(std::optional<std::string> data)
    {
        ws::WSGameSync sync("client-command-dimension-leaderboard-get", std::optional<std::vector<std::int32_t>>());
        sync.Data = std::move(data);
        return sync;
    }
    // The dimension travels as a JSON string inside the JSON record, so it can be missing or
    // malformed while the record around it still parses.
    static std::string Result(std::int32_t level, std::optional<std::string> dimensionJson)
    {
        ws::WSDimensionLeaderboardSubmitEntry result;
        result.Id = 9;
        result.Level = level;
        result.DimensionData = std::move(dimensionJson);
        return VelkoCore::JsonExtensions::SerializeToJson(result);
    }
    ShowDimensionPopupMenu* Popup() const { return ui->GetMenu<ShowDimensionPopupMenu>(); }

    RecordingHub hub;
    // Declared after the hub because it binds to it: members are destroyed in reverse order, so
    // the seam goes before the hub does.
    VelkoCore::ScopedSeam<IGameHub> hubSeam{hub};
    engine::GameObject* rowObject = nullptr;
    DimensionLeaderboardEntry* row = nullptr;
};

TEST_F(DimensionLeaderboardRowTest, PlaceTextAndColourByPlace)
{
    const struct {
        std::int32_t rank;
        bool mine;
        bool shown;
        // A pointer to the row's own colour field, so the test checks which colour is chosen and
        // not its value. It is null for rank 0, where the loop moves on before using it.
        Color DimensionLeaderboardEntry::*color;
    } cases[] = {
        {0, false, false, nullptr},
        {1, false, true, &DimensionLeaderboardEntry::FirstColor},
        {2, false, true, &DimensionLeaderboardEntry::SecondColor},
        {3, false, true, &DimensionLeaderboardEntry::ThirdColor},
        {7, false, true, &DimensionLeaderboardEntry::RestColor},
        {1, true, true, &DimensionLeaderboardEntry::MyColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        // One row is reused for all cases, so the hidden label of rank 0 has to come back for rank
        // 1. The last case has rank 1 as well, but the player's own colour wins over the
        // first-place colour.
        row->SetEntry(Entry(c.rank), c.mine);
        EXPECT_EQ(row->RankText->gameObject()->activeSelf(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(row->RankText->text(), "#" + std::to_string(c.rank));
        EXPECT_EQ(row->RankText->color(), row->*c.color);
    }
    EXPECT_EQ(row->LevelText->text(), "31");
    EXPECT_EQ(row->CompletionTime->text(), "00:01:15");
}

TEST_F(DimensionLeaderboardRowTest, MarkupInANameShowsLiterally)
{
    // Holds both a colour tag and a $...$ token. The label's raw text may differ from the name, so
    // the test compares the visible text and checks that the first character got no colour.
    const std::string name = "<color=red>Boss</color> $menu.play$";
    row->SetEntry(Entry(4, name.c_str()), false);
    EXPECT_EQ(engine::ui::RichText::VisibleText(row->PlayerNameText->text()), name);
    EXPECT_FALSE(engine::ui::RichText::ColorAt(row->PlayerNameText->text(), 0).has_value());
}

TEST_F(DimensionLeaderboardRowTest, PreviewShowsOnlyAReadableNonEmptyDimension)
{
    DimensionData played;
    played.DimensionStageId.DimensionStageId = 4;
    played.Level = 31;
    // A dimension with no tries left can still be previewed; the last case opens the popup with
    // it.
    played.Durability = 0;
    const std::string playedJson = VelkoCore::JsonExtensions::SerializeToJson(played);
    const struct {
        const char* name;
        std::optional<std::string> data;
        bool popup;
        std::vector<std::string> notices;
    } cases[] = {
        {"no result record", std::nullopt, false, {}},
        {"unreadable result", std::string("not json"), false, {}},
        {"level 0", Result(0, playedJson), false, {"Dimension Leaderboard"}},
        {"no dimension", Result(31, std::nullopt), false, {"Dimension Leaderboard"}},
        {"malformed dimension", Result(31, std::string("{\"lvl\":")), false, {}},
        {"empty dimension", Result(31, std::string("{}")), false, {}},
        {"a played dimension, tries used up", Result(31, playedJson), true, {}},
    };
    // The name carries markup so that the notice text below also proves that it is shown
    // literally.
    row->SetEntry(Entry(2, "<b>Ana</b>"), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        popups.shown.clear();
        Popup()->Hide();
        // Each case starts without old notices, popup or callbacks, so the single callback found
        // below belongs to this case's request.
        hub.callbacks.clear();
        row->PreviewDimension();
        ASSERT_EQ(hub.callbacks.size(), 1u);
        EXPECT_EQ(hub.sent.back().SyncType, std::optional<std::string>("client-command-dimension-leaderboard-get"));
        hub.callbacks.front()(Answer(c.data));
        EXPECT_EQ(Popup()->IsOpen(), c.popup);
        EXPECT_EQ(popups.Titles(), c.notices);
        if (!c.notices.empty()) {
            EXPECT_EQ(engine::ui::RichText::VisibleText(popups.shown.front().description),
                      "No dimension leaderboard entry found for user <b>Ana</b>");
        }
        if (c.popup) {
            ASSERT_TRUE(Popup()->DimensionInfoPanel->DimensionData());
            EXPECT_EQ(Popup()->DimensionInfoPanel->DimensionData()->Level, 31);
        }
    }
}

// Each reply would have a visible effect if it were accepted: the first carries a readable
// dimension that would open the popup, the second a level 0 result that would raise a notice.
TEST_F(DimensionLeaderboardRowTest, AnAnswerToAnEarlierPreviewIsIgnored)
{
    DimensionData played;
    played.DimensionStageId.DimensionStageId = 4;
    played.Level = 31;
    row->SetEntry(Entry(2), false);
    row->PreviewDimension();
    row->PreviewDimension();
    ASSERT_EQ(hub.callbacks.size(), 2u);
    hub.callbacks[0](Answer(Result(31, VelkoCore::JsonExtensions::SerializeToJson(played))));
    EXPECT_FALSE(Popup()->IsOpen()) << "the first request is no longer waited for";
    engine::Object::Destroy(rowObject);
    // The frame runs after Destroy and before the late reply, so the callback arrives when its row
    // no longer exists.
    engine->Step();
    hub.callbacks[1](Answer(Result(0, std::nullopt)));
    EXPECT_TRUE(popups.shown.empty()) << "the row is gone";
}

}  // namespace
}  // namespace Valdrenn::testing
