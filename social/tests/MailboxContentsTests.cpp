// What the mailbox screen reads of an entry: the rewards a collect grants,
// in the claim's order of kinds whatever the mail's order, the rewards its
// reward slot may show, and the name of the entry.

#include "app/gamedata/GameDataRecords.h"
#include "framework/SeedRandom.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/ConditionalDropable.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "items/UtilityPointDrop.h"
#include "items/tests/ItemsTestSupport.h"
#include "playerdata/PlayerTables.h"
#include "social/MailboxRecords.h"
#include "social/ui/MailboxContents.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Builds mailbox entries from hand-made rewards and checks what is read back from them: the list a
// collect grants, the shorter list for the reward slot, and the entry's display name. The fixture
// registers one blueprint and one artifact in the design data, because a stored entry finds them
// again there. Rewards go through CreateEntry first, so the tests see the stored form and not the
// objects passed in. Results are compared by runtime type, and by amount or identity where the
// type alone does not tell two rewards apart.
class MailboxContents : public LiveItemData {
protected:
    void SetUp() override
    {
        LiveItemData::SetUp();
        // A blueprint and an artifact read back through the design data.
        auto craft = std::make_shared<CraftManagerData>();
        // The id is set before the blueprint is registered, so that a stored entry can be resolved
        // to this same object; the artifact below follows the same pattern.
        blueprint->InternalBlueprintId = 12;
        craft->HelmetBlueprints.push_back(blueprint);
        manager->InternalUpdate(craft);
        auto dimensions = std::make_shared<DimensionManagerData>();
        artifact->ArtifactId = 5;
        // Artifacts are found through the stage that lists them, so one stage entry is enough to
        // make this one known.
        dimensions->StageArtifacts[VelkoDimensionStageId{1}].Artifacts.push_back(artifact);
        manager->InternalUpdate(dimensions);
    }

    // The entry of `rewards`, made with the seeded source.
    MailBoxEntry EntryOf(const std::vector<std::shared_ptr<IDropable>>& rewards)
    {
        // The seeded source decides whatever a reward rolls when it is mailed, and the entry is
        // given a life of seven days.
        return mailbox.CreateEntry(std::nullopt, &VelkoCore::SeedRandom::Default(), rewards,
            engine::TimeSpan::FromDays(7));
    }

    // A conditional drop of `reward` that passes (stage level 0 or more:
    // always) or never passes.
    static std::shared_ptr<ConditionalDropable> Conditional(std::shared_ptr<IDropable> reward, bool passes)
    {
        auto conditional = std::make_shared<ConditionalDropable>();
        conditional->ConditionValue = passes ? 0 : 1000;
        // The reward may be null; a test below uses that to get a condition that holds but grants
        // nothing.
        conditional->DropObjectReference = std::move(reward);
        return conditional;
    }

    static std::vector<std::string> KindsOf(const mailbox_contents::DropList& drops)
    {
        std::vector<std::string> kinds;
        for (const std::shared_ptr<IDropable>& drop : drops) {
            // Applied to a reference to a polymorphic type, typeid gives the type of the actual
            // object, so a Gold held as an IDropable is listed as Gold.
            const IDropable& shown = *drop;
            kinds.push_back(typeid(shown).name());
        }
        return kinds;
    }

    template <class... Kinds>
    static std::vector<std::string> Names()
    {
        // Expands to one name per type in the order written, repeats included, so it compares
        // directly with KindsOf. The names themselves vary by compiler, so they are compared with
        // each other and not with fixed text.
        return {typeid(Kinds).name()...};
    }

    MailboxSaveData mailbox;
    // Both objects exist before SetUp runs, which gives them their ids and registers them; each
    // test gets a fresh pair.
    std::shared_ptr<Blueprint> blueprint = std::make_shared<Blueprint>();
    std::shared_ptr<Artifact> artifact = std::make_shared<Artifact>();
};

