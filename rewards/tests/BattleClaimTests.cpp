// A headless battle's rewards claimed through the whole claim road in the
// same engine and clock: the battle runs to its end on the reward-screen
// fixture's engine, then what it recorded (gold rolled at each kill, scrap
// and helmets from the kills, and the kills' experience) is granted as a battle reward. The real
// queue, the reward screen behind its presenter, the experience panel and
// the level-up queue play it out frame by frame.

#include "rewards/tests/RewardScreenFixture.h"

#include "combat/testing/HeadlessBattle.h"
#include "items/DropKinds.h"
#include "items/records/ItemPrefabData.h"
#include "items/RandomItemDrop.h"
#include "playerdata/UserDataDB.h"

#include <map>
#include <set>

namespace Valdrenn::testing {
namespace {

constexpr std::int32_t kStartXp = 50;
constexpr std::int32_t kXpPerLevel = 100;  // the fixture's experience curve

class BattleClaim : public RewardScreenFixture {
protected:
    void SetUp() override
    {
        RewardScreenFixture::SetUp();
        // Helmets drop at level 10 in common, rare or epic, at most eight in
        // the battle; the bag has room for all of them.
        ItemPrefabData& helmet = *LiveItemData::Item().Items[ItemTypes::Helmet].front();
        helmet.CanDrop = true;
        helmet.MinMaxItemLevel = {1, 100};
        helmet.MainStat = std::make_shared<MainStat>();
        helmet.MainStat->MainStatType = MainStat::MainStatTypes::Health;
        helmet.MainStat->MinMaxValue = {10, 20};
        LiveItemData::Item().EnemyUnitItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        for (Rarities r : {Rarities::Common, Rarities::Rare, Rarities::Epic}) {
            LiveItemData::Item().EnemyUnitItemRarityDropTable->Add(r, 1.0);
        }
        Game().MaxItemLevel = 100;
        Game().MaxDropsPerStage = 8;
        user->Level = 1;
        user->Xp = kStartXp;
        userTable->SaveData(user);
        CleanTables();
    }

    static HeadlessBattle::Options Battle()
    {
        HeadlessBattle::Options options;
        options.waves = 2;
        options.zombiesPerWave = 12;
        options.seed = 7;
        options.maxFrames = 30 * 60 * 3;
        // The kills' silent experience claims go to no player; the fixture's
        // player is given the battle's reward by the claim.
        options.ownPlayer = true;
        auto helmet = std::make_shared<RandomItemDrop>();
        helmet->ItemId = 1;
        helmet->ItemTypes = ItemTypes::Helmet;
        helmet->ItemLevelRange = glm::ivec2(10, 10);
        // Gold in a range: each kill rolls its amount, which the claim keeps.
        auto gold = std::make_shared<Gold>();
        gold->Type = Currency::DropType::MinMax;
        gold->MinMaxValue = {2, 6};
        options.enemyDrops = {
            {gold, 2.0},
            {std::make_shared<Scrap>(2), 1.0},
            {helmet, 1.0},
        };
        return options;
    }

    void PressNext() { ASSERT_TRUE(screen->NextButton->Press()); }

    // The battle's drops and its experience, claimed as a story battle's
    // reward; counts the claimed and inventory-full callbacks.
    void Claim(const RewardMenu::DropList& collected, std::int32_t experience)
    {
        RewardClaimSettings settings = RewardClaimSettings::Game();
        settings.Title = "Headless battle";
        settings.GameMode = GameMode::Story;
        RewardMenu::DropList reward = collected;
        auto xp = std::make_shared<XpDrop>();
        xp->Amount = experience;
        reward.push_back(xp);
        RewardMenu::TryClaimReward(settings, reward, [this] { ++claimed; }, [this] { ++inventoryFull; });
    }

