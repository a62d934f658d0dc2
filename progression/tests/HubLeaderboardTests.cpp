// The hub city's leaderboard board: its text (title, padding, colour
// arrays, the name limit, server names cleaned of rich-text brackets), the
// rotation through the boards, answers without boards or without a tab, and
// the fetch against the dev server's top-three path with its retry.
#include "devserver/routes/LeaderboardRoutes.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoTime.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "progression/ui/hub/LeaderboardMapObject.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

namespace ui = engine::ui;

// The board of the hub's template: a text child, three rank and name colours.
LeaderboardMapObject* MakeBoard(std::size_t colours = 3)
{
    // Both colour lists get the same length. That length caps the number of lines drawn, so
    // passing 0 leaves only the title.
    engine::GameObject* root = engine::GameObject::Create("Leaderboard");
    auto* text = engine::GameObject::Create("Text", root->transform())->AddComponent<ui::MeshText>();
    auto* board = root->AddComponent<LeaderboardMapObject>();
    board->Text = engine::Ref<ui::TextLabel>(text);
    board->RankColors.assign(colours, ui::Color{1, 0, 0, 1});
    board->PlayerNameColors.assign(colours, ui::Color{1, 1, 1, 1});
    return board;
}

// Builds one board's answer as the server would send it. A nullopt name stays unset on its row,
// which keeps a missing name apart from an empty one.
LeaderboardResponse Board(const std::string& type, std::vector<std::optional<std::string>> names)
{
    LeaderboardResponse board;
    board.type = type;
    // The row list is optional, so it is created even when no names are given: an empty list, not
    // an absent one.
    board.ent.emplace();
    for (auto& name : names) {
        LeaderboardEntryData row;
        row.name = std::move(name);
        board.ent->push_back(std::move(row));
    }
    return board;
}

// One expected row, using the colours MakeBoard sets: red for the rank, white for the name, both
// with full alpha. The leading newline lets rows be appended straight to the title.
std::string Line(int rank, const std::string& name)
{
    return "\n<color=#FF0000FF>#" + std::to_string(rank) + ":</color> <color=#FFFFFFFF>" + name + "</color>";
}

// Hands answers to Fetched directly, so text and rotation are tested without any request. The
// short name limit of 8 keeps the cut-off cases readable.
class HubLeaderboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        design = manager->UIManager();
        // When the built-in data has no UI record, one is created and handed to the manager, so
        // that the values set below reach the board through it.
        if (!design) {
            design = std::make_shared<UIManagerData>();
            manager->InternalUpdate(design);
        }
        design->LeaderboardCharacterNameLimit = 8;
        design->LeaderboardCacheTime = 600;
        design->LeaderboardTop3RotationTime = 5.0f;
        // The first field is matched with an answer's type and the third is the title drawn on the
        // board: "arena" is shown as "Arena Top".
        design->LeaderboardKeyDatas = {{"arena", "Arena", "Arena Top", "", "", ""},
            {"damage", "Damage", "Damage Top", "", "", ""}, {"level", "Level", "Level Top", "", "", ""}};
    }

    engine::ScopedEngine engine;
    GameDataManager* manager = nullptr;
    std::shared_ptr<UIManagerData> design;
};

TEST_F(HubLeaderboard, BoardTextTable)
{
    const std::string title = "<color=#A4009A>Arena Top</color>";
    // With three colours, an answer of fewer than three rows is filled up with "-", which also
    // replaces its empty names, while a full answer keeps an empty name as it is. Four rows stop
    // at the third colour. "<b>Evil</b>" has 11 characters, but only the 7 of "bEvil/b" once the
    // brackets are gone, so it escapes the limit of 8; cutting first would have shortened it.
    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> rows;
        std::size_t colours;
        std::string text;
    } cases[] = {
        {"two rows pad to three", {"Ann", "Bob"}, 3, title + Line(1, "Ann") + Line(2, "Bob") + Line(3, "-")},
        {"missing and empty names", {std::nullopt, ""}, 3, title + Line(1, "-") + Line(2, "-") + Line(3, "-")},
        {"four rows, three colours", {"A", "B", "C", "D"}, 3, title + Line(1, "A") + Line(2, "B") + Line(3, "C")},
        {"three rows keep an empty name", {"A", "", "C"}, 3, title + Line(1, "A") + Line(2, "") + Line(3, "C")},
        {"no colours: the title only", {"A", "B", "C"}, 0, title},
        {"ten letters are cut to eight", {"Abcdefghij", "Abcdefgh"}, 2, title + Line(1, "Abcdefgh...") + Line(2, "Abcdefgh")},
        {"server brackets are dropped before the cut", {"<b>Evil</b>", "<<>>"}, 2, title + Line(1, "bEvil/b") + Line(2, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeaderboardMapObject* board = MakeBoard(c.colours);
        LeaderboardResponseTop3 answer;
        answer.top = std::vector<LeaderboardResponse>{Board("arena", c.rows)};
        board->Fetched(answer);  // one board: the rotation shows index 0
        EXPECT_EQ(board->Text->text(), c.text);
        EXPECT_TRUE(board->Text->gameObject()->activeSelf());
        engine::Object::Destroy(board->gameObject());
        // Gives the engine a frame to finish the removal, so the old board does not run on into
        // the next case.
        engine.Step();
    }
}

TEST_F(HubLeaderboard, RotatesThroughTheBoardsOnePerInterval)
{
    // The rotation starts at a random board. The seed makes the run repeatable, and the test still
    // reads the start index instead of assuming it.
    VelkoCore::SeedRandom::Default().SetSeed(11);
    LeaderboardMapObject* board = MakeBoard();
    LeaderboardResponseTop3 answer;
    answer.top = std::vector<LeaderboardResponse>{
        Board("arena", {"A0"}), Board("damage", {"D1"}), Board("level", {"L2"})};
    board->Fetched(answer);
    ASSERT_TRUE(board->RotationIndex());
    std::vector<int> shown{*board->RotationIndex()};
    for (int i = 0; i < 3; ++i) {
        // One step is as long as the rotation time set in SetUp, so it moves the rotation by one
        // board. Three steps lead back to the start, for example 1, 2, 0, 1.
        engine.Step(5.0);
        shown.push_back(*board->RotationIndex());
    }
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i], (shown[i - 1] + 1) % 3) << i;
    }
    // In the same order as the boards in the answer, so a rotation index also picks its title.
    const char* titles[] = {"Arena Top", "Damage Top", "Level Top"};
    EXPECT_NE(board->Text->text().find(titles[shown.back()]), std::string::npos) << board->Text->text();
}

