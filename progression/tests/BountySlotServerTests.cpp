// The contract slots over the dev server: a contract accepted, completed
// by kill messages through the quest service and claimed; a client that
// dies between the grant and the reward screen's close; resigning; slots
// that name no definition; read back from the server by a fresh load.
#include "progression/tests/ProgressionServerFixture.h"

#include "app/GameDataManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/contracts/BountySlots.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/ui/contracts/BountyEntry.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardServices.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using Json = engine::serializer::Json;
using engine::DateTime;
namespace ui = engine::ui;

// A reward screen that never closes: the client dies while it is shown.
class NeverCloses final : public IRewardScreen {
public:
    // Turns true with the first Present and stays true, because nothing here lowers the count.
    bool IsOpen() override { return shown > 0; }
    // The close callback is left unnamed and is never called, so whatever a caller puts off until
    // the screen closes does not run. That is what makes the screen behave like a client that died
    // while looking at its reward.
    void Present(const RewardClaimSettings& settings, const DropList&, std::function<void()>) override
    {
        ++shown;
        title = settings.Title.value_or("");
    }
    void AnimateExperience(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void ShowBonusRewards(const DropList&) override {}
    int shown = 0;
    std::string title;
};

// Works with three slots but only two contract definitions, so two draws use up the supply and a
// third has nothing to give. The cooldown is 600 seconds, which the tests below check at 599 and
// at 600.
class BountySlotServer : public ProgressionServerFixture {
protected:
    void SetUp() override
    {
        ProgressionServerFixture::SetUp();
        // A fatal assertion inside a helper only returns from that helper. The wrapper also ends
        // SetUp, so the lines below never touch design data that failed to load.
        ASSERT_NO_FATAL_FAILURE(SetUpClockAndDesignData());
        quests = manager->QuestManager();
        quests->BountySlots = 3;
        quests->BountyCooldownInSeconds = 600;
        // Common is the one rarity given a drop chance, yet the contracts below have a target for
        // five rarities, so a lookup by another of them still finds a goal.
        quests->BountyRarityDropChance = {{Rarities::Common, 1.0f}};
        quests->BountyPassSlotIndices.reset();  // no slot waits for the golden pass
        // Both lists are emptied first, which leaves the two contracts pushed below as the only
        // definitions. The test that expects a third draw to fail depends on this.
        quests->IntroBountyQuests.clear();
        quests->BountyQuests.clear();
        for (int i = 0; i < 2; ++i) {
            auto bounty = std::make_shared<BountyQuest>();
            auto target = std::make_shared<KillQuest>();
            target->TargetUnits = std::vector<VelkoUnitId>{VelkoUnitId("zombie")};
            target->TargetValue = 3;
            for (Rarities rarity : {Rarities::Common, Rarities::Rare, Rarities::Epic, Rarities::Legendary,
                     Rarities::Mythic}) {
                // The five rarities share one KillQuest object, so the goal is 3 kills whatever
                // the rarity. A change made through one key would show under the other four as
                // well.
                bounty->Targets[rarity] = target;
            }
            bounty->Description = "Hunt {CurrentValue}/{TargetValue}";
            auto gold = std::make_shared<Gold>();
            gold->Value = 40;
            bounty->OverrideRewards = std::vector<std::shared_ptr<IDropable>>{gold};
            quests->BountyQuests.push_back(bounty);
        }
        // Signing in comes last, so the design data already has its test values when the player's
        // record is loaded.
        ASSERT_NO_FATAL_FAILURE(SignIn());
    }

    // Sends one message for each kill through the static quest entry point. The unit matches the
    // contracts' target, so Kill(3) takes a fresh contract from 0 to its goal of 3.
    void Kill(int times)
    {
        KillQuest kill;
        kill.TargetUnits = std::vector<VelkoUnitId>{VelkoUnitId("zombie")};
        kill.WeaponFlags = WeaponTypes::Pistol;
        for (int i = 0; i < times; ++i) QuestManager::SendQuestMessage(kill, true);
    }

