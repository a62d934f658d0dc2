// The leaderboard screen against the dev server: tabs from the design data,
// rows with the player's own row pinned, the per-tab time cache (switching
// tabs, reopening, logout), a failed load that neither waits for ever nor
// keeps an empty record, and the row texts and colours.
#include "social/tests/SquadFixture.h"

#include "app/AddressablesManager.h"
#include "combat/hero/Hero.h"
#include "devserver/routes/LeaderboardRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "platform/engine/Debug.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/navigation/AIPath.h"
#include "social/ui/LeaderboardEntry.h"
#include "social/ui/LeaderboardsMenu.h"
#include "ui/widgets/SmallControls.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Drives the leaderboard screen against the dev server: the base fixture fills two boards and
// builds the screen hidden, a test opens it or presses a tab, steps the engine until loading ends,
// then reads rows, colours and request counts. Because fetched boards are cached per tab, the
// request total tells a redraw from a new fetch, and a logout empties that cache. A second fixture
// adds a hero template and a stored profile so that the models beside the first two rows can be
// checked too. Two engine-light tests cover the text rules of single rows.
class LeaderboardScreenBase : public SquadFixture {
protected:
    void SetUp() override
    {
        SquadFixture::SetUp();
        design->LeaderboardCacheTime = 600;
        // The first tab fills every heading and the second leaves its last three empty, so
        // switching between them shows what an empty heading does.
        design->LeaderboardKeyDatas = {{"arena", "Arena", "Arena Top", "#", "Player", "Rating"},
            {"level", "Level", "Level Top", "", "", ""}};
        // The rows go in with the lowest score first, so the expected order Ana 1500, Ben 1200.6,
        // Cy 900 must come from the scores and not from insertion.
        devserver::routes::SetLeaderboardRow(Server(), "arena", 30, "Cy", 900);
        devserver::routes::SetLeaderboardRow(Server(), "arena", kUserId, "Ana", 1500);
        devserver::routes::SetLeaderboardRow(Server(), "arena", kBenId, "<i>Ben</i>", 1200.6);
        devserver::routes::SetLeaderboardRow(Server(), "level", kBenId, "Ben", 40);
        object = engine::Object::Instantiate(LeaderboardsMenuTemplate());
        object->SetActive(false);
        screen = object->GetComponent<LeaderboardsMenu>();
        // The design data and the server rows are in place before the screen is initialised; the
        // tests open it themselves with Show.
        screen->InternalInit();
    }
    void TearDown() override
    {
        // The screen is destroyed while the base fixture's engine and server still stand. The
        // pointer starts null, so a set-up that stopped early leaves nothing to destroy.
        if (object != nullptr) engine::Object::DestroyImmediate(object);
        SquadFixture::TearDown();
    }
    // Also passes when nothing is loading, as after a tab drawn from the cache. ASSERT_TRUE
    // returns from this helper alone, so after a timeout the calling test still runs on.
    void Wait() { ASSERT_TRUE(StepUntil([&] { return !screen->Loading(); })) << "the load never ended"; }
    // The count covers both tabs together, so tests compare totals rather than ask which board was
    // fetched.
    int Gets() { return Requests(LeaderboardsMenu::Path); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (LeaderboardEntry* row : screen->Rows()) names.push_back(row->PlayerNameText->text());
        return names;
    }
    bool Press(std::size_t tab)
    {
        const auto tabs = screen->TabEntries();
        // The bounds check comes first, so a tab that does not exist gives false instead of an
        // invalid access.
        return tab < tabs.size() && tabs[tab]->Button->Press();
    }

    engine::GameObject* object = nullptr;
    // Points to a component of the object above, so it must not be used once TearDown has
    // destroyed that object.
    LeaderboardsMenu* screen = nullptr;
};
// Adds nothing to the base; it gives these tests a suite of their own, apart from the model tests
// that extend the same base.
class LeaderboardScreen : public LeaderboardScreenBase {};

