// TalentNode and PointTreeEntry: a node of the talent-point tree (the
// utility tree) as design data holds it, and the tree's entry for one node
// with its placement (tab, tab position, tier). The tree's registry
// (screens/hero/UtilityTreeRegistry.h) owns the entries and rebuilds them
// at every design-data reload; a node's talent points to its entry
// (TalentAction::TalentEntry) for the cap, the name and the icon. The node
// belongs to the tree's design data; the entry only points to it.
#pragma once

#include "abilities/records/AbilityIds.h"
#include "app/records/AssetReference.h"
#include "app/records/Color.h"
#include "app/records/VelkoLocalizationId.h"
#include "abilities/Fwd.h"
#include "combat/Fwd.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

struct TalentNode {
    // Unique within the tree: the key of the points spent on the node
    // (CharacterData.OverrideSpentUtilities, the talent record's SpentUtils).
    std::string TalentId;
    std::string TalentName;
    // Plain text kept for editing; screens show TalentDescriptionLocalized.
    std::string TalentDescription;
    VelkoLocalizationId TalentDescriptionLocalized;
    AssetReference TalentIconAddressables;
    Color TalentIconColor = Color::white();
    // 0: no cap.
    std::int32_t MaxPoints = 0;
    // The node's talent prototype; may be absent.
    std::shared_ptr<Valdrenn::TalentAction> TalentAction;
    // The node that must hold RequireTalentPoint points first; empty: the
    // node's tab must hold RequireTalentPoint points in total.
    std::string RequireTalent;
    // The other nodes of a pick-one group.
    std::vector<std::string> OtherOptionalTalents;
    std::int32_t RequireTalentPoint = 0;

    // The talent's copy for `unit` and `characterData` with `talentSpend`
    // points spent; none for a node without a talent action.
    std::shared_ptr<Valdrenn::TalentAction> Clone(engine::Ref<Unit> unit, std::shared_ptr<CharacterData> characterData,
                                                  std::optional<VelkoRuneId> rune, std::int32_t talentSpend) const;
};
BOOST_DESCRIBE_STRUCT(TalentNode, (),
                      (TalentId, TalentName, TalentDescription, TalentDescriptionLocalized, TalentIconAddressables,
                       TalentIconColor, MaxPoints, TalentAction, RequireTalent, OtherOptionalTalents, RequireTalentPoint))

// One node of the tree with its placement. The point operations are the
// tree's: the base counts none and stores nothing; the utility tree binds
// them to the player's talent record (UtilityTreeEntry).
class PointTreeEntry : public std::enable_shared_from_this<PointTreeEntry> {
public:
    PointTreeEntry() = default;
    explicit PointTreeEntry(std::shared_ptr<const Valdrenn::TalentNode> node) : _node(std::move(node)) {}
    virtual ~PointTreeEntry() = default;
    PointTreeEntry(const PointTreeEntry&) = default;
    PointTreeEntry& operator=(const PointTreeEntry&) = default;

    // Null on an entry that holds no node; talents treat that as no entry.
    const Valdrenn::TalentNode* TalentNode() const { return _node.get(); }
    const std::shared_ptr<const Valdrenn::TalentNode>& Node() const { return _node; }

    // Stores the placement and the node and, when the node has a talent,
    // points the talent at this entry. The entry must be owned by a
    // shared_ptr. A null node leaves the entry as it was.
    void SetTalentNode(std::string tabName, std::int32_t tabIndex, std::int32_t tier,
                       std::shared_ptr<const Valdrenn::TalentNode> node);

    virtual std::int32_t GetPointsSpent() const { return 0; }
    // Stores `pointSpend` as the node's total; `cost` is what this change spent.
    virtual void SetSpentPoint(std::int32_t pointSpend, std::int32_t cost) { (void)pointSpend, (void)cost; }
    virtual void SetPointsSpent(PointTreeEntry& entry, std::int32_t points, std::int32_t cost)
    {
        (void)entry, (void)points, (void)cost;
    }

    // Clamps stored points above a positive MaxPoints to the maximum, then
    // returns the points text: "{held}/{max}", or "{held}" without a cap.
    std::string UpdateEntry();

    std::string TabName;
    std::int32_t TabIndex = 0;
    std::int32_t Tier = 0;

private:
    std::shared_ptr<const Valdrenn::TalentNode> _node;
};

}  // namespace Valdrenn

// Type tables built once, in TalentNode.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::TalentNode)
