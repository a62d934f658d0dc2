/*
 * Works out how much a currency is worth, from a fixed number, a range, a stage-scaled value or a
 * weighted table, and carries that amount through claims, mail, merging, tooltips and shop prices.
 * GetValue is the centre: a draw is stored in Value and marked in _rolled, and later calls return
 * it until a re-roll is asked for. Clones start unrolled, so an amount that must survive copying
 * has to be fixed first, as ExpandInto does. Amounts are summed and scaled through the saturating
 * helpers.
 */
#include "items/Currency.h"

#include "social/MailboxContentForm.h"
#include "app/GameManager.h"
#include "framework/DropTable.h"
#include "framework/SeedRandom.h"
#include "items/EnemyDrop.h"
#include "items/IDropableExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "items/CurrencyKinds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <typeinfo>
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/DropKindGrants.h"
#include "rewards/DropClaim.h"
#include "rewards/RewardClaimSettings.h"

namespace Valdrenn {

namespace CurrencyMath {

namespace {
// The 64-bit argument holds the exact result: two int32 values give a product of at most 2^62 in
// magnitude, so nothing is lost before the clamp.
std::int32_t Saturate(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b)
{
    // One operand is widened before the addition; adding as int32 first would overflow before the
    // clamp could act. 2147483647 + 1 stays 2147483647.
    return Saturate(static_cast<std::int64_t>(a) + b);
}

std::int32_t SaturatingMultiply(std::int32_t a, std::int32_t b)
{
    // 50000 * 50000 is 2500000000 in 64 bits and comes back as 2147483647.
    return Saturate(static_cast<std::int64_t>(a) * b);
}

}  // namespace CurrencyMath

std::int32_t Currency::CurrentStageLevel()
{
    // Tested first, so without a game the save data is not touched at all.
    if (GameManager::Instance() == nullptr) {
        return StageLevelWithoutGame;
    }
    UserDataDB* table = PlayerSaveData::Instance().UserData_();
    const std::shared_ptr<UserDataSaveData> record = table ? table->GetData(true) : nullptr;
    // A factor of 0 makes both stage-scaled types come to 0, and a ranged one rolled at that
    // moment keeps the 0 until it is re-rolled.
    return record ? record->CurrentStageLevel : 0;
}

// Only draws: Value and _rolled are left for the caller to set, so the caller can scale the result
// before keeping it.
std::int32_t Currency::RollRange(VelkoCore::IRandomizer* randomizer)
{
    const std::int32_t lo = MinMaxValue.x;
    const std::int32_t hi = MinMaxValue.y;
    if (hi < lo) {
        // An inverted range has nothing to draw from: grant nothing rather
        // than ask the source for an invalid range.
        engine::Debug::LogError(engine::StringFormat("[Currency] {0}: range {1}-{2} is inverted; no amount rolled",
                                                     KindName(), lo, hi));
        return 0;
    }
    VelkoCore::IRandomizer& source = randomizer ? *randomizer : VelkoCore::SeedRandom::Default();
    // The source's upper bound is exclusive; at the int32 maximum the
    // exclusive bound would wrap, so the top value is added by hand.
    if (hi == std::numeric_limits<std::int32_t>::max()) {
        // Next(hi, hi) would be an empty range, so a single-value range returns before the draw.
        if (lo == hi) {
            return hi;
        }
        const std::int32_t drawn = source.Next(lo, hi);
        // Next(lo, hi) reaches hi - 1 at most. Half of the draws that land there are moved up to
        // hi, so the two top values share the chance of one.
        return drawn == hi - 1 && source.NextDouble() < 0.5 ? hi : drawn;
    }
    // hi is below the int32 maximum here, so hi + 1 cannot overflow. A range of 3-5 calls Next(3,
    // 6) and gives 3, 4 or 5.
    return source.Next(lo, hi + 1);
}

std::int32_t Currency::GetValue(VelkoCore::IRandomizer* randomizer, bool reRoll)
{
    // An empty table counts as no table, so the currency falls back to Value or its range.
    const bool hasTable = RollDropTable && !RollDropTable->empty();
    switch (Type) {
        case DropType::Fixed:
            // A plain fixed amount is returned without setting _rolled; only a table draw marks
            // it.
            return hasTable ? InternalGetValue(RollDropTable, randomizer, reRoll) : Value;
        case DropType::MinMax:
            if (hasTable) {
                return InternalGetValue(RollDropTable, randomizer, reRoll);
            }
            // The first call draws and the later ones repeat its amount, so separate readers of
            // one object agree on the number.
            if (_rolled.value && !reRoll) {
                return Value;
            }
            _rolled.value = true;
            Value = RollRange(randomizer);
            return Value;
        case DropType::FixedCurrentStageLevel:
            // Scaled on each call and not written back, because storing the product would scale it
            // again at the next call. Value 5 at stage 20 returns 100 and stays 5. A roll table is
            // not consulted for the stage-scaled types.
            return CurrencyMath::SaturatingMultiply(Value, CurrentStageLevel());
        case DropType::MinMaxCurrentStageLevel:
            if (_rolled.value && !reRoll) {
                return Value;
            }
            _rolled.value = true;
            // Here Value becomes the scaled amount, which is why the early return above hands it
            // out without scaling. A range of 2-4 that draws 3 at stage 10 stores 30, and keeps it
            // if the stage changes later.
            Value = CurrencyMath::SaturatingMultiply(RollRange(randomizer), CurrentStageLevel());
            return Value;
    }
    // Reached only by a Type number outside the enum, since each named case returns.
    return Value;
}

std::int32_t Currency::InternalGetValue(const std::shared_ptr<RollTable>& table, VelkoCore::IRandomizer* randomizer,
                                        bool reRoll)
{
    // Tested before the kept amount, so an empty table gives 0 even when Value holds an earlier
    // roll.
    if (!table || table->empty()) {
        return 0;
    }
    if (!reRoll && _rolled.value) {
        return Value;
    }
    // Built anew for each draw, so a change to the shared table counts from the next roll on.
    VelkoCore::DropTable<std::int32_t> drop;
    for (const auto& [amount, weight] : *table) {
        drop.Add(amount, weight);
    }
    VelkoCore::IRandomizer& source = randomizer ? *randomizer : VelkoCore::SeedRandom::Default();
    Value = VelkoCore::RandomizerExtensions::RandomItem(source, &drop);
    _rolled.value = true;
    return Value;
}

// HandleClone supplies an empty object of the concrete kind and the common fields are filled in
// here. Value is copied but the rolled mark is not, so the clone of a rolled range carries the old
// number only until its first GetValue draws again.
std::shared_ptr<Currency> Currency::Clone() const
{
    std::shared_ptr<Currency> copy = HandleClone();
    if (!copy) {
        return nullptr;
    }
    copy->Value = Value;
    copy->MinMaxValue = MinMaxValue;
    copy->Type = Type;
    copy->RollDropTable = RollDropTable;
    copy->CustomTag = CustomTag;
    return copy;
}

SerializedCurrencyData Currency::ToCurrencyData() const
{
    SerializedCurrencyData data;
    data.Value = Value;
    data.MinMaxValue = MinMaxValue;
    data.RollType = Type;
    data.CoinType = KindName();
    if (RollDropTable) {
        // The map itself is copied, unlike in Clone, so later changes to the shared table do not
        // reach the stored form.
        data.RollDropTable = *RollDropTable;
    }
    data.CustomTag = CustomTag;
    return data;
}

std::shared_ptr<Currency> SerializedCurrencyData::ToCurrency() const
{
    // The advertisement ticket's balance is kept under "AdsTicket"; that name
    // reads as the kind too. Writing always uses the class name.
    const std::string_view name = CoinType == "AdsTicket" ? std::string_view("AdvertisementTicket") : CoinType;
    // Searching only the Currency registry is what makes the cast below valid. An unknown name
    // ends in null, which callers must expect from stored data.
    const engine::serializer::TypeEntry* entry = engine::serializer::RegistryOf<Currency>().FindByName(name);
    if (entry == nullptr || entry->create == nullptr) {
        return nullptr;
    }
    // The shared pointer takes ownership of the raw object that the registry entry creates.
    std::shared_ptr<Currency> currency(static_cast<Currency*>(entry->create()));
    currency->Value = Value;
    currency->MinMaxValue = MinMaxValue;
    currency->Type = RollType;
    if (RollDropTable) {
        // The restored currency gets a table of its own, shared with no other currency until it is
        // cloned.
        currency->RollDropTable = std::make_shared<Currency::RollTable>(*RollDropTable);
    }
    currency->CustomTag = CustomTag;
    return currency;
}

Currency& Currency::MergeWith(const Currency& right)
{
    // Different tags leave the left side as it was, and the return value is the same either way,
    // so a caller who needs to know must compare the tags itself.
    if (CustomTag != right.CustomTag) {
        return *this;
    }
    // Type, roll table and rolled mark remain those of the left side. Merging 2-5 into 1-3 gives
    // 3-8.
    Value = CurrencyMath::SaturatingAdd(Value, right.Value);
    MinMaxValue.x = CurrencyMath::SaturatingAdd(MinMaxValue.x, right.MinMaxValue.x);
    MinMaxValue.y = CurrencyMath::SaturatingAdd(MinMaxValue.y, right.MinMaxValue.y);
    return *this;
}

std::string Currency::GetRuntimeTooltipLeft()
{
    const std::string name = IDropableExtensions::GetColorName(this);
    const bool hasTable = RollDropTable && !RollDropTable->empty();
    const auto amountTitle = [&](std::int32_t v) {
        return v != 0 ? engine::StringFormat("{0} x{1}", name, v) : name;
    };
    const auto rangeTitle = [&](std::int32_t lo, std::int32_t hi) {
        return lo != hi ? engine::StringFormat("{0} between {1}-{2}", name, lo, hi)
                        : engine::StringFormat("{0} x{1}", name, lo);
    };
    std::string title;
    if ((Type == DropType::Fixed || Type == DropType::MinMax) && hasTable) {
        // The map is sorted by amount, so its first and last keys are the smallest and largest
        // possible results. A table of 5, 20 and 100 reads "between 5-100", and no draw is made.
        title = rangeTitle(RollDropTable->begin()->first, RollDropTable->rbegin()->first);
    } else if (Type == DropType::Fixed || Type == DropType::FixedCurrentStageLevel) {
        // Tables were handled above, so GetValue draws nothing here: it returns Value, scaled by
        // the stage level for the second type.
        title = amountTitle(GetValue(nullptr, false));
    } else if (Type == DropType::MinMax || Type == DropType::MinMaxCurrentStageLevel) {
        // The stored range, unscaled by the stage level.
        title = rangeTitle(MinMaxValue.x, MinMaxValue.y);
    }
    const std::string body = Description().value_or(std::string{});
    if (CustomTag) {
        return "~" + title + " - " + *CustomTag + "\n`" + body;
    }
    return "~" + title + "\n`" + body;
}

bool Currency::Equals(const Currency& other) const
{
    if (this == &other) {
        return true;
    }
    // typeid compares the concrete classes, so two kinds with the same numbers are still
    // different.
    if (typeid(*this) != typeid(other) || Type != other.Type || CustomTag != other.CustomTag) {
        return false;
    }
    if (RollDropTable == other.RollDropTable) {
        return true;
    }
    if (!RollDropTable || !other.RollDropTable || RollDropTable->size() != other.RollDropTable->size()) {
        return false;
    }
    // The sizes match and map keys are unique, so finding each entry of this table in the other
    // proves them equal without a walk back.
    for (const auto& [amount, weight] : *RollDropTable) {
        auto it = other.RollDropTable->find(amount);
        if (it == other.RollDropTable->end() || it->second != weight) {
            return false;
        }
    }
    return true;
}

std::int32_t Currency::GetHashCode() const
{
    // The table hash identifies the table object; integer arithmetic wraps.
    const auto tableHash = RollDropTable ? static_cast<std::uint32_t>(std::hash<const void*>{}(RollDropTable.get())) : 0u;
    const auto tagHash = CustomTag ? static_cast<std::uint32_t>(std::hash<std::string>{}(*CustomTag)) : 0u;
    std::uint32_t h = static_cast<std::uint32_t>(Type) * 397u ^ tableHash;
    h = h * 397u ^ tagHash;
    return static_cast<std::int32_t>(h);
}

std::string Currency::ToString() const
{
    return std::string("[") + KindName() + "]\n" + engine::serializer::ToJson(*this).dump(2);
}

bool CurrencyEquals(const Currency* a, const Currency* b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a->Equals(*b);
}


// ------------------------------------------------------------- claim road

void Currency::RollAsBonus(DropList& bonus, const RarityTable&, const std::shared_ptr<IDropable>&)
{
    // The clone is unrolled even if this object has rolled, and the item rarities play no part.
    bonus.push_back(Clone());
}

void Currency::DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>&) { drop.DropCurrency(*this); }

void Currency::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>&)
{
    // An amount already rolled (shown at a kill, reported to the quests) is
    // the amount granted, not rolled again on the copy.
    std::shared_ptr<Currency> copy = Rolled() ? FixedAtItsAmount(*this) : Clone();
    if (!copy) {
        return;
    }
    // Settled now and turned into Fixed, so the amount is final. For the stage-scaled range this
    // also prevents a second scaling: 3 drawn at stage 10 is stored as 30 and granted as 30. A
    // copy that drew from a table keeps the table, but its rolled mark makes GetValue return the
    // stored amount.
    if (copy->Type == DropType::MinMax || copy->Type == DropType::MinMaxCurrentStageLevel) {
        copy->GetValue(&VelkoCore::SeedRandom::Default());
        copy->Type = DropType::Fixed;
    }
    // None of the types left at this point reads the range. A FixedCurrentStageLevel copy goes out
    // with its per-level Value and is scaled when GetValue is called on it.
    copy->MinMaxValue = {0, 0};
    if (copy->Value != 0) {
        expansion.Output.push_back(std::move(copy));
    }
}