    std::shared_ptr<QuestManagerData> quests;
};

TEST_F(BountySlotServer, AcceptedContractIsCompletedByKillsClaimedOnceAndReadBack)
{
    NeverCloses screen;
    // The reward screen is replaced only while this object lives, so it must be declared before
    // the claim and outlast it.
    VelkoCore::ScopedSeam<IRewardScreen> rewardScope(screen);
    const std::optional<BountyData> first = BountySlots::Draw(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->RefreshTicks, 0);
    const std::optional<BountyData> second = BountySlots::Draw(1);
    ASSERT_TRUE(second);
    EXPECT_NE(first->BountyEntry->QuestIndex, second->BountyEntry->QuestIndex) << "no contract is held twice";
    EXPECT_FALSE(BountySlots::Draw(2)) << "every definition is held";
    // The failed draw costs nothing: the slot is still Available and has not started a cooldown.
    EXPECT_EQ(BountySlots::State(*Record(), 2, Start()), BountySlotState::Available);
    EXPECT_FALSE(BountySlots::Claim(0)) << "not complete yet";

    Kill(3);
    // Reads the raw stored entry instead of going through BountySlots. The fallback of -1 keeps a
    // missing progress key apart from a stored progress of 0.
    EXPECT_EQ((*Record()->BountyDatas)[0]["be"].value("pr", -1), 3) << (*Record()->BountyDatas)[0].dump();
    EXPECT_EQ(BountySlots::State(*Record(), 0, Start()), BountySlotState::Complete);
    Reload();
    ASSERT_EQ(BountySlots::State(*Record(), 0, Start()), BountySlotState::Complete) << "the progress is on the server";

    // The claim succeeds although the screen never calls back, so its result cannot depend on the
    // close.
    ASSERT_TRUE(BountySlots::Claim(0));
    EXPECT_EQ(screen.shown, 1);
    EXPECT_EQ(screen.title, "Contract");
    // The client dies with the reward screen open: the slot was stored empty first.
    Reload();
    // Fetched after the reload, so the checks below read what the server returned and not the
    // object that Claim changed in memory.
    const std::shared_ptr<UserDataSaveData> user = Record();
    EXPECT_EQ(user->StatsTotalBountyCompleted, 1);
    const std::optional<BountyData> emptied = BountySlots::Slot(*user, 0);
    ASSERT_TRUE(emptied);
    EXPECT_FALSE(emptied->HasBounty());
    // The refresh time is an absolute moment in ticks, not a remaining duration. With the clock at
    // Start() it is Start() plus 600 seconds.
    EXPECT_EQ(emptied->RefreshTicks, Start().AddSeconds(600).Ticks()) << "the full cooldown";
    EXPECT_EQ(BountySlots::State(*user, 0, Start()), BountySlotState::CoolingDown);
    EXPECT_FALSE(BountySlots::Claim(0)) << "claimed once only";
    // State takes the time as an argument, so the end of the cooldown can be checked without
    // moving the clock. The boundary belongs to the free side: at exactly 600 seconds the slot is
    // Available.
    EXPECT_EQ(BountySlots::State(*user, 0, Start().AddSeconds(600)), BountySlotState::Available);
}

TEST_F(BountySlotServer, ResignAndPaidSkipAreStoredWithTheirCountersAndCooldown)
{
    ASSERT_TRUE(BountySlots::Draw(1));
    ASSERT_TRUE(BountySlots::Resign(1));
    Reload();
    EXPECT_EQ(Record()->StatsTotalBountyResigned, 1);
    // One second before the end the slot is still cooling down, so the resignation also started
    // the full 600 seconds.
    EXPECT_EQ(BountySlots::State(*Record(), 1, Start().AddSeconds(599)), BountySlotState::CoolingDown);
    ASSERT_TRUE(BountySlots::SkipCooldown(1));
    Reload();
    // Asked for Start() itself, with no time passed. Available here means that the skip changed
    // the stored slot and that the change survived the reload.
    EXPECT_EQ(BountySlots::State(*Record(), 1, Start()), BountySlotState::Available);
}

TEST_F(BountySlotServer, SlotsNamingNoDefinitionReadAsEmptyAndCanBeAcceptedAgain)
{
    // A reference into the live record, so the two assignments below damage the stored slots in
    // place without going through BountySlots.
    Json& slots = *Record()->BountyDatas;
    // Index 57 names nothing in a list of two contracts. The progress of 3 would meet the goal of
    // a real one, so the checks show that an unknown index wins over finished progress: the slot
    // is Available and cannot be claimed.
    slots[0] = Json{{"be", {{"qi", 57}, {"pr", 3}}}, {"et", 0}};
    slots[1] = "not a slot";
    EXPECT_EQ(BountySlots::State(*Record(), 0, Start()), BountySlotState::Available);
    EXPECT_EQ(BountySlots::State(*Record(), 1, Start()), BountySlotState::Available);
    // There are three slots, so index 7 lies outside the list and is Hidden, unlike a damaged slot
    // inside the list, which can be used again.
    EXPECT_EQ(BountySlots::State(*Record(), 7, Start()), BountySlotState::Hidden);
    EXPECT_FALSE(BountySlots::Claim(0));
    ASSERT_TRUE(BountySlots::Draw(0));
    ASSERT_TRUE(BountySlots::Draw(1));
    Reload();
    EXPECT_TRUE(BountySlots::Slot(*Record(), 0)->HasBounty());
    EXPECT_TRUE(BountySlots::Slot(*Record(), 1)->HasBounty());

    // A list of the wrong shape: no slots, nothing written over it.
    const Json odd = {{"slots", 3}};
    Record()->BountyDatas = odd;
    EXPECT_EQ(BountySlots::Count(*Record()), 0);
    EXPECT_EQ(BountySlots::State(*Record(), 0, Start()), BountySlotState::Hidden);
    EXPECT_FALSE(BountySlots::Draw(0));
    EXPECT_FALSE(BountySlots::Resign(0));
    // Compares the whole value, so a draw or resignation that failed but still wrote something
    // would be caught here.
    EXPECT_EQ(*Record()->BountyDatas, odd);
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

namespace ui = engine::ui;
using engine::DateTime;

// Records the popups and answers yes.
class PopupRecorder final : public IPopupNotices {
public:
    // Runs the callback before returning, so whatever follows the popup has already happened when
    // the press that opened it returns. Both vectors grow here, but ShowYesNo adds only a title,
    // so the same index matches in both only while no yes/no popup has come first.
    void ShowOk(std::optional<std::string> title, std::optional<std::string> text, std::optional<std::string>,
        Action ok) override
    {
        titles.push_back(title.value_or(""));
        texts.push_back(text.value_or(""));
        if (ok) ok();
    }
    // Takes the yes branch at once. The no callback is unnamed and never runs, so refusing a popup
    // is not covered by this recorder.
    void ShowYesNo(std::optional<std::string> title, std::optional<std::string>, std::optional<std::string>,
        std::optional<std::string>, Action yes, Action) override
    {
        titles.push_back(title.value_or(""));
        if (yes) yes();
    }
    std::vector<std::string> titles;
    std::vector<std::string> texts;
};

class BountyRow : public BountySlotServer {
protected:
    void SetUp() override
    {
        // The base set-up signs the player in, and it has to run first because the tests hand the
        // player's record to the row.
        BountySlotServer::SetUp();
        object = engine::Object::Instantiate(BountyEntryTemplate());
        row = object->GetComponent<BountyEntry>();
        ASSERT_NE(row, nullptr);
        row->AcceptContract = [this] { ++accepted; };
        row->CompleteContract = [this] { ++completed; };
    }
    void TearDown() override
    {
        // The test framework calls TearDown even after a fatal failure in SetUp, so the object may
        // not exist yet. It is destroyed before the base fixture takes down what it was built on.
        if (object != nullptr) engine::Object::DestroyImmediate(object);
        BountySlotServer::TearDown();
    }

    // Reads the child's own active flag, not whether its parents are active too. A name with a
    // slash, such as ContractButton/Forward, reaches a nested child.
    bool Shown(const char* name) { return row->transform()->Find(name)->gameObject()->activeSelf(); }
    ui::Button* Button(const char* name) { return row->transform()->Find(name)->gameObject()->GetComponent<ui::Button>(); }
    std::string Text(const char* name)
    {
        return row->transform()->Find(name)->gameObject()->GetComponent<ui::TextLabel>()->text();
    }

    engine::GameObject* object = nullptr;
    BountyEntry* row = nullptr;
    int accepted = 0;
    int completed = 0;
    PopupRecorder popups;
    NeverCloses rewards;
};

// Needs no fixture, since TimeText works from the two times it is given. A wait of 25 hours is one
// day and one hour and reads 01:00:00, and a refresh time equal to now already counts as
// available.
TEST(BountyRowText, CooldownTextDropsWholeDays)
{
    const DateTime now(2026, 12, 29, 10, 0, 0, engine::DateTimeKind::Utc);
    const struct {
        DateTime refresh;
        const char* expected;
    } cases[] = {
        {now.AddHours(25), "Next Contract \n 01:00:00"},
        {now.AddSeconds(3599), "Next Contract \n 00:59:59"},
        {now, "Contract available!"},
        {now.AddSeconds(-5), "Contract available!"},
    };
    for (const auto& c : cases) EXPECT_EQ(BountyEntry::TimeText(c.refresh.Ticks(), now), c.expected);
}

TEST_F(BountyRow, AcceptCompleteClaimAndCooldownByPressingTheRow)
{
    VelkoCore::ScopedSeam<IPopupNotices> popupScope(popups);
    VelkoCore::ScopedSeam<IRewardScreen> rewardScope(rewards);
    row->SetData(*Record(), 0);
    EXPECT_TRUE(Shown("ContractButton"));
    EXPECT_EQ(Text("ContractButton/Text"), "Accept");
    EXPECT_FALSE(Shown("ContractButton/Forward"));
    EXPECT_FALSE(Shown("ResignButton"));
    EXPECT_FALSE(Shown("ClaimButton"));
    EXPECT_EQ(Text("TimeText"), "Contract available!");

    // The press only starts the draw. The button stays disabled while it runs, and the frames
    // stepped below, two simulated seconds, let it finish.
    ASSERT_TRUE(Button("ContractButton")->Press());
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(Button("ContractButton")->interactable()) << "no second draw while one runs";
    engine->StepFrames(20, 0.1);
    EXPECT_TRUE(Button("ContractButton")->interactable());
    ASSERT_TRUE(BountySlots::Slot(*Record(), 0)->HasBounty());
    EXPECT_FALSE(Shown("ContractButton"));
    EXPECT_TRUE(Shown("ResignButton"));
    EXPECT_FALSE(Shown("ClaimButton"));
    EXPECT_TRUE(Shown("Particles"));
    EXPECT_EQ(Text("DescriptionPanel/Text"), "Hunt 0/3");

    Kill(3);
    // The kills change the record, and the row is given that record again before its claim button
    // is checked.
    row->SetData(*Record(), 0);
    ASSERT_TRUE(Shown("ClaimButton"));
    ASSERT_TRUE(Button("ClaimButton")->Press());
    EXPECT_EQ(rewards.shown, 1);
    // No SetData call comes between the claim and these checks, so the row has to redraw itself,
    // even with the reward screen still open.
    EXPECT_TRUE(Shown("ContractButton"));
    EXPECT_TRUE(Shown("ContractButton/Forward")) << "cooling down";
    EXPECT_EQ(Text("ContractButton/Text"), "Renew Contract");
    EXPECT_EQ(Text("TimeText"), "Next Contract \n 00:10:00");

    // The once-a-second refresh counts down with the server clock.
    ::VelkoTime::CalculateTimeDifference(Start().AddSeconds(61));
    // Three frames of 0.6 seconds make 1.8 seconds, enough for at least one once-a-second refresh
    // after the clock was moved.
    engine->StepFrames(3, 0.6);
    const std::int64_t refresh = BountySlots::Slot(*Record(), 0)->RefreshTicks;
    EXPECT_EQ(Text("TimeText"), BountyEntry::TimeText(refresh, ::VelkoTime::CurrentServerTime()));
    // Comparing as text works because the prefix is the same and the time fields are padded to two
    // digits. With 61 of 600 seconds gone, 539 are left, so the text is at or below 00:08:59.
    EXPECT_LT(Text("TimeText"), "Next Contract \n 00:09:00");
    ::VelkoTime::CalculateTimeDifference(Start().AddSeconds(600));
    engine->StepFrames(3, 0.6);
    EXPECT_EQ(Text("TimeText"), "Contract available!");
    EXPECT_EQ(Text("ContractButton/Text"), "Accept");

    Reload();
    EXPECT_EQ(Record()->StatsTotalBountyCompleted, 1);
}

TEST_F(BountyRow, ResignAskedFirstAndPassLockedSlotsOnlyExplain)
{
    VelkoCore::ScopedSeam<IPopupNotices> popupScope(popups);
    // Locks only the last slot, so this one test can compare the locked slot 2 with the ordinary
    // slot 1.
    quests->BountyPassSlotIndices = std::vector<std::int32_t>{2};
    row->SetData(*Record(), 2);
    EXPECT_TRUE(Shown("PassLock"));
    ASSERT_TRUE(Button("ContractButton")->Press());
    ASSERT_EQ(popups.titles.size(), 1u);
    EXPECT_EQ(popups.titles[0], "Uh oh...");
    EXPECT_EQ(popups.texts[0], "Ziduze vuro is required to unlock this bounty slot.");
    // Gives a wrongly started draw the same two seconds that a real one gets in the accept test,
    // so the empty slot below means something.
    engine->StepFrames(20, 0.1);
    EXPECT_FALSE(BountySlots::Slot(*Record(), 2)->HasBounty()) << "nothing drawn";

    ASSERT_TRUE(BountySlots::Draw(1));
    row->SetData(*Record(), 1);
    EXPECT_FALSE(Shown("PassLock"));
    // The recorder answers yes inside this press, so the resignation is complete when the next
    // line runs.
    ASSERT_TRUE(Button("ResignButton")->Press());
    EXPECT_EQ(popups.titles.back(), "Resign Contract");
    EXPECT_FALSE(BountySlots::Slot(*Record(), 1)->HasBounty());
    EXPECT_EQ(Record()->StatsTotalBountyResigned, 1);
    EXPECT_EQ(Text("TimeText"), "Next Contract \n 00:10:00");

    row->SetData(*Record(), 9);
    EXPECT_FALSE(object->activeSelf()) << "a slot outside the list hides the row";
}


TEST_F(BountyRow, APaidSkipOfTheCooldownThroughEitherPriceDrawsAtOnce)
{
    VelkoCore::ScopedSeam<IPopupNotices> popupScope(popups);
    engine::GameObject* popupObject = engine::Object::Instantiate(PurchasePopupTemplate());
    // The popup starts inactive, so finding it open later is the work of the row's press.
    popupObject->SetActive(false);
    PurchasePopupMenu* popup = popupObject->GetComponent<PurchasePopupMenu>();
    popup->InternalInit();
    auto skip = std::make_shared<ShopProductData>();
    skip->ProductName = "Skip";
    skip->Currency = std::make_shared<Gold>(30);
    skip->Currency2 = std::make_shared<MutatedCoin>(5);
    quests->SpeedUpBountyShopProduct = skip;
    ASSERT_TRUE(BountySlots::Draw(0));
    ASSERT_TRUE(BountySlots::Resign(0));
    // Exactly the second price, so a successful purchase leaves 0. No gold is added, and the first
    // price of 30 must stay out of reach for the refusal below.
    Save().MutatedCoin().Add(5);
    row->SetData(*Record(), 0);
    EXPECT_EQ(Text("ContractButton/Text"), "Renew Contract");

    ASSERT_TRUE(Button("ContractButton")->Press());
    ASSERT_TRUE(popup->IsOpen()) << "the two-price purchase popup";
    EXPECT_TRUE(popup->m_Confirm2Button->gameObject()->activeSelf());
    popup->m_ConfirmButton->onClick.Invoke();
    EXPECT_FALSE(BountySlots::Slot(*Record(), 0)->HasBounty()) << "short of gold: nothing changes";

    // The refused purchase must leave the row usable, since the popup is opened again from the
    // same button.
    ASSERT_TRUE(Button("ContractButton")->Press());
    popup->m_Confirm2Button->onClick.Invoke();
    engine->StepFrames(20, 0.1);
    EXPECT_EQ(Save().MutatedCoin().GetValue(), 0);
    ASSERT_TRUE(BountySlots::Slot(*Record(), 0)->HasBounty()) << "paid: the skip draws a contract at once";
    Reload();
    EXPECT_TRUE(BountySlots::Slot(*Record(), 0)->HasBounty());
    engine::Object::DestroyImmediate(popupObject);
}

}  // namespace
}  // namespace Valdrenn::testing
