// UtilityTreeRegistry: the run-time registry of the talent-point (utility)
// tree. Built from the design data's UtilityTreeData at every reload: one
// entry per node (UtilityTreeEntry, placement and points bound to the
// player's talent record), the node table by id (CachedTalentNodes: the
// first node of a duplicate id wins, the duplicate is logged) and the
// entries grouped by the registered class of their node's talent
// (CachedGeneratedTalentEntries). PlayerSaveData.GetUtilityNodeById and the
// owned-utility queries of talents read it; before the first build they
// find nothing. The tree screen (ui/UtilityTreeUI.h) draws one widget per
// entry and rebuilds its widgets on Rebuilt.
//
// Main thread only. Lookups by id and by class are hash / tree lookups
// that do not allocate.
#pragma once

#include "abilities/records/TalentNode.h"
#include "app/Fwd.h"
#include "playerdata/Fwd.h"
#include "platform/engine/Event.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Valdrenn {

// A tree entry whose points are the player's (UserTalentSaveData.SpentUtils).
class UtilityTreeEntry final : public PointTreeEntry {
public:
    std::int32_t GetPointsSpent() const override;
    // Stores `pointSpend` as the node's total and raises the point-spent event.
    void SetSpentPoint(std::int32_t pointSpend, std::int32_t cost) override;
    // The over-maximum clamp: stores the node's MaxPoints as its total.
    void SetPointsSpent(PointTreeEntry& entry, std::int32_t points, std::int32_t cost) override;
};

class UtilityTreeRegistry {
public:
    using EntryList = std::vector<std::shared_ptr<const PointTreeEntry>>;

    static UtilityTreeRegistry& Instance();

    // Rebuilds every cache from `tree` (none: empties them, as before the
    // first build). The entries of the previous build are dropped: holders
    // of a weak reference see them gone.
    void PerformCaching(std::shared_ptr<const UtilityTreeData> tree);

    bool Built() const { return _tree != nullptr; }
    const std::shared_ptr<const UtilityTreeData>& Tree() const { return _tree; }

    // Every entry of every tab, in generation order.
    const std::vector<std::shared_ptr<UtilityTreeEntry>>& GeneratedTalentEntries() const { return _generated; }
    // Entries by the registered class name of their node's talent, in
    // generation order; nodes without a talent are in no list.
    const std::map<std::string, EntryList, std::less<>>& CachedGeneratedTalentEntries() const { return _byClass; }
    const std::unordered_map<std::string, std::shared_ptr<const TalentNode>>& CachedTalentNodes() const { return _nodes; }

    // None for an unknown id and before the first build.
    std::shared_ptr<const TalentNode> GetUtilityNodeById(const std::string& id) const;
    // The entries whose talent is registered exactly as `talentClass`; an
    // empty list for any other name.
    const EntryList& EntriesOfClass(std::string_view talentClass) const;

    // The tabs in the tree's order.
    const std::vector<std::string>& TabNames() const { return _tabs; }
    // "" for a position outside the tabs.
    std::string GetTabNameByIndex(std::int32_t tabIndex) const;
    // -1 for a name that is no tab.
    std::int32_t GetIndexByTabName(const std::string& tabName) const;
    // The highest tier among the entries of `tab`; 0 for a tab without entries.
    std::int32_t HighestTier(const std::string& tab) const;
    // Whether `id` names a node of `tab`.
    bool IsNodeOfTab(const std::string& id, const std::string& tab) const;
    // Points the record spent on nodes of `tab` (ids of no node count in
    // no tab); 0 without a record.
    std::int32_t SpentInTab(const UserTalentSaveData* record, const std::string& tab) const;

    // Raised after every rebuild.
    engine::Event<> Rebuilt;

private:
    std::shared_ptr<const UtilityTreeData> _tree;
    std::vector<std::shared_ptr<UtilityTreeEntry>> _generated;
    std::map<std::string, EntryList, std::less<>> _byClass;
    std::unordered_map<std::string, std::shared_ptr<const TalentNode>> _nodes;
    std::vector<std::string> _tabs;
    std::unordered_map<std::string, std::unordered_set<std::string>> _tabNodes;
    std::unordered_map<std::string, std::int32_t> _highestTier;
};

// Builds the registry from `tree` for its lifetime and puts the previous
// tree back (tests, tools).
class ScopedUtilityTree {
public:
    explicit ScopedUtilityTree(std::shared_ptr<const UtilityTreeData> tree)
        : _previous(UtilityTreeRegistry::Instance().Tree())
    {
        UtilityTreeRegistry::Instance().PerformCaching(std::move(tree));
    }
    ~ScopedUtilityTree() { UtilityTreeRegistry::Instance().PerformCaching(std::move(_previous)); }
    ScopedUtilityTree(const ScopedUtilityTree&) = delete;
    ScopedUtilityTree& operator=(const ScopedUtilityTree&) = delete;

private:
    std::shared_ptr<const UtilityTreeData> _previous;
};

}  // namespace Valdrenn