DropGrantResult Currency::GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings)
{
    ICurrencySaveDataHelper* accessor = save.GetCurrency(*this);
    // Checked before GetValue, so a kind without a balance is refused without rolling its amount.
    if (accessor == nullptr) {
        return DropGrantResult::NotHandled;  // pet and skin tokens, real money
    }
    // An amount already kept is added as it is; the settings' source is used only when a draw is
    // still due.
    accessor->Add(GetValue(&settings.Source()));
    return DropGrantResult::Granted;
}

std::shared_ptr<IDropable> Currency::ForMail(VelkoCore::IRandomizer&, const std::shared_ptr<IDropable>&)
{
    // The mail keeps only the amount the drop type reads.
    std::shared_ptr<Currency> copy = Clone();
    // Fixed reads Value, so its range is cleared. MinMax reads the range, so Value is cleared, and
    // with it any amount rolled earlier. The stage-scaled types pass through with both fields.
    if (copy->Type == DropType::Fixed) {
        copy->MinMaxValue = {0, 0};
    } else if (copy->Type == DropType::MinMax) {
        copy->Value = 0;
    }
    return copy;
}

bool Currency::StoreInMail(MailBoxContent& content)
{
    // The class name travels in CoinType, which is how the reader registered below finds the kind
    // again.
    return StoreMailForm(content, MailBoxContent::ContentType::Currency, ToCurrencyData());
}
// Counterpart of StoreInMail: parses the stored record and rebuilds the currency, giving null when
// its kind name is unknown.
VALDRENN_REGISTER_MAIL_FORM(Currency, [](const std::string& data, MailBoxContent::ContentType kind) -> std::shared_ptr<IDropable> {
    return ReadMailForm<SerializedCurrencyData>(data, kind, [](const SerializedCurrencyData& v) { return v.ToCurrency(); });
});

