// The arena design record's rating lookups (ArenaUIData, declared with the
// design-data kinds): copies of the entry of the highest threshold at or
// below the rating, found in ascending key order; the design entries are
// never handed out.
#include "app/gamedata/GameDataRecords.h"
#include "items/DropKinds.h"
#include "social/ArenaRules.h"

namespace Valdrenn {

std::shared_ptr<Currency> ArenaUIData::GetArenaPoints(std::int32_t rating) const
{
    if (!ArenaPointByRating) return nullptr;
    const auto* entry = FindRatingEntry(*ArenaPointByRating, rating);
    if (!entry || !entry->second) return nullptr;
    return entry->second->Clone();
}

std::shared_ptr<HeroXpDrop> ArenaUIData::GetHeroPoint(std::int32_t rating) const
{
    if (!HeroXpByRating) return nullptr;
    const auto* entry = FindRatingEntry(*HeroXpByRating, rating);
    if (!entry) return nullptr;
    const auto* tokens = dynamic_cast<const HeroXpDrop*>(entry->second.get());
    if (!tokens) return nullptr;
    auto copy = std::make_shared<HeroXpDrop>();
    copy->TargetSkin = tokens->TargetSkin;
    copy->Amount = tokens->Amount;
    copy->Type = tokens->Type;
    return copy;
}

}  // namespace Valdrenn