    int claimed = 0;
    int inventoryFull = 0;
};

template <class T>
std::int64_t Sum(const RewardMenu::DropList& drops)
{
    std::int64_t sum = 0;
    for (const auto& drop : drops) {
        if (auto* currency = dynamic_cast<T*>(drop.get())) sum += currency->GetValue();
    }
    return sum;
}

std::vector<std::shared_ptr<ItemData>> ItemsOf(const RewardMenu::DropList& drops)
{
    std::vector<std::shared_ptr<ItemData>> items;
    for (const auto& drop : drops) {
        if (auto item = std::dynamic_pointer_cast<ItemData>(drop)) items.push_back(item);
    }
    return items;
}

TEST_F(BattleClaim, ABattlesRecordedRewardsPlayThroughTheRewardAndLevelUpScreens)
{
    HeadlessBattle battle(engine, Battle());
    ASSERT_TRUE(battle.Run()) << "not cleared after " << battle.Frame() << " frames";

    // ---- what the battle recorded ----
    RewardMenu::DropList collected = battle.CollectedDrops();
    const std::int64_t gold = Sum<Gold>(collected);
    const std::int64_t scrap = Sum<Scrap>(collected);
    const std::vector<std::shared_ptr<ItemData>> items = ItemsOf(collected);
    const auto experience = static_cast<std::int32_t>(battle.ExperienceGiven());
    ASSERT_EQ(experience, 24 * 12) << "every kill's experience";
    ASSERT_EQ(gold, battle.CurrencyGiven() - scrap);
    ASSERT_GT(gold, 0);
    ASSERT_GT(scrap, 0);
    ASSERT_GE(items.size(), 4u) << "enough helmets for a second page";
    ASSERT_LE(static_cast<std::int32_t>(items.size()), Game().MaxDropsPerStage);
    std::set<std::int32_t> uids;
    for (const auto& item : items) uids.insert(item->UniqueInstanceId);
    ASSERT_EQ(uids.size(), items.size()) << "each dropped helmet is its own item";

    // The level-ups the battle's experience brings from level 1 at 50.
    const std::int32_t total = kStartXp + experience;
    const std::int32_t finalLevel = 1 + total / kXpPerLevel;
    const std::int32_t finalXp = total % kXpPerLevel;
    ASSERT_GE(finalLevel, 2) << "the claim crosses a level";
    std::int64_t levelUpGold = 0;
    std::int64_t levelUpCoins = 0;
    for (std::int32_t level = 2; level <= finalLevel; ++level) {
        const auto rewards = Game().LevelUpRewards.find(level);
        if (rewards == Game().LevelUpRewards.end()) continue;
        levelUpGold += Sum<Gold>(rewards->second);
        levelUpCoins += Sum<MutatedCoin>(rewards->second);
    }
    ASSERT_GT(levelUpGold, 0);

    // ---- the claim: the battle's reward through the claim road ----
    Claim(collected, experience);
    ASSERT_TRUE(StepUntil([&] { return screen->IsOpen(); }));
    EXPECT_EQ(screen->RewardTitleText->text(), "Headless battle");
    EXPECT_EQ(user->Level, finalLevel) << "granted when the screen opens";
    std::vector<std::int32_t> reached;
    for (std::int32_t level = 2; level <= finalLevel; ++level) reached.push_back(level);
    EXPECT_EQ(RewardMenuScreen::QueuedLevelUpRewards(), reached);

    // ---- the pages: one entry per merged drop, six a page, in order ----
    // Gold and scrap merge into one entry each, the experience is one, and
    // every helmet is its own.
    const std::size_t entries = 3 + items.size();
    const std::size_t pages = (entries + 5) / 6;
    RewardMenu::DropList shown;
    for (std::size_t p = 0; p < pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        ASSERT_TRUE(StepUntil([&] { return !screen->RewardPanels().empty(); }));
        const std::size_t onPage = std::min<std::size_t>(6, entries - 6 * p);
        ASSERT_EQ(screen->RewardPanels().size(), onPage);
        EXPECT_EQ(CounterShown(), entries - 6 * p > 6);
        ASSERT_TRUE(StepUntil([&] {
            const auto r = Revealed();
            EXPECT_TRUE(std::is_sorted(r.begin(), r.end(), std::greater<>())) << "revealed out of order";
            return AllRevealed();
        }));
        for (const auto& entry : screen->RewardPanels()) shown.push_back(entry->Data);
        ASSERT_TRUE(StepUntil([&] { return !screen->PageRevealRunning(); }));
        ASSERT_TRUE(StepUntil([&] { return Shown(screen->NextButton); }));
        // With level-ups waiting the last page ends on Next too, never on
        // the continue group.
        EXPECT_FALSE(Shown(screen->ContinueRoot));
        if (p + 1 < pages) {
            const RewardPanelEntry* first = screen->RewardPanels().front().get();
            PressNext();
            ASSERT_TRUE(StepUntil([&] { return screen->RewardPanels().empty() || screen->RewardPanels().front().get() != first; }));
        }
    }
    ASSERT_EQ(shown.size(), entries);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_LE(shown[i - 1]->SortOrder(), shown[i]->SortOrder()) << "entry " << i << " out of sort order";
    }
    EXPECT_EQ(Sum<Gold>(shown), gold);
    EXPECT_EQ(Sum<Scrap>(shown), scrap);
    const auto shownXp = std::find_if(shown.begin(), shown.end(), [](const auto& d) { return dynamic_cast<XpDrop*>(d.get()); });
    ASSERT_NE(shownXp, shown.end());
    EXPECT_EQ(static_cast<XpDrop&>(**shownXp).Amount, experience);
    // Every helmet once, in the order the kills dropped them.
    EXPECT_EQ(ItemsOf(shown), items);

    // ---- the experience bar ends at the battle's experience ----
    ASSERT_TRUE(StepUntil([&] { return !screen->ExperienceAnimating(); }, 60 * 60));
    const std::string gain = "(<color=yellow>+" + std::to_string(experience) + "</color>)";
    EXPECT_EQ(screen->XPText->text(), std::to_string(finalXp) + " / 100 " + gain);
    EXPECT_EQ(screen->XPLevelText->text(), std::to_string(finalLevel));
    EXPECT_FLOAT_EQ(screen->XPProgressBar->fillAmount(), static_cast<float>(finalXp) / kXpPerLevel);
    EXPECT_EQ(SoundsPlayed("reward-level-up"), finalLevel - 1) << "one level-up sound per level";

