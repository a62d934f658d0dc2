// Shared helpers of the item tests: a scripted random source and a live
// design-data record the item rules read.
#pragma once

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/IRandomizer.h"
#include "platform/engine/TestKit.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace Valdrenn::testing {

// Answers Next with scripted integers and NextDouble with scripted fractions
// in order, and records every Next range it was asked for.
class ScriptedRandom final : public VelkoCore::IRandomizer {
public:
    std::deque<int> ints;
    std::deque<double> doubles;
    std::vector<std::pair<int, int>> ranges;

    int Next(int min, int max) override
    {
        ranges.emplace_back(min, max);
        EXPECT_FALSE(ints.empty()) << "unexpected draw from [" << min << ", " << max << ")";
        if (ints.empty()) return min;
        const int v = ints.front();
        ints.pop_front();
        EXPECT_GE(v, min);
        EXPECT_LT(v, max);
        return v;
    }
    double NextDouble() override
    {
        EXPECT_FALSE(doubles.empty()) << "unexpected fraction draw";
        if (doubles.empty()) return 0.0;
        const double v = doubles.front();
        doubles.pop_front();
        return v;
    }
};

// Takes the built-in chests' roll tables, banners and visuals and the shop's
// skins, pets, daily and vendor offers and skin prices out of the loaded
// records, so that a test designs its own from empty tables; the shop's
// other pages and the one spiked chest row stay.
inline void ClearBuiltInSummonAndLooks(GameDataManager& manager)
{
    if (const std::shared_ptr<CraftManagerData> craft = manager.CraftManager()) {
        craft->ChestDropTypes.clear();
        craft->ChestDropRandomDrop.clear();
        craft->ChestDropTypesWeights.clear();
        craft->ChestRandomItemRarityDropTable.clear();
        craft->SummonChestDropObjectRange.clear();
        craft->SummonChestDropGuaranteeRarity.clear();
        craft->SummonBannerDropListByBannerIds.clear();
        craft->SummonBannerKeyValue.clear();
        craft->SummonBannerOffsetIndexOnComplete = false;
        craft->SummonChestMaxIteration = 0;
        craft->SummonKeyAmount.clear();
        std::erase_if(craft->SummonChestDatas, [](const auto& entry) { return entry.first != "SpikedKey"; });
        for (auto& [key, chest] : craft->SummonChestDatas) chest = SummonChestData{"Spiked Chest", {}, glm::vec3(0.0f), true, nullptr};
        craft->SparkOffset = glm::vec3(0.0f);
        craft->ExtraSparkOffsets.clear();
        craft->MaxExtraSparksByRarity.clear();
        craft->ChestCircleParticleColor.clear();
        craft->LightFogPresetDefaultDropTable = nullptr;
        craft->LightFogPresetsByRarity.clear();
        craft->LightFogPresetLerpTime = 0.0f;
    }
    if (const std::shared_ptr<ShopUIData> shop = manager.ShopUI()) {
        ShopUIData fresh;
        shop->VendorDailyShopProducts.clear();
        shop->PetRarityPrice.clear();
        shop->SkinRarityPrice.clear();
        shop->PetsPerDay = shop->SkinsPerDay = 0;
        shop->PetCanPullMaxDupeCount = shop->SkinCanPullMaxDupeCount = 0;
        shop->PetPreviewPosition = fresh.PetPreviewPosition;
        shop->PetPreviewEuler = fresh.PetPreviewEuler;
        shop->PetPreviewScale = fresh.PetPreviewScale;
        shop->SkinPreviewPosition = fresh.SkinPreviewPosition;
        shop->SkinPreviewEuler = fresh.SkinPreviewEuler;
        shop->SkinPreviewScale = fresh.SkinPreviewScale;
        shop->PetObjects.clear();
        shop->SkinObjects.clear();
        shop->SkinExperience = nullptr;
        shop->SkinExperienceConvertByRarity.clear();
        shop->SkinChangeAttributeShopProduct.clear();
        shop->SkinAwakenAttributeKillCount.clear();
        shop->SkinTryUpgradeShopProduct = nullptr;
        shop->ScrapConvertShopProduct = nullptr;
        shop->ScrapConvertGoldCurrency = nullptr;
        shop->SkinTryUpgradeDropTable = nullptr;
        shop->SkinTryUpgradeFailCurve = nullptr;
        shop->SkinTryUpgradeSuccessCurve = nullptr;
        shop->SkinTryUpgradeCurveDuration = 0.0f;
        shop->UnlockLoadout = nullptr;
        shop->VendorLowItemsCount = shop->VendorHighItemsCount = 0;
        shop->VendorRefreshCooldownAdvertisement = 0.0f;
        shop->VendorRandomDropTable = nullptr;
        shop->VendorRandomDropGoldCost.clear();
        shop->RefreshVendorMutated = nullptr;
        shop->RefreshVendorAdvertisement = nullptr;
        for (auto& [group, kinds] : shop->TabCurrencyTypes) std::erase(kinds, std::string("Scrap"));
        for (ShopTabGroup& group : shop->TabData) {
            std::erase_if(group.Value, [](const auto& page) { return page && (page->TabName == "Daily" || page->TabName == "Skins"); });
            for (const auto& page : group.Value) {
                if (!page) continue;
                std::erase_if(page->ShopEntries, [](const auto& entry) { return entry && entry->ProductGuid == "UnstableEnergyRefresh"; });
            }
        }
    }
}

// A booted engine with the design-data manager and a fresh configuration
// record whose Item and Game groups tests edit; the built-in chests and
// looks are taken out (ClearBuiltInSummonAndLooks).
class LiveItemData : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        data = std::make_shared<GameManagerData>();
        manager->InternalUpdate(data);
        ASSERT_EQ(manager->GameManager(), data);
        ClearBuiltInSummonAndLooks(*manager);
    }

    GameManagerData::ItemGroup& Item() { return *data->Item; }
    GameManagerData::GameGroup& Game() { return *data->Game; }

    engine::ScopedEngine engine;
    GameDataManager* manager = nullptr;
    std::shared_ptr<GameManagerData> data;
};

}  // namespace Valdrenn::testing
