// Reward processing: expansion of the drops, stage experience, hero
// experience from skins and pets, bonus rewards and automatic selling.

#include "rewards/tests/RewardFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "progression/stages/Stage.h"
#include "framework/VelkoTime.h"
#include "items/Artifact.h"
#include "items/DropKinds.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "items/records/ItemPrefabData.h"
#include "items/PetSkinDrops.h"
#include "platform/engine/GameObject.h"
#include "playerdata/UserDataDB.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

#include <limits>

namespace Valdrenn::testing {
namespace {

// Feeds drop lists to RewardMenu and compares the lists it returns, the user record and the
// messages caught by the fake services with values worked out by hand. ProcessRewards turns the
// input into copied, rolled and expanded drops, while TryClaimReward and GetAutoSellRewards can
// also credit the user. Two derived fixtures add a loaded dimension stage with artifacts and a
// bonus reward table. The calls read shared game data, the user record and the current level, so a
// test sets these before calling.
class RewardProcessing : public RewardFixture {};

TEST(StageExperience, GainMatchesHandComputedValues)
{
    struct Case {
        std::int32_t s, h, p;
        float factor;
        std::int32_t gain, penalty;
    };
    // The base is 2 · L + 50, where L is S below stage 100 and H from there on, and the gain is
    // the base less the penalty, held at 0 or above. Row five shows that only the gain is clamped:
    // 150 − 250 gives 0, yet the penalty is still reported as 250. Below stage 100 the division by
    // 100 is an integer one, so a base of 90 gives no penalty at all.
    const Case cases[] = {
        {50, 0, 50, 0.0f, 150, 0},       // base 2·50 + 50, on par
        {50, 0, 40, 0.0f, 100, 50},      // (150 / 100) · 5 · 10
        {50, 0, 60, 0.0f, 200, -50},     // a stage ahead pays more
        {20, 0, 10, 0.0f, 90, 0},        // 90 / 100 is 0
        {50, 0, 0, 0.0f, 0, 250},        // never below 0
        // From stage 100 on: L = H, f = ⌈base / H · factor⌉, penalty up to a multiple of 5.
        {120, 200, 190, 0.5f, 430, 20},  // base 450, f = ⌈1.125⌉ = 2, 2 · 10 = 20
        {120, 200, 203, 1.0f, 455, -5},  // f = ⌈2.25⌉ = 3, 3 · (−3) = −9 → −5
        {120, 200, 188, 1.0f, 410, 40},  // 3 · 12 = 36 → 40
        // H of 0 or a non-finite factor: no division, no penalty.
        {150, 0, 10, 1.0f, 50, 0},
        {150, 40, 10, std::numeric_limits<float>::infinity(), 130, 0},
        {150, 40, 10, std::numeric_limits<float>::quiet_NaN(), 130, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "S " << c.s << " H " << c.h << " P " << c.p << " factor " << c.factor);
        // Starts at a value that no case expects, so a path that returned without writing the
        // penalty would fail. This matters for the rows that skip the division, which must report
        // 0.
        std::int32_t penalty = 99999;
        const std::int32_t gain = RewardMenu::StageExperienceGain(c.s, c.h, c.p, c.factor, &penalty);
        EXPECT_EQ(gain, c.gain);
        EXPECT_EQ(penalty, c.penalty);
    }
}

TEST_F(RewardProcessing, StageExperienceIsAddedAfterBattlesOutsideTheArena)
{
    engine::GameObject* holder = engine::GameObject::Create("LevelManager");
    LevelManager* level = holder->AddComponent<LevelManager>();
    level->CurrentMap = engine::Ref<Map>(engine::GameObject::Create("Map")->AddComponent<Map>());
    level->CurrentMap->CurrentStage = std::make_shared<Stage>();
    level->CurrentMap->CurrentStage->Level = 40;
    // With the played stage at 40 and the user at 50, the base of 150 loses 1 · 5 · 10 = 50, which
    // gives the 100 expected below.
    user->CurrentStageLevel = 50;
    Game().MaxLevel = 10;
    RewardClaimSettings settings = RewardClaimSettings::Game();
    settings.AddStageExperience = true;

    struct Case {
        GameMode mode;
        std::int32_t userLevel;
        bool expected;
    };
    for (const Case& c : {Case{GameMode::Story, 1, true}, Case{GameMode::Dungeon, 1, true},
             Case{GameMode::Arena, 1, false}, Case{GameMode::Story, 10, false}}) {
        level->CurrentMap->GameMode = c.mode;
        user->Level = c.userLevel;
        // At level 10, the maximum set above, a paragon limit of 0 leaves the user nothing to
        // level up, so no experience drop is made. The other cases keep a limit of 5, which leaves
        // the game mode as the only reason for a missing drop.
        Game().MaxParagonLevel = c.userLevel == 10 ? 0 : 5;
        // The input list is empty, so whatever comes out was added by the stage experience step.
        const RewardMenu::DropList out = RewardMenu::ProcessRewards(settings, {}, false);
        SCOPED_TRACE(static_cast<int>(c.mode));
        ASSERT_EQ(out.size(), c.expected ? 1u : 0u);
        if (c.expected) {
            auto* xp = dynamic_cast<XpDrop*>(out[0].get());
            ASSERT_NE(xp, nullptr);
            EXPECT_EQ(xp->Amount, 100);
        }
    }
    // Removed at once and not at a later frame, so that the next test does not begin with this
    // level manager still alive.
    engine::Object::DestroyImmediate(holder);
}

// A loaded map whose current stage is dimension stage `stage` (none: a
// story stage), two artifacts of the dimension data: 5 dropped by stage 1
// for helmets, 6 dropped by stage 2 for any item type.
class DimensionArtifacts : public RewardProcessing {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the lines below change the item templates and
        // the manager that it leaves ready.
        RewardProcessing::SetUp();
        // Helmets (template 1) drop at any level up to 100, in common only.
        ItemPrefabData& helmet = *LiveItemData::Item().Items[ItemTypes::Helmet].front();
        helmet.CanDrop = true;
        helmet.MinMaxItemLevel = {1, 100};
        helmet.MainStat = std::make_shared<MainStat>();
        helmet.MainStat->MainStatType = MainStat::MainStatTypes::Health;
        helmet.MainStat->MinMaxValue = {10, 20};
        // A table with a single entry takes chance out of the rarity roll.
        LiveItemData::Item().ItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        LiveItemData::Item().ItemRarityDropTable->Add(Rarities::Common, 1.0);
        Game().MaxItemLevel = 100;
        holder = engine::GameObject::Create("LevelManager");
        level = holder->AddComponent<LevelManager>();
        level->CurrentMap = engine::Ref<Map>(engine::GameObject::Create("Map")->AddComponent<Map>());
        level->CurrentMap->CurrentStage = std::make_shared<Stage>();
        dimensions = std::make_shared<DimensionManagerData>();
        helmetArtifact = std::make_shared<Artifact>();
        helmetArtifact->ArtifactId = 5;
        anyArtifact = std::make_shared<Artifact>();
        anyArtifact->ArtifactId = 6;
        dimensions->StageArtifactsItemType[VelkoDimensionStageId{1}][ItemTypes::Helmet].Artifacts.push_back(helmetArtifact);
        dimensions->StageArtifacts[VelkoDimensionStageId{2}].Artifacts.push_back(anyArtifact);
        dimensions->ArtifactOnItemGameModes = {GameMode::Dimension, GameMode::Dungeon};
        // A chance of 1 links an artifact to every helmet that qualifies, so a missing link in a
        // test means that the stage, mode or kind of claim ruled it out.
        dimensions->ArtifactDungeonRollChance = 1.0f;
        // The manager has to keep this very object: a test later lowers the roll chance through
        // the same pointer and expects the next drop to follow it.
        manager->InternalUpdate(dimensions);
    }
    void TearDown() override
    {
        // Undone in reverse order: the level manager goes before the base fixture is taken down.
        engine::Object::DestroyImmediate(holder);
        RewardProcessing::TearDown();
    }
    // No value clears the id and makes the stage an ordinary one, which is different from passing
    // a dimension stage number.
    void AtStage(std::optional<std::int32_t> stage)
    {
        level->CurrentMap->CurrentStage->DimensionStageId =
            stage ? std::optional<VelkoDimensionStageId>(VelkoDimensionStageId{*stage}) : std::nullopt;
    }
    // The helmet a game-over random item drop makes in `mode`.
    std::shared_ptr<ItemData> Helmet(std::optional<GameMode> mode, bool gameOver = true)
    {
        auto drop = std::make_shared<RandomItemDrop>();
        // Template, type and a level range of 10 to 10 are all fixed, which leaves the artifact as
        // the part that varies between calls.
        drop->ItemId = 1;
        drop->ItemTypes = ItemTypes::Helmet;
        drop->ItemLevelRange = glm::ivec2(10, 10);
        RewardClaimSettings settings = gameOver ? RewardClaimSettings::Game() : RewardClaimSettings::Global();
        // Overwrites whatever mode the chosen settings came with, so an empty mode really reaches
        // the processing as "none".
        settings.GameMode = mode;
        for (const std::shared_ptr<IDropable>& made : RewardMenu::ProcessRewards(settings, {drop}, false)) {
            if (auto item = std::dynamic_pointer_cast<ItemData>(made)) return item;
        }
        // Null means that the claim made no item at all; a helmet without an artifact is still
        // returned, with a link id of 0.
        return nullptr;
    }

