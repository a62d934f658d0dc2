// TalentNode and PointTreeEntry: a node of the talent-point tree (the
// utility tree) as the talents read it, and the tree screen's entry that
// shows one node. The tree screen sets a talent's TalentEntry on the
// design-data prototype when it builds its nodes; clones copy it. The node
// belongs to the tree's design data; the entry only points to it.
#pragma once

#include "app/records/AssetReference.h"
#include "app/records/VelkoLocalizationId.h"
#include "app/records/Color.h"
#include "abilities/Fwd.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Valdrenn {

struct TalentNode {
    // Key of the points spent on the node (CharacterData.OverrideSpentUtilities).
    std::string TalentId;
    std::string TalentName;
    VelkoLocalizationId TalentDescriptionLocalized;
    AssetReference TalentIconAddressables;
    Color TalentIconColor = Color::white();
    // 0: no cap.
    std::int32_t MaxPoints = 0;
    // The node's talent prototype.
    std::shared_ptr<Valdrenn::TalentAction> TalentAction;
};

class PointTreeEntry {
public:
    PointTreeEntry() = default;
    explicit PointTreeEntry(std::shared_ptr<const Valdrenn::TalentNode> node) : _node(std::move(node)) {}
    // Never null on an entry the tree built; talents treat a null node as no entry.
    const Valdrenn::TalentNode* TalentNode() const { return _node.get(); }

private:
    std::shared_ptr<const Valdrenn::TalentNode> _node;
};

}  // namespace Valdrenn
