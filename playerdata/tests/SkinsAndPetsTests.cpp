// Skins and pets: selected and owned ones, selection, and duplicate pulls
// turned into hero tokens.

#include "playerdata/tests/RecordRulesFixture.h"

#include "abilities/talents/StatsUnitTalentAction.h"
#include "app/records/AnimationCurve.h"
#include "app/gamedata/GameDataRecords.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerTalentSources.h"
#include "app/SubsystemSeams.h"
#include "playerdata/UserDataDB.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

#include <string>
#include <utility>

namespace Valdrenn::testing {
namespace {

// Checks ownership, selection, duplicate conversion and passives of skins and pets against one
// small user record. The recorder takes the place of the game screens and keeps the text and
// duration of each notification, so a test can tell a silent conversion from an announced one. The
// fixture fills the record, hands a shop design to the manager and then cleans the tables. A dirty
// user table therefore shows that the call under test changed something.
struct ToastRecorder final : IGameScreens {
    std::vector<std::pair<std::string, float>> toasts;
    void ShowNotification(const std::string& text, float seconds) override { toasts.emplace_back(text, seconds); }
};

class SkinsAndPets : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        // Has to run first, since the user record and the manager used below come from the base
        // fixture.
        RecordRulesFixture::SetUp();
        user->SelectedSkin = 1;
        user->PurchasedSkins = std::vector<std::int32_t>{1, 2};
        // The second and third numbers are pulls and conversions. Skin 1 has 1 of each, so nothing
        // is open; skin 2 has 3 pulls and 1 conversion, so 2 are open.
        user->UserSkinDatas = std::vector<UserSkinData>{
            UserSkinData{1, 1, 1, UnitAttributeType::Red, 0}, UserSkinData{2, 3, 1, UnitAttributeType::Neutral, 0}};
        user->SelectedPet = 0;
        // Pet 0 is owned without a record, while pet 5 has one with 4 pulls and none converted.
        // The tests use pet 0 for the case of a missing record.
        user->PurchasedPets = std::vector<std::int32_t>{0, 5};
        user->UserPetDatas = std::vector<UserPetData>{UserPetData{5, 4, 0, UnitAttributeType::None, 0}};
        auto shop = std::make_shared<ShopUIData>();
        // Only these two rarities have a rate, in tokens per duplicate. Others still convert, but
        // for 0 tokens.
        shop->SkinExperienceConvertByRarity = {{Rarities::Rare, 10}, {Rarities::Epic, 25}};
        manager->InternalUpdate(shop);
        CleanTables();
    }

    // Declared before the seam that points to it. Members are destroyed in reverse order, so the
    // recorder outlives its installation.
    ToastRecorder screens;
    VelkoCore::ScopedSeam<IGameScreens> installed{screens};
};

TEST_F(SkinsAndPets, SelectionsAndOwnership)
{
    EXPECT_EQ(Save().SelectedSkin(), 1);
    EXPECT_EQ(Save().SelectedPet(), 0);
    EXPECT_TRUE(Save().HasSkin(2));
    EXPECT_TRUE(Save().HasPet(5));
    EXPECT_FALSE(Save().HasPet(1));
    ASSERT_TRUE(Save().SelectedSkinData().has_value());
    EXPECT_EQ(Save().SelectedSkinData()->SkinId, 1);
    // An explicit id takes the place of the selection: the record of skin 2 comes back while skin
    // 1 stays selected.
    EXPECT_EQ(Save().SelectedSkinData(2)->SkinAmountPulled, 3);
    EXPECT_FALSE(Save().SelectedSkinData(7).has_value()) << "not owned";
    user->PurchasedSkins->push_back(7);
    EXPECT_FALSE(Save().SelectedSkinData(7).has_value()) << "owned without a record";
}

