// Hunter upgrades and the pet and skin pulls with their batch rule.
#include "items/DropKinds.h"
#include "items/IDropableExtensions.h"
#include "items/PetSkinDrops.h"
#include "items/RaritiesExtensions.h"
#include "items/records/XPBoostSaveData.h"
#include "items/tests/ItemsTestSupport.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/DimensionRecords.h"
#include "framework/JsonExtensions.h"
#include "platform/engine/GameObject.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"
#include "platform/serializer/TypeRegistry.h"
#include "ui/menus/UIManager.h"
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using VelkoCore::JsonExtensions;

// Raises each upgrade type twice on one hunter, then tries an unknown type and an unknown hunter,
// neither of which may change a level.
TEST(RewardDropKinds, HunterUpgradesRaiseOneLevelOfTheHuntersRecord)
{
    UserDimensionSaveData save;
    HunterUpgradeDrop drop;
    drop.HunterId = VelkoHunterId::Q51190mn;
    // The values 0 to 7 match the eight levels in the JSON below, so a new upgrade type needs this
    // bound, both literals and the refused value 8 updated together.
    for (std::int32_t t = 0; t <= 7; ++t) {
        drop.UpgradeType = static_cast<HunterUpgradeType>(t);
        EXPECT_TRUE(drop.ApplyUpgrade(save));
        EXPECT_TRUE(drop.ApplyUpgrade(save));
        EXPECT_EQ(*save.Hunter_q51190mn->Level(drop.UpgradeType), 2) << t;
        EXPECT_EQ(*save.Hunter_Victor->Level(drop.UpgradeType), 0) << "the other hunter's record is untouched";
    }
    // Comparing the whole text also fixes key names and their order, so renaming or moving a
    // serialized level fails here even when the numbers are right.
    EXPECT_EQ(JsonExtensions::SerializeToJson(*save.Hunter_q51190mn, false, false),
              R"({"uemu":2,"ueru":2,"uedu":2,"ueminru":2,"uemaxru":2,"dmfu":2,"clu":2,"sc":2})");

    drop.UpgradeType = static_cast<HunterUpgradeType>(8);
    {
        // The capture lives only for this block, so it covers just the refused call.
        engine::LogCapture log;
        EXPECT_FALSE(drop.ApplyUpgrade(save));
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "Hunter upgrade type 8 is out of range"));
    }
    EXPECT_EQ(JsonExtensions::SerializeToJson(*save.Hunter_q51190mn, false, false),
              R"({"uemu":2,"ueru":2,"uedu":2,"ueminru":2,"uemaxru":2,"dmfu":2,"clu":2,"sc":2})")
        << "a refused upgrade changes nothing";
    drop.HunterId = VelkoHunterId{"nobody"};
    // A valid type is set again so that the unknown hunter is the only reason left for nothing to
    // change. This type had been raised twice on the first hunter, hence 2 there and 0 on the
    // other.
    drop.UpgradeType = HunterUpgradeType::MaxEnergy;
    drop.ApplyUpgrade(save);  // no record for the hunter: nothing changes
    EXPECT_EQ(save.Hunter_q51190mn->UnstableEnergyMaxUpgrade, 2);
    EXPECT_EQ(save.Hunter_Victor->UnstableEnergyMaxUpgrade, 0);
}

// Pulls against a loaded player: what the player owns and has pulled
// decides which pets and skins a generator may still give.
class PetSkinPulls : public PlayerDataFixture {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests use the shop without
    // checking it again.
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        ASSERT_TRUE(Load());
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        manager->InternalUpdate(std::make_shared<GameManagerData>());
        // The exact draw ranges asserted below, such as {0, 2} for two skins, hold only when no
        // built-in pet or skin is left in the pool.
        ClearBuiltInSummonAndLooks(*manager);
        shop = manager->ShopUI();
        ASSERT_NE(shop, nullptr);
        // With a limit of 1, an owned pet may be pulled once more: 0 pulled and 0 in the batch
        // passes, while 1 in either place refuses.
        shop->PetCanPullMaxDupeCount = 1;
        shop->SkinCanPullMaxDupeCount = 1;
    }

    std::shared_ptr<PetData> AddPet(std::int32_t id, Rarities rarity, bool canPullNew)
    {
        auto pet = std::make_shared<PetData>();
        pet->PetId = id;
        pet->Rarity = rarity;
        pet->CanPullNewFromAirDrop = canPullNew;
        // Insertion order matters, because a scripted integer draw picks by position among the
        // available pets.
        shop->PetObjects.push_back(pet);
        return pet;
    }
    // Unlike AddPet, this turns the air drop flag on for each skin, so a skin can be pulled
    // without being owned.
    std::shared_ptr<SkinData> AddSkin(std::int32_t index, Rarities rarity)
    {
        auto skin = std::make_shared<SkinData>();
        skin->SkinIndex = index;
        skin->Rarity = rarity;
        skin->CanPullNewFromAirDrop = true;
        shop->SkinObjects.push_back(skin);
        return skin;
    }
    // Sets nothing but the id on each drop, which is what the pull rule needs to count copies of a
    // pet in the batch.
    static DropableList PetBatch(std::initializer_list<std::int32_t> ids)
    {
        DropableList batch;
        for (const std::int32_t id : ids) {
            auto drop = std::make_shared<PetDrop>();
            drop->PetId = id;
            batch.push_back(drop);
        }
        return batch;
    }

    GameDataManager* manager = nullptr;
    std::shared_ptr<ShopUIData> shop;
};

