// The compass screen pressed like a player: cost, level range and rates per
// summon type, the choice on opening, summoning over an active dimension of
// each rarity, the unstable-energy claim time, one summon for quick presses
// and a close, paying only with the means after the discard question, and the
// leaderboard with and without a hub connection.
#include "dimensions/tests/DimensionPanelFixture.h"

#include "app/SubsystemSeams.h"
#include "app/gamedata/GameManagerData.h"
#include "dimensions/ui/CompassMenu.h"
#include "dimensions/ui/DimensionLeaderboardEntry.h"
#include "framework/JsonExtensions.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/RaritiesExtensions.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/StageSelectData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

namespace ws = HalvaneWebAPIShared::Websocket;

// Stands in for the hub connection: a request is kept instead of sent, and a test answers it by
// calling the stored callback. That puts the moment of an answer, early, late or broken, in the
// test's hands.
struct ScriptedHub final : IGameHub {
    bool connected = false;
    // Nothing is removed after an answer, so index n belongs to the request number n + 1 of the
    // test.
    std::vector<GameSyncCallback> callbacks;
    void SendGameSync(const ws::WSGameSync&, GameSyncCallback callback) override { callbacks.push_back(std::move(callback)); }
    bool WebsocketConnected() override { return connected; }
};

// Builds one price for the cost table, whose values are pointers to the base Currency. The kind of
// currency is carried by the concrete type, the amount by Value.
template <class Kind>
std::shared_ptr<Currency> Amount(std::int32_t value)
{
    auto c = std::make_shared<Kind>();
    c->Value = value;
    return c;
}

// Fixes the prices, level offsets, weights and stage level that the expected texts and balances
// below are worked out from. Changing a number in SetUp means recomputing those expectations.
class CompassMenuTest : public DimensionPanelFixture {
public:
    void SetUp() override
    {
        DimensionPanelFixture::SetUp();
        // The chosen summon type is stored in PlayerPrefs, so without this a choice made by an
        // earlier test could decide what the screen opens with.
        engine::PlayerPrefs::DeleteAll();
        auto& game = *manager->GameManager()->Game;
        // The 999 is a decoy: the unstable price must come from UnstableEnergySummonCost, 30, and
        // the tests expect "30" on the button and 100 - 30 = 70 after paying. Masterwork has no
        // entry on purpose, which makes it free and labelled "Open".
        game.SummonPortalCost = {{SummonTypes::Unknown, Amount<UnknownGenerator>(1)},
                                 {SummonTypes::Ancient, Amount<AncientGenerator>(2)},
                                 {SummonTypes::Unstable, Amount<UnstableEnergy>(999)}};
        dimensions->UnstableEnergySummonCost = 30;
        // Offsets added to the player's stage level of 40, so Rare {3, 7} reads as Level 43 - 47
        // and Mythic {5, 5} as 45 - 45. The four ranges differ, so a label built from the wrong
        // rarity shows.
        dimensions->DimensionRaritiesLevel = {{Rarities::Rare, {3, 7}}, {Rarities::Epic, {1, 3}},
                                              {Rarities::Legendary, {0, 1}}, {Rarities::Mythic, {5, 5}}};
        // Relative weights, rescaled over the rarities a summon type can give. From Epic up they
        // add up to 0.5, so Epic is 0.25 / 0.5 = 50.0% and Legendary 0.125 / 0.5 = 25.0%. These
        // fractions are exact in binary, which keeps rounding out of the compared texts.
        dimensions->DimensionRaritiesDropWeight = {{Rarities::Rare, 0.5f}, {Rarities::Epic, 0.25f},
                                                   {Rarities::Legendary, 0.125f}, {Rarities::Mythic, 0.125f}};
        dimensions->DimensionDurabilityByRarity = {{Rarities::Rare, 3}, {Rarities::Epic, 3}, {Rarities::Legendary, 3},
                                                   {Rarities::Mythic, 3}};
        Record()->CurrentStageLevel = 40;
        compass = ui->GetMenu<CompassMenu>();
        ASSERT_NE(compass, nullptr);
        // Kept short because Summon() allows 60 frames for it after the routine has ended.
        compass->PortalWaitSeconds = 0.5f;
    }
    // Reaches an exact balance by consuming whatever is there and then adding the amount, so the
    // result does not depend on earlier cases.
    void SetBalance(std::type_index kind, std::int32_t amount)
    {
        ICurrencySaveDataHelper& holder = Holder(kind);
        holder.Consume(holder.GetValue());
        holder.Add(amount);
    }
    // Overwrites the active dimension in place: the object stays the same and just its contents
    // change. The default assignment first clears what an earlier case or summon left in the other
    // fields. There must already be an ActiveDimension object to write to.
    void SetActive(Rarities rarity)
    {
        DimensionData& d = *Active();
        d = DimensionData();
        d.DimensionStageId.DimensionStageId = 4;
        d.Level = 7;
        d.Durability = 2;
        d.Rarity = rarity;
    }
    // Presses summon and waits for the routine (and the portal wait).
    void Summon()
    {
        // Summon() returns void because the ASSERT macros leave the function with a plain return.
        ASSERT_TRUE(compass->SummonButton->Press());
        ASSERT_TRUE(StepUntil([this] { return !compass->Summoning(); })) << "the summon never ended";
        // Summoning() turns false before the portal wait is over, so these extra frames are needed
        // before the info panel can be expected to show the new dimension.
        engine->StepFrames(60);
    }
    // Returned by value, so a caller that keeps the result also keeps the old dimension alive. Its
    // address can't be reused then, and comparing pointers is a sound test for a replacement.
    std::shared_ptr<DimensionData> Active() const { return CurrentDimensionSave()->ActiveDimension; }

