// The analytics sender over the recording event service: the user
// parameters and their entry limit, opt-out, and the manager's own events.
#include "app/GameManager.h"
#include "items/CurrencyKinds.h"
#include "online/AnalyticsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/inventory/InventoryServices.h"
#include "screens/shop/ShopProductData.h"
#include "ui/menus/UIManager.h"
#include "ui/menus/UIMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using engine::services::AnalyticsResult;
using engine::services::RecordingAnalyticsEvents;
using Parameters = AnalyticsManager::Parameters;

// The expected menu_name is this class's name, not the game object's name "Menu", so renaming the
// class breaks the screen test.
class ReportedMenu final : public UIMenu {
public:
    bool ReportAnalytics() const override { return report; }
    bool report = true;
};

// Runs a real GameManager, UIManager and AnalyticsManager against the recording service. User 77
// with level 14, stage 31 and 250 gold is the source of the numbers the tests expect.
class Analytics : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service and PlayerSaveData outlive a single test, so both are reset here and again
        // in TearDown.
        service().Reset();
        PlayerSaveData::DestroyInstance();
        // Set before the GameManager is created, so that it finds an empty module list.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->SetUser(UserIdentity{77, "Member"});
        ui = engine::GameObject::Create("UIManager")->AddComponent<UIManager>();
        manager = engine::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
        auto user = std::make_shared<UserDataSaveData>();
        user->Level = 14;
        user->CurrentStageLevel = 31;
        user->Gold = 250;
        auto table = std::make_shared<UserDataDB>();
        table->SaveData(user);
        table->SetDirty(false);
        PlayerSaveData::Instance().UserData().SetCurrentData(table);
        // Without this flag events carry no user parameters and screen events are not sent.
        PlayerSaveData::Instance().SetDataLoaded(true);
        engine.Step();
    }
    void TearDown() override
    {
        // Static, so it would otherwise carry over into later tests.
        GameManager::CustomModuleList = nullptr;
        PlayerSaveData::DestroyInstance();
        service().Reset();
    }
    static RecordingAnalyticsEvents& service() { return RecordingAnalyticsEvents::Default(); }
    // Entries p0, p1 and so on hold their own index, so a test can tell that the caller's values
    // came through; Params(0) is an empty object.
    static Parameters Params(int count)
    {
        Parameters p = Parameters::object();
        for (int i = 0; i < count; ++i) p["p" + std::to_string(i)] = i;
        return p;
    }
    // The keys come in insertion order, which the tests compare directly; a sorted map would put
    // label before user_level in the replacement test.
    std::vector<std::string> Keys(std::size_t event = 0) const
    {
        std::vector<std::string> keys;
        for (const auto& [key, value] : service().events.at(event).parameters.items()) keys.push_back(key);
        return keys;
    }

    // Declared first and therefore destroyed last, after the log capture. The raw pointers below
    // do not own their components.
    engine::ScopedEngine engine;
    engine::LogCapture log;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    AnalyticsManager* manager = nullptr;
};

// User entries are added in the order id, stage, level, currency while the map holds fewer than
// 10. With 7 caller entries the first three fill it to 10 and gold is left out; with 8 only id and
// stage fit. A caller's 12 entries are not cut down.
TEST_F(Analytics, UserParametersFollowTheEntryLimit)
{
    struct Case {
        int callerParameters;
        bool gold;
        std::vector<std::string> added;
    };
    const std::vector<Case> cases = {
        {0, false, {"user_id", "user_stagelvl", "user_level"}},
        {2, true, {"user_id", "user_stagelvl", "user_level", "user_gold"}},
        {7, true, {"user_id", "user_stagelvl", "user_level"}},
        {8, true, {"user_id", "user_stagelvl"}},
        {9, false, {"user_id"}},
        {10, true, {}},
        {12, true, {}},
    };
    for (const Case& c : cases) {
        service().events.clear();
        // Naming a currency type asks for the user's balance of it, here user_gold.
        const std::vector<std::type_index> currencies =
            c.gold ? std::vector<std::type_index>{typeid(Gold)} : std::vector<std::type_index>{};
        AnalyticsManager::SubmitEvent("game_craft_item", Params(c.callerParameters), currencies);
        ASSERT_EQ(service().events.size(), 1u);
        const Parameters& sent = service().events[0].parameters;
        EXPECT_EQ(sent.size(), static_cast<std::size_t>(c.callerParameters) + c.added.size()) << c.callerParameters;
        for (int i = 0; i < c.callerParameters; ++i) {
            EXPECT_EQ(sent.at("p" + std::to_string(i)), i) << "the caller's own parameters pass unchanged";
        }
        for (const std::string& key : c.added) {
            EXPECT_TRUE(sent.contains(key)) << c.callerParameters << " " << key;
        }
    }
    service().events.clear();
    AnalyticsManager::SubmitEvent("shop_set_tab", Params(1), {typeid(Gold)});
    EXPECT_EQ(Keys(), (std::vector<std::string>{"p0", "user_id", "user_stagelvl", "user_level", "user_gold"}));
    const Parameters& sent = service().events[0].parameters;
    EXPECT_EQ(sent["user_id"], 77);
    EXPECT_EQ(sent["user_stagelvl"], 31);
    EXPECT_EQ(sent["user_level"], 14);
    EXPECT_EQ(sent["user_gold"], 250);
}