TEST_F(LeaderboardScreen, RowsArePlacedAndTheOwnRowIsPinned)
{
    screen->Show();
    Wait();
    ASSERT_EQ(screen->TabEntries().size(), 2u);
    ASSERT_EQ(Names().size(), 3u);
    EXPECT_EQ(Names()[0], "• Ana");
    EXPECT_EQ(Names()[2], "• Cy");
    EXPECT_NE(Names()[1], "• <i>Ben</i>") << "markup is shown literally";
    const auto rows = screen->Rows();
    // Ben's 1200.6 is rounded, not cut: cutting would give 1200.
    EXPECT_EQ(rows[1]->LevelText->text(), "1201") << "the score without decimals";
    EXPECT_EQ(rows[0]->RankText->text(), "#1");
    EXPECT_EQ(rows[0]->PlayerNameText->color(), rows[0]->MyColor) << "the player's own row";
    EXPECT_EQ(rows[1]->PlayerNameText->color(), rows[1]->SecondColor);
    EXPECT_EQ(rows[0]->BackgroundImage->color(), rows[0]->BackgroundColor1);
    EXPECT_EQ(rows[1]->BackgroundImage->color(), rows[1]->BackgroundColor2);
    ASSERT_TRUE(screen->MyInfoEntry->gameObject()->activeSelf());
    EXPECT_EQ(screen->MyInfoEntry->PlayerNameText->text(), "• Ana");
    EXPECT_EQ(screen->TopInfoEntry->LevelText->text(), "Rating");

    // A board without the player hides the pinned row.
    ASSERT_TRUE(Press(1));
    Wait();
    // The level board was given a single row, Ben's, so the player has no place on it.
    EXPECT_EQ(Names(), std::vector<std::string>{"• Ben"});
    EXPECT_FALSE(screen->MyInfoEntry->gameObject()->activeSelf());
    EXPECT_EQ(screen->TopInfoEntry->LevelText->text(), "Rating") << "an empty heading keeps the last one";
}

TEST_F(LeaderboardScreen, EachTabIsFetchedOncePerCacheTimeUntilLogout)
{
    screen->Show();
    Wait();
    ASSERT_TRUE(Press(1));
    Wait();
    // One request for the arena tab on opening and one for the level tab.
    EXPECT_EQ(Gets(), 2);
    ASSERT_TRUE(Press(0));
    Wait();
    EXPECT_EQ(Gets(), 2) << "from the cache";
    EXPECT_EQ(Names().size(), 3u);
    // The press itself still succeeds on the selected tab; what must not happen is that the rows
    // are cleared or doubled.
    ASSERT_TRUE(Press(0));
    Wait();
    EXPECT_EQ(Names().size(), 3u) << "the selected tab again does nothing";

    screen->Hide();
    // Hiding forgets the selected tab and the rows but keeps the cached boards, which the
    // reopening below relies on.
    EXPECT_FALSE(screen->ActiveTab.has_value());
    EXPECT_TRUE(screen->Rows().empty());
    screen->Show();
    Wait();
    EXPECT_EQ(Gets(), 2) << "reopening draws the first tab from the cache";
    EXPECT_EQ(Names().size(), 3u);

    screen->Hide();
    screen->OnLogout();
    screen->Show();
    Wait();
    // Only one request is added, from 2 to 3, because opening loads just the first tab; the level
    // board waits until it is selected.
    EXPECT_EQ(Gets(), 3) << "after logout the first open asks again";
}

TEST_F(LeaderboardScreen, AFailedLoadEndsAndTheNextSelectionAsksAgain)
{
    // The fault stays in force until ClearFaults, so it must be set before Show starts the first
    // request.
    Server().InjectFault(LeaderboardsMenu::Path, devserver::Fault::Envelope(500, "down"));
    screen->Show();
    Wait();
    const auto* cache = screen->Cache("arena");
    ASSERT_NE(cache, nullptr);
    EXPECT_FALSE(cache->IsCaching());
    EXPECT_FALSE(cache->IsValid()) << "no empty record kept";
    EXPECT_TRUE(screen->Rows().empty());
    // A failed load has to leave the tabs pressable, or the player could not try again.
    for (TabButtonEntry* tab : screen->TabEntries()) EXPECT_TRUE(tab->Button->interactable());

    Server().ClearFaults();
    const int before = Gets();
    // The arena tab is still the selected one, and pressing a selected tab does nothing, so the
    // test leaves it first. The two requests are the level board's first and the arena's second.
    ASSERT_TRUE(Press(1));
    Wait();
    ASSERT_TRUE(Press(0));
    Wait();
    EXPECT_EQ(Gets(), before + 2) << "the failed tab is asked again";
    EXPECT_EQ(Names().size(), 3u);
}

