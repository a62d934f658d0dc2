/*
 * Checks the AFK chest, the experience boost countdown and the squad bonus button against fixed
 * design data and two fakes, one for the services and one for the reward screen. SetUp rewrites
 * the live game group and the user record, so a test sets the few values it is about and calls
 * UpdateBoostBonus or ShowExpBonusInfo. A claim can be followed in two places: the record it
 * leaves in the active GameSession, and the reward screen, which opens after engine steps and runs
 * the claimed callback when closed.
 */
#include "ui/tests/WidgetFixture.h"

#include "app/records/AnimationCurve.h"
#include "app/gamedata/GameDataAccessors.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/GameSession.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"
#include "ui/widgets/BoostBonusInfo.h"
#include "ui/widgets/WidgetSeams.h"

namespace Valdrenn {
namespace {

namespace eui = engine::ui;
using testing::WidgetFixture;

// Plain fields answer the widgets' calls, so a test can change a value between two updates. An
// empty emblem stands for no squad data, which is not the same as emblem 0.
struct FakeServices final : IWidgetServices {
    float squadBonus = 0.0f;
    std::optional<std::int32_t> emblem;
    float progression = 0.0f;
    bool pass = false;
    std::int32_t goldPerLevel = 0;
    std::int32_t StageCompleteGoldPerItemLevel() override { return goldPerLevel; }
    bool HasPassUnlocked() override { return pass; }
    float GetTotalSquadBonus() override { return squadBonus; }
    std::optional<std::int32_t> SquadEmblem() override { return emblem; }
    float SquadProgressionBonus() override { return progression; }
};

// The reward screen: records each grant it is handed and stays open until
// the test closes it.
struct FakeRewardScreen final : IRewardScreen {
    bool open = false;
    std::vector<DropList> shown;
    std::function<void()> onClosed;
    bool IsOpen() override { return open; }
    void Present(const RewardClaimSettings&, const DropList& merged, std::function<void()> closed) override
    {
        open = true;
        shown.push_back(merged);
        onClosed = std::move(closed);
    }
    void Close()
    {
        open = false;
        // The flag is down and the callback moved out before it runs, so it finds the screen
        // closed, runs once however often Close is called, and may present another grant without
        // losing that grant's callback.
        if (auto closed = std::exchange(onClosed, nullptr)) closed();
    }
};

class BoostBonusInfoTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
        ASSERT_NE(game, nullptr);
        game->MaxLevel = 60;
        // One key makes a flat curve: the requirement is 1000 experience at any level, so the
        // expected rested amounts depend on the minutes alone.
        game->XPCurveLevel = std::make_shared<AnimationCurve>(AnimationCurve{{Keyframe{0.0f, 1000.0f}}});
        game->XPCurveParagonLevel = game->XPCurveLevel;
        // 0.9 items at minute 0, rising by one item per hour to 8 at 7 hours.
        game->OfflineProgressionItemLimitAnimationCurve = std::make_shared<AnimationCurve>(
            AnimationCurve{{Keyframe{0.0f, 0.9f, 1.0f / 60.0f, 1.0f / 60.0f}, Keyframe{420.0f, 7.9f, 1.0f / 60.0f, 1.0f / 60.0f}}});
        game->OfflineProgressionScheduleTargetTimeInMinutes = 480;
        // Without a drop table and gold a claim holds the rested experience drop alone; tests that
        // want items or gold switch them on.
        game->OfflineProgressionDropTable.reset();
        game->OfflineProgressionAddGold = false;
        game->XpRestedStartAfterMinute = 60;
        game->XpRestedAfkRewardInMinutes = 600;
        game->XpRestedAfkRewardLevelFactor = 1.0f;
        game->XpRestedAfkExtraRewardSlayerPass = 0.0f;
        LoadData();
        User().Level = 10;
        game->EnableGameSession = true;
        // LastClaim and Claimed read the records of the active session, so each test starts with a
        // new one and does not see an earlier test's claims.
        GameSession::NewSession();
    }
    void TearDown() override
    {
        RewardMenu::Logout();
        GameSession::Active() = GameSession{};
        WidgetFixture::TearDown();
    }
    // The drops and settings the last claim handed to the reward claim road.
    std::shared_ptr<GameSession::RecordData> LastClaim() const
    {
        const auto& records = GameSession::Active().Records;
        return records.empty() ? nullptr : records.back();
    }
    std::vector<std::shared_ptr<IDropable>> Claimed() const
    {
        const auto claim = LastClaim();
        // No claim at all and a claim without a drop list both give an empty list.
        return claim && claim->Drops ? *claim->Drops : std::vector<std::shared_ptr<IDropable>>{};
    }
    // The last claim `minutes` ago.
    void ClaimedAgo(double minutes)
    {
        User().AfkRewardsLastClaimTicks = VelkoTime::CurrentServerTime().AddMinutes(-minutes).Ticks();
    }
    template <class T>
    T* Make()
    {
        engine::GameObject* object = engine::GameObject::Create("Boost");
        object->AddComponent<eui::Button>();
        auto* info = object->AddComponent<T>();
        engine::GameObject* text = engine::GameObject::Create("Value");
        info->BoostValueText = engine::Ref<eui::TextLabel>(text->AddComponent<eui::Text>());
        return info;
    }