TEST_F(SkinsAndPets, SetSkinChangesOnlyWhatDiffers)
{
    struct Case {
        const char* name;
        int skin;
        UnitAttributeType attribute;
        std::int32_t selectedAfter;
        UnitAttributeType attributeOf1, attributeOf2;
        bool stored;
    };
    // The steps build on each other, since only the dirty marks are reset between them. The third
    // step turns skin 1 Green and the fourth still expects that Green, so the order must stay.
    const std::vector<Case> steps = {
        {"an unowned skin", 9, UnitAttributeType::Blue, 1, UnitAttributeType::Red, UnitAttributeType::Neutral, false},
        {"the current skin and attribute", 1, UnitAttributeType::Red, 1, UnitAttributeType::Red, UnitAttributeType::Neutral, false},
        {"the current skin, another attribute", 1, UnitAttributeType::Green, 1, UnitAttributeType::Green,
            UnitAttributeType::Neutral, true},
        {"another owned skin", 2, UnitAttributeType::Blue, 2, UnitAttributeType::Green, UnitAttributeType::Blue, true},
    };
    for (const Case& c : steps) {
        CleanTables();
        Save().SetSkin(c.skin, c.attribute, false);
        EXPECT_EQ(user->SelectedSkin, c.selectedAfter) << c.name;
        EXPECT_EQ((*user->UserSkinDatas)[0].SelectedAttribute, c.attributeOf1) << c.name;
        EXPECT_EQ((*user->UserSkinDatas)[1].SelectedAttribute, c.attributeOf2) << c.name;
        // Equal to stored only if SetSkin leaves the table alone when nothing differs. Selecting
        // the current skin with its current attribute must not cause a save.
        EXPECT_EQ(userTable->GetDirty(), c.stored) << c.name;
    }
}

TEST_F(SkinsAndPets, SetPetSelectsOwnedPetsByTheirId)
{
    // Pet 3 is not owned, so the call is ignored and leaves no dirty mark.
    Save().SetPet(3, false);
    EXPECT_EQ(user->SelectedPet, 0);
    EXPECT_FALSE(userTable->GetDirty());
    Save().SetPet(0, false);
    EXPECT_FALSE(userTable->GetDirty()) << "already selected";
    // Only two pets are owned, so 5 can be found as an id but would be out of range as a position
    // in the list.
    Save().SetPet(5, false);
    EXPECT_EQ(user->SelectedPet, 5);
    EXPECT_TRUE(userTable->GetDirty());
}

TEST_F(SkinsAndPets, DuplicatePullsTurnIntoHeroTokensOnce)
{
    SkinData skin;
    skin.SkinIndex = 2;
    skin.Rarity = Rarities::Rare;
    // Pulled 3 times, converted once: 2 more convert.
    Save().ConvertSkin(skin, true, false);
    // Raising the converted count to the pulled count is what makes a conversion happen only once.
    EXPECT_EQ((*user->UserSkinDatas)[1].SkinAmountConverted, 3);
    // (3 - 1) open pulls at 10 tokens each make 20.
    EXPECT_EQ(user->HeroXp, 20);
    ASSERT_EQ(screens.toasts.size(), 1u);
    EXPECT_EQ(screens.toasts[0].first, "Extracted <color=green>20</color> Hero Token!");
    EXPECT_EQ(screens.toasts[0].second, 4.0f);
    EXPECT_TRUE(userTable->GetDirty());

    CleanTables();
    // The same call again finds 3 - 3 = 0 open pulls, so it adds no tokens and must not mark the
    // table dirty.
    Save().ConvertSkin(skin, true, false);
    EXPECT_EQ(user->HeroXp, 20) << "nothing left to convert";
    EXPECT_FALSE(userTable->GetDirty());

    // Pets use the same map by the pet's rarity.
    PetData pet;
    pet.PetId = 5;
    pet.Rarity = Rarities::Epic;
    Save().ConvertPet(pet, false, false);
    EXPECT_EQ((*user->UserPetDatas)[0].PetAmountConverted, 4);
    // Pet 5 has 4 open pulls at 25 tokens, which adds 100 to the 20 from before.
    EXPECT_EQ(user->HeroXp, 120);
    EXPECT_EQ(screens.toasts.size(), 1u) << "no toast without notify";

    // A rarity without a rate still counts the pulls, with no tokens.
    (*user->UserSkinDatas)[0].SkinAmountPulled = 2;
    SkinData common;
    common.SkinIndex = 1;
    common.Rarity = Rarities::Common;
    Save().ConvertSkin(common, true, false);
    // One open pull (2 pulled, 1 converted) is counted as converted although it earns nothing. No
    // toast appears even with notify on, because there are no tokens to announce.
    EXPECT_EQ((*user->UserSkinDatas)[0].SkinAmountConverted, 2);
    EXPECT_EQ(user->HeroXp, 120);
    EXPECT_EQ(screens.toasts.size(), 1u);

    SkinData unowned;
    unowned.SkinIndex = 9;
    // Skin 9 has no record, so there is nothing to count and the tokens stay at 120.
    Save().ConvertSkin(unowned, true, false);
    EXPECT_EQ(user->HeroXp, 120);
}


