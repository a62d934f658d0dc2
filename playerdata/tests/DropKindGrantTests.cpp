// The grant of each fixed drop kind into the player's records.

#include "playerdata/tests/RecordRulesFixture.h"

#include "app/records/AnimationCurve.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/AbilityDrops.h"
#include "items/Blueprint.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"
#include "items/UnstableEnergyRefresh.h"
#include "items/UtilityPointDrop.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/TypeRegistry.h"
#include "platform/engine/Debug.h"
#include "playerdata/DropKindGrants.h"
#include "playerdata/UserDataDB.h"
#include "rewards/RewardClaimSettings.h"

namespace Valdrenn::testing {
namespace {

// Grants single drops to a player and checks the effect in the user, inventory, craft and talent
// records. Grant() passes the drop and the claim settings to GrantDropKind, which answers in three
// ways: Granted, NotHandled for a drop it leaves to the caller, and Refused, which goes with one
// logged error. Limits and definitions must be in the game data before the grant that needs them.
// The last test covers texts, short JSON keys and reading back by type name.
class DropKindGrants : public RecordRulesFixture {
protected:
    DropGrantResult Grant(IDropable& drop, RewardClaimSettings settings = RewardClaimSettings::Global())
    {
        return GrantDropKind(Save(), drop, settings);
    }
};

TEST_F(DropKindGrants, ExperienceKindsReachTheirOperations)
{
    Game().XPCurveLevel = std::make_shared<AnimationCurve>();
    // A single key of 100000 puts the curve far above the experience granted here, so no level-up
    // disturbs the sums.
    Game().XPCurveLevel->keys.push_back(Keyframe{0.0f, 100000.0f, 0.0f, 0.0f});
    user->RestedExperience = 5;
    XpDrop xp;
    xp.Amount = 20;
    EXPECT_EQ(Grant(xp), DropGrantResult::Granted);
    // 20 granted plus 5 matched from the rested pool makes 25.
    EXPECT_EQ(user->Xp, 25) << "the rested pool covered 5 of it";
    RestedXpDrop rested;
    rested.Amount = 8;
    EXPECT_EQ(Grant(rested), DropGrantResult::Granted);
    // 8 and not 13: the earlier grant used up the 5 that were in the pool.
    EXPECT_EQ(user->RestedExperience, 8);
    HeroXpDrop hero;
    hero.Amount = 3;
    EXPECT_EQ(Grant(hero), DropGrantResult::Granted);
    EXPECT_EQ(user->HeroXp, 3);
    PetXpDrop pet;
    pet.Amount = 4;
    EXPECT_EQ(Grant(pet), DropGrantResult::Granted);
    EXPECT_EQ(user->PetXp, 4);
}

TEST_F(DropKindGrants, BoostsOnlyWhereTheClaimAllowsThem)
{
    Game().ExperienceBoostDatas = {XPBoostSaveData{6, "Boost", 60.0f, 0.25f, XpBoostExtendType::ExtendDuration}};
    XpBoostDrop boost;
    boost.XpBoostId = VelkoXpBoostId(6);
    EXPECT_EQ(Grant(boost), DropGrantResult::NotHandled) << "the claim sends it to the mailbox";
    // The list is still unset, not merely empty; the first successful grant creates it.
    EXPECT_FALSE(user->PlayerExperienceBoosts.has_value());
    // A separate settings object, so the allowance does not touch the global settings used by
    // default.
    RewardClaimSettings allowed;
    allowed.CanClaimExperienceBoost = true;
    EXPECT_EQ(Grant(boost, allowed), DropGrantResult::Granted);
    ASSERT_EQ(user->PlayerExperienceBoosts->size(), 1u);
    EXPECT_EQ((*user->PlayerExperienceBoosts)[0].XpBoostId, 6);

    engine::LogCapture log;
    XpBoostDrop unknown;
    unknown.XpBoostId = VelkoXpBoostId(9);
    // Here the claim does allow boosts, but no definition has id 9, so the answer is Refused with
    // an error and the list keeps its one entry.
    EXPECT_EQ(Grant(unknown, allowed), DropGrantResult::Refused);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_EQ(user->PlayerExperienceBoosts->size(), 1u);
}

TEST_F(DropKindGrants, SlotsRiseUpToTheirMaximum)
{
    Game().MaxInventorySlots = 5;
    Game().MaxStorageSlots = 4;
    InventorySlotDrop inv;
    inv.Amount = 10;
    StorageSlotDrop sto;
    sto.Amount = 1;
    // A grant cut short by the maximum still counts as Granted: ten slots are offered, but the
    // count stops at 5.
    EXPECT_EQ(Grant(inv), DropGrantResult::Granted);
    EXPECT_EQ(Grant(sto), DropGrantResult::Granted);
    EXPECT_EQ(inventory->InventorySlotsUnlocked, 5);
    // Below the maximum of 4 the full amount is added, so the player had 2 before.
    EXPECT_EQ(inventory->StorageSlotsUnlocked, 3);
    EXPECT_TRUE(inventoryTable->GetDirty());
}

TEST_F(DropKindGrants, BlueprintsCurrenciesAndDisplayKinds)
{
    auto craftData = std::make_shared<CraftManagerData>();
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->InternalBlueprintId = 12;
    blueprint->Rarity = Rarities::Rare;
    craftData->HelmetBlueprints.push_back(blueprint);
    // The blueprint is looked up by id in the craft data, so that data must reach the manager
    // before the grant.
    manager->InternalUpdate(craftData);
    BlueprintDrop drop;
    drop.BlueprintId = VelkoBlueprintId(12);
    EXPECT_EQ(Grant(drop), DropGrantResult::Granted);
    ASSERT_TRUE(craft->CraftBlueprintList.has_value());
    ASSERT_EQ(craft->CraftBlueprintList->size(), 1u);
    EXPECT_EQ((*craft->CraftBlueprintList)[0].Key, 12);

    Gold gold(40);
    EXPECT_EQ(Grant(gold), DropGrantResult::Granted);
    EXPECT_EQ(user->Gold, 40);
    // The save has no currency accessor for this kind, so unlike Gold it cannot be added to a
    // balance.
    PetToken token(1);
    EXPECT_EQ(Grant(token), DropGrantResult::NotHandled) << "no balance of its own";

    MysteryReward mystery;
    NullDrop none;
    // These two have nothing to store, yet answer Granted, so a caller does not take them for
    // undelivered.
    EXPECT_EQ(Grant(mystery), DropGrantResult::Granted);
    EXPECT_EQ(Grant(none), DropGrantResult::Granted);
    ArtifactDrop artifact;
    EXPECT_EQ(Grant(artifact), DropGrantResult::NotHandled);

    // Capturing starts only now, so the count covers just the unknown blueprint.
    engine::LogCapture log;
    BlueprintDrop missing;
    missing.BlueprintId = VelkoBlueprintId(99);
    EXPECT_EQ(Grant(missing), DropGrantResult::Refused);
    EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(DropKindGrants, UtilityPointsRaiseTheEarnedPointsAndAResetFreesTheSpentOnes)
{
    talent->MaxUtilityPoints = 4;
    // With 4 earned and 3 spent, one point is free at the start.
    talent->SpentUtils = std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>{{"node", 3}};
    UtilityPointDrop points;
    points.Amount = 2;
    EXPECT_EQ(Grant(points), DropGrantResult::Granted);
    EXPECT_EQ(talent->MaxUtilityPoints, 6);
    // 6 earned less 3 spent; the grant raises the earned points and leaves the spent ones alone.
    EXPECT_EQ(talent->UnspentUtilityPoints(), 3);
    EXPECT_TRUE(talentTable->GetDirty()) << "stored for the next save";

    int resets = 0;
    const engine::EventToken token = Save().UtilityResetEvent.AddListener([&resets] { ++resets; });
    UtilityResetDrop reset;
    EXPECT_EQ(Grant(reset), DropGrantResult::Granted);
    EXPECT_EQ(talent->GetTotalSpendUtilityPoint(), 0);
    EXPECT_EQ(talent->MaxUtilityPoints, 6) << "earned points stay, all free again";
    EXPECT_EQ(Grant(reset), DropGrantResult::Granted) << "nothing spent: still a reset";
    // The event is raised for each reset, including the second, which found nothing to free.
    EXPECT_EQ(resets, 2);
    // The listener refers to the local counter, so it is removed before that goes out of scope.
    Save().UtilityResetEvent.RemoveListener(token);

    Save().Talent().SetCurrentData(nullptr);
    engine::LogCapture log;
    // A missing record is Refused and logged, not NotHandled: the kind is known, but there is
    // nowhere to put the points.
    EXPECT_EQ(Grant(points), DropGrantResult::Refused) << "no talent record yet";
    EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(DropKindGrants, AnUnstableEnergyRefillAddsTheFixedAmountOrThePlayersMaximum)
{
    auto dimensions = std::make_shared<DimensionManagerData>();
    dimensions->StartingUnstableEnergy = 150;
    dimensions->UnstableEnergyPerAccountLevel = 1000;  // level 1 adds nothing: the maximum is 150
    dimensions->RefreshUnstableEnergyAmount = 70;
    manager->InternalUpdate(dimensions);
    struct Case {
        bool designByMaximum;
        bool dropByMaximum;
        std::int32_t held;
        std::int32_t after;
    };
    // Either flag is enough to choose the maximum of 150; only with both off does the fixed 70
    // apply. The result is a plain sum, so 100 + 150 gives 250, above the maximum.
    const Case cases[] = {
        {false, false, 10, 80},   // the fixed amount
        {false, true, 100, 250},  // the player's maximum, not clamped to it
        {true, false, 0, 150},
        {true, true, 5, 155},
    };
    for (const Case& c : cases) {
        // The manager works on this same object, so the change takes effect without another
        // update.
        dimensions->RefreshUnstableEnergyByUserMaxTotalEnergy = c.designByMaximum;
        user->UnstableEnergy = c.held;
        UnstableEnergyRefresh refill;
        refill.FillByUserMaxUnstableEnergy = c.dropByMaximum;
        EXPECT_EQ(Grant(refill), DropGrantResult::Granted);
        EXPECT_EQ(user->UnstableEnergy, c.after) << c.designByMaximum << c.dropByMaximum;
    }
    // The last case left this true, which would make the text speak of 150 instead of 70.
    dimensions->RefreshUnstableEnergyByUserMaxTotalEnergy = false;
    user->UnstableEnergy = 3;
    UnstableEnergyRefresh refill;
    // The text is built from the player's present balance: 3 + 70 = 73.
    EXPECT_EQ(refill.GetRuntimeTooltipLeft(),
        "~Unstable Energy Refresh\n`Refills Unstable Energy by 70.\nUnstable Energy: 3 > 73");
}

TEST_F(DropKindGrants, TheNewKindsAreRegisteredAndTheirTexts)
{
    UtilityPointDrop one;
    UtilityPointDrop two;
    two.Amount = 2;
    EXPECT_EQ(one.Amount, 1) << "one point by default";
    EXPECT_EQ(one.Name(), "+1 Utility Point");
    EXPECT_EQ(two.Name(), "+2 Utility Points");
    EXPECT_EQ(two.GetRuntimeTooltipLeft(),
        "~+2 Utility Points\n`Utility points can be spent in the utility tree. Use these points wisely!");
    UtilityResetDrop reset;
    EXPECT_EQ(reset.Name(), "Utility Reset");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(reset.IconColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(reset.GetRuntimeTooltipLeft(), "~Utility Reset\n`Resets all spent utility points in the utility tree.");
    // The fallback of 0 differs from the expected 2, so a missing or renamed key fails here.
    EXPECT_EQ(engine::serializer::ToJson(two).value("amt", 0), 2);
    UnstableEnergyRefresh refill;
    refill.FillByUserMaxUnstableEnergy = true;
    EXPECT_EQ(engine::serializer::ToJson(refill).value("fbumue", false), true);
    // The list type is spelled out because three pointers of different classes give nothing to
    // deduce it from.
    for (const IDropable* drop : std::initializer_list<const IDropable*>{&two, &reset, &refill}) {
        // SortOrder is not a const member, hence the cast; the drops themselves are not const, so
        // calling it is allowed.
        EXPECT_EQ(const_cast<IDropable*>(drop)->SortOrder(), 2);
    }
    // Read back by name under the dropable base.
    const auto read = engine::serializer::FromJson<std::vector<std::shared_ptr<IDropable>>>(engine::serializer::Json::parse(
        R"([{"$type":"UtilityPointDrop","amt":3},{"$type":"UtilityResetDrop"},{"$type":"UnstableEnergyRefresh","fbumue":true}])"));
    ASSERT_EQ(read.size(), 3u);
    // Checked before the next line dereferences the same cast. The amount of 3 differs from the
    // default of 1, so it shows that the field was read as well as the type.
    ASSERT_NE(dynamic_cast<UtilityPointDrop*>(read[0].get()), nullptr);
    EXPECT_EQ(dynamic_cast<UtilityPointDrop*>(read[0].get())->Amount, 3);
    EXPECT_NE(dynamic_cast<UtilityResetDrop*>(read[1].get()), nullptr);
    ASSERT_NE(dynamic_cast<UnstableEnergyRefresh*>(read[2].get()), nullptr);
    EXPECT_TRUE(dynamic_cast<UnstableEnergyRefresh*>(read[2].get())->FillByUserMaxUnstableEnergy);
}

}  // namespace
}  // namespace Valdrenn::testing