    std::shared_ptr<GameManagerData::GameGroup> game;
    FakeServices services;
    // Declared after the fake it refers to, so it is destroyed first and the seam never outlives
    // its target. The screen below follows the same order.
    VelkoCore::ScopedSeam<IWidgetServices> installed{services};
    FakeRewardScreen screen;
    VelkoCore::ScopedSeam<IRewardScreen> screenSeam{screen};
};

TEST_F(BoostBonusInfoTest, FewerThanOneItemHidesTheChestAndSchedulesTheNotice)
{
    auto* afk = Make<AfkBoostBonusInfo>();
    afk->RewardAmountText = engine::Ref<eui::TextLabel>(engine::GameObject::Create("Amount")->AddComponent<eui::Text>());
    ClaimedAgo(0.0);
    // An entry left by an earlier run would satisfy the read below, so the key is removed to prove
    // that this update wrote it.
    engine::PlayerPrefs::DeleteKey(AfkBoostBonusInfo::NotificationKey);
    afk->UpdateBoostBonus();
    EXPECT_EQ(afk->RewardAmountText->text(), "0/7") << "0.9 items truncate to 0";
    EXPECT_FALSE(afk->gameObject()->activeSelf());
    const std::int64_t due = std::stoll(engine::PlayerPrefs::GetString(AfkBoostBonusInfo::NotificationKey));
    // Ticks are 100 ns, so 6.0e8 of them make a minute. The expected 480 is the schedule target
    // from SetUp.
    EXPECT_NEAR(static_cast<double>(due - VelkoTime::CurrentServerTime().Ticks()) / 6.0e8, 480.0, 1.0) << "in minutes";

    afk->TestMode = true;
    afk->UpdateBoostBonus();
    EXPECT_TRUE(afk->gameObject()->activeSelf()) << "visible in test mode";
    afk->TestMode = false;
    // The curve gives 0.9 + 130 / 60 = 3.07 items, shown as 3; its end value 7.9 is shown as 7.
    ClaimedAgo(130.0);
    afk->UpdateBoostBonus();
    EXPECT_TRUE(afk->gameObject()->activeSelf());
    EXPECT_EQ(afk->RewardAmountText->text(), "3/7");
    services.pass = true;
    // The factor works on the fractions before they are cut: 3.07 x 2 = 6.13 gives 6, and 7.9 x 2
    // = 15.8 gives 15, where doubling the cut 7 would give 14.
    game->OfflineProgressionItemIncreaseFactorSlayerPass = 1.0f;
    afk->UpdateBoostBonus();
    EXPECT_EQ(afk->RewardAmountText->text(), "6/15") << "the golden pass doubles both";
}