TEST_F(HubLeaderboard, AnEmptyListIsCachedAndShowsNothingAndAKindWithoutTabIsSkipped)
{
    LeaderboardMapObject* empty = MakeBoard();
    // An empty list still counts as an answer: the cache becomes valid although there is nothing
    // to draw.
    empty->Fetched(LeaderboardResponseTop3{std::vector<LeaderboardResponse>{}});
    EXPECT_TRUE(empty->Cache().IsValid());
    EXPECT_FALSE(empty->Text->gameObject()->activeSelf());
    // A full rotation interval passes, to show that the rotation does not turn the text on later.
    engine.Step(5.0);
    EXPECT_FALSE(empty->Text->gameObject()->activeSelf());

    LeaderboardMapObject* unknown = MakeBoard();
    // No key data has the type "pvp", so the board has no title to draw. Its text stays hidden
    // while the rotation keeps running.
    unknown->Fetched(LeaderboardResponseTop3{std::vector<LeaderboardResponse>{Board("pvp", {"A"})}});
    EXPECT_FALSE(unknown->Text->gameObject()->activeSelf());
    EXPECT_TRUE(unknown->Rotating());
}

// Against the dev server: the board fetches the top rows of every kind.
class HubLeaderboardServer : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        design = manager->UIManager();
        if (!design) {
            design = std::make_shared<UIManagerData>();
            manager->InternalUpdate(design);
        }
        // Longer than every name used below once cleaned, so no name is cut in this test.
        design->LeaderboardCharacterNameLimit = 12;
        design->LeaderboardCacheTime = 600;
        design->LeaderboardTop3RotationTime = 5.0f;
        design->LeaderboardKeyDatas = {{"arena", "Arena", "Arena Top", "", "", ""}};
        Save().SetDataLoaded(true);
    }

    GameDataManager* manager = nullptr;
    std::shared_ptr<UIManagerData> design;
};

TEST_F(HubLeaderboardServer, FetchesTheTopThreeByRatingAndRetriesAFailedAnswer)
{
    // The ratings are stored out of order. Sorted they are 90, 50, 20 and 10, so "Fourth" drops
    // out of the top three and the signed-in player, with 20, is third.
    devserver::routes::SetLeaderboardRow(Server(), "arena", 1, "Fourth", 10.0);
    devserver::routes::SetLeaderboardRow(Server(), "arena", 2, "<i>Best</i>", 90.0);
    devserver::routes::SetLeaderboardRow(Server(), "arena", 3, "Second", 50.0);
    devserver::routes::SetLeaderboardRow(Server(), "arena", kUserId, "Third", 20.0);
    // Requests to this path fail until the faults are cleared, so the first fetch is certain to
    // get an error.
    Server().InjectFault(LeaderboardMapObject::Top3Path, devserver::Fault::Envelope(500, "down", 500));

    LeaderboardMapObject* board = MakeBoard();
    engine::LogCapture quiet;
    board->StartFetch();
    // Waits for the request to reach the server. The frames after it take no game time, so the
    // failed answer can arrive without the retry falling due.
    ASSERT_TRUE(StepUntil([&] { return !Server().Requests().empty(); }));
    engine->StepFrames(5, 0.0);
    EXPECT_FALSE(board->Cache().IsCached());
    // Between the failure and the retry the cache holds no answer but still counts as being
    // filled.
    EXPECT_TRUE(board->Cache().IsCaching());

    // Cleared before game time moves on; otherwise the retry would fail too and the count of two
    // requests at the end would not hold.
    Server().ClearFaults();
    // Game time moves on until the retry 10 s after the failed answer.
    ASSERT_TRUE(StepUntil([&] {
        // At half a second per poll, the ten seconds take about 20 polls.
        engine->Step(0.5);
        return board->Cache().IsValid();
    }));
    const LeaderboardResponseTop3& answer = board->Cache().Object();
    ASSERT_TRUE(answer.top && answer.top->size() == 1u);
    const LeaderboardResponse& arena = answer.top->front();
    ASSERT_TRUE(arena.ent && arena.ent->size() == 3u);
    ASSERT_TRUE(arena.me && arena.me->place);
    EXPECT_EQ(*arena.me->place, 3);
    EXPECT_EQ(board->Text->text(), "<color=#A4009A>Arena Top</color>" + Line(1, "iBest/i") + Line(2, "Second")
            + Line(3, "Third"));
    int gets = 0;
    for (const devserver::Request& request : Server().Requests()) {
        if (request.Path == LeaderboardMapObject::Top3Path) ++gets;
    }
    // The failed request and one retry. A higher number would mean that the board asked again
    // before its wait was over or after its answer.
    EXPECT_EQ(gets, 2);
}

}  // namespace
}  // namespace Valdrenn::testing
