// TalentNode's copy of its talent, the tree entry's placement and points
// text, and the type tables of TalentNode.
#include "abilities/records/TalentNode.h"

#include "abilities/TalentAction.h"
#include "platform/system/NumberFormat.h"

VALDRENN_RECORD_TABLES(Valdrenn::TalentNode)

namespace Valdrenn {

std::shared_ptr<TalentAction> TalentNode::Clone(engine::Ref<Unit> unit, std::shared_ptr<CharacterData> characterData,
                                                std::optional<VelkoRuneId> rune, std::int32_t talentSpend) const
{
    if (!TalentAction) {
        return nullptr;
    }
    // The qualified name is needed because the member TalentAction hides the class of the same
    // name inside this struct.
    std::shared_ptr<Valdrenn::TalentAction> copy = TalentAction->Clone(std::move(unit), std::move(characterData), rune);
    if (copy) {
        copy->SetTalentSpent(talentSpend);
    }
    return copy;
}

void PointTreeEntry::SetTalentNode(std::string tabName, std::int32_t tabIndex, std::int32_t tier,
                                   std::shared_ptr<const Valdrenn::TalentNode> node)
{
    TabName = std::move(tabName);
    TabIndex = tabIndex;
    Tier = tier;
    // The placement is already stored at this point; a null node only keeps the node held so far.
    if (!node) {
        return;
    }
    _node = std::move(node);
    if (_node->TalentAction) {
        // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the entry, so an entry
        // on the stack cannot take a node with a talent.
        _node->TalentAction->SetTalentEntry(shared_from_this());
    }
}

std::string PointTreeEntry::UpdateEntry()
{
    const std::int32_t maxPoints = _node ? _node->MaxPoints : 0;
    std::int32_t held = GetPointsSpent();
    if (maxPoints > 0 && held > maxPoints) {
        // The cost is negative here: with 7 points held and a maximum of 5 it is 5 - 7 = -2. The
        // points are read again afterwards because an override decides what is really stored.
        SetPointsSpent(*this, maxPoints, maxPoints - held);
        held = GetPointsSpent();
    }
    return maxPoints != 0 ? engine::StringFormat("{0}/{1}", held, maxPoints) : engine::StringFormat("{0}", held);
}

}  // namespace Valdrenn
