// The daily quests screen against the dev server, in a process time zone
// away from UTC: a completed quest claimed and an unfinished one reset,
// both found in the server's daily quest table by a fresh load.
#include "playerdata/tests/PlayerDataFixture.h"

#include "app/GameDataManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerTables.h"
#include "progression/quests/QuestEntries.h"
#include "progression/quests/QuestKinds.h"
#include "progression/ui/quests/ChallengesMenu.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"
#include "progression/tests/TimeZoneScope.h"
#include "screens/shop/ShopProductData.h"

#include <gtest/gtest.h>

#include <set>

namespace Valdrenn::testing {
namespace {

using Json = engine::serializer::Json;

// Confirms at once and records nothing, as the test judges the result by the stored data alone.
class SayYes final : public IPopupNotices {
public:
    void ShowOk(std::optional<std::string>, std::optional<std::string>, std::optional<std::string>, Action ok) override
    {
        if (ok) ok();
    }
    void ShowYesNo(std::optional<std::string>, std::optional<std::string>, std::optional<std::string>,
        std::optional<std::string>, Action yes, Action) override
    {
        if (yes) yes();
    }
};

// Runs the closing callback inside Present, so a claim doesn't wait for a player to dismiss the
// screen.
class CloseAtOnce final : public IRewardScreen {
public:
    bool IsOpen() override { return false; }
    void Present(const RewardClaimSettings&, const DropList&, std::function<void()> closed) override
    {
        if (closed) closed();
    }
    void AnimateExperience(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void ShowBonusRewards(const DropList&) override {}
};

class DailyQuestServer : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        // The quest data is replaced here, before the test calls Load, because the player's daily
        // set is drawn from this pool while loading.
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        ASSERT_NE(manager, nullptr);
        const std::shared_ptr<QuestManagerData> quests = manager->QuestManager();
        quests->DailyQuests.clear();
        for (int i = 0; i < 5; ++i) {
            auto quest = std::make_shared<DailyQuest>();
            auto target = std::make_shared<KillQuest>();
            target->TargetValue = 10;
            quest->Target = target;
            quest->Description = "Kill {CurrentValue}/{TargetValue}";
            quests->DailyQuests.push_back(quest);
        }
        // Without a complete-all quest the set holds just the three drawn rows, which is the size
        // the test expects.
        quests->CompleteAllMissionQuest = nullptr;
        quests->GenerateQuestCount = 3;
        auto gold = std::make_shared<Gold>();
        gold->Value = 7;
        // All rows pay the same 7 Gold, so the final balance doesn't depend on which quests were
        // drawn.
        quests->ClaimRewards = {gold, gold, gold};
        auto reset = std::make_shared<ShopProductData>();
        reset->ProductName = "Reset";
        auto price = std::make_shared<Gold>();
        price->Value = 5;
        reset->Currency = price;
        quests->ResetDailyShopProduct = reset;
    }

    // Goes through Save() on each call, so after the reload it reads the newly loaded record and
    // not the old one. It needs a successful Load first, since nothing on the way is checked for
    // null.
    QuestEntry Entry(std::size_t i)
    {
        return *quest_entries::Decode((*Save().DailyQuest().CurrentData()->Cached->Entries)[i], "quest_dataV2", "ent", false);
    }

    // Etc/GMT-10 is ten hours ahead of UTC. As a member it is in force before SetUp runs and
    // covers both loads.
    ScopedTimeZone zone{"Etc/GMT-10"};
    GameDataManager* manager = nullptr;
    SayYes popups;
    CloseAtOnce rewardScreen;
};

TEST_F(DailyQuestServer, ClaimAndResetAreStoredOnTheServer)
{
    VelkoCore::ScopedSeam<IPopupNotices> popupScope(popups);
    VelkoCore::ScopedSeam<IRewardScreen> rewardScope(rewardScreen);
    ASSERT_TRUE(Load());
    Save().SetAllowSaveData(true);
    Save().Gold().Add(20);
    Json& entries = *Save().DailyQuest().CurrentData()->Cached->Entries;
    ASSERT_EQ(entries.size(), 3u);
    // The reference points into the cached record, so this write raises the stored progress to the
    // target of 10 and makes the row claimable.
    entries[0]["pr"] = 10;  // the first quest is done
    // Remembers the set before the reset. Three of the five indices are taken, so the replacement
    // must be one of the other two.
    std::set<std::int32_t> drawn{Entry(0).QuestIndex, Entry(1).QuestIndex, Entry(2).QuestIndex};

    engine::GameObject* object = engine::Object::Instantiate(ChallengesMenuTemplate());
    object->SetActive(false);
    auto* screen = object->GetComponent<ChallengesMenu>();
    screen->InternalInit();
    engine::LogCapture quiet;
    screen->Show();
    ASSERT_EQ(screen->Entries.size(), 3u);
    screen->Entries[0]->ClaimButton->Press();
    // Lets the claim finish before the next row is reset.
    engine->StepFrames(3, 0.0);
    screen->Entries[1]->RefreshButton->Press();
    // Keeps a copy of the new entry, since the record it came from is dropped before the
    // comparison after the reload.
    const QuestEntry fresh = Entry(1);
    EXPECT_EQ(drawn.count(fresh.QuestIndex), 0u);
    screen->Hide();
    // The saves must have finished before the instance is destroyed, or the fresh load could miss
    // the claim or the reset.
    WaitForSaves();

    // Drops the data held in memory, so the checks below see what the server returns.
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Entry(0).Claimed);
    EXPECT_EQ(Entry(1).QuestIndex, fresh.QuestIndex);
    EXPECT_EQ(Entry(1).Progress, 0);
    // 20 added at the start, 7 from the claim and 5 paid for the reset leave 22.
    EXPECT_EQ(Save().Gold().GetValue(), 20 + 7 - 5);
}

}  // namespace
}  // namespace Valdrenn::testing