TEST_F(MailboxContents, ACollectGrantsEveryKindInTheClaimsOrderAndConditionalRewardsLast)
{
    auto rested = std::make_shared<RestedXpDrop>();
    auto firstXp = std::make_shared<XpDrop>();
    // Amounts 1 and 2 tell the two drops of one kind apart, so that their order can be checked
    // after the sorting.
    firstXp->Amount = 1;
    auto secondXp = std::make_shared<XpDrop>();
    secondXp->Amount = 2;
    auto passingGold = std::make_shared<Gold>();
    // The value 9 identifies this gold, since the mail also holds an ordinary Gold, which is
    // granted first.
    passingGold->Value = 9;
    // The mail's order runs against the claim's: the claim's order decides,
    // two contents of one kind keep the mail's order.
    const MailBoxEntry entry = EntryOf({Conditional(passingGold, true), Conditional(std::make_shared<Gold>(), false),
        std::make_shared<ArtifactDrop>(), std::make_shared<SubscriptionCardDrop>(), std::make_shared<PetDrop>(),
        std::make_shared<BlueprintDrop>(), std::make_shared<SkinDrop>(), std::make_shared<UtilityPointDrop>(),
        std::make_shared<InventorySlotDrop>(), std::make_shared<StorageSlotDrop>(),
        std::make_shared<RandomBlueprintDrop>(), artifact, blueprint, std::make_shared<HeroXpDrop>(),
        std::make_shared<XpBoostDrop>(), rested, firstXp, std::make_shared<ChatColorDrop>(), secondXp,
        std::make_shared<MultiRandomItemDrop>(), std::make_shared<RandomItemDrop>(), std::make_shared<ItemData>(),
        std::make_shared<Gold>()});
    const mailbox_contents::ReadBack contents = mailbox_contents::Read(entry);

    const mailbox_contents::DropList claimed = mailbox_contents::ClaimRewards(contents);
    // Of the 23 rewards mailed, the chat colour and the failing conditional drop out, which leaves
    // 21. The passing conditional appears as the Gold it holds, not as a conditional.
    EXPECT_EQ(KindsOf(claimed),
        (Names<Gold, ItemData, RandomItemDrop, MultiRandomItemDrop, XpDrop, XpDrop, RestedXpDrop, XpBoostDrop, HeroXpDrop,
            Blueprint, Artifact, RandomBlueprintDrop, StorageSlotDrop, InventorySlotDrop, UtilityPointDrop, SkinDrop,
            BlueprintDrop, PetDrop, SubscriptionCardDrop, ArtifactDrop, Gold>()))
        << "the chat colour has no stored form; the failing conditional gives nothing";
    // A shorter list must end the test here, because the lines below index up to 20.
    ASSERT_EQ(claimed.size(), 21u);
    EXPECT_EQ(dynamic_cast<XpDrop&>(*claimed[4]).Amount, 1);
    EXPECT_EQ(dynamic_cast<XpDrop&>(*claimed[5]).Amount, 2);
    // The same object comes back, not a copy, because the entry was resolved through the design
    // data set up by the fixture.
    EXPECT_EQ(claimed[9], blueprint);
    EXPECT_EQ(claimed[10], artifact);
    EXPECT_EQ(dynamic_cast<Gold&>(*claimed[20]).Value, 9) << "the passing conditional's reward, after every kind";

    // The slot list keeps the claim's order and leaves kinds out: 11 of the 21 rewards remain. The
    // random blueprint is among those left out.
    EXPECT_EQ(KindsOf(mailbox_contents::SlotRewards(contents)),
        (Names<Gold, ItemData, RandomItemDrop, MultiRandomItemDrop, XpDrop, XpDrop, RestedXpDrop, XpBoostDrop,
            StorageSlotDrop, InventorySlotDrop, UtilityPointDrop>()))
        << "hero tokens, blueprints, artifacts, skins, pets, cards and conditionals never fill the slot";
}

TEST_F(MailboxContents, AConditionalDropCountsAndNamesItsRewardWhileItsConditionHolds)
{
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 40;
    auto pet = std::make_shared<PetDrop>();
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<IDropable>> rewards;
        std::string shown;
    };
    // Conditionals are settled before the rewards are counted. A failing one beside the pet leaves
    // one reward, so the pet is named; a passing one makes two, so the count is shown. A passing
    // one with no reward counts as nothing and gives the unhandled text.
    const Case cases[] = {
        {"a passing conditional names its reward", {Conditional(xp, true)}, "40 experience points"},
        {"a failing one beside a reward", {Conditional(xp, false), pet}, "Pet: " + pet->Name()},
        {"a passing one beside a reward", {pet, Conditional(xp, true)}, "2 Items"},
        {"a passing one without a reward", {Conditional(nullptr, true)}, "Unhandled mailbox entry..."},
        {"a blueprint drop", {std::make_shared<BlueprintDrop>()}, std::make_shared<BlueprintDrop>()->Name()},
        {"a skin", {std::make_shared<SkinDrop>()}, "Skin: " + std::make_shared<SkinDrop>()->Name()},
        {"a mailed kind without a name of its own", {Conditional(std::make_shared<ChatColorDrop>(), true)},
            "1 objects"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntryOf(c.rewards).GetContentName(), c.shown) << c.name;
    }
}

TEST_F(MailboxContents, ARandomCurrencyIsMailedAsTheCurrencyItRolls)
{
    auto random = std::make_shared<RandomCurrencyDrop>();
    // With a single currency in the table the roll can give only Gold of 10, whatever the seed.
    random->CurrencyDropRate->Add(std::shared_ptr<Currency>(std::make_shared<Gold>(10)), 1.0);
    const MailBoxEntry entry = EntryOf({random});
    ASSERT_EQ(entry.Content.size(), 1u);
    // The roll happens when the entry is made: what is stored is a plain currency, so reading it
    // later cannot give another result.
    EXPECT_EQ(entry.Content[0].Type, MailBoxContent::ContentType::Currency);
    const std::shared_ptr<IDropable> read = entry.Content[0].GetContentData().Drop;
    // Fails the test here if another kind was read, before the reference cast below would throw.
    ASSERT_TRUE(dynamic_cast<Gold*>(read.get()));
    EXPECT_EQ(dynamic_cast<Gold&>(*read).GetValue(), 10);
}

}  // namespace
}  // namespace Valdrenn::testing
