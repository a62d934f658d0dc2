// A hunter's shop as the player sees it: the runtime tabs built from the
// hunter's design tabs and the player's upgrade levels, the unlock lock of
// an upgrade product, the upgrade description texts and the price total.
#include "dimensions/DimensionRecords.h"

#include "app/ContentIdLookup.h"
#include "dimensions/ActiveDimension.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Logger.h"
#include "framework/StringExtensions.h"
#include "items/DropKinds.h"
#include "items/RaritiesExtensions.h"
#include "platform/system/NumberFormat.h"
#include "platform/system/TimeSpan.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopProductData.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace Valdrenn {
namespace {

std::shared_ptr<DimensionManagerData> ShopDesign()
{
    return content_ids::CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
}

// The first hunter upgrade among the product's purchase rewards, when it
// names `hunter`; none otherwise.
const HunterUpgradeDrop* ShopUpgradeOf(const ShopProductData& product, const VelkoHunterId& hunter)
{
    for (const auto& reward : product.GetPurchaseRewards()) {
        if (const auto* upgrade = dynamic_cast<const HunterUpgradeDrop*>(reward.get())) {
            return upgrade->HunterId == hunter ? upgrade : nullptr;
        }
    }
    return nullptr;
}

// "MaxEnergy" -> "Max Energy"; a value outside the enumeration by its number.
std::string ShopSpacedName(HunterUpgradeType type)
{
    const char* name = boost::describe::enum_to_string(type, nullptr);
    if (!name) return std::to_string(static_cast<std::int32_t>(type));
    return VelkoCore::StringExtensions::AddSpacesToSentence(name, true);
}

// Writes the design description back in place before it is decorated again.
void ShopRedescribe(ShopProductData& product, HunterUpgradeType type)
{
    // The undecorated text is saved once and later calls start from it; decorating
    // ProductDescription itself would append a further line each time the shop is built.
    if (product.StoredProductDescription.empty()) product.StoredProductDescription = product.ProductDescription;
    product.ProductDescription = HunterData::ProcessHunterUpgrade(type, product.StoredProductDescription);
}

// Every occurrence of `from` in `text` (ordinal) replaced by `to`.
std::string ShopReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not expanded again. The searched text must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string ShopRange(glm::ivec2 range) { return fmt::format("({}, {})", range.x, range.y); }

// Both ends raised by `by`, saturating (the stage level is the player's).
glm::ivec2 ShopShifted(glm::ivec2 range, std::int32_t by)
{
    const auto add = [](std::int32_t a, std::int32_t b) {
        // Summed in 64 bits and then clamped: 2147483640 + 10 gives 2147483647 instead of
        // overflowing.
        const std::int64_t sum = std::int64_t{a} + b;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    return {add(range.x, by), add(range.y, by)};
}

std::string ShopColored(Rarities rarity)
{
    // The tag takes the first six characters of the colour; further digits are cut off.
    return fmt::format("<color=#{}>{}</color>", RaritiesExtensions::ColorHex(rarity).substr(0, 6),
                       RaritiesExtensions::Name(rarity));
}

// Seconds as "hh:mm:ss" of the day part; a non-finite or absurd value as 0.
std::string ShopClock(float seconds)
{
    constexpr double kMaxSeconds = 1e9;
    // NaN and infinity become 0, while a finite value is only clamped to the limit. Whole days
    // drop out of the text: 90061 seconds, which is one day, 1 hour, 1 minute and 1 second, prints
    // as 01:01:01.
    const double value = std::isfinite(seconds) ? std::clamp<double>(seconds, -kMaxSeconds, kMaxSeconds) : 0.0;
    return engine::TimeSpan::FromSeconds(value).ToString("hh\\:mm\\:ss");
}

std::string ShopRadiationLines(bool minimum)
{
    const std::shared_ptr<DimensionManagerData> design = ShopDesign();
    if (!design) return "";
    const std::int32_t level = design->GetDimensionLevel();
    std::string lines;
    for (Rarities rarity : {Rarities::Rare, Rarities::Epic, Rarities::Legendary, Rarities::Mythic}) {
        const glm::ivec2 before = design->GetLevelRange(rarity, 0, 0);
        // The flag decides which of the two step arguments becomes 1, so one bound's upgrade is
        // previewed at a time. With a dimension level of 10, a range of (1, 3) that becomes (2, 3)
        // reads from (11, 13) to (12, 13).
        const glm::ivec2 after = minimum ? design->GetLevelRange(rarity, 1, 0) : design->GetLevelRange(rarity, 0, 1);
        if (!lines.empty()) lines += "\n";
        lines += fmt::format("{} dimension level from {} to {}", ShopColored(rarity), ShopRange(ShopShifted(before, level)),
                             ShopRange(ShopShifted(after, level)));
    }
    return lines;
}

std::string ShopMagicFindLines()
{
    const std::shared_ptr<DimensionManagerData> design = ShopDesign();
    if (!design) return "";
    const auto now = design->GetDimensionDropTable(SummonTypes::Unstable, 0).GetAllNormalizedWeights();
    const auto next = design->GetDimensionDropTable(SummonTypes::Unstable, 1).GetAllNormalizedWeights();
    std::string lines;
    // The two tables are matched by position and labelled from the current one, so both must list
    // the rarities in the same order. A row absent from the next table shows 0.0%. Weights are
    // fractions of 1: 0.125 prints as 12.5%.
    for (std::size_t i = 0; i < now.size(); ++i) {
        const double after = i < next.size() ? next[i].second : 0.0;
        if (!lines.empty()) lines += "\n";
        lines += fmt::format("{} {}% -> {}%", ShopColored(now[i].first), engine::FormatNumber(now[i].second * 100.0, "F1"),
                             engine::FormatNumber(after * 100.0, "F1"));
    }
    return lines;
}

void ShopRemoveDuplicateGuids(ShopTabData& tab)
{
    // Products without a guid cannot be told apart and are all kept.
    std::set<std::string> seen;
    // insert reports false for a guid met before, so the first product with a guid stays and later
    // ones go. The lambda holds the set by reference because the algorithm may copy its predicate,
    // and a set held by value would then lose its state.
    std::erase_if(tab.ShopEntries, [&](const std::shared_ptr<ShopProductData>& product) {
        if (!product || !product->ProductGuid) return false;
        return !seen.insert(*product->ProductGuid).second;
    });
}

}  // namespace

// Builds the list in three passes: ordinary tabs, then level tabs merged in by name, then
// duplicates, icons, names and prices over the combined list. The last pass needs the finished
// merge, because it treats products from both sources alike. Without upgrade data every upgrade
// level counts as 0.
std::vector<std::shared_ptr<ShopTabData>> HunterData::GetRuntimeShopTabDatas(const VelkoHunterId& hunterId) const
{
    const std::shared_ptr<HunterUpgradeData> upgrades = hunterId.GetUpgradeData(CurrentDimensionSave());
    const auto levelOf = [&](HunterUpgradeType type) { return upgrades ? upgrades->GetCurrentUpgrade(type) : 0; };
    std::vector<std::shared_ptr<ShopTabData>> result;

    // Ordinary tabs: copies whose upgrade products describe their next step.
    for (const auto& tab : ShopTabDatas) {
        if (!tab) continue;
        std::shared_ptr<ShopTabData> copy = tab->Clone();
        for (const auto& product : copy->ShopEntries) {
            if (!product) continue;
            if (const HunterUpgradeDrop* upgrade = ShopUpgradeOf(*product, hunterId)) {
                ShopRedescribe(*product, upgrade->UpgradeType);
                UpdateShopEntry(*this, upgrade->UpgradeType, *product);
            }
        }
        result.push_back(copy);
    }

    // Level tabs: each bought step hides one upgrade product of its type,
    // counted across the level tabs in key order, until every offered step
    // is bought; products above the shop level carry a reputation lock.
    const std::int32_t shopLevel = upgrades ? upgrades->HunterShopLevel() : 0;
    std::map<HunterUpgradeType, std::int32_t> offered;  // drops of a type over all level tabs
    // The totals have to be complete before the next loop, which compares against them from its
    // first product on.
    for (const auto& [key, tab] : LevelShopData) {
        if (!tab) continue;
        for (const auto& product : tab->ShopEntries) {
            if (!product) continue;
            for (const auto& reward : product->Rewards) {
                if (const auto* upgrade = dynamic_cast<const HunterUpgradeDrop*>(reward.get())) {
                    ++offered[upgrade->UpgradeType];
                }
            }
        }
    }
    std::map<HunterUpgradeType, std::int32_t> seen;
    for (const auto& [key, tab] : LevelShopData) {
        if (!tab) continue;
        // Copies the list but not the products, so the text and lock written below land on the
        // level tab's own product objects and are still there on the next call. That is why the
        // lock is reset explicitly and the description restarts from its stored text.
        const std::vector<std::shared_ptr<ShopProductData>> products = tab->ShopEntries;
        std::shared_ptr<ShopTabData> target;
        for (const auto& existing : result) {
            // A level tab whose name is already in the result adds its products there, even when
            // that tab came from an earlier level; otherwise it becomes a tab of its own.
            if (existing->TabName == tab->TabName) {
                target = existing;
                target->ShopEntries.insert(target->ShopEntries.end(), products.begin(), products.end());
                break;
            }
        }
        if (!target) {
            target = tab->Clone();
            result.push_back(target);
        }
        std::set<const ShopProductData*> hidden;
        for (const auto& product : products) {
            if (!product) continue;
            const HunterUpgradeDrop* upgrade = ShopUpgradeOf(*product, hunterId);
            if (!upgrade) continue;
            const HunterUpgradeType type = upgrade->UpgradeType;
            const std::int32_t bought = levelOf(type);
            std::int32_t& counted = seen[type];
            ShopRedescribe(*product, type);
            // One level beyond the current shop level is still open: at shop level 1, keys 1 and 2
            // carry no lock and key 3 is locked until 3.
            if (std::int64_t{shopLevel} + 1 < key) {
                product->ReputationAvailableAt = key;
            } else {
                product->ReputationAvailableAt.reset();
            }
            // With two of five offered steps bought, the products counted 0 and 1 are hidden and
            // the third is the next one on sale. With all five bought the first test fails and
            // nothing is hidden, so the upgrade does not vanish from the shop.
            if (bought < offered[type] && counted < bought) hidden.insert(product.get());
            // Hidden and locked products count too, and the counter outlives the tab, so the
            // numbering carries on from one level tab to the next.
            ++counted;
        }
        // Matched by address, so an entry goes only if it is the very object from the list above.
        // Null entries are never put into the set and stay; the last pass skips them.
        std::erase_if(target->ShopEntries, [&](const std::shared_ptr<ShopProductData>& p) { return hidden.contains(p.get()); });
    }

    // Names, icons and prices of the upgrade products for the player's levels.
    const std::shared_ptr<DimensionManagerData> design = ShopDesign();
    for (const auto& tab : result) {
        // Runs on the merged tab, where an ordinary tab's products stand before the appended ones,
        // so the ordinary product wins a shared guid.
        ShopRemoveDuplicateGuids(*tab);
        for (const auto& product : tab->ShopEntries) {
            if (!product) continue;
            const HunterUpgradeDrop* upgrade = ShopUpgradeOf(*product, hunterId);
            if (!upgrade) continue;
            const HunterUpgradeType type = upgrade->UpgradeType;
            const std::int32_t level = levelOf(type);
            if (design) {
                if (const auto icon = design->HunterUpgradeIcons.find(type); icon != design->HunterUpgradeIcons.end()) {
                    product->ContentImageAssetReference = icon->second;
                }
            }
            // An upgrade type without a cost table keeps the name and price its product came with.
            if (const auto costs = HunterUpgradeCosts.find(type); costs != HunterUpgradeCosts.end()) {
                const std::string* name = nullptr;
                if (design) {
                    if (const auto it = design->HunterUpgradeNames.find(type); it != design->HunterUpgradeNames.end()) {
                        name = &it->second;
                    }
                }
                // Costs are keyed by the level the player has now: at level 2 the entry under 2
                // pays for the third step, so the name shows Lv.3. No entry for the current level
                // means that nothing further is for sale.
                if (const auto cost = costs->second.find(level); cost != costs->second.end()) {
                    const std::string step = std::to_string(std::int64_t{level} + 1);
                    // In a design name the marker becomes (Lv.3) at level 2 and disappears at
                    // level 0, while the fallback name built from the type shows (Lv.1) there.
                    product->ProductName = name
                        ? ShopReplaceAll(*name, "{CurrentUpgrade}",
                                                               level != 0 ? fmt::format("(Lv.{})", step) : "")
                        : fmt::format("{} (Lv.{})", ShopSpacedName(type), step);
                    // The product gets its own copy, so a later change to its price does not reach
                    // the design cost. An entry with a null cost leaves the product without a
                    // price although it is not maxed out.
                    product->Currency = cost->second ? cost->second->Clone() : nullptr;
                    product->MaxedOut = false;
                } else {
                    product->ProductName = name
                        ? ShopReplaceAll(*name, "{CurrentUpgrade}", "(MAX Level)")
                        : ShopSpacedName(type) + " (MAX Level)";
                    // No price: a maxed-out step cannot be bought (the purchase
                    // road refuses it too), so no currency is lost on it.
                    product->Currency = nullptr;
                    product->MaxedOut = true;
                }
            }
            // Has to follow the pricing above, since it reads MaxedOut and may take the price away
            // again.
            UpdateShopEntry(*this, type, *product);
        }
    }
    return result;
}

// Turns the unlock rule of an upgrade type into a stage lock on the product and withholds the
// price while the player's stage level is below it. It can run several times on one product, so
// the original price and text are kept in the Stored fields and the price is derived from them.
void HunterData::UpdateShopEntry(const HunterData& hunterData, HunterUpgradeType type, ShopProductData& product)
{
    const auto unlock = hunterData.UpgradeTypeUnlocks.find(type);
    if (unlock == hunterData.UpgradeTypeUnlocks.end() || unlock->second.IsUnlocked()) {
        // Clears a lock left by an earlier call; the early return below then leaves the price and
        // texts as they are.
        product.StageAvailableAt.reset();
    } else {
        const LevelUnlock& rule = unlock->second;
        switch (rule.UnlockType) {
        case LevelUnlockType::LevelUnlock: product.StageAvailableAt = rule.Level; break;
        case LevelUnlockType::ParagonLevelUnlock: product.StageAvailableAt = rule.ParagonLevel; break;
        case LevelUnlockType::ChapterUnlock: product.StageAvailableAt = rule.Chapter; break;
        case LevelUnlockType::StageLevelUnlock: product.StageAvailableAt = rule.StageLevel; break;
        default: break;  // other kinds keep the earlier value
        }
    }
    if (!product.StageAvailableAt) return;
    product.AlwaysRequireUpdate = true;
    product.CustomGoldCostText = "Unavailable";
    // Saved only while empty: a later call may find Currency already emptied by the lock, and
    // storing that would lose the price.
    if (!product.StoredCurrency) product.StoredCurrency = product.Currency;
    if (product.StoredProductDescription.empty()) product.StoredProductDescription = product.ProductDescription;
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    // Without a user record the level is 0, so any threshold above 0 withholds the price. With a
    // threshold of 30, stage level 29 gives no price and 30 gives the stored one.
    const std::int32_t stageLevel = user ? user->CurrentStageLevel : 0;
    // A maxed-out step stays without a price.
    std::shared_ptr<Currency> price =
        product.MaxedOut || stageLevel < *product.StageAvailableAt ? nullptr : product.StoredCurrency;
    // Compared before the assignment below, the last moment at which the old price is still known;
    // after the move the local pointer would be empty as well.
    product.IsProductDirty = !CurrencyEquals(price.get(), product.Currency.get());
    product.Currency = std::move(price);
}

// Appends a comparison of the present value with the next step: the figures are fetched twice,
// with 0 and then 1 as the step argument. The input should be undecorated text, as nothing here
// removes a line added earlier.
std::string HunterData::ProcessHunterUpgrade(HunterUpgradeType type, const std::string& description)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    switch (type) {
    case HunterUpgradeType::MaxEnergy:
        return description
            + fmt::format("\n<color=white>Unstable Energy increased from <b>{}</b> to <b>{}</b></color>",
                          save.GetUserMaxUnstableEnergy(nullptr, nullptr, 0), save.GetUserMaxUnstableEnergy(nullptr, nullptr, 1));
    case HunterUpgradeType::EnergyRegeneration:
        // The getter's seconds go through the clock format, so 5400 shows as 01:30:00.
        return description + "\n<color=white>Unstable Energy energy regeneration rate increased from <b>"
            + ShopClock(save.GetUserUnstableEnergyRegenSeconds(nullptr, 0)) + "</b> to <b>"
            + ShopClock(save.GetUserUnstableEnergyRegenSeconds(nullptr, 1)) + "</b></color>";
    case HunterUpgradeType::EnergyDiscount:
        return description
            + fmt::format("\n<color=white>Dimension summon cost reduced from <b>{}</b> to <b>{}</b></color>",
                          save.GetUserDimensionSummonCost(nullptr, 0), save.GetUserDimensionSummonCost(nullptr, 1));
    case HunterUpgradeType::MinRadiation:
    case HunterUpgradeType::MaxRadiation:
        return description + "\n<color=white>" + ShopRadiationLines(type == HunterUpgradeType::MinRadiation) + "</color>";
    case HunterUpgradeType::MagicFind: return description + "\n<color=white>" + ShopMagicFindLines() + "</color>";
    case HunterUpgradeType::CraftLevel: {
        // The Mythic crafting range is the base and both its ends move by the hunter's bonus: (5,
        // 10) with bonuses of 2 and 3 reads from (7, 12) to (8, 13).
        const glm::ivec2 crafting = UserCraftSaveData::GetCraftingLevel(Rarities::Mythic);
        return description
            + fmt::format("\n<color=white>Craft Level increased from <b>{}</b> to <b>{}</b></color>",
                          ShopRange(ShopShifted(crafting, save.GetUserHunterCraftLevel(nullptr, 0))),
                          ShopRange(ShopShifted(crafting, save.GetUserHunterCraftLevel(nullptr, 1))));
    }
    case HunterUpgradeType::ShardCapacity:
        return description
            + fmt::format("\n<color=white>Shard Capacity increased from <b>{}</b> to <b>{}</b></color>",
                          save.GetUserHunterShardCapacity(nullptr, 0), save.GetUserHunterShardCapacity(nullptr, 1));
    }
    // A type without a case above gets its description back unchanged.
    return description;
}

// Adds up the design costs of all upgrade types and levels, so the result does not depend on what
// the player has bought. Entries without a cost are skipped.
std::int64_t HunterData::LogTotalPrice() const
{
    std::int64_t total = 0;
    for (const auto& [type, costs] : HunterUpgradeCosts) {
        for (const auto& [level, cost] : costs) {
            if (cost) total += cost->GetValue();
        }
    }
    VelkoCore::Logger::Core().Log(std::to_string(total));
    return total;
}

}  // namespace Valdrenn
