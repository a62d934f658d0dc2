/*
 * Copies, compares, hashes and converts random-item entries, and builds their tooltip text.
 * Cloning and conversion in both directions share one template that copies the five filters, after
 * which the typed forms add their Value. Equality and hashing read the same five filters, so a new
 * filter has to be added in the copy, the comparison and the hash alike. The tooltip reads live
 * state on each call: the player's progression when no level range is set, and the game data for
 * the level cap.
 */
#include "items/DropData.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/RaritiesExtensions.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/system/NumberFormat.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <typeinfo>

namespace Valdrenn {

namespace {

// An absent filter and a present one of value 0 hash alike. Equals still tells them apart, so this
// costs only a collision.
template <class T>
std::uint32_t HashOf(const std::optional<T>& value)
{
    return value ? static_cast<std::uint32_t>(*value) : 0u;
}

// The hash of an integer pair: x xor (y shifted left by 2).
std::uint32_t HashOf(const std::optional<glm::ivec2>& value)
{
    if (!value) {
        return 0u;
    }
    // The pair (3, 5) gives 3 xor 20 = 23. Going through unsigned lets negative coordinates wrap
    // instead of shifting a signed value.
    return static_cast<std::uint32_t>(value->x) ^ (static_cast<std::uint32_t>(value->y) << 2);
}

// Gives 0 while the manager, its data or the game group is missing; the tooltip then clamps both
// level bounds to 0.
std::int32_t MaxItemLevel()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> data = manager ? manager->GameManager() : nullptr;
    return data && data->Game ? data->Game->MaxItemLevel : 0;
}

// An absent mask reads "random", but a present mask with no named bit gives an empty text. Several
// conditions are joined with a slash.
std::string ConditionText(std::optional<ConditionTypes> mask)
{
    if (!mask) {
        return "random";
    }
    std::string text;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<ConditionTypes>>([&](auto e) {
        const auto bit = static_cast<std::int32_t>(e.value);
        // A zero enumerator has to be skipped, since it would match every mask. An enumerator made
        // of several bits is listed only when the mask holds all of them.
        if (bit != 0 && (static_cast<std::int32_t>(*mask) & bit) == bit) {
            text += (text.empty() ? "" : "/") + std::string(e.name);
        }
    });
    return text;
}

// Entries and stored forms share field names but no base class, hence the two free parameter
// types. ModifiedItemLevel and ReferenceDropCount are left out, so a fresh target keeps them
// absent.
void CopyFilters(const auto& from, auto& to)
{
    to.ItemId = from.ItemId;
    to.ItemTypes = from.ItemTypes;
    to.Rarity = from.Rarity;
    to.ItemLevelRange = from.ItemLevelRange;
    to.ConditionTypes = from.ConditionTypes;
}

}  // namespace

bool DropData::Equals(const DropData& other) const
{
    if (this == &other) {
        return true;
    }
    // typeid on these references gives the dynamic class, so a guaranteed and a chance entry with
    // equal filters differ even when compared as DropData.
    return typeid(*this) == typeid(other) && ItemId == other.ItemId && ItemTypes == other.ItemTypes &&
           Rarity == other.Rarity && ItemLevelRange == other.ItemLevelRange && ConditionTypes == other.ConditionTypes;
}

// The class is not hashed, so entries of different classes with equal filters collide and Equals
// has to separate them.
std::int32_t DropData::GetHashCode() const
{
    // Unsigned arithmetic: the products wrap as the rule requires.
    std::uint32_t h = HashOf(ItemId);
    // Multiplication binds tighter than xor. With ItemId 2 and no ItemTypes this step gives 2 *
    // 397 = 794.
    h = h * 397u ^ HashOf(ItemTypes);
    h = h * 397u ^ HashOf(Rarity);
    h = h * 397u ^ HashOf(ItemLevelRange);
    h = h * 397u ^ HashOf(ConditionTypes);
    return static_cast<std::int32_t>(h);
}

void DropData::CopyFiltersTo(DropData& target) const
{
    CopyFilters(*this, target);
}

std::shared_ptr<DropData> DropData::Clone() const
{
    auto copy = std::make_shared<DropData>();
    CopyFiltersTo(*copy);
    return copy;
}

// Overridden so that cloning through a DropData pointer keeps the class and its Value.
std::shared_ptr<DropData> DropDataInt::Clone() const
{
    auto copy = std::make_shared<DropDataInt>();
    CopyFiltersTo(*copy);
    copy->Value = Value;
    return copy;
}

std::shared_ptr<DropData> DropDataFloat::Clone() const
{
    auto copy = std::make_shared<DropDataFloat>();
    CopyFiltersTo(*copy);
    copy->Value = Value;
    return copy;
}

// Not virtual: called on a guaranteed or chance entry it stores the filters alone, without Value.
SerializedDropData DropData::ToSerializedDropData() const
{
    SerializedDropData data;
    CopyFilters(*this, data);
    return data;
}

SerializedDropDataInt DropDataInt::ToSerializedDropDataInt() const
{
    SerializedDropDataInt data;
    CopyFilters(*this, data);
    data.Value = Value;
    return data;
}