// The result is the new total, capped at 1000, less what is held: with 800 held, 800 + 400 is cut
// to 1000 and leaves 200. With 1200 held the same sum gives -200, so a caller has to treat a
// negative result as no gain. In the last row 0.5 minutes would be worth 0.83 experience, which
// must not be rounded up to 1.
TEST_F(BoostBonusInfoTest, RestedExperienceAsATable)
{
    struct Case {
        double minutes;
        std::int32_t held;
        std::int32_t startAfter;
        std::int32_t expected;
    };
    // Cap 1000 (factor 1 x requirement 1000), 600 minutes fill it once.
    const Case cases[] = {
        {30.0, 0, 60, 0},     // not away long enough
        {240.0, 0, 60, 400},  // 240 / 600 x 1000
        {240.0, 800, 60, 200}, // capped at 1000
        {240.0, 1200, 60, -200}, // already over the cap: nothing granted
        {0.5, 0, 0, 0},       // under a minute
    };
    for (const Case& c : cases) {
        game->XpRestedStartAfterMinute = c.startAfter;
        User().RestedExperience = c.held;
        EXPECT_EQ(AfkBoostBonusInfo::CalculateRestedExperience(engine::TimeSpan::FromMinutes(c.minutes)), c.expected)
            << c.minutes << " minutes, " << c.held << " held";
    }
    game->XpRestedAfkRewardInMinutes = 0;
    EXPECT_EQ(AfkBoostBonusInfo::CalculateRestedExperience(engine::TimeSpan::FromMinutes(240.0)), 0)
        << "no fill time: nothing, never an infinite gain";
}

TEST_F(BoostBonusInfoTest, ClaimGrantsRestedExperienceAndMovesTheClaimTime)
{
    auto* afk = Make<AfkBoostBonusInfo>();
    ClaimedAgo(250.0);
    User().RestedExperience = 0;
    afk->ShowExpBonusInfo();
    const std::vector<std::shared_ptr<IDropable>> claimed = Claimed();
    ASSERT_EQ(claimed.size(), 1u) << "no drop table: only the rested drop";
    auto* rested = dynamic_cast<RestedXpDrop*>(claimed[0].get());
    ASSERT_NE(rested, nullptr);
    EXPECT_EQ(rested->Amount, 417) << "ceil(250 / 600 x 1000)";
    // The claim time must have moved to now; 1.0e8 ticks allow ten seconds for the test itself.
    EXPECT_NEAR(static_cast<double>(VelkoTime::CurrentServerTime().Ticks() - User().AfkRewardsLastClaimTicks), 0.0, 1.0e8);
    const RewardClaimSettings& settings = LastClaim()->ClaimSettings;
    EXPECT_EQ(settings.Title, std::optional<std::string>("AFK Reward"));
    EXPECT_EQ(settings.ClaimType, RewardClaimSettings::RewardClaimType::Default);
    EXPECT_TRUE(settings.CanClaimExperienceBoost && settings.HideInventoryButton && settings.ApplyAutoSellTalent);
    EXPECT_FALSE(settings.BonusReward || settings.IgnoreSort || settings.GameOverReward || settings.BroadcastToChat
        || settings.AddStageExperience || settings.SkipClaimReward || settings.SendGameEvent);
    EXPECT_FALSE(settings.GameMode.has_value());

    // The claim road grants it and shows it on the reward screen; closing
    // the screen runs the claimed callback, which hides the chest.
    ASSERT_TRUE(StepUntil([&] { return screen.open; }));
    EXPECT_EQ(User().RestedExperience, 417) << "granted once";
    EXPECT_TRUE(afk->gameObject()->activeSelf());
    screen.Close();
    EXPECT_FALSE(afk->gameObject()->activeSelf());
    // Closing runs the callback, which must neither present a second grant nor add the 417 again.
    EXPECT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(User().RestedExperience, 417);
}

// A refused claim must leave everything as it was: time, records and chest. Moving the time alone
// would cost the player the 250 minutes already gathered.
TEST_F(BoostBonusInfoTest, AClaimBeforeTheDataLoadedKeepsTheClaimTime)
{
    auto* afk = Make<AfkBoostBonusInfo>();
    ClaimedAgo(250.0);
    const std::int64_t before = User().AfkRewardsLastClaimTicks;
    Save().SetDataLoaded(false);
    afk->ShowExpBonusInfo();
    EXPECT_EQ(User().AfkRewardsLastClaimTicks, before) << "nothing was granted, so the reward keeps piling up";
    EXPECT_TRUE(Claimed().empty());
    EXPECT_TRUE(afk->gameObject()->activeSelf());
}

