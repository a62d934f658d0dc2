// Shop offers of pets and skins, and the open daily rewards of a
// subscription card.

#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"
#include "items/tests/ItemsTestSupport.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/SubscriptionCardData.h"
#include "screens/shop/PetData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/SkinData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Fills pet, skin and card records by hand and checks what their own methods make of them. One
// test turns a pet and a skin into shop products and follows each product down to the reward it
// carries, which must name the same pet or skin again. The other puts a reward list into the live
// quest record, fixes the clock, and moves a card's activation date and claimed days around that
// fixed date. The fixture adds nothing of its own, because the base class already supplies the
// manager whose records are edited here.
class PetSkinOffers : public LiveItemData {};

TEST_F(PetSkinOffers, PetsAndSkinsBecomeOffersOfThemselves)
{
    PetData pet;
    pet.PetId = 7;
    pet.PetName = "Rusty";
    pet.Description = "A loyal drone";
    pet.ContentImageAssetReference.AssetGUID = "pet-7";
    pet.CanBuy = false;
    const auto petOffer = pet.ToShopProductData();
    ASSERT_NE(petOffer, nullptr);
    // The pet has no product id of its own, so one is built from its number: 7 gives "PET_7". The
    // skin further down brings its ShopProductGuid along, and that text is used unchanged.
    EXPECT_EQ(petOffer->ProductGuid, std::optional<std::string>("PET_7"));
    EXPECT_EQ(petOffer->ProductName, "Rusty");
    EXPECT_EQ(petOffer->ProductDescription, "A loyal drone");
    EXPECT_EQ(petOffer->ContentImageAssetReference.AssetGUID, "pet-7");
    EXPECT_NE(dynamic_cast<MutatedCoin*>(petOffer->Currency.get()), nullptr);
    EXPECT_EQ(petOffer->Currency->Value, 0) << "a default price";
    EXPECT_TRUE(petOffer->ShowParticle);
    EXPECT_TRUE(petOffer->IsDisabled) << "a pet that cannot be bought";
    ASSERT_EQ(petOffer->Rewards.size(), 1u);
    // The cast yields a borrowed pointer; petOffer still owns the reward and must outlive petDrop.
    const auto* petDrop = dynamic_cast<PetDrop*>(petOffer->Rewards[0].get());
    ASSERT_NE(petDrop, nullptr);
    EXPECT_EQ(petDrop->PetId, 7);

    SkinData skin;
    skin.SkinIndex = 3;
    skin.ShopProductGuid = "skin_ranger";
    skin.Name = "Ranger";
    skin.Description = "Forest green";
    const auto skinOffer = skin.ToShopProductData();
    ASSERT_NE(skinOffer, nullptr);
    EXPECT_EQ(skinOffer->ProductGuid, std::optional<std::string>("skin_ranger"));
    EXPECT_EQ(skinOffer->ProductName, "Ranger");
    EXPECT_FALSE(skinOffer->IsDisabled) << "skins can be bought by default";
    EXPECT_NE(dynamic_cast<MutatedCoin*>(skinOffer->Currency.get()), nullptr);
    ASSERT_EQ(skinOffer->Rewards.size(), 1u);
    const auto* skinDrop = dynamic_cast<SkinDrop*>(skinOffer->Rewards[0].get());
    ASSERT_NE(skinDrop, nullptr);
    EXPECT_EQ(skinDrop->GetSkinId(), VelkoSkinId(3));
    // Shared pointers compare by address. petOffer is still held here, so the second product
    // cannot reuse its address and pass for the same object.
    EXPECT_NE(pet.ToShopProductData(), petOffer) << "a new offer each call";
}

TEST_F(PetSkinOffers, ACardOpensOneDailyRewardPerServerDay)
{
    auto clock = std::make_shared<engine::ManualDeviceClock>(engine::DateTime(2026, 5, 10, 9, 0, 0, engine::DateTimeKind::Utc));
    // The manual clock has to be in place before today is read, since the cases count their days
    // from that date.
    engine::DeviceClock::Scope scoped(clock);
    const engine::DateTime today = ::VelkoTime::CurrentServerTime().ToUniversalTime().Date();
    auto quests = manager->QuestManager();
    ASSERT_NE(quests, nullptr);
    // Three entries make days 1 to 3 claimable. Nine days after activation the count is well past
    // the list, and with 1, 2 and 3 claimed nothing is left to open.
    quests->SubscriptionRewards[5] = {std::make_shared<XpDrop>(), std::make_shared<XpDrop>(),
                                      std::make_shared<XpDrop>()};
    SubscriptionCardData card;
    card.SubscriptionId = 5;
    card.ProductResetTime = ProductResetTimeType::ThreeDays;
    struct Case {
        const char* what;
        int activatedDaysAgo;
        std::vector<std::int32_t> claimed;
        bool open;
    } const cases[] = {
        {"activated today: day 1 open", 0, {}, true},
        {"day 1 claimed, day 2 not yet open", 0, {1}, false},
        {"the next date opens day 2", 1, {1}, true},
        {"an earlier day left unclaimed stays open", 2, {2, 3}, true},
        {"all three claimed", 5, {1, 2, 3}, false},
        {"past the list nothing more opens", 9, {1, 2, 3}, false},
        {"activated in the future: nothing open", -1, {}, false},
    };
    // With one day ago the card starts at 23:00 yesterday and the clock stands at 09:00, so only
    // ten hours have passed, yet day 2 is open. With zero days ago the start is 23:00 today, later
    // than the clock, and day 1 is open all the same.
    for (const Case& c : cases) {
        // Late in the activation day: whole server dates count, not hours.
        card.ClaimTime = today.AddDays(-c.activatedDaysAgo).AddHours(23).Ticks();
        card.ClaimedRewardDays = c.claimed;
        EXPECT_EQ(card.CanClaimAnyReward(), c.open) << c.what;
    }
    card.SubscriptionId = 6;
    card.ClaimedRewardDays.clear();
    EXPECT_FALSE(card.CanClaimAnyReward()) << "a card id without rewards";
}

}  // namespace
}  // namespace Valdrenn::testing
