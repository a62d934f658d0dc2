// A utility tree built in the tree's registry for a test's lifetime: nodes
// added one at a time (each addition rebuilds the registry), in tabs and
// tiers when the test needs them. The previous tree is back afterwards.
#pragma once

#include "abilities/records/TalentNode.h"
#include "app/gamedata/GameDataRecords.h"
#include "screens/hero/UtilityTreeRegistry.h"

#include <memory>
#include <optional>
#include <string>

namespace Valdrenn::testing {

class TestUtilityTree {
public:
    TestUtilityTree() : data(std::make_shared<UtilityTreeData>()) { scoped.emplace(data); }

    std::shared_ptr<TalentNode> Add(const std::string& id, std::shared_ptr<TalentAction> talent, std::int32_t maxPoints = 0,
                                    const std::string& tab = "Main", std::int32_t tier = 1)
    {
        auto node = std::make_shared<TalentNode>();
        node->TalentId = id;
        node->TalentName = id;
        node->MaxPoints = maxPoints;
        node->TalentAction = std::move(talent);
        Tiers(tab)[tier].push_back(node);
        Rebuild();
        return node;
    }
    UtilityTreeData::TierMap& Tiers(const std::string& tab)
    {
        for (auto& pair : data->TalentDictionary) {
            if (pair.Key == tab) return pair.Value;
        }
        data->TalentDictionary.emplace_back(tab, UtilityTreeData::TierMap{});
        return data->TalentDictionary.back().Value;
    }
    void Rebuild() { UtilityTreeRegistry::Instance().PerformCaching(data); }
    // The registry's entry of the node with this id (the first one).
    std::shared_ptr<UtilityTreeEntry> Entry(const std::string& id) const
    {
        for (const auto& entry : UtilityTreeRegistry::Instance().GeneratedTalentEntries()) {
            if (entry->TalentNode() != nullptr && entry->TalentNode()->TalentId == id) return entry;
        }
        return nullptr;
    }

    std::shared_ptr<UtilityTreeData> data;

private:
    std::optional<ScopedUtilityTree> scoped;
};

}  // namespace Valdrenn::testing
