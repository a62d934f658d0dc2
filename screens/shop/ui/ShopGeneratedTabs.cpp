// The pages the shop fills by rule: "Limited" (designed packs plus the
// current deals and rotation), "Daily" (the designed daily products) and
// "Skins" (the day's skins and pets, a day-seeded shuffle avoiding the
// picks of the days before).
#include "screens/shop/ui/ShopScreens.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/CollectionExtensions.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "screens/shop/PetData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopTabData.h"
#include "screens/shop/SkinData.h"

#include <algorithm>

namespace Valdrenn {

using engine::Ref;

namespace shop_gen {

// Null without a data manager. The limited and skins updates then leave their page's entries
// alone, while the daily page gets an empty list.
std::shared_ptr<ShopUIData> GenDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->ShopUI() : nullptr;
}

// The low 32 bits of midnight of the server date plus `days`, in ticks.
std::int32_t DaySeed(std::int32_t days)
{
    // Date() drops the time of day, so every draw within one server day gets the same seed and
    // therefore the same picks.
    const engine::DateTime midnight = ::VelkoTime::CurrentServerTime().Date().AddDays(days);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(midnight.Ticks())));
}

// The same list in the same order with the same seed gives the same result, so picks can be worked
// out again instead of being stored. A negative limit counts as 0, and a list shorter than the
// limit comes back whole.
std::vector<std::shared_ptr<ShopProductData>> FirstOfShuffle(const std::vector<std::shared_ptr<ShopProductData>>& list,
                                                            std::int32_t seed, std::int32_t limit)
{
    VelkoCore::MersenneTwisterRandom random(seed);
    auto shuffled = VelkoCore::ListExtensions::Shuffle(list, random);
    if (limit < 0) limit = 0;
    if (shuffled.size() > static_cast<std::size_t>(limit)) shuffled.resize(static_cast<std::size_t>(limit));
    return shuffled;
}

}  // namespace shop_gen
using namespace shop_gen;

// Works in two passes: first it collects what the seeds of the `numHistory` days before give over
// the full list, then it shuffles what is left with the seed of the day itself. With limit 2 and
// numHistory 3, up to 6 products are held back, so a short list can yield fewer than 2 picks or
// none.
std::vector<std::shared_ptr<ShopProductData>> ShopUI::GetSkins(const std::vector<std::shared_ptr<ShopProductData>>& list,
                                                               std::int32_t limit, std::int32_t dayOffset,
                                                               std::int32_t numHistory)
{
    // A day with no pick left (below 1 per day) offers nothing.
    if (limit < 1) return {};
    std::vector<std::shared_ptr<ShopProductData>> shown;
    for (std::int32_t h = 1; h <= numHistory; ++h) {
        const auto day = FirstOfShuffle(list, DaySeed(dayOffset - h), limit);
        shown.insert(shown.end(), day.begin(), day.end());
    }
    std::vector<std::shared_ptr<ShopProductData>> candidates;
    for (const auto& product : list) {
        // Products are compared by pointer, so this works because `shown` was drawn from the same
        // list. The second test keeps a product listed twice from getting two chances.
        if (std::find(shown.begin(), shown.end(), product) != shown.end()) continue;
        if (std::find(candidates.begin(), candidates.end(), product) != candidates.end()) continue;
        candidates.push_back(product);
    }
    return FirstOfShuffle(candidates, DaySeed(dayOffset), limit);
}

std::vector<std::shared_ptr<ShopProductData>> ShopUI::GenerateDailyShop()
{
    const auto design = GenDesign();
    if (!design) return {};
    return design->VendorDailyShopProducts;
}

// The page's TabData is the design record's own object, not a copy. The entries are therefore
// rebuilt from OriginalLimitedTabEntries and replaced whole; building on ShopEntries would add the
// offers again at each draw.
void ShopUI::UpdateLimitedTab()
{
    ShopTab* page = FindGeneratedShopTabByName("Limited");
    const auto design = GenDesign();
    if (!page || !page->TabData || !design) return;
    ShopUIData::ProductList products = design->OriginalLimitedTabEntries;
    const ShopUIData::ProductList offers = design->GetLimitedProducts(products);
    products.insert(products.end(), offers.begin(), offers.end());
    page->TabData->ShopEntries = std::move(products);
}

void ShopUI::UpdateDailyTab()
{
    // A fresh record on each call, so filling the daily page leaves the design data untouched. The
    // priority above 0 makes UpdateTabs move the page towards the front.
    auto data = std::make_shared<ShopTabData>();
    data->TabName = "Daily";
    data->Priority = 2;
    data->ShopEntries = GenerateDailyShop();
    ShopTab* page = FindGeneratedShopTabByName("Daily");
    if (!page) {
        page = NewPage(data);
        if (!page) return;
        GeneratedShopTabs.insert(GeneratedShopTabs.begin(), Ref<ShopTab>(page));
    }
    page->SetTab(data, AvailablePageHeight(), DefaultCellSizeFactor);
}

void ShopUI::UpdateSkinsTab()
{
    ShopTab* page = FindGeneratedShopTabByName("Skins");
    // Set before the early return, because Hide empties the entries of this record; it becomes
    // null when the current group has no such page.
    _skinTab = page ? page->TabData : nullptr;
    const auto design = GenDesign();
    if (!page || !page->TabData || !design) return;
    // Null and disabled products are left out before the shuffle, so they don't use up one of the
    // day's places.
    ShopUIData::ProductList skins;
    for (const auto& skin : design->SkinObjects) {
        if (!skin) continue;
        if (auto product = skin->ToShopProductData(); product && !product->IsDisabled) skins.push_back(std::move(product));
    }
    ShopUIData::ProductList pets;
    for (const auto& pet : design->PetObjects) {
        if (!pet) continue;
        if (auto product = pet->ToShopProductData(); product && !product->IsDisabled) pets.push_back(std::move(product));
    }
    // The routine of the previous draw is stopped first, or two of them would run at once.
    engine::Routines::Stop(_skinTitleRoutine);
    _skinTitleRoutine = StartOnGameManager(SkinTabUpdater(Ref<ShopTab>(page)), this);
    ShopUIData::ProductList& entries = page->TabData->ShopEntries;
    // Assignment discards the picks of the last draw. Pets are picked apart from skins with their
    // own daily number and follow them in the list.
    entries = GetSkins(skins, design->SkinsPerDay, 0, 3);
    const auto petPick = GetSkins(pets, design->PetsPerDay, 0, 3);
    entries.insert(entries.end(), petPick.begin(), petPick.end());
}

}  // namespace Valdrenn
