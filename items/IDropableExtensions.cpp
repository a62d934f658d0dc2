#include "items/IDropableExtensions.h"

#include "items/Currency.h"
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
        if (dynamic_cast<const Currency*>(group.front().get()) != nullptr) {
            MergeCurrencies(group, forVisualization, out);
        } else {
            out.insert(out.end(), group.begin(), group.end());
        }
    }
    return out;
}

}  // namespace Valdrenn