TEST_F(SkinsAndPets, TheUserTableLoadConvertsDuplicatePullsWithNoHooksInstalled)
{
    // The game's own conversion answers: nothing installed by the test.
    ASSERT_TRUE(PlayerDataHooks::Current().ConvertSkin);
    // Stops the test here if no conversion is in place, so a failure below points to the
    // conversion itself.
    ASSERT_TRUE(PlayerDataHooks::Current().ConvertPet);
    auto shop = std::make_shared<ShopUIData>();
    shop->SkinExperienceConvertByRarity = {{Rarities::Rare, 10}, {Rarities::Epic, 25}};
    auto skin = std::make_shared<SkinData>();
    skin->SkinIndex = 2;
    skin->Rarity = Rarities::Rare;
    // Only skin 2 is in this design. The load goes through the designed skins and pets, so the
    // record of skin 1 is not visited.
    shop->SkinObjects = {skin};
    auto pet = std::make_shared<PetData>();
    pet->PetId = 5;
    pet->Rarity = Rarities::Epic;
    shop->PetObjects = {pet};
    manager->InternalUpdate(shop);

    // Calls the table's after-load step directly, without a sign-in. It must convert all open
    // duplicates by itself.
    userTable->AllDataLoaded();
    // Skin 2: pulled 3, converted 1; pet 5: pulled 4, converted 0.
    EXPECT_EQ((*user->UserSkinDatas)[1].SkinAmountConverted, 3);
    EXPECT_EQ((*user->UserPetDatas)[0].PetAmountConverted, 4);
    EXPECT_EQ(user->HeroXp, 2 * 10 + 4 * 25);
    EXPECT_EQ((*user->UserSkinDatas)[0].SkinAmountConverted, 1) << "skin 1 is not in the design: left as it is";
    EXPECT_TRUE(screens.toasts.empty()) << "the load converts silently";
}

