// The summon, shop and looks roads of `valdrenn --play` on the built-in
// design data against the dev server: each is played through the screens
// after sign-in and the start of play, and the test reads what the server
// holds afterwards. Also what those screens show on the built-in data in the
// running client: the shop's main group, a common chest's roll, the pet and
// appearance lists.
#include "client/ClientRun.h"
#include "items/ItemData.h"
#include "platform/engine/ui/Controls.h"
#include "items/RandomDrops.h"
#include "screens/hero/ui/AppearanceUI.h"
#include "screens/hero/ui/PetUI.h"
#include "screens/shop/summon/SummonRoll.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/menus/UIManager.h"
#include "client/roads/Roads.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"

#include "client/tests/RoadLogChecks.h"
#include "client/tests/RoadTestFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

class SummonRoadTest : public RoadTestFixture {
protected:
    // Errors logged during the run, by text; not the hub model's aim mixer
    // without clips, nor the task cancelled as the unpaced run quits (the
    // same quit race the built-in campaign's runs list).
    static std::vector<std::string> Errors(const engine::LogCapture& log)
    {
        std::vector<std::string> errors;
        for (const engine::LogMessage& message : log.messages()) {
            if (ErrorLine(message)) {
                if (message.message.find("CreateLinearMixer needs at least one child with a clip") != std::string::npos) continue;
                errors.push_back(message.message);
            }
        }
        return errors;
    }
};

// Every chest of the built-in data is opened once; the picker chest's
// category is picked; the ancient chest's banner points complete the first
// banner. The server then holds the spent keys and the grants.
TEST_F(SummonRoadTest, TheSummonRoadOpensEveryChestKindAndTheServerHoldsTheKeysAndTheGrants)
{
    engine::LogCapture log;
    const ClientResult result = Play("summon");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "summon");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->Ok()) << road->Clause();
    for (const char* chest : {"Common Chest", "Spiked Chest", "Ancient Chest", "Masterwork Chest", "Masterwork Picker Chest"}) {
        EXPECT_NE(road->clause.find(chest), std::string::npos) << chest << ": " << road->clause;
    }
    EXPECT_EQ(road->clause.find("no chest visuals seen"), std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find("(its reward won)"), std::string::npos) << "the ancient chest completes a banner: " << road->clause;
    EXPECT_EQ(Errors(log), std::vector<std::string>{});

    const Json user = ServerUser(result.report.userId);
    EXPECT_EQ(user.value("mpk", -1), 0) << "the picker key was spent: " << user.dump();
    EXPECT_GT(user.value("dfst", std::int64_t{0}), 0) << "the daily free summon is recorded: " << user.dump();
    EXPECT_FALSE(user.value("sbcvl", Json::array()).empty()) << "banner progress is stored: " << user.dump();
    EXPECT_FALSE(user.value("pur_pet", Json::array()).empty()) << "the intro summon's pet: " << user.dump();
}

// A daily offer for gold, the vendor's offer, the scrap conversion and a
// coin pack for real money: the server holds the gold, scrap and coins the
// road read off the screens.
TEST_F(SummonRoadTest, TheShopRoadBuysForGoldScrapAndRealMoneyAndTheServerHoldsTheResult)
{
    engine::LogCapture log;
    const ClientResult result = Play("shop");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "shop");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->Ok()) << road->Clause();
    for (const char* part : {"\"BAG OF SCRAP\" for gold", "the vendor's", "\"Convert Scrap\" of", "through the store stand-in"}) {
        EXPECT_NE(road->clause.find(part), std::string::npos) << part << ": " << road->clause;
    }
    EXPECT_EQ(Errors(log), std::vector<std::string>{});
    const Json user = ServerUser(result.report.userId);
    // 100 coins of the small pack; 150 scrap bought, about half converted.
    EXPECT_GE(user.value("MutatedCoin", 0), 100) << user.dump();
    EXPECT_GT(user.value("scr", 0), 0) << user.dump();
    EXPECT_LT(user.value("scr", 0), 150) << "scrap was converted: " << user.dump();
    EXPECT_FALSE(user.value("sp", Json::array()).empty()) << "the daily offer's purchase is counted: " << user.dump();
}