// The player's real level 14 overwrites the caller's 3 in place, so the key keeps its first
// position; the two new keys go to the end.
TEST_F(Analytics, ACallersUserLevelIsReplacedWhileTheMapHasRoom)
{
    Parameters p = Parameters::object();
    p["user_level"] = 3;
    p["label"] = "x";
    AnalyticsManager::SubmitEvent("user_tutorial_start", p);
    EXPECT_EQ(service().events.at(0).parameters["user_level"], 14);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"user_level", "label", "user_id", "user_stagelvl"}));
}

TEST_F(Analytics, TheRulesAndScreensSeamsSendThroughTheManager)
{
    // The defaults of the two seams that carry analytics are the manager itself.
    IPlayerRuleServices rules;
    // The interfaces are used directly, not through a test double, so the calls run their default
    // bodies. Each takes a different form: the name alone, string parameters, and mixed parameters
    // with a currency.
    rules.SubmitAnalyticsEvent("claim_reward_daily_quest");
    rules.SubmitParameterEvent("claim_reward_mailbox", {{"mail", "m-1"}});
    IInventoryServices inventory;
    inventory.SubmitAnalyticsEvent("craft_item", {{"rarity", std::string("Epic")}, {"level", std::int64_t{12}}},
        {typeid(Gold)});
    ASSERT_EQ(service().events.size(), 3u);
    EXPECT_EQ(service().events[0].name, "claim_reward_daily_quest");
    EXPECT_EQ(service().events[0].parameters["user_level"], 14);
    EXPECT_EQ(service().events[1].parameters["mail"], "m-1");
    EXPECT_EQ(service().events[2].parameters["rarity"], "Epic");
    EXPECT_EQ(service().events[2].parameters["level"], 12);
    EXPECT_EQ(service().events[2].parameters["user_gold"], 250);
}

TEST_F(Analytics, BeforeTheDataIsLoadedEventsGoOutWithoutUserParameters)
{
    PlayerSaveData::Instance().SetDataLoaded(false);
    // No parameters are given and none are added, yet the event carries an empty object rather
    // than null.
    AnalyticsManager::SubmitEvent("arena_fight", std::nullopt);
    ASSERT_EQ(service().events.size(), 1u);
    EXPECT_TRUE(service().events[0].parameters.is_object());
    EXPECT_TRUE(service().events[0].parameters.empty());
}

TEST_F(Analytics, OptedOutNothingIsSentOrLogged)
{
    service().optedOut = true;
    // Drops what set-up logged, so that the empty log at the end covers only these calls.
    log.Clear();
    AnalyticsManager::SubmitEvent("arena_fight", Params(1));
    // The typed empty vector selects the form that takes currencies without caller parameters.
    AnalyticsManager::SubmitEvent("arena_fight", std::vector<std::type_index>{});
    AnalyticsManager::SetUserid("77");
    EXPECT_TRUE(service().events.empty());
    EXPECT_TRUE(service().userIds.empty());
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(Analytics, ResultsAreLoggedAndNotRetried)
{
    service().result = AnalyticsResult::Failure;
    log.Clear();
    AnalyticsManager::SubmitEvent("arena_fight", Params(0));
    AnalyticsManager::SetUserid("77");
    // The service records an attempt even when it answers Failure, so a count of 1 shows that
    // there was no retry.
    EXPECT_EQ(service().events.size(), 1u);
    EXPECT_EQ(service().userIds, std::vector<std::string>{"77"});
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "[AnalyticsManager] arena_fight: Failure"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "[AnalyticsManager] SetUserId (77): Failure"));
}