SerializedDropDataFloat DropDataFloat::ToSerializedDropDataFloat() const
{
    SerializedDropDataFloat data;
    CopyFilters(*this, data);
    data.Value = Value;
    return data;
}

std::shared_ptr<DropData> SerializedDropData::ToDropDataBase() const
{
    auto entry = std::make_shared<DropData>();
    CopyFilters(*this, *entry);
    return entry;
}

std::shared_ptr<DropDataInt> SerializedDropDataInt::ToDropData() const
{
    auto entry = std::make_shared<DropDataInt>();
    CopyFilters(*this, *entry);
    entry->Value = Value;
    return entry;
}

std::shared_ptr<DropDataFloat> SerializedDropDataFloat::ToDropData() const
{
    auto entry = std::make_shared<DropDataFloat>();
    CopyFilters(*this, *entry);
    entry->Value = Value;
    return entry;
}

std::string DropData::Name()
{
    // The maximum decides, so a count of 0-1 is singular and 1-2 plural.
    return DropCount().y < 2 ? "drop" : "drops";
}

std::string DropData::GetRuntimeTooltipLeft()
{
    const glm::ivec2 count = DropCount();
    // A count of (1, 3) reads "1-3" and (2, 2) reads "x2".
    const std::string countText = count.x != count.y ? engine::StringFormat("{0}-{1}", count.x, count.y)
                                                     : engine::StringFormat("x{0}", count.x);
    const glm::ivec2 range = ItemLevelRange ? *ItemLevelRange
                                            : PlayerSaveData::Instance().GetItemLevelRangeFromProgression();
    const std::int32_t maxLevel = MaxItemLevel();
    // The inner max keeps the upper limit from falling below 0, because std::clamp is undefined
    // when its limits are reversed. With a cap of 60, a range of 10 to 80 becomes 10 to 60.
    const std::int32_t lo = std::clamp(range.x, 0, std::max(0, maxLevel));
    const std::int32_t hi = std::clamp(range.y, 0, std::max(0, maxLevel));
    const std::string condition = ConditionText(ConditionTypes);
    std::string itemText = "item";
    // A template id takes precedence over the slot. If its prefab is not found the text stays
    // "item" and ItemTypes is not consulted.
    if (ItemId) {
        ItemData probe;
        probe.ItemId = *ItemId;
        if (const std::shared_ptr<ItemPrefabData> prefab = probe.GetPrefab()) {
            itemText = prefab->GetItemName();
        }
    } else if (ItemTypes) {
        itemText = boost::describe::enum_to_string(*ItemTypes, "item");
    }
    const std::string word = count.y < 2 ? "drop" : "drops";
    if (Rarity) {
        const std::string c = RaritiesExtensions::ColorHex(*Rarity);
        const std::string r = RaritiesExtensions::JoinRarities(*Rarity, "/");
        // Tested after clamping: with a cap of 60, a range of 70 to 90 collapses to the single
        // level 60.
        if (lo == hi) {
            return engine::StringFormat(
                "<color=#{0}>{1} {2} {3} {4} {5} of item level <color=#ffffffff>{6}</color>.</color>", c, countText,
                condition, r, itemText, word, lo);
        }
        return engine::StringFormat("<color=#{0}>{1} {2} {3} {4} {5} between item level <color=#ffffffff>{6}</color>-"
                                    "<color=#ffffffff>{7}</color>.</color>",
                                    c, countText, condition, r, itemText, word, lo, hi);
    }
    if (lo == hi) {
        return engine::StringFormat(
            "<color=#{0}>{1} {2} quality {3} {4} of item level <color=#ffffffff>{5}</color>.</color>", "FFFFFFFF",
            countText, condition, itemText, word, lo);
    }
    return engine::StringFormat("<color=#{0}>{1} {2} quality {3} {4} between item level <color=#ffffffff>{5}</color>-"
                                "<color=#ffffffff>{6}</color>.</color>",
                                "FFFFFFFF", countText, condition, itemText, word, lo, hi);
}

std::string DescriptionInfoDrop::GetRuntimeTooltipLeft()
{
    // The coloured heading is built from the title, so an entry without one returns its
    // description line alone.
    if (Title.empty()) {
        return "`" + Description;
    }
    return "~" + IDropableExtensions::GetColorName(this) + "\n`" + Description;
}

}  // namespace Valdrenn

// The type tables of the records in DropData.h.
VALDRENN_RECORD_TABLES(Valdrenn::DropData, Valdrenn::DropDataInt, Valdrenn::DropDataFloat, Valdrenn::SerializedDropData,
                       Valdrenn::SerializedDropDataInt, Valdrenn::SerializedDropDataFloat,
                       Valdrenn::DescriptionInfoDrop)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(DropData, IDropable);
VALDRENN_REGISTER_TYPE(DropDataInt, IDropable);
VALDRENN_REGISTER_TYPE(DropDataFloat, IDropable);
VALDRENN_REGISTER_TYPE(DescriptionInfoDrop, IDropable);

}  // namespace Valdrenn