    // ---- Next closes the screen; the level-ups are rewarded once ----
    EXPECT_EQ(user->Gold, gold) << "no level-up reward while the screen is open";
    EXPECT_EQ(claimed, 0);
    PressNext();
    ASSERT_TRUE(StepUntil([&] { return !screen->IsOpen(); }));
    EXPECT_EQ(claimed, 1);
    ASSERT_TRUE(StepUntil([&] { return !RewardMenuScreen::HandlingLevelUp(); }, 60 * 30));
    ASSERT_EQ(levelUps.levelUpScreens.size(), 1u);
    EXPECT_EQ(levelUps.levelUpScreens[0].from, 1);
    EXPECT_EQ(levelUps.levelUpScreens[0].to, finalLevel);
    Run(5.0);
    EXPECT_EQ(claimed, 1) << "the claimed callback runs once";
    EXPECT_EQ(inventoryFull, 0);
    EXPECT_EQ(levelUps.levelUpScreens.size(), 1u) << "one level-up screen";
    EXPECT_FALSE(screen->IsOpen()) << "the silent level-up grant opens no screen";
    EXPECT_FALSE(RewardMenu::QueueRunning());

    // ---- the player's tables hold what the battle dropped ----
    EXPECT_EQ(user->Gold, gold + levelUpGold);
    EXPECT_EQ(user->Scrap, scrap);
    EXPECT_EQ(user->MutatedCoin, levelUpCoins);
    EXPECT_EQ(user->Level, finalLevel);
    EXPECT_EQ(user->Xp, finalXp);
    std::map<std::int32_t, ItemData> bag;
    for (const ItemData& item : inventory->GetInventory()) bag.emplace(item.UniqueInstanceId, item);
    ASSERT_EQ(bag.size(), items.size());
    for (const auto& item : items) {
        const auto found = bag.find(item->UniqueInstanceId);
        ASSERT_NE(found, bag.end()) << "helmet " << item->UniqueInstanceId << " not in the bag";
        EXPECT_EQ(found->second.ItemId, item->ItemId);
        EXPECT_EQ(found->second.Rarity, item->Rarity);
        EXPECT_EQ(found->second.ItemLevel, item->ItemLevel);
    }
    EXPECT_TRUE(Mails().empty()) << "nothing went to the mailbox";
    std::int64_t goldMessages = 0;
    for (const auto& message : levelUps.currencyMessages) {
        if (message.kind == "Gold") goldMessages += message.amount;
    }
    EXPECT_EQ(goldMessages, gold) << "the battle's gold reported to the quests";
    EXPECT_EQ(battle.LoggedErrors(), std::vector<std::string>{}) << "neither the battle nor the claim logged an error";
}

// The same battle claimed into a bag with one free slot: the helmets go to
// one mail, the screen shows the rest, and when it closes the inventory-full
// popup takes the place of the claimed callback.
TEST_F(BattleClaim, WithTheBagFullTheHelmetsGoToOneMailAndTheRestPlaysThroughTheScreen)
{
    FillInventory(1);
    HeadlessBattle battle(engine, Battle());
    ASSERT_TRUE(battle.Run());
    const RewardMenu::DropList collected = battle.CollectedDrops();
    const std::vector<std::shared_ptr<ItemData>> items = ItemsOf(collected);
    ASSERT_GE(items.size(), 2u);
    const auto experience = static_cast<std::int32_t>(battle.ExperienceGiven());

    Claim(collected, experience);
    ASSERT_TRUE(StepUntil([&] { return screen->IsOpen(); }));
    ASSERT_TRUE(StepUntil([&] { return AllRevealed() && Shown(screen->NextButton); }));
    EXPECT_EQ(screen->RewardPanels().size(), 3u) << "gold, scrap and the experience";
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty()) << "the popup follows when the screen closes";
    PressNext();
    ASSERT_TRUE(StepUntil([&] { return !screen->IsOpen(); }));
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().front().Description,
        std::optional<std::string>("Not enough inventory space to claim 'Headless battle'. The item(s) are moved to "
                                   "your mailbox.\nRequired inventory: " + std::to_string(items.size())));
    ModalPopupMenu::PopupQueueDatas().front().OkAction();
    ASSERT_TRUE(StepUntil([&] { return !RewardMenuScreen::HandlingLevelUp(); }, 60 * 30));
    EXPECT_EQ(claimed, 0) << "the claimed action never runs when items were mailed";
    EXPECT_EQ(inventoryFull, 1);
    EXPECT_EQ(inventory->GetInventory().size(), 2u) << "the bag is as it was";
    ASSERT_EQ(Mails().size(), 1u);
    EXPECT_EQ(Mails()[0].EntryName, std::optional<std::string>("Headless battle"));
    EXPECT_EQ(Mails()[0].Content.size(), items.size()) << "every helmet in the one mail";
    EXPECT_EQ(user->Scrap, Sum<Scrap>(collected));
    EXPECT_EQ(levelUps.levelUpScreens.size(), 1u) << "the level-ups are still rewarded";
    EXPECT_EQ(battle.LoggedErrors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Valdrenn::testing