    CompassMenu* compass = nullptr;
    ScriptedHub hub;
    // Must be declared after hub: it takes a reference to it, and members are destroyed in reverse
    // order, so the seam goes before the object it refers to.
    VelkoCore::ScopedSeam<IGameHub> hubSeam{hub};
};

TEST_F(CompassMenuTest, CostLevelsAndRatesPerSummonType)
{
    // Rebuilds one line of the rates popup. Colour and name come from RaritiesExtensions, so the
    // test pins the layout and the percentages but not the palette; the colour tag uses the first
    // six hex digits.
    const auto line = [](Rarities r, const char* percent) {
        return "<color=#" + RaritiesExtensions::ColorHex(r).substr(0, 6) + ">" + RaritiesExtensions::Name(r) + "</color> " + percent;
    };
    // The level label gives the range of the lowest rarity on offer, not the span over all of
    // them. Unknown starts at Epic and reads 40 + 1 to 40 + 3, although its Legendary may start at
    // 40 and its Mythic is 45.
    const struct {
        SummonTypes type;
        std::string cost, levels, rates;
    } cases[] = {
        {SummonTypes::Unknown, "1", "Epic+</color> Level 41 - 43",
         "<b>Unknown Generator</b>\n" + line(Rarities::Epic, "50.0%") + "\n" + line(Rarities::Legendary, "25.0%") + "\n"
             + line(Rarities::Mythic, "25.0%")},
        {SummonTypes::Ancient, "2", "Legendary+</color> Level 40 - 41",
         "<b>Ancient Generator</b>\n" + line(Rarities::Legendary, "50.0%") + "\n" + line(Rarities::Mythic, "50.0%")},
        {SummonTypes::Masterwork, "Open", "Mythic+</color> Level 45 - 45",
         "<b>Masterwork Generator</b>\n" + line(Rarities::Mythic, "100.0%")},
        {SummonTypes::Unstable, "30", "Rare+</color> Level 43 - 47",
         "<b>Unstable Energy</b>\n" + line(Rarities::Rare, "50.0%") + "\n" + line(Rarities::Epic, "25.0%") + "\n"
             + line(Rarities::Legendary, "12.5%") + "\n" + line(Rarities::Mythic, "12.5%")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        compass->SetSummonType(c.type);
        EXPECT_EQ(compass->SummonText->text(), c.cost);
        // A free summon has no currency to show, so the icon must go away and come back again for
        // the paid type that follows Masterwork.
        EXPECT_EQ(compass->SummonButtonResourceImage->gameObject()->activeSelf(), c.cost != "Open");
        const std::string levels = compass->AvailableLevelsText->text();
        // Cuts the opening colour tag off, so the comparison starts at the rarity name and leaves
        // the closing tag in.
        EXPECT_EQ(levels.substr(levels.find('>') + 1), c.levels);
        popups.shown.clear();
        compass->RatesButtonClicked();
        ASSERT_EQ(popups.shown.size(), 1u);
        EXPECT_EQ(popups.shown[0].title, "Rates");
        EXPECT_EQ(popups.shown[0].description, c.rates);
        // Choosing a type must store it at once. The default of -1 keeps a key that was never
        // written from passing as the type with value 0.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(CompassMenu::SummonTypeKey(), -1), static_cast<int>(c.type));
    }
}

// Affordable includes the exact price: Ancient costs 2, so 0 generators fall back to Unstable
// while 2 keep the stored choice. Masterwork stays without any generators.
TEST_F(CompassMenuTest, OpeningFallsBackToUnstableWhenTheStoredChoiceIsUnaffordable)
{
    const struct {
        SummonTypes stored;
        std::int32_t generators;
        SummonTypes shown;
    } cases[] = {
        {SummonTypes::Ancient, 0, SummonTypes::Unstable},
        {SummonTypes::Ancient, 2, SummonTypes::Ancient},
        {SummonTypes::Masterwork, 0, SummonTypes::Masterwork},  // free
    };
    for (const auto& c : cases) {
        SetBalance(typeid(AncientGenerator), c.generators);
        // Written straight to the preferences and not through SetSummonType, so the screen still
        // holds the previous choice and Show() has to read the stored one.
        engine::PlayerPrefs::SetInt(CompassMenu::SummonTypeKey(), static_cast<int>(c.stored));
        compass->Show();
        EXPECT_EQ(compass->SummonType(), c.shown);
        // Compares both ways, so the marker must also be off when another type is shown.
        EXPECT_TRUE(compass->transform()->Find("SummonTypes/Unstable/Selected")->gameObject()->activeSelf()
                    == (c.shown == SummonTypes::Unstable));
    }
}

TEST_F(CompassMenuTest, SummoningOverTheActiveDimensionByRarity)
{
    const struct {
        const char* name;
        Rarities active;
        std::optional<bool> discard;  // the answer; none: no question
        bool replaced;
    } cases[] = {
        {"rare: replaced without a question", Rarities::Rare, std::nullopt, true},
        {"legendary kept", Rarities::Legendary, false, false},
        {"legendary discarded", Rarities::Legendary, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetActive(c.active);
        SetBalance(typeid(UnstableEnergy), 100);
        popups.shown.clear();
        // The rare case gets a yes as well: should a question wrongly appear, the summon still
        // goes through and the popup count below reports it.
        popups.answer = c.discard.value_or(true);
        compass->Show();
        ASSERT_TRUE(compass->DimensionInfoPanel->gameObject()->activeSelf()) << "the active dimension is shown";
        EXPECT_FALSE(compass->SummonTypePanel->activeSelf());
        // Has to follow Show(), which takes its choice from the preferences.
        compass->SetSummonType(SummonTypes::Unstable);
        const std::shared_ptr<DimensionData> before = Active();
        Summon();
        // Tests whether the optional holds an answer, not what the answer is: a "no" still means
        // that one question was asked.
        EXPECT_EQ(popups.shown.size(), c.discard ? 1u : 0u);
        if (c.discard) {
            EXPECT_EQ(popups.shown[0].title, "Discard Active Dimension");
        }
        EXPECT_EQ(Active() != before, c.replaced);
        // Payment and replacement go together: 100 - 30 = 70 when a new dimension came, the full
        // 100 when the player kept the old one.
        EXPECT_EQ(Holder(typeid(UnstableEnergy)).GetValue(), c.replaced ? 70 : 100);
        if (c.replaced) {
            // 40 is the lowest possible level, from Legendary's offset of 0, and it also rules out
            // the old dimension's level 7.
            EXPECT_GE(Active()->Level, 40) << "from the player's stage level";
            EXPECT_GE(static_cast<int>(Active()->Rarity), static_cast<int>(Rarities::Rare));
            EXPECT_EQ(compass->DimensionInfoPanel->DimensionData(), Active()) << "shown after the portal wait";
        } else {
            EXPECT_EQ(Active()->Rarity, Rarities::Legendary);
            EXPECT_TRUE(compass->DimensionInfoPanel->gameObject()->activeSelf());
        }
    }
}

TEST_F(CompassMenuTest, PayingAtTheMaximumMovesTheClaimTime)
{
    dimensions->StartingUnstableEnergy = 100;
    const std::int32_t max = Save().GetUserMaxUnstableEnergy();
    // With a maximum of at least 31, the case one below it still has the 30 to pay. Otherwise that
    // summon would fail and the claim time would stay put for the wrong reason.
    ASSERT_GT(max, 30);
    for (const bool atMax : {false, true}) {
        SCOPED_TRACE(atMax);
        SetActive(Rarities::None);
        // A value far from any present time, so an untouched claim time can be told from a moved
        // one.
        CurrentDimensionSave()->UnstableEnergyLastClaimTicks = 5;
        SetBalance(typeid(UnstableEnergy), atMax ? max : max - 1);
        compass->Show();
        compass->SetSummonType(SummonTypes::Unstable);
        Summon();
        const std::int64_t ticks = CurrentDimensionSave()->UnstableEnergyLastClaimTicks;
        // Paying from a full balance restarts the claim time at the current server time; the 60
        // seconds leave room for the run itself. One below the maximum the time must stay, or
        // paying would cost the player progress already made.
        if (atMax) EXPECT_GE(ticks, ::VelkoTime::CurrentServerTime().AddSeconds(-60).Ticks());
        else EXPECT_EQ(ticks, 5);
    }
}

TEST_F(CompassMenuTest, QuickPressesAndACloseStartOneSummon)
{
    SetActive(Rarities::None);
    SetBalance(typeid(UnstableEnergy), 100);
    // A summon starts with a liveness poll; one answered before the routine's
    // first step ends finishes the summon inside the press, and the next
    // press is then a new summon. The server holds the poll's answer so the
    // presses below all fall while the first summon runs.
    Dev().InjectFault(GameHelper::PollPath, devserver::Fault::Delay(std::chrono::milliseconds(300)).Only(1));
    compass->Show();
    compass->SetSummonType(SummonTypes::Unstable);
    ASSERT_TRUE(compass->SummonButton->Press());
    ASSERT_TRUE(compass->Summoning()) << "the summon waits for the poll's answer";
    // The button still accepts the press while a summon runs, so it is the menu that has to ignore
    // it.
    ASSERT_TRUE(compass->SummonButton->Press());
    compass->CloseButtonClicked();
    EXPECT_TRUE(compass->Summoning()) << "closing does not forget the running summon";
    // Calls the handler directly, past the button, to show that the running summon is respected
    // after the close too.
    compass->SummonButtonClicked();
    ASSERT_TRUE(StepUntil([this] { return !compass->Summoning(); }));
    // A second payment would leave 40 and a third 10.
    EXPECT_EQ(Holder(typeid(UnstableEnergy)).GetValue(), 70) << "paid once";
}

TEST_F(CompassMenuTest, TheBalanceIsCheckedAgainAfterTheDiscardQuestion)
{
    SetActive(Rarities::Mythic);
    SetBalance(typeid(AncientGenerator), 2);
    popups.answer = std::nullopt;  // the question stays open
    compass->Show();
    compass->SetSummonType(SummonTypes::Ancient);
    // Returns with the question still open: Summoning() is false meanwhile, and the rest of the
    // summon hangs on the stored yes action.
    Summon();
    ASSERT_EQ(popups.yesActions.size(), 1u);
    // One short of the price of 2, after the first check had passed with exactly 2.
    SetBalance(typeid(AncientGenerator), 1);  // spent elsewhere meanwhile
    popups.shown.clear();
    popups.yesActions[0]();
    EXPECT_TRUE(Active()->IsEmpty(true)) << "discarded as asked, nothing generated";
    EXPECT_EQ(Holder(typeid(AncientGenerator)).GetValue(), 1) << "nothing taken";
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].title, "Insufficient resources");
    EXPECT_EQ(popups.shown[0].description, "Not enough Ancient Generator to open a portal.");
    EXPECT_TRUE(compass->SummonTypePanel->activeSelf());
}

