// The grant of each fixed drop kind into the player's records.

#include "playerdata/tests/RecordRulesFixture.h"

#include "app/records/AnimationCurve.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/AbilityDrops.h"
#include "items/Blueprint.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"
#include "platform/engine/Debug.h"
#include "playerdata/DropKindGrants.h"
#include "playerdata/UserDataDB.h"
#include "rewards/RewardClaimSettings.h"

namespace Valdrenn::testing {
namespace {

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
    Game().XPCurveLevel->keys.push_back(Keyframe{0.0f, 100000.0f, 0.0f, 0.0f});
    user->RestedExperience = 5;
    XpDrop xp;
    xp.Amount = 20;
    EXPECT_EQ(Grant(xp), DropGrantResult::Granted);
    EXPECT_EQ(user->Xp, 25) << "the rested pool covered 5 of it";
    RestedXpDrop rested;
    rested.Amount = 8;
    EXPECT_EQ(Grant(rested), DropGrantResult::Granted);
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
    EXPECT_FALSE(user->PlayerExperienceBoosts.has_value());
    RewardClaimSettings allowed;
    allowed.CanClaimExperienceBoost = true;
    EXPECT_EQ(Grant(boost, allowed), DropGrantResult::Granted);
    ASSERT_EQ(user->PlayerExperienceBoosts->size(), 1u);
    EXPECT_EQ((*user->PlayerExperienceBoosts)[0].XpBoostId, 6);

    engine::LogCapture log;
    XpBoostDrop unknown;
    unknown.XpBoostId = VelkoXpBoostId(9);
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
    EXPECT_EQ(Grant(inv), DropGrantResult::Granted);
    EXPECT_EQ(Grant(sto), DropGrantResult::Granted);
    EXPECT_EQ(inventory->InventorySlotsUnlocked, 5);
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
    PetToken token(1);
    EXPECT_EQ(Grant(token), DropGrantResult::NotHandled) << "no balance of its own";

    MysteryReward mystery;
    NullDrop none;
    EXPECT_EQ(Grant(mystery), DropGrantResult::Granted);
    EXPECT_EQ(Grant(none), DropGrantResult::Granted);
    ArtifactDrop artifact;
    EXPECT_EQ(Grant(artifact), DropGrantResult::NotHandled);

    engine::LogCapture log;
    BlueprintDrop missing;
    missing.BlueprintId = VelkoBlueprintId(99);
    EXPECT_EQ(Grant(missing), DropGrantResult::Refused);
    EXPECT_EQ(log.errorCount(), 1);
}

}  // namespace
}  // namespace Valdrenn::testing
