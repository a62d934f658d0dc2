/*
 * Works out a star attempt from a skin record and the shop's design data, and tests awakening by
 * kills. An attempt is planned, described, judged against a draw made by the caller and, on
 * success, applied to the record. Tokens are not charged here. Apply an attempt only to the record
 * it was planned from, before its experience changes, because the price is a difference taken at
 * planning time.
 */
#include "screens/hero/SkinUpgradeRules.h"

#include "app/gamedata/GameDataRecords.h"
#include "framework/DropTable.h"
#include "framework/Logger.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/records/UserSkinData.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn::SkinUpgradeRules {

namespace {

void ReplaceAll(std::string& text, const std::string& key, const std::string& value)
{
    // The search resumes behind the inserted value, so a value containing the key is not expanded
    // again. The key must not be empty, or the loop would never end.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

std::string StarText(std::int32_t level, bool filled)
{
    return engine::StringFormat("{0}<color=yellow>{1}</color>", level, filled ? "\u2605" : "\u2606");
}

}  // namespace

UnitAttributeType AssignedAttribute(UnitAttributeType selectedAttribute)
{
    return static_cast<std::int32_t>(selectedAttribute) > static_cast<std::int32_t>(UnitAttributeType::Red)
        ? selectedAttribute
        : UnitAttributeType::Red;
}

std::optional<StarAttempt> PlanStarAttempt(const UserSkinData& record, const ShopUIData& shop)
{
    StarAttempt attempt;
    // This call also fills attempt.Level through its second argument, so it must come before the
    // lookups for Level + 1.
    attempt.Experience = record.GetCurrentExperience(record.GetSelectedAttribute(), attempt.Level);
    attempt.Required = UserSkinData::GetRequiredExperience(attempt.Level + 1);
    if (!shop.SkinTryUpgradeDropTable) return std::nullopt;
    const auto& items = shop.SkinTryUpgradeDropTable->Items;
    const auto entry = std::find_if(items.begin(), items.end(),
        [&attempt](const auto& item) { return item && item->Object == attempt.Level + 1; });
    if (entry == items.end()) return std::nullopt;
    attempt.Chance = (*entry)->Weight;
    if (attempt.Price() <= 0) {
        VelkoCore::Logger::Game().LogWarning(engine::StringFormat(
            "Skin {0}: star {1} needs no more experience ({2} of {3}); no attempt is offered.", record.SkinId,
            attempt.Level + 1, attempt.Experience, attempt.Required));
        return std::nullopt;
    }
    return attempt;
}

std::string StarDescription(std::string text, const StarAttempt& attempt)
{
    // Chance is a fraction: 0.25 is shown as 25.
    ReplaceAll(text, "{Chance}", engine::StringFormat("{0:F0}", attempt.Chance * 100.0));
    ReplaceAll(text, "{CURRENT_STAR}", attempt.Level == 0 ? StarText(0, false) : StarText(attempt.Level, true));
    ReplaceAll(text, "{TARGET_STAR}", StarText(attempt.Level + 1, true));
    return text;
}

// With a chance of 0.25, draws of 0.1 and 0.25 succeed and 0.3 fails.
bool AttemptSucceeds(double draw, const StarAttempt& attempt) { return draw <= attempt.Chance; }

void ApplySuccess(UserSkinData& record, const StarAttempt& attempt)
{
    // With 40 of 100 experience the price is 60, and adding it reaches the next star exactly.
    record.SkinExperience += attempt.Price();
}

std::optional<std::int32_t> AwakenKillCount(const ShopUIData& shop, Rarities rarity)
{
    const auto it = shop.SkinAwakenAttributeKillCount.find(rarity);
    return it == shop.SkinAwakenAttributeKillCount.end() ? std::nullopt : std::optional<std::int32_t>(it->second);
}

std::optional<bool> CanAwaken(const ShopUIData& shop, Rarities rarity, std::int32_t kills)
{
    const std::optional<std::int32_t> needed = AwakenKillCount(shop, rarity);
    if (!needed) return std::nullopt;
    // A total of -5 counts as 0, so it still meets a needed count of 0.
    return std::max(kills, 0) >= *needed;
}

}  // namespace Valdrenn::SkinUpgradeRules