TEST_F(Analytics, AddOrReplaceLimitsOnlyIntegers)
{
    // The map starts full at 10 entries. Integers are then refused, while a float, a string and a
    // bool still go in, so it ends at 13; true must not be handled as an integer.
    Parameters p = Params(10);
    AnalyticsManager::AddOrReplace(p, "count", 4);
    EXPECT_FALSE(p.contains("count"));
    AnalyticsManager::AddOrReplace(p, "p0", 99);
    EXPECT_EQ(p["p0"], 0) << "a full map is left alone, also for a key it holds";
    AnalyticsManager::AddOrReplace(p, "time", 1.5f);
    AnalyticsManager::AddOrReplace(p, "name", "x");
    AnalyticsManager::AddOrReplace(p, "flag", true);
    EXPECT_EQ(p["time"], 1.5f);
    EXPECT_EQ(p["name"], "x");
    EXPECT_EQ(p["flag"], true);
}

TEST_F(Analytics, ScreensShownAndHiddenAreReportedWhenAsked)
{
    auto* menu = engine::GameObject::Create("Menu")->AddComponent<ReportedMenu>();
    ui->MenuShowEvent.Invoke(menu);
    ui->MenuHideEvent.Invoke(menu);
    ASSERT_EQ(service().events.size(), 2u);
    EXPECT_EQ(service().events[0].name, "menu_show");
    EXPECT_EQ(service().events[0].parameters["menu_name"], "ReportedMenu");
    EXPECT_EQ(service().events[1].name, "menu_hide");
    EXPECT_TRUE(service().events[1].parameters["menu_show_time"].is_number_float());

    service().events.clear();
    // Two separate gates: first the menu declines while the data is loaded, then the menu agrees
    // but the data is not loaded. Each alone must suppress the event, unlike a direct SubmitEvent,
    // which is still sent before loading.
    menu->report = false;
    ui->MenuShowEvent.Invoke(menu);
    menu->report = true;
    PlayerSaveData::Instance().SetDataLoaded(false);
    ui->MenuShowEvent.Invoke(menu);
    EXPECT_TRUE(service().events.empty());
}

// The first product has no currency and no store id, so it is reported with the name "null", cost
// 0 and product_iap false. The second has a store id and a price of 40 Gold, so product_iap is
// true and the user's own balance of 250 goes along.
TEST_F(Analytics, PurchasesAreReportedWithTheirPrice)
{
    ShopProductData product;
    product.ProductGuid = "guid-1";
    product.ProductName = "Crate";
    PlayerSaveData::Instance().ProductPurchaseEvent.Invoke(product);
    ASSERT_EQ(service().events.size(), 1u);
    const Parameters& free = service().events[0].parameters;
    EXPECT_EQ(free["product_currency_name"], "null");
    EXPECT_EQ(free["product_currency_cost"], 0);
    EXPECT_EQ(free["product_iap"], false);
    EXPECT_FALSE(free.contains("user_gold"));

    auto gold = std::make_shared<Gold>();
    gold->Value = 40;
    product.Currency = gold;
    product.ProductId = "store.crate";
    PlayerSaveData::Instance().ProductPurchaseEvent.Invoke(product);
    const Parameters& paid = service().events.at(1).parameters;
    EXPECT_EQ(paid["product_guid"], "guid-1");
    EXPECT_EQ(paid["product_name"], "Crate");
    EXPECT_EQ(paid["product_iap"], true);
    EXPECT_EQ(paid["product_currency_name"], "Gold");
    EXPECT_EQ(paid["product_currency_cost"], 40);
    EXPECT_EQ(paid["user_gold"], 250);
}

}  // namespace
}  // namespace Valdrenn::testing
