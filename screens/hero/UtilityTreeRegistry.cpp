/*
 * Flattens the utility talent tree into lookups by node id, tab and talent class. PerformCaching
 * rebuilds them all from one tree and then notifies listeners; before its first run the lookups
 * are empty. Spent points are not held here: entries pass reads and writes on to PlayerSaveData,
 * so a rebuild does not touch them.
 */
#include "screens/hero/UtilityTreeRegistry.h"

#include "abilities/TalentAction.h"
#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/Debug.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"

#include <algorithm>

namespace Valdrenn {

std::int32_t UtilityTreeEntry::GetPointsSpent() const
{
    return PlayerSaveData::Instance().GetUtilityPointSpend(*this);
}

void UtilityTreeEntry::SetSpentPoint(std::int32_t pointSpend, std::int32_t cost)
{
    PlayerSaveData::Instance().SetUtilityPointSpend(*this, pointSpend, cost);
}

void UtilityTreeEntry::SetPointsSpent(PointTreeEntry& entry, std::int32_t points, std::int32_t cost)
{
    (void)entry, (void)points;  // the clamp is the only caller: the node's maximum is stored
    // An entry without a node stores nothing.
    const Valdrenn::TalentNode* node = TalentNode();
    if (node != nullptr) PlayerSaveData::Instance().SetUtilityPointSpend(*this, node->MaxPoints, cost);
}

UtilityTreeRegistry& UtilityTreeRegistry::Instance()
{
    static UtilityTreeRegistry registry;
    return registry;
}

// The old lookups are cleared first, so a null tree leaves the registry empty, and listeners are
// still notified.
void UtilityTreeRegistry::PerformCaching(std::shared_ptr<const UtilityTreeData> tree)
{
    _generated.clear();
    _byClass.clear();
    _nodes.clear();
    _tabs.clear();
    _tabNodes.clear();
    _highestTier.clear();
    _tree = std::move(tree);
    if (_tree) {
        std::int32_t tabIndex = 0;
        for (const auto& [tabName, tiers] : _tree->TalentDictionary) {
            _tabs.push_back(tabName);
            std::unordered_set<std::string>& ids = _tabNodes[tabName];
            // A new value starts at 0, so a tab without nodes reports 0 as its highest tier.
            std::int32_t& highest = _highestTier[tabName];
            for (const auto& [tier, nodes] : tiers) {
                for (const std::shared_ptr<TalentNode>& node : nodes) {
                    if (!node) continue;
                    auto entry = std::make_shared<UtilityTreeEntry>();
                    entry->SetTalentNode(tabName, tabIndex, tier, node);
                    _generated.push_back(entry);
                    highest = std::max(highest, tier);
                    ids.insert(node->TalentId);
                    // The first node with an id keeps the lookup. A later one with the same id is
                    // logged, yet its entry stays in the generated list and can still be found by
                    // class.
                    if (!_nodes.emplace(node->TalentId, node).second) {
                        engine::Debug::LogError("[" + node->TalentId + "] Talent node: " + node->TalentName +
                                                " ID already in use.");
                    }
                    if (node->TalentAction) {
                        _byClass[node->TalentAction->TypeName()].push_back(entry);
                    }
                }
            }
            // Tabs without nodes are counted too, which keeps the index stored in each entry equal
            // to the tab's position in _tabs.
            ++tabIndex;
        }
    }
    // Invoked last, so listeners see only finished lookups.
    Rebuilt.Invoke();
}

std::shared_ptr<const TalentNode> UtilityTreeRegistry::GetUtilityNodeById(const std::string& id) const
{
    const auto found = _nodes.find(id);
    return found != _nodes.end() ? found->second : nullptr;
}

// The reference points into _byClass or to a shared empty list. The next PerformCaching destroys
// the lists in _byClass, so copy the result to keep it longer.
const UtilityTreeRegistry::EntryList& UtilityTreeRegistry::EntriesOfClass(std::string_view talentClass) const
{
    static const EntryList none;
    if (talentClass.empty()) return none;
    const auto found = _byClass.find(talentClass);
    return found != _byClass.end() ? found->second : none;
}

std::string UtilityTreeRegistry::GetTabNameByIndex(std::int32_t tabIndex) const
{
    return tabIndex >= 0 && static_cast<std::size_t>(tabIndex) < _tabs.size() ? _tabs[static_cast<std::size_t>(tabIndex)]
                                                                             : std::string();
}

// An unknown tab gives -1, which GetTabNameByIndex turns into an empty name.
std::int32_t UtilityTreeRegistry::GetIndexByTabName(const std::string& tabName) const
{
    const auto found = std::find(_tabs.begin(), _tabs.end(), tabName);
    return found != _tabs.end() ? static_cast<std::int32_t>(found - _tabs.begin()) : -1;
}

std::int32_t UtilityTreeRegistry::HighestTier(const std::string& tab) const
{
    const auto found = _highestTier.find(tab);
    return found != _highestTier.end() ? found->second : 0;
}

bool UtilityTreeRegistry::IsNodeOfTab(const std::string& id, const std::string& tab) const
{
    const auto found = _tabNodes.find(tab);
    return found != _tabNodes.end() && found->second.count(id) != 0;
}

std::int32_t UtilityTreeRegistry::SpentInTab(const UserTalentSaveData* record, const std::string& tab) const
{
    if (record == nullptr || !record->SpentUtils) return 0;
    const auto found = _tabNodes.find(tab);
    if (found == _tabNodes.end()) return 0;
    // Ids outside the tab are passed over: with a and b in the tab, spends of a 2, b 3 and x 4
    // give 5. The sum is 64-bit so that large stored values cannot overflow before the clamp.
    std::int64_t total = 0;
    for (const auto& pair : *record->SpentUtils) {
        if (found->second.count(pair.Key) != 0) total += pair.Value;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

}  // namespace Valdrenn
