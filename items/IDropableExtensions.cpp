#include "items/IDropableExtensions.h"

#include "items/Currency.h"
#include "items/DropData.h"
#include "items/DropKinds.h"
#include "items/RandomItemDrop.h"
#include "items/RaritiesExtensions.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <typeindex>
#include <utility>

namespace Valdrenn {

std::string IDropableExtensions::GetColorName(IDropable* dropable)
{
    if (dropable == nullptr) {
        return {};
    }
    return "<color=#" + ColorToHex(dropable->ObjectColor()) + ">" + dropable->Name() + "</color>";
}

namespace {

using DropList = std::vector<std::shared_ptr<IDropable>>;

// Appends the merged currencies of one class group (all members of one kind).
void MergeCurrencies(const DropList& group, bool forVisualization, DropList& out)
{
    using CurrencyMath::SaturatingAdd;
    using CurrencyMath::SaturatingMultiply;
    using DropType = Currency::DropType;

    // Tag groups in order of first appearance (absent tags form one group).
    std::vector<std::pair<std::optional<std::string>, std::vector<std::shared_ptr<Currency>>>> byTag;
    for (const auto& entry : group) {
        std::shared_ptr<Currency> clone = static_cast<Currency&>(*entry).Clone();
        if (!clone) {
            continue;
        }
        auto it = std::find_if(byTag.begin(), byTag.end(), [&](const auto& g) { return g.first == clone->CustomTag; });
        if (it == byTag.end()) {
            byTag.emplace_back(clone->CustomTag, std::vector<std::shared_ptr<Currency>>{});
            it = std::prev(byTag.end());
        }
        it->second.push_back(std::move(clone));
    }

    const std::int32_t level = Currency::CurrentStageLevel();
    for (auto& [tag, members] : byTag) {
        std::shared_ptr<Currency> merged = members.front()->Clone();
        merged->Type = DropType::MinMax;
        merged->RollDropTable.reset();
        merged->Value = 0;
        merged->MinMaxValue = {0, 0};
        glm::ivec2& range = merged->MinMaxValue;
        for (const std::shared_ptr<Currency>& member : members) {
            const bool hasTable = member->RollDropTable && !member->RollDropTable->empty();
            if ((member->Type == DropType::Fixed || member->Type == DropType::MinMax) && hasTable) {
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
                    const std::int32_t v = member->GetValue(nullptr, false);
                    range.x = SaturatingAdd(range.x, v);
                    range.y = SaturatingAdd(range.y, v);
                    break;
                }
                case DropType::MinMax:
                    range.x = SaturatingAdd(range.x, member->MinMaxValue.x);
                    range.y = SaturatingAdd(range.y, member->MinMaxValue.y);
                    break;
                case DropType::FixedCurrentStageLevel: {
                    const std::int32_t v = SaturatingMultiply(member->Value, level);
                    range.x = SaturatingAdd(range.x, v);
                    range.y = SaturatingAdd(range.y, v);
                    break;
                }
                case DropType::MinMaxCurrentStageLevel:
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

}  // namespace

namespace {

// One experience drop of the summed scaled amounts (saturating), Fixed; a
// hero drop targets no skin.
template <class Xp>
void MergeExperience(const DropList& group, DropList& out)
{
    auto merged = std::make_shared<Xp>();
    for (const auto& entry : group) {
        merged->Amount = CurrencyMath::SaturatingAdd(merged->Amount, static_cast<const Xp&>(*entry).GetXpValue());
    }
    merged->Type = Xp::XpDropType::Fixed;
    if constexpr (requires(Xp& xp) { xp.TargetSkin; }) {
        merged->TargetSkin = VelkoSkinId(-1);
    }
    out.push_back(std::move(merged));
}

// Entries grouped by entry equality (class and filters), in order of first
// appearance.
std::vector<std::vector<std::shared_ptr<DropData>>> GroupEntries(std::vector<std::shared_ptr<DropData>> entries)
{
    std::vector<std::vector<std::shared_ptr<DropData>>> groups;
    for (auto& entry : entries) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.front()->Equals(*entry); });
        if (it == groups.end()) {
            groups.emplace_back();
            it = std::prev(groups.end());
        }
        it->push_back(std::move(entry));
    }
    return groups;
}

// The entries of cloned multi drops, one new multi drop per entry group:
// guaranteed counts summed into the first entry, chance entries kept side by
// side, each plain (filler) entry on its own.
void MergeMultiDrops(const DropList& group, DropList& out)
{
    std::vector<std::shared_ptr<DropData>> entries;
    for (const auto& entry : group) {
        const std::shared_ptr<MultiRandomItemDrop> clone = static_cast<const MultiRandomItemDrop&>(*entry).Clone();
        if (clone->GuaranteedDrops) {
            for (const auto& e : *clone->GuaranteedDrops) {
                if (e) entries.push_back(e);
            }
        }
        if (clone->RandomDrops) {
            for (const auto& e : *clone->RandomDrops) {
                if (e) entries.push_back(e);
            }
        }
        if (clone->FillerDrops && clone->MinMaxDropAmount != glm::ivec2(0, 0)) {
            entries.push_back(clone->FillerDrops);
        }
    }
    for (auto& same : GroupEntries(std::move(entries))) {
        auto merged = std::make_shared<MultiRandomItemDrop>();
        merged->GuaranteedDrops.reset();
        merged->RandomDrops.reset();
        merged->FillerDrops = nullptr;
        if (auto first = std::dynamic_pointer_cast<DropDataInt>(same.front())) {
            for (std::size_t i = 1; i < same.size(); ++i) {
                first->Value = CurrencyMath::SaturatingAdd(first->Value, static_cast<const DropDataInt&>(*same[i]).Value);
            }
            merged->GuaranteedDrops = std::vector<std::shared_ptr<DropDataInt>>{std::move(first)};
        } else if (std::dynamic_pointer_cast<DropDataFloat>(same.front())) {
            merged->RandomDrops.emplace();
            for (const auto& e : same) merged->RandomDrops->push_back(std::static_pointer_cast<DropDataFloat>(e));
        } else {
            for (std::size_t i = 0; i < same.size(); ++i) {
                auto single = i == 0 ? merged : std::make_shared<MultiRandomItemDrop>();
                single->GuaranteedDrops.reset();
                single->RandomDrops.reset();
                single->FillerDrops = same[i];
                out.push_back(std::move(single));
            }
            continue;
        }
        out.push_back(std::move(merged));
    }
}

// Random item drops reduced to their five filters and reordered so that equal
// drops stand together; nothing is summed.
void MergeRandomItemDrops(const DropList& group, DropList& out)
{
    std::vector<std::shared_ptr<DropData>> entries;
    for (const auto& entry : group) {
        entries.push_back(static_cast<const RandomItemDrop&>(*entry).Clone()->ToDropData());
    }
    for (const auto& same : GroupEntries(std::move(entries))) {
        for (const auto& e : same) {
            auto drop = std::make_shared<RandomItemDrop>();
            drop->ItemId = e->ItemId;
            drop->ItemTypes = e->ItemTypes;
            drop->Rarity = e->Rarity;
            drop->ItemLevelRange = e->ItemLevelRange;
            drop->ConditionTypes = e->ConditionTypes;
            out.push_back(std::move(drop));
        }
    }
}

}  // namespace

DropList IDropableExtensions::MergeObjectsTogether(const DropList& list, bool forVisualization)
{
    // Class groups in order of first appearance.
    std::vector<std::pair<std::type_index, DropList>> groups;
    for (const auto& entry : list) {
        if (!entry) {
            continue;
        }
        const std::type_index kind(typeid(*entry));
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == kind; });
        if (it == groups.end()) {
            groups.emplace_back(kind, DropList{});
            it = std::prev(groups.end());
        }
        it->second.push_back(entry);
    }

    DropList out;
    out.reserve(list.size());
    for (const auto& [kind, group] : groups) {
        const IDropable* first = group.front().get();
        if (dynamic_cast<const Currency*>(first) != nullptr) {
            MergeCurrencies(group, forVisualization, out);
        } else if (kind == std::type_index(typeid(HeroXpDrop))) {
            MergeExperience<HeroXpDrop>(group, out);
        } else if (kind == std::type_index(typeid(XpDrop))) {
            MergeExperience<XpDrop>(group, out);
        } else if (kind == std::type_index(typeid(MultiRandomItemDrop))) {
            MergeMultiDrops(group, out);
        } else if (kind == std::type_index(typeid(RandomItemDrop))) {
            MergeRandomItemDrops(group, out);
        } else {
            out.insert(out.end(), group.begin(), group.end());
        }
    }
    return out;
}

}  // namespace Valdrenn
