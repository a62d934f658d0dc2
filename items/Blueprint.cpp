// Blueprint rules: its template, reward presentation, crafted item levels
// and craft cost.
#include "items/Blueprint.h"

#include "social/MailboxContentForm.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/GameManager.h"
#include "items/CurrencyKinds.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/RaritiesExtensions.h"
#include "items/records/ItemContentIds.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "rewards/DropClaim.h"
#include <boost/describe/enum_to_string.hpp>

namespace Valdrenn {

namespace {

// Null when no runtime manager exists. Callers then price and level a craft without the design
// tables instead of failing.
std::shared_ptr<CraftManagerData> CraftDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->CraftManager() : nullptr;
}

// Gives 0 while the game record is not loaded, so a caller that uses it as an upper bound has to
// raise it to at least 1 first.
std::int32_t MaxItemLevel()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> data = manager ? manager->GameManager() : nullptr;
    return data && data->Game ? data->Game->MaxItemLevel : 0;
}

// Copies the value out and keeps "no entry for this rarity" apart from a stored 0, so each caller
// picks its own neutral default: 1 for a multiplier, 0 for an addend.
template <class Map>
std::optional<typename Map::mapped_type> Entry(const Map& map, Rarities rarity)
{
    const auto it = map.find(rarity);
    return it != map.end() ? std::optional<typename Map::mapped_type>(it->second) : std::nullopt;
}

// Sums and differences of craft amounts in 64 bits, brought back into the
// int32 range at the end.
std::int32_t ToInt(std::int64_t v)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A curve value truncated toward zero; non-finite values count as 0.
std::int64_t CurveAmount(const std::shared_ptr<AnimationCurve>& curve, float x)
{
    const float v = curve ? curve->Evaluate(x) : 0.0f;
    // Converting NaN or infinity to an integer is undefined behaviour, so it has to be caught
    // before the cast below.
    if (!std::isfinite(v)) {
        return 0;
    }
    // The limits are doubles because a float cannot hold 2147483647 exactly. Truncation turns 12.9
    // into 12 and -12.9 into -12.
    return static_cast<std::int64_t>(std::clamp<double>(std::trunc(v), -2147483648.0, 2147483647.0));
}

}  // namespace

std::shared_ptr<ItemPrefabData> Blueprint::GetItemPrefab() const
{
    if (ItemId == 0) {
        return nullptr;
    }
    // Only a found template fills the cache, and the cache does not remember which ItemId it
    // belongs to. ItemId must therefore stay unchanged once a lookup has succeeded.
    if (!_prefab) {
        // The item's own lookup (and its dictionary cache) serves the template.
        ItemData probe;
        probe.ItemId = ItemId;
        _prefab = probe.GetPrefab();
    }
    return _prefab;
}

// Walks the owned list and takes the first pair whose key matches, so the cost grows with the
// number of owned blueprints.
std::int32_t Blueprint::OwnedCopies() const
{
    const std::shared_ptr<UserCraftSaveData> record = UserCraftSaveData::Current();
    // Without a loaded craft table an empty temporary one answers, so default blueprints are still
    // counted by the same method.
    const std::vector<UserCraftSaveData::BlueprintCount> owned =
        record ? record->GetAllOwnedBlueprints() : UserCraftSaveData{}.GetAllOwnedBlueprints();
    for (const auto& pair : owned) {
        if (pair.Key == InternalBlueprintId) {
            return pair.Value;
        }
    }
    return 0;
}

// One bonus is added to both ends, so the width of the range stays the same. With 4 copies, a
// multiplier of 2, hunter level 5 and a flat 10, the bonus is 3 x 2 + 5 + 10 = 21, and a table
// range of 40 to 50 becomes 61 to 71.
glm::ivec2 Blueprint::GetCraftItemLevelRange() const
{
    // The first copy only unlocks the recipe and earns no levels. The lower limit of 0 keeps an
    // unowned blueprint from counting as -1 extra copies.
    const std::int64_t extraCopies = std::max(OwnedCopies() - 1, 0);
    const std::shared_ptr<CraftManagerData> craft = CraftDesign();
    const std::int64_t perCopy = craft ? Entry(craft->DupeLevelMultiplier, Rarity).value_or(1) : 1;
    const std::int64_t flat = craft ? Entry(craft->IncreasedItemLevelByRarity, Rarity).value_or(0) : 0;
    const std::int64_t hunter = PlayerSaveData::Instance().GetUserHunterCraftLevel();
    const std::int64_t bonus = extraCopies * perCopy + hunter + flat;
    const glm::ivec2 range = UserCraftSaveData::GetCraftingLevel(Rarity);
    return {ToInt(range.x + bonus), ToInt(range.y + bonus)};
}