TEST_F(CompassMenuTest, TheStageSelectCompassEntryOpensItAndClosingReturnsThere)
{
    auto* select = ui->GetMenu<StageSelectMenu>();
    ASSERT_NE(select, nullptr);
    auto before = std::make_shared<StageSelectData>();  // a dimension group with one entry
    before->StageType = StageSelectType::Dimension;
    before->SubDatas = std::vector<std::shared_ptr<StageSelectData>>{std::make_shared<StageSelectData>()};
    auto entry = std::make_shared<StageSelectData>();
    entry->StageType = StageSelectType::Compass;
    select->Show();
    select->CurrentSelectedData.Entry = before;
    // Choosing the compass entry swaps the screens, and the group chosen before has to survive as
    // the way back.
    select->OnSelect(entry);
    EXPECT_TRUE(compass->IsOpen());
    EXPECT_FALSE(select->IsOpen());
    compass->CloseButtonClicked();
    EXPECT_FALSE(compass->IsOpen());
    EXPECT_TRUE(select->IsOpen());
    // Compares pointers, so it must be the very same entry and not an equal one.
    EXPECT_EQ(select->CurrentSelectedData.Entry, before) << "back where the player came from";
    EXPECT_TRUE(select->PreviousSelectedData.Empty());
}

// The hub starts out disconnected. The load must then fail without sending a request, and leave
// the button usable for another try.
TEST_F(CompassMenuTest, LeaderboardWithoutAConnectionFailsAtOnce)
{
    compass->Show();
    compass->LoadLeaderboard();
    EXPECT_EQ(popups.Titles(), std::vector<std::string>{"Error"});
    EXPECT_EQ(popups.shown[0].description, "Unable to fetch leaderboards from the server. Please try again later.");
    EXPECT_TRUE(compass->LeaderboardButton->interactable());
    EXPECT_FALSE(compass->LeaderboardRoot->activeSelf());
    EXPECT_TRUE(hub.callbacks.empty());
}

