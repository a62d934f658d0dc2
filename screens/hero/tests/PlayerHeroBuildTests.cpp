// The player's hero on the hero template: the build taken from the
// player's records, and the level-up screen drawing a request again once
// the template it waited for has loaded.
#include "playerdata/tests/RecordRulesFixture.h"

#include "abilities/records/CharacterData.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "combat/hero/HeroTemplate.h"
#include "items/UtilityPointDrop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/hero/PlayerHeroBuild.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/LevelUpMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Runs the hero build against player records held in memory and the hero template registered as an
// addressable. The tests fill the user, talent and inventory records, then let DressAsPlayerHero,
// PlayerWornGear, LoadHeroTemplate or the level-up menu read them. Template loading takes engine
// steps, so those tests step the engine until a callback or a cached hero shows that it ended. The
// game manager made in SetUp carries the template reference, which one test sets to null.
class PlayerHeroBuild : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        // Set before the GameManager is created, so that an empty module list is already in place
        // for it.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->HeroAssetAddressable = RegisterHeroTemplate();
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
    }
    void TearDown() override
    {
        RecordRulesFixture::TearDown();
        // The list is static and outlives the fixture. Without this reset, later tests in the same
        // process would still get the empty one.
        GameManager::CustomModuleList = nullptr;
    }
    GameManager* game = nullptr;
};