// Works in a fixed order: sum the base cost, take the talent's share off the gold, add the level
// curves to scrap and cores, then subtract the flat reductions for extra copies. Moving the talent
// step would change the gold price, because its share is taken from the gold before the copy
// reduction.
std::vector<std::shared_ptr<Currency>> Blueprint::GetCost() const
{
    const std::shared_ptr<CraftManagerData> craft = CraftDesign();
    const std::vector<std::shared_ptr<Currency>>* base = nullptr;
    if (OverrideCosts && !OverrideCosts->empty()) {
        base = &*OverrideCosts;
    } else if (craft) {
        if (const auto it = craft->DefaultCosts.find(Rarity); it != craft->DefaultCosts.end()) {
            base = &it->second;
        }
    }
    std::int64_t gold = 0, scrap = 0, cores = 0;
    if (base) {
        for (const auto& currency : *base) {
            if (!currency) continue;
            // Read from a copy, so a ranged template never keeps a rolled amount.
            const std::shared_ptr<Currency> copy = currency->Clone();
            // Entries of the same kind add up, and a currency that is none of these three kinds
            // adds nothing to the cost.
            if (dynamic_cast<const Gold*>(currency.get())) gold += copy->GetValue();
            else if (dynamic_cast<const Scrap*>(currency.get())) scrap += copy->GetValue();
            else if (dynamic_cast<const PowerCore*>(currency.get())) cores += copy->GetValue();
        }
    }
    if (const auto& reduction = PlayerRulesHooks::Current().UtilityCostReduction) {
        if (const float f = reduction("BlueprintGoldCostReductionTalentAction"); f != 0.0f && std::isfinite(f)) {
            // The reduction is a fraction of the gold and is rounded down: 0.2 of 1001 gold gives
            // floor(200.2) = 200 and leaves 801.
            gold -= static_cast<std::int64_t>(std::floor(static_cast<double>(f) * static_cast<double>(gold)));
        }
    }
    // The extra-cost curves are read at the highest crafted level, limited to
    // the item levels and rounded down to a multiple of 10.
    const glm::ivec2 range = GetCraftItemLevelRange();
    // std::clamp needs its upper bound to be no lower than its lower one, so a maximum of 0 from
    // missing game data is raised to 1. With a top level of 87 and a maximum of 85, the level is
    // 85 and the curves are read at 80; levels below 10 read them at 0.
    const std::int32_t highest = std::clamp(range.y, 1, std::max(1, MaxItemLevel()));
    const auto x = static_cast<float>((highest / 10) * 10);
    const std::int32_t copies = OwnedCopies();
    if (craft) {
        if (const auto curve = Entry(craft->ExtraScrapCostsByLevel, Rarity)) scrap += CurveAmount(*curve, x);
        if (const auto curve = Entry(craft->ExtraPowerCoreCostsByLevel, Rarity)) cores += CurveAmount(*curve, x);
        // With no copies the count of extras would be -1, and subtracting the reductions would
        // raise the cost instead.
        if (copies >= 1) {
            const std::int64_t extra = copies - 1;
            if (const auto r = Entry(craft->GoldReductionByRarity, Rarity)) gold -= *r * extra;
            if (const auto r = Entry(craft->ScrapReductionByRarity, Rarity)) scrap -= *r * extra;
            if (const auto r = Entry(craft->PowerCoreReductionByRarity, Rarity)) cores -= *r * extra;
        }
    }
    std::vector<std::shared_ptr<Currency>> cost;
    // Skips totals that the reductions brought to 0 or below: 50 scrap less 3 x 20 is -10, so no
    // scrap entry appears. Without a positive amount of any kind the returned list is empty.
    const auto add = [&cost](std::shared_ptr<Currency> currency, std::int64_t amount, Currency::DropType type) {
        if (amount > 0) {
            currency->Value = ToInt(amount);
            currency->Type = type;
            cost.push_back(std::move(currency));
        }
    };
    // Gold scales with the player's current stage level when its amount is read.
    add(std::make_shared<Gold>(), gold, Currency::DropType::FixedCurrentStageLevel);
    add(std::make_shared<Scrap>(), scrap, Currency::DropType::Fixed);
    add(std::make_shared<PowerCore>(), cores, Currency::DropType::Fixed);
    return cost;
}