TEST_F(CompassMenuTest, LeaderboardRowsOwnRowAndLateAnswers)
{
    hub.connected = true;
    compass->Show();
    ws::WSDimensionLeaderboardData board;
    board.Data.emplace();
    // The ids run from 101 to 103 and so leave out the signed-in player's 7, which is why the own
    // row is expected without a place.
    for (int i = 1; i <= 3; ++i) {
        ws::WSDimensionLeaderboardEntry e;
        e.UserId = 100 + i;
        e.Rank = i;
        e.Level = 50 - i;
        e.Name = "P" + std::to_string(i);
        board.Data->push_back(e);
    }
    ws::WSGameSync answer("client-command-dimension-leaderboard-get", std::optional<std::vector<std::int32_t>>());
    answer.Data = VelkoCore::JsonExtensions::SerializeToJson(board);

    compass->LoadLeaderboard();
    EXPECT_FALSE(compass->LeaderboardButton->interactable()) << "waiting for the answer";
    ASSERT_EQ(hub.callbacks.size(), 1u);
    // The answer is handled inside this call; the rows are checked with no frame in between.
    hub.callbacks[0](answer);
    EXPECT_EQ(compass->LeaderboardEntryContentTransform->children().size(), 3u);
    EXPECT_TRUE(compass->LeaderboardRoot->activeSelf());
    EXPECT_TRUE(compass->LeaderboardButton->interactable());
    ASSERT_TRUE(compass->MyLeaderboardEntry->Data);
    EXPECT_EQ(compass->MyLeaderboardEntry->Data->UserId, 7) << "the signed-in player";
    EXPECT_FALSE(compass->MyLeaderboardEntry->RankText->gameObject()->activeSelf()) << "no place";

    ws::WSGameSync broken = answer;
    // Valid JSON, but an array where the board is an object, so the failure lies in reading the
    // board and not in the connection.
    broken.Data = "[1]";
    compass->LoadLeaderboard();
    hub.callbacks[1](broken);
    EXPECT_EQ(popups.shown.back().description, "Unable to fetch leaderboards. Reason: Unknown error.");

    compass->LoadLeaderboard();
    compass->Hide();
    engine->Step();
    hub.callbacks[2](answer);
    // The first answer had filled in three rows, so an empty list means that those are gone and
    // that the late answer added none.
    EXPECT_TRUE(compass->LeaderboardEntryContentTransform->children().empty()) << "an answer no longer waited for";
}

}  // namespace
}  // namespace Valdrenn::testing
