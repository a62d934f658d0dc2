// SkinData: one hero skin of the shop design data, with the pull rule the
// random skin generator and the summon chests ask. Passives, sockets and
// models join with the skin code. Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "app/records/UnitGroupIds.h"
#include "combat/records/UnitAttributeType.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "playerdata/records/UserSkinData.h"
#include "abilities/Fwd.h"
#include "items/Fwd.h"
#include "screens/shop/Fwd.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// Local placement of an extra model on its bone.
struct SkinTRS {
    glm::vec3 SkinPosition{0.0f};
    // Euler angles in degrees.
    glm::vec3 SkinRotation{0.0f};
    glm::vec3 SkinScale{1.0f};
};
BOOST_DESCRIBE_STRUCT(SkinTRS, (), (SkinPosition, SkinRotation, SkinScale))

// An extra model of a skin, hung on a humanoid bone.
struct SkinDataAttachment {
    AssetReference GameObjectReference;
    SkinTRS TRS;
    // The humanoid bone's name.
    std::string AnimatorBoneTransform;
};
BOOST_DESCRIBE_STRUCT(SkinDataAttachment, (), (GameObjectReference, TRS, AnimatorBoneTransform))

struct SkinData {
    // The key a skin reference matches; also the skin's position in
    // ShopUIData::SkinObjects.
    std::int32_t SkinIndex = -1;
    std::string ShopProductGuid;
    std::string Name;
    std::string Description;
    Rarities Rarity = Rarities::None;
    bool CanBuy = true;
    // A copy the player does not own may come from random draws.
    bool CanPullNewFromAirDrop = false;
    AssetReference ContentImageAssetReference;
    // The skin's own passive talent, or none.
    std::shared_ptr<TalentAction> SkinPassive;
    // Per element attribute: the socket passives in the order the skin's
    // levels in that attribute unlock them.
    std::map<UnitAttributeType, std::vector<std::shared_ptr<TalentAction>>> SkinSocketsByAttribute;
    // Per element attribute: the resistance passive it grants.
    std::map<UnitAttributeType, std::shared_ptr<TalentAction>> ResistanceSkinByAttribute;
    // Per element attribute: the focus groups the skin counts in (a group
    // may repeat); none when the skin lists no focus at all.
    std::optional<std::map<UnitAttributeType, std::vector<VelkoFocusGroupId>>> SkinFocusesByAttribute;
    // Per element attribute: the faction the skin belongs to.
    std::map<UnitAttributeType, VelkoFactionGroupId> SkinFactionByAttribute;
    // May be drawn for a season's golden pass track, with this weight.
    bool CanRandomizeForSlayerPass = false;
    float SlayerPassDropWeight = 0.0f;
    // The models and materials a hero model wears with the skin ("Skins-
    // Default" group): hair and glasses on the head, the model whose skinned
    // mesh becomes the body, the body material (per attribute when listed)
    // and extra models on the skeleton's bones.
    AssetReference HairGamobjectReference;
    AssetReference GlassesGamobjectReference;
    AssetReference SkinnedMeshAssetReference;
    AssetReference MaterialAssetReference;
    std::optional<std::map<UnitAttributeType, AssetReference>> MaterialAttributeAssetReference;
    std::vector<SkinDataAttachment> SkinDataAttachments;

    // The pull rule of PetData::CanPull on skins: the batch's skin drops of
    // this skin, the player's owned skins and SkinCanPullMaxDupeCount.
    bool CanPull(const std::vector<std::shared_ptr<IDropable>>* skinAdditions) const;
    std::int32_t GetPullAmount() const;
    // Copies pulled and not yet converted (the player's record), 0 without one.
    std::int32_t GetConvertAmount() const;
    // The player's record of this skin, or none.
    std::optional<UserSkinData> GetUserSkinData() const;
    // `maxUpgrades` = the socket passives of `attribute` (0 without a socket
    // list: false then); else whether the player's record may still raise
    // the attribute with that many levels. Asked for owned skins only.
    bool CanUpgrade(UnitAttributeType attribute, std::int32_t& maxUpgrades) const;
    // The skin's shop offer: id ShopProductGuid, its name, description and
    // picture, a default mutated-coin price, particles on, disabled unless
    // CanBuy, one SkinDrop of SkinIndex as its reward.
    std::shared_ptr<ShopProductData> ToShopProductData() const;
};
BOOST_DESCRIBE_STRUCT(SkinData, (),
                      (SkinIndex, ShopProductGuid, Name, Description, Rarity, CanBuy, CanPullNewFromAirDrop,
                       ContentImageAssetReference, SkinPassive, SkinSocketsByAttribute, ResistanceSkinByAttribute,
                       SkinFocusesByAttribute, SkinFactionByAttribute, CanRandomizeForSlayerPass, SlayerPassDropWeight,
                       HairGamobjectReference, GlassesGamobjectReference, SkinnedMeshAssetReference, MaterialAssetReference,
                       MaterialAttributeAssetReference, SkinDataAttachments))

}  // namespace Valdrenn

// Type tables built once, in SkinData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SkinTRS, Valdrenn::SkinDataAttachment, Valdrenn::SkinData)