TEST_F(BoostBonusInfoTest, ClaimDrawsItemsAddsGoldAndAppliesTheOfflineRarities)
{
    auto itemDrop = std::make_shared<RandomItemDrop>();
    game->OfflineProgressionDropTable = std::make_shared<VelkoCore::DropTable<std::shared_ptr<IDropable>>>();
    // As the only entry it is what each draw returns, so the claimed items can be checked without
    // fixing the random numbers.
    game->OfflineProgressionDropTable->Add(std::shared_ptr<IDropable>(itemDrop), 1.0);
    game->OfflineProgressionAddGold = true;
    game->OfflineProgressionAddGoldMultiplier = 1.5f;
    services.goldPerLevel = 10;
    User().CurrentStageLevel = 3;
    game->XpRestedStartAfterMinute = 100000;  // no rested experience here
    auto* afk = Make<AfkBoostBonusInfo>();
    ClaimedAgo(130.0);  // 3 items
    afk->ShowExpBonusInfo();
    const std::vector<std::shared_ptr<IDropable>> claimed = Claimed();
    ASSERT_EQ(claimed.size(), 4u) << "gold first, then the three items";
    auto* gold = dynamic_cast<Gold*>(claimed[0].get());
    ASSERT_NE(gold, nullptr);
    // Gold grows with the item count: 10 x (3 + 1) = 40 per item, times 3 items and the multiplier
    // 1.5 makes 180.
    EXPECT_EQ(gold->Value, 180) << "ceil(1.5 x (10 x (3 + 1)) x 3)";
    const auto items = GameDataManager::LiveConfigGroup<GameManagerData::ItemGroup>();
    for (std::size_t i = 1; i < claimed.size(); ++i) {
        auto* drop = dynamic_cast<RandomItemDrop*>(claimed[i].get());
        ASSERT_NE(drop, nullptr);
        EXPECT_NE(drop, itemDrop.get()) << "a copy, the design data's drop untouched";
        EXPECT_EQ(drop->OverrideRarityDropTableNew, items->AfkRewardItemRarityDropTable);
    }
    EXPECT_EQ(itemDrop->OverrideRarityDropTableNew, nullptr);
}

// From 24 hours on only whole days are shown, so 27 hours lose their 3 hours. 86399 seconds are
// one second short of that and still give the clock form.
TEST_F(BoostBonusInfoTest, ExperienceBoostTimeTexts)
{
    using engine::TimeSpan;
    EXPECT_EQ(XpBoostBonusInfo::TimeText(TimeSpan::FromHours(27.0)), "1 Day");
    EXPECT_EQ(XpBoostBonusInfo::TimeText(TimeSpan::FromHours(50.0)), "2 Days");
    EXPECT_EQ(XpBoostBonusInfo::TimeText(TimeSpan::FromSeconds(86399.0)), "23:59:59");
    EXPECT_EQ(XpBoostBonusInfo::TimeText(TimeSpan::FromSeconds(65.0)), "00:01:05");
}

