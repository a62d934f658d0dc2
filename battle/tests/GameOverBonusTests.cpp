// A won stage's extras against the real dev server: the story bonus of
// event tickets and unstable energy, the extra stage item of an equipped
// item's effect, and the supply chest that plays before the claim and is
// cleared after it.
#include "battle/tests/GameOverRoadFixture.h"

#include "abilities/itemeffects/ItemEffectKinds.h"
#include "battle/GameOverAirdrop.h"
#include "combat/hero/Hero.h"
#include "combat/testing/HeadlessBattleDesign.h"
#include "items/Blueprint.h"
#include "items/ItemData.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"

namespace Valdrenn::testing {
namespace {

// The reward screen keeps what it was shown and closes when the test says.
class KeptRewardScreen final : public IRewardScreen {
public:
    // Doubles as the open state: the screen counts as open exactly while a callback is held here.
    std::function<void()> onClosed;
    DropList shown;
    int presented = 0;
    bool IsOpen() override { return static_cast<bool>(onClosed); }
    // Keeps the callback instead of calling it, so the victory routine stays at the reward screen
    // and a test can inspect what was shown before calling Close.
    void Present(const RewardClaimSettings&, const DropList& merged, std::function<void()> closed) override
    {
        ++presented;
        shown = merged;
        onClosed = std::move(closed);
    }
    void Close()
    {
        // The callback is taken out and the member emptied before the call. IsOpen is then already
        // false inside the callback, and a Present made from it would not be wiped afterwards. A
        // second Close finds nothing to call.
        std::function<void()> closed = std::move(onClosed);
        onClosed = {};
        if (closed) closed();
    }
};

using GameOverExtras = GameOverRoad;

// Changes the drop it is given and returns the same pointer. A fixed amount lets the tests state
// exact totals.
std::shared_ptr<Currency> FixedDrop(std::shared_ptr<Currency> drop, std::int32_t value)
{
    drop->Type = Currency::DropType::Fixed;
    drop->Value = value;
    return drop;
}

TEST_F(GameOverExtras, AStoryWinFindsTicketsAndEnergyUpToTheirMaximum)
{
    struct Case {
        const char* name;
        GameMode mode;
        std::int32_t ticketsBefore;
        std::int32_t ticketsAfter;
        std::int32_t energyAfter;
    };
    // With a bonus of 3 tickets and a maximum of 10: 2 becomes 5, 9 would become 12 and stops at
    // 10, and 10 stays. The energy of 4 arrives in each story row, whatever happens to the
    // tickets; the event row gets neither.
    const Case cases[] = {
        {"room for the whole bonus", GameMode::Story, 2, 5, 4},
        {"the tickets stop at the maximum", GameMode::Story, 9, 10, 4},
        {"a full stock finds none", GameMode::Story, 10, 10, 4},
        {"only story stages find them", GameMode::Event, 2, 2, 0},
    };
    // A chance of 1 makes both drops certain, so no row depends on a random roll.
    world->Data().WorldMapEventManager()->EventTicketStoryRewardDropChance = {FixedDrop(std::make_shared<EventTicket>(), 3), 1.0f};
    world->Data().DimensionManager()->UnstableEnergyStoryRewardDropChance = {FixedDrop(std::make_shared<UnstableEnergy>(), 4), 1.0f};
    // Keeps the energy limit well above the bonus of 4, which the assertion in the loop confirms;
    // only the tickets can reach their maximum.
    world->Data().DimensionManager()->StartingUnstableEnergy = 100;
    Game().MaxEventTickets = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The user record outlives each stage, so both stocks are set again or the rows would add
        // up.
        User().EventTicket = c.ticketsBefore;
        User().UnstableEnergy = 0;
        ASSERT_GT(PlayerSaveData::Instance().GetUserMaxUnstableEnergy(), 4);
        LoadStage();
        // The mode is changed on the map once it is loaded and before the victory starts, which is
        // when the bonus is decided.
        world->Levels().CurrentMap->GameMode = c.mode;
        ASSERT_TRUE(RunToEnd(StartVictory()));
        EXPECT_EQ(User().EventTicket, c.ticketsAfter);
        EXPECT_EQ(User().UnstableEnergy, c.energyAfter);
    }
}

TEST_F(GameOverExtras, AnEquippedItemsEffectAddsOneExtraStageItem)
{
    // Every equipped item carries the effect with a certain proc: one extra
    // item however many carry it.
    auto effect = std::make_shared<AdditionalItemFromStageItemEffect>();
    // Equal bounds of 1 leave no room for chance: the effect procs on every roll.
    effect->ProcChanceFactor.MinValue = 1;
    effect->ProcChanceFactor.MaxValue = 1;
    auto blueprint = std::make_shared<Blueprint>();
    // The items below name this id in BlueprintLinkId; that link is how an equipped item leads to
    // the effect.
    blueprint->InternalBlueprintId = 61;
    blueprint->ItemEffectAction = effect;
    world->Data().CraftManager()->DefaultBlueprints.push_back(blueprint);
    auto inventory = std::make_shared<InventorySaveData>();
    ItemData helmet;
    helmet.BlueprintLinkId = 61;
    // The same item fills two slots, so two effects are found, yet only one extra item may come of
    // them.
    inventory->EquippedItems = std::map<ItemTypes, std::optional<ItemData>>{{ItemTypes::Helmet, helmet}, {ItemTypes::Body, helmet}};
    inventory->InventorySlotsUnlocked = 50;
    auto table = std::make_shared<InventoryDB>();
    table->SaveData(inventory);
    PlayerSaveData::Instance().Inventory().SetCurrentData(table);
    // The random item entry rolls the stage's pistol at the enemy rarities.
    auto extra = std::make_shared<RandomItemDrop>();
    extra->ItemId = headless::kPistolId;
    GameManagerData::ItemGroup& itemGroup = *world->Data().GameManager()->Item;
    // With the tables by level emptied, the rarity comes from the table below, whose one entry
    // makes it Rare.
    itemGroup.EnemyUnitItemRarityDropTableByLevel.clear();
    itemGroup.EnemyUnitItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
    itemGroup.EnemyUnitItemRarityDropTable->Add(Rarities::Rare, 1.0);
    world->Data().LevelManager()->EnemyDropTableNew = std::make_shared<VelkoCore::DropTable<std::shared_ptr<IDropable>>>();
    world->Data().LevelManager()->EnemyDropTableNew->Add(std::shared_ptr<IDropable>(extra), 1.0);

    // These two checks prove the setup first. If the reward screen then lacks the item, the cause
    // lies in the victory flow and not in the effect or the tables.
    ASSERT_EQ(PlayerSaveData::Instance().GetItemEffects<AdditionalItemFromStageItemEffect>().size(), 2u);
    ASSERT_NE(GameOverHelper::ExtraStageItem(12, VelkoCore::SeedRandom::Default()), nullptr)
        << "the effect procs and the random item entry rolls an item";
    LoadStage();
    KeptRewardScreen rewardScreen;
    VelkoCore::ScopedSeam<IRewardScreen> kept(rewardScreen);
    const engine::Coroutine victory = StartVictory();
    ASSERT_TRUE(StepUntil([&] { return rewardScreen.presented == 1; }));
    const auto items = std::count_if(rewardScreen.shown.begin(), rewardScreen.shown.end(),
        [](const std::shared_ptr<IDropable>& drop) { return dynamic_cast<const ItemData*>(drop.get()) != nullptr; });
    EXPECT_EQ(items, 1) << "one extra item next to the completion gold";
    rewardScreen.Close();
    ASSERT_TRUE(RunToEnd(victory));
    for (const GameMode mode : {GameMode::Dungeon, GameMode::SquadDimension}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The screen object is reused, so the earlier list is cleared; otherwise its item would be
        // counted again here.
        rewardScreen.shown.clear();
        LoadStage();
        world->Levels().CurrentMap->GameMode = mode;
        // No extra item outside story, event and dimension stages.
        const engine::Coroutine other = StartVictory();
        // The count of presentations is already past 1, so this wait looks for an open screen
        // instead. It also stops when the routine ends without showing one, and the check for a
        // non-empty list then fails.
        ASSERT_TRUE(StepUntil([&] { return !other.running() || rewardScreen.IsOpen(); }));
        EXPECT_FALSE(rewardScreen.shown.empty()) << "the completion gold";
        EXPECT_EQ(std::count_if(rewardScreen.shown.begin(), rewardScreen.shown.end(),
                      [](const std::shared_ptr<IDropable>& drop) { return dynamic_cast<const ItemData*>(drop.get()) != nullptr; }),
            0);
        rewardScreen.Close();
        ASSERT_TRUE(RunToEnd(other));
        if (world->Levels().CurrentMap) world->Levels().UnloadCurrentMap();
    }
}

TEST_F(GameOverExtras, TheSupplyChestPlaysBeforeTheClaimAndIsClearedAfterIt)
{
    int chests = 0;
    // The template's builder runs for each chest created, so the counter tells whether the stage
    // made one. The airdrop below refers to the same guid.
    engine::AssetCatalog::RegisterTemplate("guid-victory-chest", "Maps-Data/VictoryChest",
        engine::Prefab("VictoryChest", [&chests](engine::GameObject& root) {
            ++chests;
            engine::GameObject::Create("Lid", root.transform());
        }));
    auto airdrop = std::make_shared<GameOverAirdrop>();
    airdrop->ChestData.AssetReferenceGameObject = AssetReference{"guid-victory-chest"};
    auto end = std::make_shared<ChestVisualData>();
    end->Type = "Dust";
    // The only effect sits at 0.5, so an update time of at least 0.5 later shows that the show ran
    // as far as that effect.
    end->TriggerPosition = 0.5f;
    airdrop->VisualDatas = {end};
    world->Data().LevelManager()->WaveRewardAirdropVisualData = airdrop;

    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "the stage skips the chest" : "the chest plays");
        chests = 0;
        LoadStage();
        world->Levels().CurrentMap->CurrentStage->SkipVictoryAirDropAnimation = skip;
        KeptRewardScreen rewardScreen;
        VelkoCore::ScopedSeam<IRewardScreen> kept(rewardScreen);
        Hero& hero = *GameManager::Instance()->PlayerHero;
        const engine::Coroutine victory = StartVictory();
        ASSERT_TRUE(StepUntil([&] { return rewardScreen.presented == 1; }));
        EXPECT_EQ(chests, skip ? 0 : 1);
        // Both passes share one airdrop object, which may still carry the first pass's state, so
        // its progress is checked only where the chest plays.
        if (!skip) {
            EXPECT_TRUE(airdrop->Skipped) << "the show ended before the rewards showed";
            EXPECT_GE(airdrop->CurrentUpdateTime(), 0.5f);
            EXPECT_TRUE(airdrop->ChestGameObject) << "the chest stands while the rewards show";
            EXPECT_FALSE(hero.enabled()) << "the hero stopped for the chest";
        }
        // The victory routine is still waiting for the claim; without this call RunToEnd could not
        // finish.
        rewardScreen.Close();
        ASSERT_TRUE(RunToEnd(victory));
        EXPECT_FALSE(airdrop->ChestGameObject) << "cleared after the claim";
    }
}

}  // namespace
}  // namespace Valdrenn::testing