std::string Blueprint::ToString() const
{
    if (GameManager::Instance() == nullptr) {
        // Design-data tools outside a running game name the template id.
        return engine::StringFormat("Blueprint({0})", ItemId);
    }
    const std::shared_ptr<ItemPrefabData> prefab = GetItemPrefab();
    return "Blueprint(" + (prefab ? prefab->GetItemName() : std::string("null")) + ")";
}

AssetReference Blueprint::IconAssetReference()
{
    ItemData probe;
    probe.ItemId = ItemId;
    // The template is checked first, so the probe is asked for its icon only when ItemId leads to
    // a real item.
    return GetItemPrefab() ? probe.IconAssetReference() : AssetReference{};
}

std::string Blueprint::Name()
{
    const std::shared_ptr<ItemPrefabData> prefab = GetItemPrefab();
    // A blueprint whose template is missing keeps the item part empty.
    const std::string item = prefab ? prefab->GetItemName() : std::string{};
    return "Blueprint: <color=#" + RaritiesExtensions::ColorHex(Rarity) + ">" + item + "</color>";
}

std::string Blueprint::GetRuntimeTooltipLeft()
{
    return "~" + Name() + "\n`" + "Visit the Craft tab in order to craft";
}


// The shared pointer goes into the result list because `this` alone carries no ownership, while
// the save's craft table receives the plain pointer.
void Blueprint::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    claim.Result.push_back(self);
    claim.Save.CraftAddBlueprint(this);
}

bool Blueprint::StoreInMail(MailBoxContent& content)
{
    content.Type = MailBoxContent::ContentType::Blueprint;
    // Only the id is stored, so a mailed blueprint takes its costs and effect from the design data
    // present when the mail is read.
    content.Data = std::to_string(InternalBlueprintId);
    return true;
}
// Reverses StoreInMail: the text is read back as an id and looked up in the design data. Text that
// is not an id gives no dropable.
VALDRENN_REGISTER_MAIL_FORM(Blueprint, [](const std::string& data, MailBoxContent::ContentType) -> std::shared_ptr<IDropable> {
    const std::optional<std::int32_t> id = ReadMailId(data);
    return id ? VelkoBlueprintId(*id).GetData() : nullptr;
});

// Lower than the 1000 of ConditionalDropable, which has to rank behind the other kinds.
std::optional<std::int32_t> Blueprint::MailRank() { return 90; }

// Uses the item name without the colour tag that Name() adds, and ignores the mail's own title.
std::string Blueprint::MailName(const std::optional<std::string>&)
{
    const std::shared_ptr<ItemPrefabData> prefab = GetItemPrefab();
    return "Blueprint: " + (prefab ? prefab->GetItemName() : std::string());
}

std::optional<DropRarity> Blueprint::ObjectRarity() { return DropRarity{Rarity}; }

// Tallies are kept per rarity under the enumerator's name; a value without a described name is
// counted under "None".
std::optional<SummonTally> Blueprint::TallyInSummon()
{
    return SummonTally{SummonTallyGroup::Blueprints, std::string(boost::describe::enum_to_string(Rarity, "None"))};
}

// A Mythic blueprint is both listed and counted in the total. The list holds a raw pointer, so the
// blueprint has to outlive the announcement.
void Blueprint::AnnounceIn(GrantAnnouncement& announcement)
{
    if (Rarity == Rarities::Mythic) announcement.MythicBlueprints.push_back(this);
    ++announcement.Blueprints;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::Blueprint)