std::optional<std::int32_t> Currency::MailRank() { return 10; }

std::string Currency::MailName(const std::optional<std::string>&)
{
    // Asking for the amount settles an unrolled range, so the number shown is the one this object
    // keeps. Some kinds also read the amount in Name(); whichever call comes first draws, and the
    // other repeats it.
    return engine::StringFormat("x{0} {1}", GetValue(), Name());
}

// ------------------------------------------------------ summons, shop, lists

// A group of one kind: one ranged currency per tag, in order of first
// appearance (table currencies fold into the range for display and stay
// separate for granting); a tag summing to (0, 0) gives nothing.
void Currency::MergeInto(DropList& out, const DropList& group, bool forVisualization)
{
    using CurrencyMath::SaturatingAdd;
    using CurrencyMath::SaturatingMultiply;
    using DropType = Currency::DropType;

    // Tag groups in order of first appearance (absent tags form one group).
    std::vector<std::pair<std::optional<std::string>, std::vector<std::shared_ptr<Currency>>>> byTag;
    for (const auto& entry : group) {
        // Working on clones leaves the given drops unchanged. The static_cast relies on the group
        // holding nothing but currencies.
        std::shared_ptr<Currency> clone = static_cast<Currency&>(*entry).Clone();
        if (!clone) {
            continue;
        }
        // A linear search over a vector keeps the order of first appearance. Absent tags match
        // each other, but not a tag that is an empty string.
        auto it = std::find_if(byTag.begin(), byTag.end(), [&](const auto& g) { return g.first == clone->CustomTag; });
        if (it == byTag.end()) {
            byTag.emplace_back(clone->CustomTag, std::vector<std::shared_ptr<Currency>>{});
            it = std::prev(byTag.end());
        }
        it->second.push_back(std::move(clone));
    }

    // Read once, so all members of this merge are scaled by the same level.
    const std::int32_t level = Currency::CurrentStageLevel();
    for (auto& [tag, members] : byTag) {
        // A tag group is created together with its first member, so front() exists. That member
        // supplies the kind and the tag; the amount fields are reset below.
        std::shared_ptr<Currency> merged = members.front()->Clone();
        merged->Type = DropType::MinMax;
        // Drops only this clone's hold on the shared table. With a table left in place, GetValue
        // would draw from it and ignore the merged range.
        merged->RollDropTable.reset();
        merged->Value = 0;
        merged->MinMaxValue = {0, 0};
        glm::ivec2& range = merged->MinMaxValue;
        for (const std::shared_ptr<Currency>& member : members) {
            const bool hasTable = member->RollDropTable && !member->RollDropTable->empty();
            if ((member->Type == DropType::Fixed || member->Type == DropType::MinMax) && hasTable) {
                // For display a table adds its lowest and highest amounts, so 10 to 50 plus a
                // fixed 5 shows 15-55. Doing so for a grant would lose the weights, so there the
                // member goes out by itself, ahead of its tag's merged range.
                if (forVisualization) {
                    range.x = SaturatingAdd(range.x, member->RollDropTable->begin()->first);
                    range.y = SaturatingAdd(range.y, member->RollDropTable->rbegin()->first);
                } else {
                    out.push_back(member);  // keeps its table and rolls it when granted
                }
                continue;
            }
            switch (member->Type) {
                case DropType::Fixed: {
                    // No table is present here, so this is the plain Value and nothing is drawn.
                    const std::int32_t v = member->GetValue(nullptr, false);
                    // A fixed amount shifts both ends alike: 1-3 plus a fixed 5 becomes 6-8.
                    range.x = SaturatingAdd(range.x, v);
                    range.y = SaturatingAdd(range.y, v);
                    break;
                }
                case DropType::MinMax:
                    range.x = SaturatingAdd(range.x, member->MinMaxValue.x);
                    range.y = SaturatingAdd(range.y, member->MinMaxValue.y);
                    break;
                case DropType::FixedCurrentStageLevel: {
                    // The merged currency is MinMax, which GetValue does not scale, so the stage
                    // level has to be applied here.
                    const std::int32_t v = SaturatingMultiply(member->Value, level);
                    range.x = SaturatingAdd(range.x, v);
                    range.y = SaturatingAdd(range.y, v);
                    break;
                }
                case DropType::MinMaxCurrentStageLevel:
                    // Each end is scaled before it is added: 2-4 at level 10 contributes 20-40.
                    range.x = SaturatingAdd(range.x, SaturatingMultiply(member->MinMaxValue.x, level));
                    range.y = SaturatingAdd(range.y, SaturatingMultiply(member->MinMaxValue.y, level));
                    break;
                default:
                    break;  // unknown type values are skipped
            }
        }
        if (range.x != 0 || range.y != 0) {
            out.push_back(std::move(merged));
        }
    }
}

