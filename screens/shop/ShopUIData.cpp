// The shop design record's operations: finding pages, the limited offers
// (dated deals and the weekly rotation), the mutated-coin packs and the
// attribute colours and symbols.
#include "app/gamedata/GameDataRecords.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/AddressablesExtensions.h"
#include "framework/DateTimeExtensions.h"
#include "framework/Logger.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/serializer/TypeRegistry.h"
#include "screens/shop/ShopTabData.h"

#include <fmt/format.h>

#include <algorithm>

namespace Valdrenn {

namespace {

using ProductList = ShopUIData::ProductList;

// A UTC date as a file time: 100-nanosecond intervals since 1601-01-01.
std::int64_t FileTime(engine::DateTime time)
{
    // Plain tick difference: 1601-01-02 gives 864000000000, the ticks of one day.
    return time.Ticks() - engine::DateTime(1601, 1, 1, engine::DateTimeKind::Utc).Ticks();
}

// Two entries are the same offer when they resolve to the same store product, even if they are
// different records. A null entry or one without a store product matches nothing, not even itself.
bool SameOffer(const ShopUIData::ProductPtr& a, const ShopUIData::ProductPtr& b)
{
    const auto storeA = a ? a->InAppProduct() : nullptr;
    return storeA && b && storeA == b->InAppProduct();
}

bool Holds(const ProductList& list, const ShopUIData::ProductPtr& product)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& other) { return SameOffer(product, other); });
}

// Steps 1 to 3 of a limited offer: the store product looked up afresh, and
// the offer skipped unless it is a store product available here and not on
// the page yet.
bool Offerable(const ShopUIData::ProductPtr& product, const ProductList& currentEntries, const char* source)
{
    if (!product) {
        return false;
    }
    // Cleared before the lookup so that neither the availability test nor the duplicate test below
    // rests on an earlier cached result.
    product->ClearIAPProductCache();
    const auto store = product->InAppProduct();
    if (!store) {
        VelkoCore::Logger::Core().LogWarning(fmt::format("A {} offer \"{}\" has no store product and is not offered.",
                                                         source, product->ProductName));
        return false;
    }
    // The duplicate test goes by store product, so another record selling the same one also blocks
    // the offer.
    return store->IsAvailable && !Holds(currentEntries, product);
}

// The typeid comparison is exact: a reward of a class derived from MutatedCoin disqualifies the
// product. The null test comes first because typeid on a dereferenced null pointer throws. A
// product with no rewards passes.
bool OnlyMutatedCoins(const ShopUIData::ProductPtr& product)
{
    if (!product) {
        return false;
    }
    for (const auto& drop : product->GetPurchaseRewards()) {
        if (!drop || typeid(*drop) != typeid(MutatedCoin)) {
            return false;
        }
    }
    return true;
}

ProductList PacksOf(const ShopTabData& page)
{
    ProductList packs;
    for (const auto& product : page.ShopEntries) {
        if (OnlyMutatedCoins(product)) packs.push_back(product);
    }
    return packs;
}

std::shared_ptr<GameManagerData::GameGroup> Game()
{
    return GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
}

}  // namespace

// Goes through groups and their pages in stored order and returns the first match, so a later page
// with the same title is not reached. Null pages are skipped, and Disabled is not consulted.
std::shared_ptr<ShopTabData> ShopUIData::FindShopTabByName(const std::string& tabName) const
{
    for (const auto& group : TabData) {
        for (const auto& page : group.Value) {
            if (page && page->TabName == tabName) return page;
        }
    }
    return nullptr;
}

// Can run repeatedly on one record: the limited page is rebuilt from its designed entries each
// time, and the list of mutated-coin packs is replaced.
void ShopUIData::OnAllDataLoaded()
{
    // This check only reports; the unknown entry stays in the table.
    for (const auto& [kind, worth] : ItemMutatedValues) {
        if (!engine::serializer::RegistryOf<IDropable>().FindByName(kind)) {
            VelkoCore::Logger::Core().LogError(
                fmt::format("The shop's mutated value of \"{}\" names no reward kind and counts for nothing.", kind));
        }
    }
    if (const auto limited = FindShopTabByName("Limited")) {
        // The designed entries are remembered once per record object: a
        // later pass would otherwise take last pass's appended offers for
        // designed ones, and expired offers would stay.
        if (!_limitedEntriesRemembered) {
            OriginalLimitedTabEntries = limited->ShopEntries;
            _limitedEntriesRemembered = true;
        }
        // Going back to the designed list first lets each pass replace the previous offers. With 3
        // designed entries, a pass finding 2 offers leaves 5 entries, and a later pass finding 1
        // leaves 4.
        limited->ShopEntries = OriginalLimitedTabEntries;
        // The page holds just its designed entries at this point, so offers are dropped only for
        // repeating one of those, not for having been appended by an earlier pass.
        const ProductList offers = GetLimitedProducts(limited->ShopEntries);
        limited->ShopEntries.insert(limited->ShopEntries.end(), offers.begin(), offers.end());
    }
    if (const auto mutated = FindShopTabByName("Mutated")) {
        _mutatedCoinProductDatas = PacksOf(*mutated);
    }
}