TEST_F(PetSkinPulls, ThePullRuleCountsOwnedPulledAndBatchCopies)
{
    // With the air drop flag off, the pet can't be pulled as a new one, so a true result in the
    // table has to come from ownership.
    const auto pet = AddPet(3, Rarities::Epic, false);
    struct Case {
        const char* what;
        std::vector<std::int32_t> owned;
        std::int32_t pulled;
        // An initializer_list doesn't own its elements. The arrays behind these rows live as long
        // as the local table, so a row must not be kept beyond it.
        std::initializer_list<std::int32_t> batch;
        bool canPull;
    };
    const Case cases[] = {
        {"neither owned nor drawn, no air drop", {}, 0, {}, false},
        {"owned, nothing pulled, limit 1", {3}, 0, {}, true},
        {"owned, one more already in the batch", {3}, 0, {3}, false},
        {"owned and pulled to the limit", {3}, 1, {}, false},
        {"drawn in the batch counts like owned", {}, 0, {3}, false},
        {"other pets in the batch do not count", {3}, 0, {4, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record()->PurchasedPets = c.owned;
        // Both lists are replaced for each row, so nothing carries over. The first two rows have
        // the same record with 0 pulls and differ only in PurchasedPets, which shows that a record
        // alone doesn't make a pet owned.
        Record()->UserPetDatas = std::vector<UserPetData>{UserPetData{3, c.pulled, 0, UnitAttributeType::None, 0}};
        const DropableList batch = PetBatch(c.batch);
        EXPECT_EQ(pet->CanPull(&batch), c.canPull);
    }
    // Clears the optional itself, so this covers a player with no pull list at all, not one with
    // an empty list.
    Record()->UserPetDatas.reset();
    EXPECT_EQ(pet->GetPullAmount(), 0) << "no record, no pulls";
}

TEST_F(PetSkinPulls, RandomPetsDrawARarityTheAvailablePetsHaveThenOnePet)
{
    AddPet(1, Rarities::Common, true);
    AddPet(2, Rarities::Legendary, true);
    AddPet(3, Rarities::Legendary, true);
    AddPet(4, Rarities::Mythic, false);  // never pullable: not owned, no air drop
    RandomPetDrop drop;
    drop.RarityDropTable->Add(Rarities::Common, 50);
    drop.RarityDropTable->Add(Rarities::Legendary, 1);
    // This weight must be left out before the draw. Counted in, it would make the total 1051
    // instead of 51 and take most of the range.
    drop.RarityDropTable->Add(Rarities::Mythic, 1000);

    ScriptedRandom rnd;
    // 50/51 is about 0.980, so 0.99 falls just past Common. The integer 1 then picks the second
    // Legendary pet in insertion order, which is pet 3.
    rnd.doubles = {0.99};  // Common [0, 50/51], Legendary above; Mythic has no available pet
    rnd.ints = {1};
    auto pulled = drop.RandomPet(rnd, nullptr);
    ASSERT_NE(pulled, nullptr);
    EXPECT_EQ(pulled->PetId, 3);
    EXPECT_EQ(rnd.ranges, (std::vector<std::pair<int, int>>{{0, 2}})) << "a uniform pick among the two Legendary pets";

    EXPECT_TRUE(RandomPetDrop::CanPullPet(std::nullopt, nullptr));
    EXPECT_FALSE(RandomPetDrop::CanPullPet(Rarities::Mythic, nullptr)) << "the Mythic pet cannot be pulled";
    // Rarities combine as bit flags here, 4 for Epic and 8 for Legendary. No Epic pet exists, so a
    // match on one of the flags is enough.
    EXPECT_TRUE(RandomPetDrop::CanPullPet(static_cast<Rarities>(12), nullptr)) << "Epic | Legendary";

    // Nothing available: none, with no draw at all.
    shop->PetObjects = {shop->PetObjects.back()};
    // The pet kept is the Mythic one, added last. The table still has a weight for its rarity, so
    // the null result comes from the pet being unavailable, not from a missing table entry.
    ScriptedRandom none;
    EXPECT_EQ(drop.RandomPet(none, nullptr), nullptr);
    EXPECT_TRUE(none.ranges.empty());
}

TEST_F(PetSkinPulls, RandomSkinsSeeTheirOwnBatchAndFallBackToAllSkins)
{
    AddSkin(0, Rarities::Rare);
    AddSkin(1, Rarities::Rare);
    // An empty list means no skin is owned, so the first pull of each skin rests on its air drop
    // flag.
    Record()->PurchasedSkins = std::vector<std::int32_t>{};
    RandomSkinDrop drop;
    drop.RarityDropTable->Add(Rarities::Common, 1);  // no available skin is Common

    ScriptedRandom rnd;
    rnd.doubles = {0.5, 0.5};
    // Both picks use position 0, so the second call can return another skin only because the pool
    // has shrunk from {0, 1} to {1}.
    rnd.ints = {0, 0};
    DropableList batch;
    auto first = drop.RandomSkin(rnd, &batch);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSkinId().SkinId, 0) << "rarity None: a pick among all available skins";
    // The drawn skin is not stored in SkinIdNew, so code reading a pulled drop has to go through
    // GetSkinId().
    EXPECT_FALSE(first->SkinIdNew.has_value());
    // The caller adds each result to the batch itself, and the next call learns of the earlier
    // draw through it.
    batch.push_back(first);
    auto second = drop.RandomSkin(rnd, &batch);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSkinId().SkinId, 1) << "skin 0 reached its limit within the batch";
    EXPECT_EQ(rnd.ranges, (std::vector<std::pair<int, int>>{{0, 2}, {0, 1}}));
}

}  // namespace
}  // namespace Valdrenn::testing
