// The hero roads of `valdrenn --play` on the built-in design data against
// the dev server: each is played through the screens after sign-in and the
// start of play, and the test reads what the server holds afterwards. Also
// what the hero screens draw from the built-in data in the running client.
#include "abilities/records/AbilityData.h"
#include "client/ClientRun.h"
#include "client/roads/Roads.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "screens/hero/ui/SkillSelectPopupMenu.h"
#include "screens/hero/ui/UtilityTreeUI.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSkillSlot.h"

#include "client/tests/RoadTestFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

// Each test runs the whole client once and judges it after RunClient has returned. The two road
// tests name one road, look for the picked names in the clause it reports, and then read the
// tables the server holds for the reported user id. The last test plays no road: its afterLoad
// coroutine counts what the live screens list into a shared record, which the test checks
// afterwards.
class HeroRoadTest : public RoadTestFixture {};

TEST_F(HeroRoadTest, TheSkillsRoadPicksASkillAndARuneIntoTheLoadoutRow)
{
    const ClientResult result = RunClient(RunOptions("skills"));
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "skills");
    ASSERT_NE(road, nullptr);
    EXPECT_NE(road->clause.find("\"Power Shot\" picked with the rune \"Dead Eye\""), std::string::npos) << road->clause;
    const Json user = ServerTable(result.report.userId, "user_data");
    // This check has to come first: the table is const, and operator[] on a const nlohmann object
    // does not add a missing key but requires it to be there.
    ASSERT_TRUE(user.contains("sel_ac")) << user.dump();
    EXPECT_EQ(user["sel_ac"].at(0), 201) << "Power Shot in the first active slot: " << user.dump();
    EXPECT_EQ(user["sel_aru"].at(0), 1001) << "with Dead Eye: " << user.dump();
}

TEST_F(HeroRoadTest, TheTalentsRoadSpendsPointsOnAPickOneAndAnAbilityNodeThenResets)
{
    const ClientResult result = RunClient(RunOptions("talents"));
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "talents");
    ASSERT_NE(road, nullptr);
    for (const char* part : {"pick-one node \"Scavenger\"", "ability node \"Adrenaline Rush\"",
             "asked \"New Ability Unlocked\"", "reset for 0 gold"}) {
        EXPECT_NE(road->clause.find(part), std::string::npos) << part << " in " << road->clause;
    }
    const Json talents = ServerTable(result.report.userId, "user_talent");
    EXPECT_GE(talents.value("mupts", 0), 3) << "the earned points stay: " << talents.dump();
    // An absent list reads as an empty array here, so both forms count as nothing spent, while an
    // absent "mupts" above reads as 0 and fails.
    EXPECT_TRUE(talents.value("util", Json::array()).empty()) << "the reset returned every point: " << talents.dump();
    const Json user = ServerTable(result.report.userId, "user_data");
    EXPECT_GE(user.value("lvl", 0), 2) << user.dump();
}

// What the hero screens draw from the built-in data once the client has
// booted and the start of play has settled.
TEST_F(HeroRoadTest, TheBuiltInDataFillsTheSkillPickerAndEveryTreeTab)
{
    struct Drawn {
        int skills = 0, passives = 0;
        std::map<std::string, int> tabs;
        int tabCount = 0;
    };
    const auto drawn = std::make_shared<Drawn>();
    ClientOptions options = RunOptions("skills");
    // RunOptions supplies the other settings; with the list emptied no road changes the loadout
    // before the screens are read.
    options.roads.clear();
    // Nothing is awaited inside; co_return is what makes the lambda a coroutine, so both screens
    // are read in one go.
    options.afterLoad = [drawn]() -> engine::Routine {
        UIManager* screens = UIManager::Instance();
        if (screens == nullptr) co_return;
        if (auto* picker = screens->GetMenu<SkillSelectPopupMenu>()) {
            // The picker is filled once per kind and its list read straight after each call.
            // Entries without data or with id 0 are not counted as skills.
            for (const bool active : {true, false}) {
                picker->ShowSpellPicker(nullptr, active, {}, nullptr);
                for (const auto& entry : picker->GeneratedSpellList()) {
                    if (entry && entry->Data && entry->Data->Id != 0) ++(active ? drawn->skills : drawn->passives);
                }
            }
            picker->Clear();
        }
        if (auto* tree = screens->GetMenu<UtilityTreeUI>()) {
            // The first empty name ends the walk, and 100 bounds it should no name ever be empty.
            for (std::int32_t i = 0; i < 100 && !tree->GetTabNameByIndex(i).empty(); ++i) {
                // Entering each tab with 0 keeps a tab without nodes in the map, where the last
                // check then fails on it.
                drawn->tabs[tree->GetTabNameByIndex(i)] = 0;
                ++drawn->tabCount;
            }
            for (const auto& widget : tree->GeneratedTalentEntries()) {
                if (widget) ++drawn->tabs[widget->TabName()];
            }
        }
    };
    const ClientResult result = RunClient(options);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_GE(drawn->skills, 2) << "active skills the picker lists";
    EXPECT_GE(drawn->passives, 2) << "passive skills the picker lists";
    EXPECT_GE(drawn->tabCount, 2);
    for (const auto& [tab, nodes] : drawn->tabs) EXPECT_GT(nodes, 0) << "tab " << tab;
}

}  // namespace
}  // namespace Valdrenn::testing
