// Artifact rules: its name, where it applies, when an item is maxed and the
// cost of the next application.
#include "items/Artifact.h"

#include "abilities/TalentAction.h"
#include "items/Currency.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"

#include <algorithm>
#include "items/DropKinds.h"
#include "playerdata/PlayerSaveData.h"
#include "rewards/DropClaim.h"

namespace Valdrenn {

std::string Artifact::GetArtifactName(bool withBossName, bool withoutColorCode) const
{
    (void)withBossName;
    (void)withoutColorCode;
    return ArtifactName;
}

bool Artifact::IsMaxedOn(const ItemData& item) const
{
    if (!ArtifactEffect || item.ArtifactLinkId != ArtifactId) {
        return false;
    }
    return std::int64_t{item.AmountApplyArtifact} >= std::int64_t{ArtifactEffect->MaxPoints()} + 1;
}

bool Artifact::CanApplyTo(ItemTypes type) const
{
    return !AvailableItemItems ||
           std::find(AvailableItemItems->begin(), AvailableItemItems->end(), type) != AvailableItemItems->end();
}

std::vector<std::shared_ptr<Currency>> Artifact::GetApplyCost(const ItemData& item) const
{
    std::vector<std::shared_ptr<IDropable>> parts;
    for (const auto& cost : ArtifactCosts) {
        if (cost) parts.push_back(cost);
    }
    if (item.ArtifactLinkId == ArtifactId) {
        for (std::int32_t i = 0; i < item.AmountApplyArtifact; ++i) {
            for (const auto& cost : ExtraArtifactCosts) {
                if (cost) parts.push_back(cost);
            }
        }
    }
    std::vector<std::shared_ptr<Currency>> merged;
    for (const auto& drop : IDropableExtensions::MergeObjectsTogether(parts, false)) {
        if (auto currency = std::dynamic_pointer_cast<Currency>(drop)) {
            // Never a design record itself: the caller may roll or spend it.
            merged.push_back(currency->Clone());
        }
    }
    return merged;
}


void Artifact::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>&)
{
    // Granted as the drop of its id; an artifact already held drops out.
    if (PlayerSaveData::Instance().CanObtainArtifact(this)) {
        auto drop = std::make_shared<ArtifactDrop>();
        drop->ArtifactId = VelkoArtifactId(ArtifactId);
        expansion.Output.push_back(std::move(drop));
    }
}

void Artifact::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    claim.Result.push_back(self);
    claim.Save.AddArtifact(this);
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::Artifact, Valdrenn::ArtifactList)
