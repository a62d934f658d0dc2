// The shop's drawing pass on every show, purchase and vendor refresh: ten
// pages of thirty tiles each (gold, mutated-coin and advert prices, some
// limited, some with a cooldown) over a user record holding three hundred
// cooldown records and three hundred limit records. The full pass
// (GenerateActiveTabContent: pages, tiles, the tile pass over the records,
// page order and owned marks) is measured against binding the same tiles
// without the tile pass, both looking the records up through the same
// index. Budget: 5 ms per full pass in a Release build.
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/serializer/Json.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopTabData.h"
#include "screens/shop/ui/ShopPurchaseRecords.h"
#include "screens/shop/ui/ShopScreens.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace Valdrenn;
using Json = engine::serializer::Json;

constexpr int kPages = 10;
constexpr int kTiles = 30;
constexpr int kRecords = 300;

template <class Kind>
std::shared_ptr<Kind> Price(std::int32_t amount)
{
    auto price = std::make_shared<Kind>();
    price->Value = amount;
    return price;
}

std::string Guid(int page, int tile) { return "p" + std::to_string(page) + "t" + std::to_string(tile); }

struct World {
    engine::ScopedEngine engine;
    std::shared_ptr<engine::ManualDeviceClock> clock;
    std::unique_ptr<engine::DeviceClock::Scope> scope;
    engine::GameObject* shopObject = nullptr;
    ShopUI* screen = nullptr;

    World()
    {
        const engine::DateTime now(2026, 3, 2, 10, 0, 0, engine::DateTimeKind::Utc);
        clock = std::make_shared<engine::ManualDeviceClock>(now);
        scope = std::make_unique<engine::DeviceClock::Scope>(clock);
        ::VelkoTime::CalculateTimeDifference(now);
        GameDataManager* manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        // The game manager hosts the tiles' timers, as in the game.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        const std::shared_ptr<ShopUIData> shop = manager->ShopUI();
        shop->TabData.clear();
        shop->VendorDailyShopProducts.clear();
        shop->OriginalLimitedTabEntries.clear();

        PlayerSaveData& save = PlayerSaveData::Instance();
        auto userTable = std::make_shared<UserDataDB>();
        auto user = std::make_shared<UserDataSaveData>();
        user->Level = 30;
        user->ShopPurchasesCooldowns = Json::array();
        user->LimitedShopPurchases.emplace();
        ShopTabGroup group{"Main", {}};
        int records = 0;
        for (int p = 0; p < kPages; ++p) {
            auto page = std::make_shared<ShopTabData>();
            page->TabName = "Page " + std::to_string(p);
            page->Priority = p % 3;
            for (int t = 0; t < kTiles; ++t) {
                auto product = std::make_shared<ShopProductData>();
                product->ProductGuid = Guid(p, t);
                product->ProductName = "Offer " + *product->ProductGuid;
                switch (t % 3) {
                    case 0: product->Currency = Price<Gold>(100 + t); break;
                    case 1: product->Currency = Price<MutatedCoin>(10 + t); break;
                    default: product->Currency = Price<AdvertisementTicket>(3); break;
                }
                if (t % 2 == 0) {
                    // A daily limit the player has partly used: kept.
                    product->IsLimitedPurchase = true;
                    product->LimitCount = 3;
                    product->CooldownType = PurchaseCooldownType::RefreshDailyLimit;
                    user->LimitedShopPurchases->push_back(*product->ProductGuid);
                } else {
                    product->CooldownType = PurchaseCooldownType::CooldownOnPurchase;
                    product->PurchaseCooldownInSeconds = 3600;
                    user->ShopPurchasesCooldowns->push_back(
                        {{"Key", *product->ProductGuid}, {"Value", now.AddSeconds(600 + t).Ticks()}});
                }
                ++records;
                page->ShopEntries.push_back(std::move(product));
            }
            group.Value.push_back(std::move(page));
        }
        // Records of offers no longer sold fill both lists to their size.
        for (int i = static_cast<int>(user->ShopPurchasesCooldowns->size()); i < kRecords; ++i) {
            user->ShopPurchasesCooldowns->push_back({{"Key", "old" + std::to_string(i)}, {"Value", now.AddSeconds(60).Ticks()}});
        }
        for (int i = static_cast<int>(user->LimitedShopPurchases->size()); i < kRecords; ++i) {
            user->LimitedShopPurchases->push_back("old" + std::to_string(i));
        }
        (void)records;
        shop->TabData.push_back(std::move(group));
        userTable->SaveData(user);
        save.UserData().SetCurrentData(userTable);
        save.SetDataLoaded(true);

        shopObject = engine::Object::Instantiate(ShopScreenTemplate());
        shopObject->SetActive(false);
        screen = shopObject->GetComponent<ShopUI>();
        screen->InternalInit();
        screen->MainTabName = screen->ActiveTabName = "Main";
        // Shown once: the pages and tiles wake under an active screen.
        screen->Show();
        engine.Step();
    }
    ~World()
    {
        engine::Object::Destroy(shopObject);
        engine.Step();
        PlayerSaveData::Instance().SetDataLoaded(false);
        PlayerSaveData::DestroyInstance();
        GameManager::CustomModuleList = nullptr;
    }
    std::size_t Tiles() const
    {
        std::size_t n = 0;
        for (const auto& page : screen->GeneratedShopTabs) n += page ? page->GeneratedShopEntries.size() : 0;
        return n;
    }
};

void BM_ShopDrawingPass(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        world.screen->GenerateActiveTabContent();
        state.PauseTiming();
        world.engine.Step();  // the replaced pages are destroyed at the end of the frame
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(world.Tiles());
    state.counters["budget_ms"] = 5;
}
BENCHMARK(BM_ShopDrawingPass)->Unit(benchmark::kMillisecond);

// The same pages and tiles bound without the tile pass; the tiles read the
// purchase records through the index the tile pass builds, once per pass.
void BM_ShopBindingOnly(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        world.screen->GenerateShopTabs();
        {
            const shop_records::ScopedRecordIndex records(PlayerSaveData::Instance().UserRecord());
            for (const auto& page : world.screen->GeneratedShopTabs) {
                if (page) world.screen->RefreshTab(*page);
            }
        }
        state.PauseTiming();
        world.engine.Step();
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(world.Tiles());
}
BENCHMARK(BM_ShopBindingOnly)->Unit(benchmark::kMillisecond);

}  // namespace