TEST(LeaderboardEntryText, NamesAndScores)
{
    struct NameCase {
        std::optional<std::string> name;
        std::optional<std::vector<std::string>> names;
        std::string shown;
    };
    // An empty name falls back to the list of names, one bulleted line each; with neither, the
    // placeholder is shown.
    const NameCase names[] = {
        {"Ann", std::nullopt, "• Ann"},
        {"", std::vector<std::string>{"Ann", "Bob"}, "• Ann\n• Bob"},
        {std::nullopt, std::nullopt, "• Null player"},
        {"", std::vector<std::string>{}, "• Null player"},
    };
    for (const NameCase& c : names) {
        LeaderboardEntryData entry;
        entry.name = c.name;
        entry.names = c.names;
        EXPECT_EQ(LeaderboardEntry::NameText(entry), c.shown);
    }
    // Text that is not a number stays as it is. 1e60 and nan can be read as floating-point values
    // but fit no integer, so they too are shown unchanged.
    const std::pair<const char*, const char*> scores[] = {
        {"12.6", "13"}, {"40", "40"}, {"abc", "abc"}, {"", ""}, {"1e60", "1e60"}, {"nan", "nan"}};
    for (const auto& [data, shown] : scores) {
        SCOPED_TRACE(data);
        EXPECT_EQ(LeaderboardEntry::ScoreText(data), shown);
    }
}

TEST(SquadStandingsRow, NamesProgressionAndOnlyTheRankColoured)
{
    // This test has no fixture, so it brings up an engine of its own, which must outlive the
    // object made below.
    engine::ScopedEngine engine;
    engine::GameObject* object = engine::Object::Instantiate(LeaderboardEntryTemplate());
    LeaderboardEntry* source = object->GetComponent<LeaderboardEntry>();
    auto* row = object->AddComponent<SquadDimensionLeaderboardEntry>();
    HalvaneWebAPIShared::Dto::Squad squad;
    squad.squad_names = std::vector<std::string>{"Ann", "<b>Bob</b>"};
    squad.squad_data.emplace();
    squad.squad_data->Progression = 7;
    squad.squad_rank = 2;
    row->SetEntry(squad, false);
    EXPECT_EQ(row->LevelText->text(), "7");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It stops before Bob's name, whose escaped form is left open.
    EXPECT_EQ(row->PlayerNameText->text().rfind("• Ann\n• ", 0), 0u);
    EXPECT_EQ(row->PlayerNameText->text().find("<b>"), std::string::npos) << "markup is escaped";
    EXPECT_EQ(row->RankText->text(), "#2");
    EXPECT_EQ(row->RankText->color(), row->SecondColor);
    // The flag marks the player's own squad, and it changes the colour of the rank.
    row->SetEntry(squad, true);
    EXPECT_EQ(row->RankText->color(), row->MyColor);
    // Rank 0 means no rank, so its text is hidden, while missing squad data still shows a
    // progression of 0.
    squad.squad_rank = 0;
    squad.squad_data.reset();
    row->SetEntry(squad, false);
    EXPECT_FALSE(row->RankText->gameObject()->activeSelf());
    EXPECT_EQ(row->LevelText->text(), "0");
    (void)source;
    engine::Object::DestroyImmediate(object);
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

// The models of the first two rows, built from the players' profiles.
class LeaderboardPreviews : public LeaderboardScreenBase {
protected:
    void SetUp() override
    {
        LeaderboardScreenBase::SetUp();
        // The manager is reached through a single instance, so one is created only if none exists
        // yet.
        if (AddressablesManager::Instance() == nullptr) {
            engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        }
        engine::AssetCatalog::RegisterTemplate("test-preview-hero", "Units/TestPreviewHero",
            engine::Prefab("Hero", [](engine::GameObject& root) {
                // As the battle hero: a walking unit with a path agent.
                root.AddComponent<engine::AIPath>();
                root.AddComponent<Hero>();
            }));
        // The key must match the template registered above, since the models are instantiated
        // through this reference.
        game->HeroAssetAddressable = std::make_shared<engine::AssetReferenceGameObject>("test-preview-hero");
        // Level 40 and skill 9 are what the test below expects to find on Ben's model.
        devserver::routes::SetPlayerTable(Server(), kBenId, "user_data", std::string(R"({"lvl":40,"sel_ac":[9]})"), 1);
    }
    void WaitPreviews()
    {
        // The models are built from the rows, so the rows are awaited first; LoadingPreviews could
        // still be false before they arrive.
        Wait();
        ASSERT_TRUE(StepUntil([&] { return !screen->LoadingPreviews(); })) << "the models never came";
    }
    static engine::Transform* ParentOf(Hero* hero) { return hero->transform()->parent(); }
};

TEST_F(LeaderboardPreviews, TheFirstTwoPlayersStandAtTheirAnchorsDressedInTheirProfiles)
{
    // Capturing starts before Show so that errors logged while the models are built are seen as
    // well.
    engine::LogCapture log;
    screen->Show();
    WaitPreviews();
    const auto heroes = screen->PreviewHeroes();
    ASSERT_EQ(heroes.size(), 2u);
    // The screen has no path grid: the models' path agents stay off, and
    // nothing searched for a path (which logs an error without a grid).
    engine->StepFrames(30, 0.1);
    for (Hero* hero : heroes) {
        const engine::AIPath* agent = hero->GetComponent<engine::AIPath>();
        ASSERT_NE(agent, nullptr);
        EXPECT_FALSE(agent->enabled());
        EXPECT_EQ(agent->searchCount(), 0);
    }
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_NE(message.type, engine::LogType::Error) << message.message;
    }
    EXPECT_EQ(ParentOf(heroes[0]), screen->HeroPositions[0].get()) << "Ana, the first row";
    EXPECT_EQ(ParentOf(heroes[1]), screen->HeroPositions[1].get()) << "Ben, the second row";
    EXPECT_EQ(heroes[1]->Level, 40);
    ASSERT_TRUE(heroes[1]->CharacterData);
    EXPECT_EQ(heroes[1]->CharacterData->OverrideSelectedActiveSkills, std::vector<std::int32_t>{9});
    EXPECT_EQ(heroes[1]->CharacterData->CharacterName, std::optional<std::string>("Ben"));

    // Another tab: the old models go; its board has one row.
    engine::Ref<Hero> old(heroes[0]);
    ASSERT_TRUE(Press(1));
    WaitPreviews();
    // A step of no time lets the destruction take effect, after which the reference taken before
    // the tab change tests false.
    engine->Step(0.0);
    EXPECT_FALSE(old);
    ASSERT_EQ(screen->PreviewHeroes().size(), 1u);
    screen->Hide();
    EXPECT_TRUE(screen->PreviewHeroes().empty()) << "closing destroys the models";
}