    engine::GameObject* holder = nullptr;
    LevelManager* level = nullptr;
    std::shared_ptr<DimensionManagerData> dimensions;
    std::shared_ptr<Artifact> helmetArtifact;
    std::shared_ptr<Artifact> anyArtifact;
};

TEST_F(DimensionArtifacts, ARandomArtifactComesFromTheCurrentDimensionStage)
{
    auto random = std::make_shared<RandomArtifactDrop>();
    // The same drop object is processed twice and only the stage changes. Stage 1 lists its
    // artifact under helmets alone, and that is enough for a random artifact drop, which has no
    // item type of its own.
    for (const auto& [stage, artifactId] : {std::pair{1, 5}, std::pair{2, 6}}) {
        AtStage(stage);
        const RewardMenu::DropList out = RewardMenu::ProcessRewards(RewardClaimSettings::Global(), {random}, false);
        ASSERT_EQ(out.size(), 1u) << "stage " << stage;
        auto* drop = dynamic_cast<ArtifactDrop*>(out[0].get());
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->ArtifactId.ArtifactId, artifactId) << "only the artifact of stage " << stage;
    }
}

TEST_F(DimensionArtifacts, GameOverItemsOfDimensionBattlesCarryAnArtifact)
{
    struct Case {
        const char* name;
        std::optional<std::int32_t> stage;
        std::optional<GameMode> mode;
        bool gameOver;
        std::vector<std::int32_t> artifacts;  // the possible links; empty: none
    };
    // In dimension mode at stage 2 the link may also be 5, although that artifact belongs to stage
    // 1, because it fits helmets. In a dungeon the choice narrows to the current stage, leaving 6
    // at stage 2 and 5 at stage 1.
    const Case cases[] = {
        {"a dimension battle: any fitting artifact", 2, GameMode::Dimension, true, {5, 6}},
        {"a dungeon: only the stage's own", 2, GameMode::Dungeon, true, {6}},
        {"a dungeon of stage 1", 1, GameMode::Dungeon, true, {5}},
        {"a mode not listed", 2, GameMode::Event, true, {}},
        {"no mode counts as a story battle", 2, std::nullopt, true, {}},
        {"not a game-over reward", 2, GameMode::Dimension, false, {}},
        {"a stage that is no dimension stage", std::nullopt, GameMode::Dimension, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtStage(c.stage);
        const std::shared_ptr<ItemData> item = Helmet(c.mode, c.gameOver);
        ASSERT_NE(item, nullptr);
        if (c.artifacts.empty()) {
            EXPECT_EQ(item->ArtifactLinkId, 0);
            EXPECT_EQ(item->AmountApplyArtifact, 0);
        } else {
            // Which artifact is drawn is left to chance when several fit, so the link is looked up
            // in the list of possible ids.
            EXPECT_NE(std::find(c.artifacts.begin(), c.artifacts.end(), item->ArtifactLinkId), c.artifacts.end())
                << item->ArtifactLinkId;
            EXPECT_EQ(item->AmountApplyArtifact, 1) << "an artifact without an effect is applied once";
        }
    }
    // Despite its name, this chance also governs dimension battles, which is the mode used in the
    // loop below.
    dimensions->ArtifactDungeonRollChance = 0.0f;
    // The last table row cleared the stage id. Without setting it again no artifact could be
    // linked for that reason alone, and the chance of 0 would not be put to the test.
    AtStage(2);
    int linked = 0;
    // Repeated because a single helmet without a link could also be luck if some chance above 0
    // were still in force.
    for (int i = 0; i < 20; ++i) {
        linked += Helmet(GameMode::Dimension)->ArtifactLinkId != 0 ? 1 : 0;
    }
    EXPECT_EQ(linked, 0) << "a chance of 0 never links one";
}

TEST_F(RewardProcessing, CurrenciesAreCopiedRolledAndEmptyOnesLeftOut)
{
    auto ranged = GoldOf(0);
    ranged->Type = Currency::DropType::MinMax;
    // Equal bounds make the roll certain while the currency still takes the ranged path.
    ranged->MinMaxValue = {5, 5};
    auto empty = GoldOf(0);
    // Four inputs leave one output: the currency worth 0, the null drop and the null pointer are
    // all left out.
    const RewardMenu::DropList out
        = RewardMenu::ProcessRewards(RewardClaimSettings::Global(), {ranged, empty, std::make_shared<NullDrop>(), nullptr}, false);
    ASSERT_EQ(out.size(), 1u);
    auto* copy = dynamic_cast<Currency*>(out[0].get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, ranged.get());
    EXPECT_EQ(copy->Value, 5);
    // The copy is settled as a fixed amount with its range cleared, so processing it again cannot
    // roll a different value. The input keeps its range and can be rolled afresh for another
    // claim.
    EXPECT_EQ(copy->Type, Currency::DropType::Fixed);
    EXPECT_EQ(copy->MinMaxValue, glm::ivec2(0, 0));
    EXPECT_EQ(ranged->Type, Currency::DropType::MinMax) << "the input is left unchanged";
    EXPECT_FALSE(ranged->Rolled());
}

TEST_F(RewardProcessing, GeneratorsExpandIntoCopiesOfWhatTheyDraw)
{
    auto listed = GoldOf(3);
    auto list = std::make_shared<RandomListDrop>();
    // Each generator has one entry, so the draw is certain and the values 3 and 4 show which
    // generator a result came from.
    list->Drops->Add(std::shared_ptr<IDropable>(listed), 1.0);
    auto rolled = GoldOf(4);
    auto currencies = std::make_shared<RandomCurrencyDrop>();
    currencies->CurrencyDropRate->Add(rolled, 1.0);
    const RewardMenu::DropList out = RewardMenu::ProcessRewards(RewardClaimSettings::Global(), {list, currencies}, false);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(out[0], listed) << "a listed currency is processed again, as a copy";
    auto* first = dynamic_cast<Currency*>(out[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Value, 3);
    auto* second = dynamic_cast<Currency*>(out[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, rolled.get());
    EXPECT_EQ(second->Value, 4);
}

TEST_F(RewardProcessing, SkinsAndPetsAddHeroExperienceAtTheEnd)
{
    std::shared_ptr<ShopUIData> shop = manager->ShopUI();
    ASSERT_NE(shop, nullptr);
    auto skin = std::make_shared<SkinData>();
    skin->SkinIndex = 3;
    skin->Rarity = Rarities::Rare;
    shop->SkinObjects = {skin};
    auto pet = std::make_shared<PetData>();
    pet->PetId = 0;
    pet->Rarity = Rarities::Common;
    shop->PetObjects = {pet};
    shop->SkinExperienceConvertByRarity = {{Rarities::Rare, 10}, {Rarities::Common, 5}};
    auto skinDrop = std::make_shared<SkinDrop>();
    skinDrop->SkinId = 3;
    // Keeps its default id, which has to match the PetId of 0 given to the pet above.
    auto petDrop = std::make_shared<PetDrop>();
    RewardMenu::DropList list{skinDrop, skinDrop, petDrop};
    // Works on the list in place and appends one drop for the whole list: two Rare skins at 10
    // each and a Common pet at 5 make 25. Pets are converted with the same rarity table as skins,
    // and a skin that occurs twice counts twice.
    RewardMenu::ProcessHeroPetConvert(list);
    ASSERT_EQ(list.size(), 4u) << "the skin and pet drops stay";
    auto* hero = dynamic_cast<HeroXpDrop*>(list.back().get());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->Amount, 25);
    EXPECT_EQ(hero->TargetSkin, VelkoSkinId(-1));
}

TEST_F(RewardProcessing, ItemRaritiesAndBlueprintsAreReported)
{
    // Both items are reported in one message, in input order, and the game-over settings mark it
    // as coming from a mission.
    RewardMenu::ProcessRewards(RewardClaimSettings::Game(), {Item(1, Rarities::Rare), Item(2, Rarities::Mythic)}, false);
    ASSERT_EQ(services.rarityMessages.size(), 1u);
    EXPECT_EQ(services.rarityMessages[0], (std::vector<Rarities>{Rarities::Rare, Rarities::Mythic}));
    EXPECT_TRUE(services.rarityFromMission[0]);
}

TEST_F(RewardProcessing, SkipClaimRewardReturnsTheExpandedListUnapplied)
{
    RewardClaimSettings settings = RewardClaimSettings::Global();
    settings.SkipClaimReward = true;
    // Counted beforehand, because the check is that this call adds no request, whatever the
    // fixture has already asked for.
    const int saves = Save().SaveRequestCount();
    const RewardMenu::DropList out = RewardMenu::ProcessRewards(settings, {GoldOf(4)}, true);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(user->Gold, 0);
    EXPECT_EQ(Save().SaveRequestCount(), saves);
    EXPECT_TRUE(GameSession::Active().Records.empty());
}

// Holds a single bonus entry of 9 gold, drawn once, so a granted bonus shows up as exactly 9 gold
// on the user. The unlock level is cleared so that the user's level does not decide the outcome.
class BonusRewards : public RewardProcessing {
protected:
    void SetUp() override
    {
        RewardProcessing::SetUp();
        bonusGold = GoldOf(9);
        Game().BonusRewards = {{bonusGold, 1.0f}};
        Game().BonusRewardAmount = 1;
        Game().BonusRewardCooldownInSeconds = 600.0f;
        Game().BonusRewardsUnlockLevel.reset();
    }
    RewardClaimSettings BattleBonus()
    {
        // Starts from the silent settings, so the bonus is credited without opening the reward
        // screen. Both flags are then set to mark the claim as the bonus of a finished battle.
        RewardClaimSettings settings = RewardClaimSettings::Silent();
        settings.GameOverReward = true;
        settings.BonusReward = true;
        return settings;
    }
    std::shared_ptr<Currency> bonusGold;
};

TEST_F(BonusRewards, OnlyPassHoldersOrEarlyBuyersGetThemAutomatically)
{
    EXPECT_FALSE(RewardMenu::CanAutoClaimBonusRewards()) << "no receipts and no pass ever";
    // The claim carries no drops of its own, so any gold would have to come from the bonus.
    RewardMenu::TryClaimReward(BattleBonus(), RewardMenu::DropList{});
    EXPECT_EQ(user->Gold, 0);

    user->BonusRewardsReceiptCountBeforeSlayerPass = 1;
    EXPECT_TRUE(RewardMenu::CanAutoClaimBonusRewards());
    // Cleared before the pass flag is set, so that each of the two conditions is shown to be
    // enough by itself.
    user->BonusRewardsReceiptCountBeforeSlayerPass.reset();
    user->SlayerPassUnlockedAnyTime = true;
    EXPECT_TRUE(RewardMenu::CanAutoClaimBonusRewards());
}

TEST_F(BonusRewards, GrantedOncePerCooldownAsCopies)
{
    user->SlayerPassUnlockedAnyTime = true;
    // Taken before the claim, which keeps the lower bound below valid however long the claim
    // takes.
    const std::int64_t before = ::VelkoTime::CurrentServerTime().Ticks();
    RewardMenu::TryClaimReward(BattleBonus(), RewardMenu::DropList{});
    EXPECT_EQ(user->Gold, 9) << "granted with the screen closed";
    // Despite its name, the field holds a time in the future: the claim time plus the cooldown of
    // 600 seconds.
    EXPECT_GE(user->BonusRewardLastClaimTicks, before + engine::TimeSpan::FromSeconds(600).Ticks());
    EXPECT_TRUE(userTable->GetDirty());
    EXPECT_FALSE(bonusGold->Rolled()) << "the design entry is left untouched";
    RewardMenu::TryClaimReward(BattleBonus(), RewardMenu::DropList{});
    EXPECT_EQ(user->Gold, 9) << "a second battle within the cooldown gets none";
}

TEST_F(RewardProcessing, AutoSellSumsTheSalesIntoTaggedCurrencies)
{
    services.sellPrice = 0;  // the fake prices an item at its level
    // True credits the sale and false only previews it. The items of level 10 and 15 sell for 10 +
    // 15 = 25, combined into one gold drop and one currency message.
    const RewardMenu::DropList sold = RewardMenu::GetAutoSellRewards({Item(1, Rarities::Common, 10), Item(2, Rarities::Common, 15)}, true);
    ASSERT_EQ(sold.size(), 1u) << "no scrap or power cores when they are 0";
    auto* gold = dynamic_cast<Gold*>(sold[0].get());
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->Value, 25);
    EXPECT_EQ(gold->CustomTag, std::optional<std::string>("Auto Sell"));
    EXPECT_EQ(user->Gold, 25);
    ASSERT_EQ(services.currencyMessages.size(), 1u);
    EXPECT_EQ(services.currencyMessages[0].location, ObtainLocations::SellItem);

    services.scrap = 2.9f;  // truncated per item
    // The scrap of 2.9 is cut to 2 and not rounded to 3. It follows the gold in the list, which is
    // why it is read from the second place.
    const RewardMenu::DropList preview = RewardMenu::GetAutoSellRewards({Item(3, Rarities::Common, 1)}, false);
    ASSERT_EQ(preview.size(), 2u);
    EXPECT_EQ(dynamic_cast<Scrap*>(preview[1].get())->Value, 2);
    EXPECT_EQ(user->Gold, 25) << "a preview adds nothing";
}

}  // namespace
}  // namespace Valdrenn::testing
