// The enemy rows and the enemy popup, pressed and read like a player sees
// them: texts, boss mark, the info arriving after the load, Unassign
// stopping it, and the popup's name, skill slots and stat rows.
#include "battle/testing/StageWorld.h"

#include "abilities/weapons/WeaponAttackTalents.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/records/UnitData.h"
#include "combat/testing/HeadlessBattleDesign.h"
#include "combat/units/EnemyUnits.h"
#include "items/GameHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/ui/stages/EnemyInfoWidgets.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

constexpr const char* kBossGuid = "guid-enemy-boss";

std::string Text(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    auto* label = at != nullptr ? at->gameObject()->GetComponent<engine::ui::TextLabel>() : nullptr;
    return label != nullptr ? label->text() : std::string("<none>");
}

// The fixture adds a boss next to the zombie of the headless design and empties the info cache
// around each test, so the widgets really have to load and do not find an entry from an earlier
// test.
class EnemyWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameHelper::EnemyInfoDatas().clear();
        UnitData boss;
        boss.FriendlyName = "Brute";
        boss.UnitType = UnitType::Boss;
        // The boss has a default attack and two abilities, one of them from level 20 on. The popup
        // therefore has two skills to show at level 10 and three at level 20.
        boss.DefaultAbility = std::make_shared<DefaultZombieMeleeAttackTalentAction>();
        auto early = std::make_shared<DefaultZombieMeleeAttackTalentAction>();
        auto late = std::make_shared<DefaultZombieMeleeAttackTalentAction>();
        late->RequiredLevel = 20;
        boss.Abilities = {early, late};
        world.Data().GameManager()->Unit->UnitDataList.emplace_back(kBossGuid,
                                                                    VelkoCore::VelkoMTVariableWrapperT<UnitData>(boss));
        // Both ids load a prefab with the same MeleeZombie component. The name and the boss mark
        // can differ only through the unit data found under the id.
        for (const char* guid : {headless::kZombieGuid, kBossGuid}) {
            engine::AssetCatalog::RegisterTemplate(guid, std::string("Enemies/") + guid,
                engine::Prefab("Enemy", [](engine::GameObject& root) { root.AddComponent<MeleeZombie>(); }));
        }
    }
    void TearDown() override { GameHelper::EnemyInfoDatas().clear(); }

    // The same id serves for the unit and for its asset: the first leads to the unit data, the
    // second to the template that is loaded.
    static SpawnInfo Spawn(const char* guid, int min, int max)
    {
        SpawnInfo spawn;
        spawn.UnitId = VelkoUnitId(guid);
        spawn.UnitAssetReference = AssetReference{guid};
        spawn.Amount = {min, max};
        return spawn;
    }

    // The component has to sit on the root of the prefab, since the result is dereferenced
    // directly. The reference belongs to the new game object and is valid as long as that lives.
    template <class T>
    T& Make(const engine::Prefab& prefab)
    {
        engine::GameObject* go = engine::Object::Instantiate(prefab);
        return *go->GetComponent<T>();
    }

    StageWorld world;
};

TEST_F(EnemyWidgets, APortraitShowsLevelAmountAndBossMarkThenItsInfo)
{
    struct Case {
        const char* guid;
        int min, max;
        const char* amount;
        bool boss;
        const char* name;
    };
    const Case cases[] = {
        {headless::kZombieGuid, 3, 3, "x3", false, "Zombie"},
        {kBossGuid, 2, 5, "2-5", true, "Brute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid);
        auto& portrait = Make<EnemyInfoEntryPortrait>(EnemyInfoEntryPortraitTemplate());
        std::shared_ptr<EnemyInfoData> got;
        // Level, amount and boss mark are read before any frame has run, so they come from the
        // spawn and the unit data. The name has to wait for the load.
        portrait.SetData(14, Spawn(c.guid, c.min, c.max), [&got](auto d) { got = d; });
        EXPECT_EQ(Text(portrait.transform(), "Level"), "14");
        EXPECT_EQ(Text(portrait.transform(), "Amount"), c.amount);
        EXPECT_EQ(portrait.BossIcon->activeSelf(), c.boss);
        ASSERT_TRUE(portrait.Data);
        EXPECT_EQ(portrait.Data->AssetGUID, c.guid);
        world.Step(10);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->UnitName, c.name);
        // The portrait keeps the same object that it hands to the callback.
        EXPECT_EQ(portrait.AssetData, got);
    }
}