TEST_F(LeaderboardPreviews, ARowWithoutAPlayerOrAProfileGetsNoModel)
{
    // The top row names no player (id 0); the second row's player is
    // unknown to the server, so its profile does not come.
    devserver::routes::SetLeaderboardRow(Server(), "arena", 0, "Nobody", 5000);
    // The board now reads Nobody 5000, Gone 4000, Ana 1500, so neither of the first two rows can
    // give a model, and Ana in third place gets none either.
    devserver::routes::SetLeaderboardRow(Server(), "arena", 31, "Gone", 4000);
    screen->Show();
    WaitPreviews();
    EXPECT_TRUE(screen->PreviewHeroes().empty());

    // Without an unknown second row: only the second row's model, at the
    // second anchor.
    devserver::routes::SetLeaderboardRow(Server(), "arena", 31, "Gone", 1);
    screen->Hide();
    // Without the logout the reopened screen would draw the cached board, with Gone still second.
    screen->OnLogout();
    screen->Show();
    WaitPreviews();
    const auto heroes = screen->PreviewHeroes();
    ASSERT_EQ(heroes.size(), 1u);
    // With Gone at 1 point Ana moves up to second. Her model keeps the anchor of her row and does
    // not slide into the empty first place.
    EXPECT_EQ(ParentOf(heroes[0]), screen->HeroPositions[1].get());
}

TEST_F(LeaderboardPreviews, ClosingWhileTheProfilesLoadLeavesNoModel)
{
    screen->Show();
    Wait();
    // The profiles must still be on their way here, or closing would interrupt nothing and the
    // test would prove nothing.
    ASSERT_TRUE(screen->LoadingPreviews());
    screen->Hide();
    // Lets the outstanding answers arrive after the close, the moment at which a late model could
    // appear.
    ASSERT_TRUE(StepUntil([&] { return !screen->LoadingPreviews(); }));
    engine->Step(0.0);
    EXPECT_TRUE(screen->PreviewHeroes().empty());
    // The anchors are checked as well as the list, since a model could hang in the scene without
    // being listed.
    for (const engine::Ref<engine::Transform>& anchor : screen->HeroPositions) {
        ASSERT_TRUE(anchor);
        EXPECT_EQ(anchor->childCount(), 0) << "no model left under the anchor";
    }
}

}  // namespace
}  // namespace Valdrenn::testing