// Collects the running dated deals first, then this week's rotation if it is wanted. The products
// returned are the design records themselves: their ProductGuid and TimeRange are overwritten
// here, which shows wherever the same record is held.
ShopUIData::ProductList ShopUIData::GetLimitedProducts(const ProductList& currentEntries)
{
    ProductList result;
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    for (const auto& deal : LimitedPackDeals) {
        if (!deal.Key.InBetweenServerTime()) {
            continue;
        }
        const engine::DateTime start = deal.Key.GetStartTime();
        for (std::size_t i = 0; i < deal.Value.size(); ++i) {
            const ProductPtr& product = deal.Value[i];
            if (!Offerable(product, currentEntries, "deal")) {
                continue;
            }
            // The id depends on the deal's start and the product's place in the deal, so repeated
            // passes give the same id. The place counts skipped products too: if product 0 is not
            // offerable, product 1 still ends in _1. Reordering a deal's products therefore
            // changes their ids.
            product->ProductGuid = fmt::format("{}_{}_{}", FileTime(start), start.Year(), i);
            product->TimeRange = std::vector<DateTimeRange>{deal.Key};
            // A store product found in two running deals is listed once.
            if (!Holds(result, product)) result.push_back(product);
        }
    }
    // The rotation fills in when no deal produced an offer, or joins the deals when
    // AlwaysShowLimitedRotations is set. Leaving on an empty rotation list also protects the
    // remainder below from a division by zero.
    if (LimitedPackRotations.empty() || (!result.empty() && !AlwaysShowLimitedRotations)) {
        return result;
    }
    const int week = VelkoCore::DateTimeExtensions::WeekOfYearISO8601(now);
    // The week picks the list cyclically: week 10 with offset 3 and 4 lists gives 13 % 4 = 1, the
    // second list. The sum is made in 64 bits so a large offset cannot overflow it.
    const std::int64_t slot =
        (static_cast<std::int64_t>(week) + LimitedPackRotationWeekOffset) % static_cast<std::int64_t>(LimitedPackRotations.size());
    // A remainder in C++ keeps the sign of the dividend: week 1 with offset -3 and 4 lists gives
    // -2, which is no valid index, so no rotation is added.
    if (slot < 0) {
        return result;
    }
    DateTimeRange window;
    window.WithYear = false;
    window.SetTimeStart(VelkoCore::DateTimeExtensions::FirstDayOfTheWeek(now));
    window.SetTimeEnd(VelkoCore::DateTimeExtensions::LastDayOfTheWeek(now));
    const ProductList& rotation = LimitedPackRotations[static_cast<std::size_t>(slot)];
    for (std::size_t i = 0; i < rotation.size(); ++i) {
        const ProductPtr& product = rotation[i];
        if (!Offerable(product, currentEntries, "rotation")) {
            continue;
        }
        // Product 0 in week 10 of 2025 becomes lim_10_2025_0; the prefix keeps rotation ids apart
        // from deal ids.
        product->ProductGuid = fmt::format("lim_{}_{}_{}", week, now.Year(), i);
        product->TimeRange = std::vector<DateTimeRange>{window};
        // The result may already hold deals, so a rotation product whose store product a deal
        // offers is not listed twice.
        if (!Holds(result, product)) result.push_back(product);
    }
    return result;
}

// Rebuilds the list on each call while the page exists, so changes to its entries are picked up.
// Without the page it returns the last list stored, or an empty one if none was.
ShopUIData::ProductList ShopUIData::MutatedCoinProductDatas()
{
    if (const auto mutated = FindShopTabByName("Mutated")) {
        _mutatedCoinProductDatas = PacksOf(*mutated);
    }
    return _mutatedCoinProductDatas.value_or(ProductList{});
}

// White stands in when the game group, its colour table or the attribute's entry is absent.
Color ShopUIData::GetAttributeColor(UnitAttributeType attribute)
{
    const auto game = Game();
    if (game && game->AttributeColor) {
        if (const auto it = game->AttributeColor->find(attribute); it != game->AttributeColor->end()) {
            return it->second;
        }
    }
    return Color::white();
}

// Leaves the image as it was when the group, the table, the entry or a valid asset key is missing,
// so a reused image keeps its previous symbol.
void ShopUIData::SetAttributeSprite(UnitAttributeType attribute, engine::ui::Image& image)
{
    const auto game = Game();
    if (!game || !game->AttributeSymbol) {
        return;
    }
    const auto it = game->AttributeSymbol->find(attribute);
    if (it == game->AttributeSymbol->end() || !it->second.RuntimeKeyIsValid()) {
        return;
    }
    VelkoCore::AddressablesExtensions::SetSprite(std::make_shared<engine::AssetReferenceSprite>(it->second.AssetGUID),
                                                 &image);
}

}  // namespace Valdrenn