// The appearance screen previews a skin not owned and equips an owned one;
// the pet screen chooses an owned pet: the server holds the choices.
TEST_F(SummonRoadTest, TheLooksRoadEquipsAnOwnedSkinAndPetAndTheServerHoldsThem)
{
    engine::LogCapture log;
    const ClientResult result = Play("looks");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "looks");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->Ok()) << road->Clause();
    EXPECT_NE(road->clause.find("(not owned, select button off)"), std::string::npos) << road->clause;
    EXPECT_EQ(Errors(log), std::vector<std::string>{});
    const Json user = ServerUser(result.report.userId);
    const Json skins = user.value("pur_sk", Json::array());
    const Json pets = user.value("pur_pet", Json::array());
    EXPECT_NE(std::find(skins.begin(), skins.end(), user.value("csk", -1)), skins.end()) << "an owned skin is worn: " << user.dump();
    EXPECT_NE(std::find(pets.begin(), pets.end(), user.value("pet", -1)), pets.end()) << "an owned pet is chosen: " << user.dump();
}

// What the shop, summon, pet and appearance screens hold on the built-in
// data once the start of play has settled.
struct LooksContent {
    std::size_t mainGroupTiles = 0;
    std::size_t rolled = 0;
    std::size_t guaranteed = 0;
    bool rollSucceeded = false;
    std::size_t skinSlots = 0;
    std::size_t petSlots = 0;
};

engine::Routine ReadContent(std::shared_ptr<LooksContent> seen)
{
    ShopUI::ShowMainTab();
    for (int i = 0; i < 600 && seen->mainGroupTiles == 0; ++i) {
        if (ShopUI* shop = ShopUI::Current(); shop != nullptr && shop->IsOpen()) {
            for (const engine::Ref<ShopTab>& page : shop->GeneratedShopTabs) {
                if (page) seen->mainGroupTiles += page->GeneratedShopEntries.size();
            }
        }
        co_yield nullptr;
    }
    if (ShopUI* shop = ShopUI::Current()) shop->Hide();
    // Ten common chests, each with its guaranteed rare object.
    RandomChestItemDrop common;
    common.ChestType = SummonChestType::Common;
    const SummonRoll::DropList drops = SummonRoll::SimulateSummon(common, 10, seen->rollSucceeded);
    seen->rolled = drops.size();
    for (const std::shared_ptr<IDropable>& drop : drops) {
        if (const auto item = std::dynamic_pointer_cast<ItemData>(drop); item && static_cast<int>(item->Rarity) >= static_cast<int>(Rarities::Rare)) {
            ++seen->guaranteed;
        }
    }
    UIManager* menus = UIManager::Instance();
    if (AppearanceUI* looks = menus != nullptr ? menus->GetMenu<AppearanceUI>() : nullptr) {
        looks->Show();
        co_yield nullptr;
        seen->skinSlots = looks->SkinSlots().size();
        looks->Hide();
    }
    if (PetUI* pets = menus != nullptr ? menus->GetMenu<PetUI>() : nullptr) {
        pets->Show();
        co_yield nullptr;
        seen->petSlots = pets->PetSlots().size();
        pets->Hide();
    }
}

TEST_F(SummonRoadTest, TheShopSummonPetAndAppearanceScreensShowTheBuiltInContent)
{
    const auto seen = std::make_shared<LooksContent>();
    ClientOptions options;
    options.frames = 200000;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.afterLoad = [seen] { return ReadContent(seen); };
    const ClientResult result = RunClient(options);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_GT(seen->mainGroupTiles, 0u) << "the shop's main group draws tiles";
    EXPECT_TRUE(seen->rollSucceeded);
    EXPECT_GE(seen->rolled, 20u) << "ten common chests of at least two objects";
    EXPECT_GE(seen->guaranteed, 10u) << "one guaranteed rare object or better per chest";
    EXPECT_GT(seen->skinSlots, 0u);
    EXPECT_GT(seen->petSlots, 0u);
}

}  // namespace
}  // namespace Valdrenn::testing