TEST_F(EnemyWidgets, UnassignStopsALoadInFlight)
{
    // The children are created before the component is added, so they are in place once the row
    // exists. Their names are the paths by which the test reads the texts.
    auto& row = Make<EnemyInfoEntry>(engine::Prefab("Row", [](engine::GameObject& root) {
        engine::GameObject::Create("Level", root.transform())->AddComponent<engine::ui::Text>();
        engine::GameObject::Create("Amount", root.transform())->AddComponent<engine::ui::Text>();
        engine::GameObject::Create("Icon", root.transform())->AddComponent<engine::ui::Image>();
        root.AddComponent<EnemyInfoEntry>();
    }));
    int calls = 0;
    row.Assign(7, {1, 2}, AssetReference{headless::kZombieGuid}, [&calls](auto) { ++calls; });
    EXPECT_EQ(Text(row.transform(), "Level"), "7");
    EXPECT_EQ(Text(row.transform(), "Amount"), "1-2");
    // No frame has run since Assign, so the load is still under way. Ten frames would be enough to
    // finish it, as the second half of the test shows with the same reference.
    row.Unassign();
    world.Step(10);
    EXPECT_EQ(calls, 0) << "the stopped load calls nothing";
    EXPECT_EQ(row.AssetData, nullptr);
    EXPECT_EQ(row.Data, nullptr);

    // Stopping a load does not use up the row: assigned again, it loads and calls back once. Equal
    // ends are used this time, and the level stays the same.
    row.Assign(7, {4, 4}, AssetReference{headless::kZombieGuid}, [&calls](auto) { ++calls; });
    world.Step(10);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(row.AssetData, nullptr);
    EXPECT_EQ(row.AssetData->UnitName, "Zombie");
}

TEST_F(EnemyWidgets, ThePopupListsAbilitiesByLevelAndFiveStatRows)
{
    auto& popup = Make<ShowEnemyPopupMenu>(ShowEnemyPopupMenuTemplate());
    // The popup is set up once and then shown for both levels.
    popup.InternalInit();
    struct Case {
        int level;
        int skills;
    };
    // The second pass reuses the open popup, so it also checks that the slots and stat rows of the
    // first are replaced and do not pile up.
    for (const Case c : {Case{10, 2}, Case{20, 3}}) {
        SCOPED_TRACE(c.level);
        popup.ShowEnemy(c.level, {1, 1}, AssetReference{kBossGuid});
        world.Step(10);
        EXPECT_TRUE(popup.IsOpen());
        EXPECT_FALSE(popup.EnemyInfoEntry->Button->interactable()) << "the popup's portrait opens nothing";
        EXPECT_EQ(Text(popup.transform(), "UnitName"), "Brute");
        world.Step(1);  // destroyed rows leave at the end of the frame
        engine::Transform* skills = popup.transform()->Find("Skills");
        int slots = 0;
        // Slots are counted by whether they are assigned, so an empty slot under Skills would not
        // disturb the result.
        for (int i = 0; i < skills->childCount(); ++i) {
            if (skills->GetChild(i)->gameObject()->GetComponent<VelkoSkillSlot>()->IsAssigned()) ++slots;
        }
        EXPECT_EQ(slots, c.skills) << "the attack and the abilities the level reaches";
        engine::Transform* stats = popup.transform()->Find("Stats");
        std::vector<std::string> keys;
        for (int i = 0; i < stats->childCount(); ++i) keys.push_back(Text(stats->GetChild(i), "Key"));
        // The order matters too: the value checks below pick their rows by position, health at 0
        // and range at 2.
        EXPECT_EQ(keys, (std::vector<std::string>{"Health", "Damage", "Range", "Attack Speed", "Movement Speed"}));
        ASSERT_EQ(stats->childCount(), 5);
        EXPECT_EQ(Text(stats->GetChild(2), "Value").find('.') != std::string::npos, true) << "one decimal for the range";
        EXPECT_EQ(Text(stats->GetChild(0), "Value").find('.'), std::string::npos) << "no decimals for health";
    }

    // An invalid reference leaves the popup as it was.
    popup.ShowEnemy(5, {1, 1}, AssetReference{});
    world.Step(10);
    EXPECT_EQ(Text(popup.transform(), "UnitName"), "Brute");

    // The popup is closed through its button as a player would do it, which also checks that the
    // button is wired up.
    popup.transform()->Find("CloseButton")->gameObject()->GetComponent<engine::ui::Button>()->Press();
    EXPECT_FALSE(popup.IsOpen());
}

}  // namespace
}  // namespace Valdrenn::testing
