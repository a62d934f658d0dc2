/*
 * Defines the type tables that the header declares through VALDRENN_EXTERN_RECORDS for the sixteen
 * drop kinds, and registers each kind against IDropable. The three lists go together: a new kind
 * needs an entry in the header's list, in the table list here and among the registrations. The
 * tables stand at global scope and so use qualified names, while the registrations stand inside
 * the namespace and use short ones.
 */
#include "items/DropKinds.h"

// The type tables of the records in DropKinds.h.
VALDRENN_RECORD_TABLES(Valdrenn::XpDrop, Valdrenn::RestedXpDrop, Valdrenn::HeroXpDrop, Valdrenn::PassXpDrop,
                       Valdrenn::InventorySlotDrop, Valdrenn::StorageSlotDrop, Valdrenn::SubscriptionCardDrop,
                       Valdrenn::AdvanceChapterDrop, Valdrenn::AdvanceRegionDrop, Valdrenn::ChatColorDrop,
                                              Valdrenn::MysteryReward, Valdrenn::NullDrop, Valdrenn::BlueprintDrop, Valdrenn::ArtifactDrop,
                       Valdrenn::XpBoostDrop, Valdrenn::HunterUpgradeDrop)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(XpDrop, IDropable);
VALDRENN_REGISTER_TYPE(RestedXpDrop, IDropable);
VALDRENN_REGISTER_TYPE(HeroXpDrop, IDropable);
VALDRENN_REGISTER_TYPE(PassXpDrop, IDropable);
VALDRENN_REGISTER_TYPE(InventorySlotDrop, IDropable);
VALDRENN_REGISTER_TYPE(StorageSlotDrop, IDropable);
VALDRENN_REGISTER_TYPE(SubscriptionCardDrop, IDropable);
VALDRENN_REGISTER_TYPE(AdvanceChapterDrop, IDropable);
VALDRENN_REGISTER_TYPE(AdvanceRegionDrop, IDropable);
VALDRENN_REGISTER_TYPE(ChatColorDrop, IDropable);
VALDRENN_REGISTER_TYPE(MysteryReward, IDropable);
VALDRENN_REGISTER_TYPE(NullDrop, IDropable);
VALDRENN_REGISTER_TYPE(BlueprintDrop, IDropable);
VALDRENN_REGISTER_TYPE(ArtifactDrop, IDropable);
VALDRENN_REGISTER_TYPE(XpBoostDrop, IDropable);
VALDRENN_REGISTER_TYPE(HunterUpgradeDrop, IDropable);

}  // namespace Valdrenn