TEST_F(SkinsAndPets, PassivesAreFreshCopiesOfTheSkinsAndThePetsTalents)
{
    // Gives each talent its own number as its gold find value. A list such as 1, 2, 3, 5 then
    // tells which talents were picked and in what order.
    auto talent = [](float value) {
        auto t = std::make_shared<StatsUnitTalentAction>();
        TalentValueData data;
        data.StartValue = value;
        t->StatsBoostDict[StatsBoostTypes::GoldFind] = data;
        return t;
    };
    auto shop = std::make_shared<ShopUIData>();
    auto skin = std::make_shared<SkinData>();
    skin->SkinIndex = 1;
    skin->SkinPassive = talent(1);
    skin->SkinSocketsByAttribute[UnitAttributeType::Red] = {talent(2), talent(3), talent(4)};
    skin->ResistanceSkinByAttribute[UnitAttributeType::Red] = talent(5);
    // Has a resistance for Red but no sockets at all, which separates the two parts of the list.
    auto plain = std::make_shared<SkinData>();
    plain->SkinIndex = 2;
    plain->SkinPassive = talent(6);
    plain->ResistanceSkinByAttribute[UnitAttributeType::Red] = talent(7);
    shop->SkinObjects = {skin, plain};
    auto pet = std::make_shared<PetData>();
    pet->PetId = 5;
    pet->Passives = {talent(8), talent(9)};
    auto bare = std::make_shared<PetData>();
    bare->PetId = 0;
    shop->PetObjects = {bare, pet};
    manager->InternalUpdate(shop);
    // 100 experience per skin level, five levels: 250 reaches level 2.
    auto curve = std::make_shared<AnimationCurve>();
    curve->keys = {Keyframe{0, 100, 0, 0}, Keyframe{5, 100, 0, 0}};
    PlayerDataHooks hooks;
    hooks.SkinExperienceCurve = [curve] { return curve; };
    // Must be in place before any passives are read, because the skin level that opens sockets
    // comes from this curve.
    ScopedPlayerDataHooks scoped(hooks);
    (*user->UserSkinDatas)[0].SkinExperience = 250;

    auto values = [](const std::vector<std::shared_ptr<TalentAction>>& passives) {
        std::vector<float> list;
        for (const auto& p : passives) {
            // The design talents have no points set here, so the one point has to come from the
            // copying.
            EXPECT_EQ(p->TalentSpent(), 1) << "every copy reports one point";
            // The cast relies on each copy keeping the type of its original. All talents in this
            // test are StatsUnitTalentAction, so no other type may be added to the lists.
            list.push_back(static_cast<StatsUnitTalentAction&>(*p).SumUnitStatValue(StatsBoostTypes::GoldFind));
        }
        return list;
    };
    const auto selected = Save().SelectedSkinPassives();
    // The third socket, 4, is missing because level 2 opens only two of the three. The 5 is the
    // resistance for Red, the attribute in the record of skin 1.
    EXPECT_EQ(values(selected), (std::vector<float>{1, 2, 3, 5})) << "own, two sockets at level 2, resistance";
    // A separate object, so the point set on it does not reach the shared design talent.
    EXPECT_NE(selected[0], skin->SkinPassive) << "a copy, not the design talent";
    // Skin 2's record reads Neutral: no socket list, no resistance for it.
    EXPECT_EQ(values(Save().SelectedSkinPassives(2)), (std::vector<float>{6}));
    // Has the same skin id as the player's own record but selects Red. A record passed in takes
    // the place of the stored one, so the resistance 7 now joins the list.
    UserSkinData red{2, 1, 0, UnitAttributeType::Red, 0};
    EXPECT_EQ(values(Save().SelectedSkinPassives(2, &red)), (std::vector<float>{6, 7})) << "a given record (a squad mate's)";
    EXPECT_TRUE(Save().SelectedSkinPassives(9).empty());

    // The stat computation reads the same through its talent sources.
    PlayerTalentSources sources;
    // A null record means the player's own one, so the result matches the direct call above.
    EXPECT_EQ(values(sources.SkinPassives(1, nullptr)), (std::vector<float>{1, 2, 3, 5}));
    EXPECT_EQ(values(sources.SkinPassives(2, std::make_shared<UserSkinData>(red))), (std::vector<float>{6, 7}));
    // Pet 5 is designed with two passives, 8 and 9, and only the first is used.
    EXPECT_EQ(values({sources.PetPassive(5, nullptr)}), (std::vector<float>{8}));

    user->SelectedPet = 5;
    // Checked for null before the next line, which reads through the pointer.
    ASSERT_NE(Save().SelectedPetsPassive(), nullptr);
    EXPECT_EQ(values({Save().SelectedPetsPassive()}), (std::vector<float>{8}));
    EXPECT_EQ(Save().SelectedPetsPassive(0), nullptr) << "a pet without passives";
    EXPECT_EQ(Save().SelectedPetsPassive(2), nullptr) << "a number equal to the pet count names no pet";
    EXPECT_EQ(Save().SelectedPetsPassive(-1), nullptr);
    // Kept for the end, since it switches the data off for whatever follows. Pet 5 is still
    // selected, so the null can only come from the loaded flag.
    Save().SetDataLoaded(false);
    EXPECT_EQ(Save().SelectedPetsPassive(), nullptr) << "nothing before loading";
}

TEST_F(SkinsAndPets, SkinSocketsBoundTheUpgradeAnswer)
{
    // Not part of any shop design. Its methods find the player's record through SkinIndex, so
    // changing the index below switches to another record.
    SkinData skin;
    skin.SkinIndex = 1;
    // Starts at -1, so the 0 below shows that the limit is written even when the answer is no.
    std::int32_t max = -1;
    EXPECT_FALSE(skin.CanUpgrade(UnitAttributeType::Red, max));
    EXPECT_EQ(max, 0) << "no socket table";
    // Three null sockets are enough, because only their number counts here: level 0 is below the
    // limit of 3.
    skin.SkinSocketsByAttribute[UnitAttributeType::Red] = {nullptr, nullptr, nullptr};
    EXPECT_TRUE(skin.CanUpgrade(UnitAttributeType::Red, max)) << "the record of skin 1 selects Red at level 0";
    EXPECT_EQ(max, 3);
    EXPECT_EQ(skin.GetConvertAmount(), 0) << "pulled once, converted once";
    skin.SkinIndex = 2;
    EXPECT_EQ(skin.GetConvertAmount(), 2);
    PetData pet;
    pet.PetId = 5;
    // The record of pet 5 has 4 pulls and no conversions, so all 4 are open.
    EXPECT_EQ(pet.GetConvertAmount(), 4);
    pet.PetId = 0;
    EXPECT_EQ(pet.GetConvertAmount(), 0) << "owned without a record";
}

}  // namespace
}  // namespace Valdrenn::testing