std::optional<SummonTally> Currency::TallyInSummon()
{
    // Tallying settles an unrolled range, and the amount counted stays with the object.
    return SummonTally{SummonTallyGroup::Currencies, KindName(), GetValue()};
}

// The stored number alone: no draw, no table and no stage scaling, so an unrolled range reports
// whatever Value held before.
std::int64_t Currency::MutatedValueCount() { return Value; }

std::int64_t Currency::PurchaseValue(const ShopUIData* shop)
{
    (void)shop;
    const CurrencyKindInfo* kind = FindCurrencyKind(KindName());
    // A divisor of 0 marks a kind without a purchase value, and this test also keeps the division
    // below away from zero.
    if (kind == nullptr || kind->ShopAmountDivisor <= 0) {
        return 0;
    }
    // Single precision, rounded half to even, as the shop's other prices.
    const float share = static_cast<float>(GetValue(nullptr, false)) / static_cast<float>(kind->ShopAmountDivisor);
    // nearbyint follows the current rounding mode, half to even by default. With a divisor of 100,
    // an amount of 250 gives 2 and 350 gives 4.
    const float rounded = std::nearbyint(share);
    // Only NaN differs from itself, and NaN has no integer form to convert to.
    if (!(rounded == rounded)) return 0;
    // 2147483520 is the largest float below 2^31. Converting anything from 2^31 up to int32 is
    // undefined, so the ends are answered before the cast.
    if (rounded >= 2147483520.0f) return std::numeric_limits<std::int32_t>::max();
    if (rounded <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

std::optional<std::shared_ptr<IDropable>> Currency::StackedOnto(const std::shared_ptr<IDropable>& shown,
                                                                const std::shared_ptr<IDropable>& self)
{
    auto* other = dynamic_cast<Currency*>(shown.get());
    // An empty optional says that the two do not stack: another kind of drop, another currency or
    // another tag.
    if (other == nullptr || typeid(*other) != typeid(*this) || other->CustomTag != CustomTag) {
        return std::nullopt;
    }
    // Settled once each, so an unrolled range rolls only once.
    other->GetValue(nullptr, false);
    GetValue(nullptr, false);
    const DropList merged = IDropableExtensions::MergeObjectsTogether({shown, self}, true);
    // A null pointer inside the optional differs from an empty optional: the two did stack, but
    // nothing is left to show.
    return merged.empty() ? nullptr : merged.front();
}

std::string Currency::LevelUpLabel()
{
    return engine::StringFormat("x{0} {1}", GetValue(nullptr, false), IDropableExtensions::GetColorName(this));
}

}  // namespace Valdrenn

// The type tables of the records in Currency.h.
VALDRENN_RECORD_TABLES(Valdrenn::Currency, Valdrenn::SerializedCurrencyData)