TEST_F(PlayerHeroBuild, TheBuildIsThePlayersRecordsWithTheGivenGear)
{
    user->Level = 12;
    user->ParagonLevel = 3;
    // Points are keyed by the stat's number written as text: "1" with 2 must come out as two
    // points under ParagonStatsTypes 1.
    user->ParagonAttributes = nlohmann::ordered_json{{"1", 2}};
    user->SelectedActiveSkills = std::vector<std::int32_t>{4, 5};
    user->SelectedPassiveSkills = std::vector<std::int32_t>{6};
    user->SelectedActiveRunes = std::vector<std::int32_t>{7};
    user->SelectedPassiveRunes = std::vector<std::int32_t>{8};
    user->SelectedSkin = 2;
    // Unlike skin 2, which gets a UserSkinData below, pet 1 has no data record. The build must
    // keep the pet's id and leave its data null.
    user->SelectedPet = 1;
    UserSkinData skin;
    skin.SkinId = 2;
    skin.SkinExperience = 40;
    user->UserSkinDatas = std::vector<UserSkinData>{skin};
    talent->SpentUtils = std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>{{"toughness", 3}};

    auto* hero = engine::GameObject::Create("Hero")->AddComponent<Hero>();
    // The gear is handed in and not read from the inventory, so the helmet with instance id 9 can
    // only come from this map.
    HeroGear gear{{ItemTypes::Helmet, std::make_shared<ItemData>(MakeItem(9))}};
    DressAsPlayerHero(*hero, gear);
    // The reference is kept across the second DressAsPlayerHero call, so the last check reads the
    // build through this same object.
    const CharacterData& build = *hero->CharacterData;
    EXPECT_EQ(hero->Level, 12);
    EXPECT_EQ(hero->ParagonLevel, 3);
    EXPECT_EQ(hero->ParagonAttributes.at(static_cast<ParagonStatsTypes>(1)), 2);
    EXPECT_EQ(build.OverrideSelectedActiveSkills, (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(build.OverrideSelectedPassiveSkills, (std::vector<std::int32_t>{6}));
    EXPECT_EQ(build.OverrideSelectedActiveRunes, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(build.OverrideSelectedPassiveRunes, (std::vector<std::int32_t>{8}));
    EXPECT_EQ(build.OverrideSelectedSkin, 2);
    // Asserted, not expected, because the next line dereferences it.
    ASSERT_NE(build.OverrideSelectedSkinData, nullptr);
    EXPECT_EQ(build.OverrideSelectedSkinData->SkinExperience, 40);
    EXPECT_EQ(build.OverrideSelectedPet, 1);
    EXPECT_EQ(build.OverrideSelectedPetData, nullptr) << "no record of the pet";
    ASSERT_EQ(build.OverrideSpentUtilities.size(), 1u);
    EXPECT_EQ(build.OverrideSpentUtilities[0].Value, 3);
    ASSERT_EQ(build.OverrideEquippedItems.size(), 1u);
    EXPECT_EQ(build.OverrideEquippedItems.at(ItemTypes::Helmet)->UniqueInstanceId, 9);

    // Unreadable paragon points leave none instead of throwing.
    user->ParagonAttributes = nlohmann::ordered_json{{"1", "many"}};
    // The points are now a word where a number belongs. The capture is in place before the call
    // that has to cope with it.
    engine::LogCapture logs;
    // Dressing again replaces the gear and does not add to it: with an empty map, the helmet from
    // the first call must be gone.
    DressAsPlayerHero(*hero, {});
    EXPECT_TRUE(hero->ParagonAttributes.empty());
    EXPECT_TRUE(build.OverrideEquippedItems.empty());
}

TEST_F(PlayerHeroBuild, WornGearIsACopyOfTheInventorysEquippedItems)
{
    (*inventory->EquippedItems)[ItemTypes::Helmet] = MakeItem(3);
    (*inventory->EquippedItems)[ItemTypes::Body] = std::nullopt;
    // Saved first, because PlayerWornGear takes no argument and has to find the items in the
    // stored record.
    inventoryTable->SaveData(inventory);
    const HeroGear gear = PlayerWornGear();
    ASSERT_EQ(gear.size(), 1u) << "an empty slot is left out";
    // Writes to the returned item only. The record read back from the table must still say 10, not
    // 99, which shows that the two share no item.
    gear.at(ItemTypes::Helmet)->ItemLevel = 99;
    EXPECT_EQ((*inventoryTable->GetData(true)->EquippedItems)[ItemTypes::Helmet]->ItemLevel, 10);
}

TEST_F(PlayerHeroBuild, TheTemplateLoadsAndAMissingReferenceAnswersNull)
{
    Hero* loaded = nullptr;
    bool called = false;
    // The callback writes to locals by reference. The loop gives the load at most 30 steps, so a
    // load that never ends fails the assertion below and does not hang the test.
    engine::Routines::StartFree(LoadHeroTemplate([&](Hero* hero) { loaded = hero, called = true; }));
    for (int i = 0; i < 30 && !called; ++i) engine.Step();
    ASSERT_TRUE(called);
    EXPECT_NE(loaded, nullptr);

    game->HeroAssetAddressable = nullptr;
    called = false;
    // A marker that is never dereferenced. Since it is not null, the final check proves that the
    // callback delivered null and that the variable was not simply left untouched.
    loaded = reinterpret_cast<Hero*>(1);
    engine::Routines::StartFree(LoadHeroTemplate([&](Hero* hero) { loaded = hero, called = true; }));
    // No engine step lies between the start and this check, so with no reference the callback must
    // run before StartFree returns.
    EXPECT_TRUE(called);
    EXPECT_EQ(loaded, nullptr);
}

TEST_F(PlayerHeroBuild, AHeroLevelUpBeforeTheTemplateIsDrawnWhenItArrives)
{
    engine::GameObject* object = engine::Object::Instantiate(LevelUpMenuTemplate());
    object->SetActive(false);
    auto* menu = object->GetComponent<LevelUpMenu>();
    menu->InternalInit();
    // Asks for the step from level 4 to 5 before the template has loaded. The menu has to remember
    // the request, as nothing below repeats it.
    menu->ShowLevelUpMenu(false, 4, 5, {std::make_shared<UtilityPointDrop>()});
    EXPECT_TRUE(menu->AnimateEntries().empty()) << "nothing before the template";
    for (int i = 0; i < 30 && !menu->CachedHeroPrefab; ++i) engine.Step();
    ASSERT_TRUE(menu->CachedHeroPrefab);
    EXPECT_EQ(menu->LevelText->text(), "Level 4 > 5");
    std::vector<std::string> keys;
    // A null row becomes "?", so that it shows up as a wrong key and is not dereferenced.
    for (const auto& row : menu->AnimateEntries()) keys.push_back(row ? row->Key : "?");
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[0], "Damage");
    EXPECT_EQ(keys[1], "Toughness");
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(menu->CachedHeroPrefab->Level, 5) << "the last level computed";
    engine::Object::DestroyImmediate(object);
}

}  // namespace
}  // namespace Valdrenn::testing
