// The hero screens against the dev server, driven like a player: on the
// skill select screen a skill and a rune are picked for a slot, two slots
// swapped and the screen closed; on the paragon screen a row dragged and
// moved with plus and minus and the screen closed. A fresh load from the
// server shows what was chosen.
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameManagerData.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "screens/hero/ParagonPoints.h"
#include "screens/hero/tests/HeroScreenFixture.h"
#include "screens/hero/ui/ParagonMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class HeroAgainstServer : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        // The design data, with the paragon stat and the talent tree, is in place before the
        // player's record is loaded and edited.
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        auto data = std::make_shared<GameManagerData>();
        data->Game->ParagonIncreaseUnitStats = {{ParagonStatsTypes::Armor, ParagonStat{0, 1.0f}}};
        manager->InternalUpdate(data);
        tree = std::make_shared<TalentTreeData>();
        std::vector<std::shared_ptr<BaseAbilityTalentAction>> skills;
        for (std::int32_t id : {1, 2, 3}) {
            auto skill = std::make_shared<TestSkill>();
            skill->AbilityId = id;
            skills.push_back(skill);
        }
        // All three skills share a rule of level 1, which the player at level 5 set below meets.
        tree->ActiveAbilities.emplace_back(LevelUnlock{LevelUnlockType::LevelUnlock, 1, 0, 0, 0}, skills);
        auto rune = std::make_shared<TestRune>();
        rune->Id = 21;
        tree->RuneActiveAbilities[VelkoActiveAbilityId(2)].Abilities.emplace_back(LevelUnlock{}, rune);
        manager->InternalUpdate(tree);
        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
        auto user = User();
        user->Level = 5;
        user->ParagonLevel = 4;
        // The second slot starts with skill 3 so that the test can replace it. Skill 2, the one
        // with rune 21, is left out of the loadout.
        user->SelectedActiveSkills = std::vector<std::int32_t>{1, 3, 0, 0};
        user->SelectedActiveRunes = std::vector<std::int32_t>{0, 0, 0, 0};
        Save().StoreUserRecord();
        // Waits for the prepared record to be saved, so each test starts from a state the server
        // already holds.
        SaveAndWait();
    }
    std::shared_ptr<UserDataSaveData> User() { return Save().UserRecord(); }
    template <class Screen>
    Screen* Open(engine::Prefab layout, engine::GameObject*& object)
    {
        object = engine::Object::Instantiate(layout);
        object->SetActive(false);
        auto* screen = object->GetComponent<Screen>();
        screen->InternalInit();
        screen->Show();
        engine->Step(0.0);
        return screen;
    }
    static bool Press(engine::GameObject* root, const char* path)
    {
        engine::Transform* at = root->transform()->Find(path);
        // A missing path gives false, otherwise the result of the press. The object found must
        // carry a Button.
        return at != nullptr && at->gameObject()->GetComponent<engine::ui::Button>()->Press();
    }
    void Reload()
    {
        // Pending saves must finish before the instance is dropped, or the new load could miss
        // them. Record pointers taken earlier belong to the old instance, so call User() again
        // afterwards.
        WaitForSaves();
        PlayerSaveData::DestroyInstance();
        ASSERT_TRUE(Load());
    }

    GameDataManager* manager = nullptr;
    std::shared_ptr<TalentTreeData> tree;
};

TEST_F(HeroAgainstServer, PickASkillAndRuneSwapAndCloseReachTheServer)
{
    engine::GameObject* object = nullptr;
    auto* screen = Open<SkillSelectPopupMenu>(SkillSelectPopupMenuTemplate(), object);
    // Slots count from 0, so this is the second active slot, the one holding skill 3.
    screen->FocusSlot(true, 1);
    VelkoSkillSlot* entry = nullptr;
    for (const auto& e : screen->GeneratedSpellList()) {
        if (e->Data && e->Data->Id == 2) entry = e.get();
    }
    ASSERT_NE(entry, nullptr) << "skill 3 is excluded, skill 2 offered";
    entry->OnClick().Invoke(entry);
    // The list has two entries although one rune was installed for skill 2; the last one is rune
    // 21, as the final check confirms.
    ASSERT_EQ(screen->GeneratedRuneList().size(), 2u);
    VelkoRuneSlot* rune = screen->GeneratedRuneList().back().get();
    rune->OnClick().Invoke(rune);
    EXPECT_EQ(*User()->SelectedActiveSkills, (std::vector<std::int32_t>{1, 2, 0, 0}));
    // Switch0 exchanges the first two slots, and the runes move with their skills: skills 1, 2
    // become 2, 1 and runes 0, 21 become 21, 0.
    ASSERT_TRUE(Press(object, "Loadout/Active/Switch0"));
    ASSERT_TRUE(Press(object, "CloseButton"));
    engine::Object::DestroyImmediate(object);
    Reload();
    EXPECT_EQ(*User()->SelectedActiveSkills, (std::vector<std::int32_t>{2, 1, 0, 0}));
    EXPECT_EQ(*User()->SelectedActiveRunes, (std::vector<std::int32_t>{21, 0, 0, 0}));
}

TEST_F(HeroAgainstServer, ParagonPointsReachTheServerOnClose)
{
    engine::GameObject* object = nullptr;
    auto* menu = Open<ParagonMenu>(ParagonMenuTemplate(), object);
    ParagonStatEntry* armor = nullptr;
    for (ParagonStatEntry* row : menu->Rows()) {
        if (row->Stat().AttributeType == ParagonStatsTypes::Armor) armor = row;
    }
    ASSERT_NE(armor, nullptr);
    // With paragon level 4 there are four points. The slider takes 3, the first plus makes 4, the
    // second has no point left to add, and minus returns to 3, leaving 1.
    armor->Slider->SetValue(3);
    ASSERT_TRUE(armor->PlusButton->Press());
    ASSERT_TRUE(armor->PlusButton->Press());
    ASSERT_TRUE(armor->MinusButton->Press());
    EXPECT_EQ(menu->PointsLeftText->text(), "1");
    ASSERT_TRUE(Press(object, "CloseButton"));
    // The screen is destroyed before Reload replaces the save data it worked on, so the values
    // below come from the fresh load.
    engine::Object::DestroyImmediate(object);
    Reload();
    EXPECT_EQ(ParagonPoints(*User(), ParagonStatsTypes::Armor), 3);
    EXPECT_EQ(ParagonPointsLeft(*User()), 1);
}

}  // namespace
}  // namespace Valdrenn::testing
