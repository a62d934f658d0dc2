// Granting one drop by its kind.

#include "rewards/tests/RewardFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "items/ConditionalDropable.h"
#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/UserDataDB.h"
#include "platform/engine/GameObject.h"
#include "screens/shop/PetData.h"

namespace Valdrenn::testing {
namespace {

// Calls RewardMenu::ClaimReward for a single drop and checks what that kind changes: bag, gold,
// slots, pets, experience, boosts or mailbox. This is the step below TryClaimReward, so no queue
// or claim callbacks take part and the effects are visible as soon as Grant returns. The returned
// list names what was granted, which may differ from the drop passed in, as with a sold item.
// Tests often grant one object repeatedly, so earlier results add up within a test.
class RewardGrant : public RewardFixture {
protected:
    RewardMenu::DropList Grant(std::shared_ptr<IDropable> drop, RewardClaimSettings settings = RewardClaimSettings::Global())
    {
        return RewardMenu::ClaimReward(settings, drop);
    }
};

TEST_F(RewardGrant, CommonBattleItemsAreSoldWithTheGreyTalent)
{
    services.grey = true;
    std::vector<std::shared_ptr<IDropable>> shown;
    PlayerRulesHooks rules;
    // Collects what the battle summary would be told to show; the hook is in place until the end
    // of the test.
    rules.VisualizeReward = [&](std::shared_ptr<IDropable> d) { shown.push_back(d); };
    ScopedPlayerRulesHooks hooks(std::move(rules));
    const RewardMenu::DropList sold = Grant(Item(1, Rarities::Common, 8), RewardClaimSettings::Game());
    EXPECT_TRUE(inventory->GetInventory().empty());
    ASSERT_EQ(sold.size(), 1u);
    EXPECT_EQ(dynamic_cast<Currency*>(sold[0].get())->CustomTag, std::optional<std::string>("Auto Sell"));
    // The item's level is 8 and the fake has no fixed price, so the sale brings 8 gold.
    EXPECT_EQ(user->Gold, 8);
    // Compares pointers, so the summary must receive the very currency object that the grant
    // returns.
    EXPECT_EQ(shown, sold) << "the battle summary shows the sale, not the item";

    // Outside battle, bonus or auto-sell grants the same item is kept.
    const RewardMenu::DropList kept = Grant(Item(2, Rarities::Common, 8));
    EXPECT_EQ(inventory->GetInventory().size(), 1u);
    EXPECT_EQ(kept.size(), 1u);
}

// No space test runs before this grant, so the full bag is discovered on adding the item. The
// mailbox is the fallback that keeps it.
TEST_F(RewardGrant, AnItemTheBagRefusesIsMailedInsteadOfLost)
{
    FillInventory(0);
    Grant(Item(1));
    EXPECT_EQ(inventory->GetInventory().size(), 3u);
    ASSERT_EQ(Mails().size(), 1u);
    EXPECT_EQ(Mails()[0].Content[0].Type, MailBoxContent::ContentType::ItemData);
}

TEST_F(RewardGrant, ConditionalDropsGrantTheirReferenceOnlyWhenTheyPass)
{
    auto conditional = std::make_shared<ConditionalDropable>();
    conditional->ConditionType = ConditionalDropable::ConditionalCheckType::PlayerLevel;
    conditional->DropObjectReference = GoldOf(5);
    conditional->ConditionValue = 2;
    // The conditional drop is in the list whether it passes or not. A pass adds the referenced
    // gold, giving 2 entries.
    EXPECT_EQ(Grant(conditional).size(), 1u) << "only the conditional drop itself";
    EXPECT_EQ(user->Gold, 0);
    conditional->ConditionValue = 1;
    EXPECT_EQ(Grant(conditional).size(), 2u);
    EXPECT_EQ(user->Gold, 5);
}

TEST_F(RewardGrant, SlotsAreClampedAndTheInventoryTabRedrawn)
{
    Game().MaxInventorySlots = 100;
    // 95 unlocked plus 10 would be 105; the grant stops at the maximum of 100.
    inventory->InventorySlotsUnlocked = 95;
    auto slots = std::make_shared<InventorySlotDrop>();
    slots->Amount = 10;
    Grant(slots);
    EXPECT_EQ(inventory->InventorySlotsUnlocked, 100);
    EXPECT_EQ(services.redrawnTabs, std::vector<std::int32_t>{0});
}

TEST_F(RewardGrant, PetsAreAddedOnceThenCountedWhilePullsAreAllowed)
{
    std::shared_ptr<ShopUIData> shop = manager->ShopUI();
    auto pet = std::make_shared<PetData>();
    pet->PetId = 1;
    // The blank first entry puts the pet with id 1 at index 1, so position and id agree.
    shop->PetObjects = {std::make_shared<PetData>(), pet};
    shop->PetCanPullMaxDupeCount = 2;
    auto drop = std::make_shared<PetDrop>();
    drop->PetId = 1;
    Grant(drop);
    ASSERT_TRUE(user->UserPetDatas);
    ASSERT_EQ(user->UserPetDatas->size(), 1u);
    EXPECT_EQ((*user->UserPetDatas)[0].PetAmountPulled, 1);
    EXPECT_EQ((*user->UserPetDatas)[0].PetAmountConverted, 1);
    EXPECT_TRUE(userTable->GetDirty());
    Grant(drop);
    EXPECT_EQ((*user->UserPetDatas)[0].PetAmountPulled, 2);
    EXPECT_EQ((*user->UserPetDatas)[0].PetAmountConverted, 2);
    // With the limit of 2 reached, five more grants must leave both counters alone.
    for (int i = 0; i < 5; ++i) Grant(drop);
    EXPECT_EQ((*user->UserPetDatas)[0].PetAmountPulled, 2) << "no more pulls allowed: nothing changes";
    EXPECT_EQ((*user->UserPetDatas)[0].PetAmountConverted, 2);
    EXPECT_EQ(user->PurchasedPets->size(), 1u);
}

TEST_F(RewardGrant, ExperienceGoesToTheHeroCounterOrTheOpenScreen)
{
    Game().XPCurveLevel = std::make_shared<AnimationCurve>();
    // A single key makes the curve flat at 100000, far above the 40 experience granted here, so no
    // level-up disturbs the counts.
    Game().XPCurveLevel->keys.push_back(Keyframe{0.0f, 100000.0f, 0.0f, 0.0f});
    // The game manager (no modules) whose player hero shows the counter.
    GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
    auto* game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    // The module list is static and would otherwise carry over to game managers created later; it
    // is needed just while the component is added.
    GameManager::CustomModuleList = nullptr;
    auto* hero = engine::GameObject::Create("Hero")->AddComponent<Hero>();
    game->PlayerHero = engine::Ref<Hero>(hero);
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 20;
    Grant(xp);
    EXPECT_EQ(user->Xp, 20);
    EXPECT_EQ(hero->XpToGain, 20);
    // From here the gain goes to the screen. The player's total still grows to 40, while the
    // hero's counter stays at the 20 of the first grant.
    screen.open = true;
    Grant(xp);
    EXPECT_EQ(user->Xp, 40);
    EXPECT_EQ(hero->XpToGain, 20) << "the screen animates it instead";
    game->PlayerHero = nullptr;
    EXPECT_EQ(screen.animatedGains, std::vector<std::int32_t>{20});
}

TEST_F(RewardGrant, BoostsApplyOnlyWhereTheClaimAllowsThem)
{
    Game().ExperienceBoostDatas = {XPBoostSaveData{6, "Boost", 60.0f, 0.25f, XpBoostExtendType::ExtendDuration}};
    auto boost = std::make_shared<XpBoostDrop>();
    boost->XpBoostId = VelkoXpBoostId(6);
    // The default silent settings do not allow boosts, so the drop is mailed with a toast instead
    // of being started.
    Grant(boost, RewardClaimSettings::Silent());
    EXPECT_FALSE(user->PlayerExperienceBoosts.has_value());
    EXPECT_EQ(Mails().size(), 1u);
    EXPECT_EQ(screens.toasts.size(), 1u);
    RewardClaimSettings allowed = RewardClaimSettings::Silent();
    allowed.CanClaimExperienceBoost = true;
    Grant(boost, allowed);
    ASSERT_TRUE(user->PlayerExperienceBoosts.has_value());
    EXPECT_EQ(user->PlayerExperienceBoosts->size(), 1u);
    // Still the one mail from the refused grant; the allowed boost must not be applied and mailed
    // as well.
    EXPECT_EQ(Mails().size(), 1u);
}

// The event is raised once per grant, even for a drop that gives nothing. A sold item counts once
// too, not once for the item and again for its gold.
TEST_F(RewardGrant, EveryGrantRaisesTheClaimEvent)
{
    int raised = 0;
    const engine::EventToken token = Save().RewardClaimEvent().AddListener([&](IDropable&) { ++raised; });
    Grant(GoldOf(1));
    Grant(std::make_shared<NullDrop>());
    services.grey = true;
    Grant(Item(1, Rarities::Common), RewardClaimSettings::Game());
    EXPECT_EQ(raised, 3);
    // The listener refers to a local counter, so it has to be removed before that goes out of
    // scope.
    Save().RewardClaimEvent().RemoveListener(token);
}

}  // namespace
}  // namespace Valdrenn::testing