TEST_F(BoostBonusInfoTest, PlayerBoostCountsDownEverySecond)
{
    game->ExperienceBoostDatas = {XPBoostSaveData{}};
    game->ExperienceBoostDatas[0].XpBoostId = 3;
    game->ExperienceBoostDatas[0].XpBoostName = "Double XP";
    game->ExperienceBoostDatas[0].XpBoostValue = 1.0f;
    const std::int64_t end = VelkoTime::CurrentServerTime().AddSeconds(86399.5).Ticks();
    // The entry points to the design data's boost by id 3 and ends half a second below a full day,
    // so the text starts in the clock form rather than as a day.
    User().PlayerExperienceBoosts = std::vector<XPBoostPlayerData>{{3, end}};
    auto* xp = Make<XpBoostBonusInfo>();
    xp->UpdateBoostBonus();
    ASSERT_NE(xp->RemainingTime(), engine::TimeSpan::MinValue());
    const std::string first = xp->BoostValueText->text();
    // Only hours and minutes are compared, since the seconds depend on how long the test took to
    // get here.
    EXPECT_EQ(first.substr(0, 5), "23:59");
    Run(1.0);
    EXPECT_NE(xp->BoostValueText->text(), first) << "one second less";
    EXPECT_NE(xp->BonusDescription().find("Double XP ["), std::string::npos) << xp->BonusDescription();
    User().PlayerExperienceBoosts.reset();
    EXPECT_EQ(xp->BonusDescription(), "No EXP Bonus active!");
    xp->ShowExpBonusInfo();
    ModalPopupMenu* popup = ui->GetMenu<ModalPopupMenu>();
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->Title(), "EXP Bonuses");
}

// A half goes to the even side, so 2.5 gives 2 while 3.5 gives 4. The colour follows the unrounded
// bonus: 0.5 is shown as 0 but stays green, and only a true 0 is white.
TEST_F(BoostBonusInfoTest, ExactHalvesRoundToTheEvenNeighbour)
{
    struct Case {
        float bonus;
        const char* shown;
        const char* breakdown;
    };
    const Case cases[] = {
        {2.5f, "2%", "<color=green>2</color>%"},
        {3.5f, "4%", "<color=green>4</color>%"},
        {0.5f, "0%", "<color=green>0</color>%"},
        {2.6f, "3%", "<color=green>3</color>%"},
        {0.0f, "0%", "<color=white>0</color>%"},
    };
    auto* squad = Make<SquadBoostBonusInfo>();
    services.emblem = 0;
    for (const Case& c : cases) {
        services.squadBonus = c.bonus;
        squad->UpdateBoostBonus();
        EXPECT_EQ(squad->BoostValueText->text(), c.shown) << c.bonus;
        EXPECT_NE(SquadBoostBonusInfo::BonusDescription().find(c.breakdown), std::string::npos) << c.bonus;
    }
    // 12.5 and 0.125 are exact in binary, so both lines meet a real half and must give 12. The
    // progression is a fraction and is multiplied by 100 first.
    game->OfflineBonusPerFreePass = 12.5f;
    services.progression = 0.125f;  // 12.5 %
    const std::string text = SquadBoostBonusInfo::BonusDescription();
    EXPECT_NE(text.find("Free Pass</color>: 12%"), std::string::npos) << text;
    EXPECT_NE(text.find("Squad Progression</color>: <color=green>12</color>%"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << "all six lines";
}

// Goes from no squad to a known emblem to an unknown one on the same button, so each update must
// also undo the last: the object is shown again, and the red of emblem 4 gives way to white.
TEST_F(BoostBonusInfoTest, SquadButtonFollowsTheSquadData)
{
    auto* squad = Make<SquadBoostBonusInfo>();
    squad->EmblemIcon = engine::Ref<eui::Image>(engine::GameObject::Create("Emblem")->AddComponent<eui::Image>());
    data->UIManager()->SquadEmblemsSprites[4] = AssetReference{"emblem-4"};
    data->UIManager()->SquadEmblemsColors[4] = Color{1, 0, 0, 1};
    services.emblem.reset();
    squad->UpdateBoostBonus();
    EXPECT_FALSE(squad->gameObject()->activeSelf()) << "no squad data";
    services.emblem = 4;
    squad->UpdateBoostBonus();
    EXPECT_TRUE(squad->gameObject()->activeSelf());
    EXPECT_EQ(squad->LastEmbledId, 4);
    EXPECT_EQ(squad->EmblemIcon->color(), (eui::Color{1, 0, 0, 1}));
    services.emblem = 9;
    squad->UpdateBoostBonus();
    EXPECT_EQ(squad->LastEmbledId, 0) << "an emblem without a sprite falls back to 0";
    EXPECT_EQ(squad->EmblemIcon->color(), eui::Color::white());
}

}  // namespace
}  // namespace Valdrenn
