// UserSkinData and UserPetData: the player's record of one owned skin or pet
// inside the user record ("sk_data", "pet_data"): copies obtained, copies
// already turned into hero tokens, the chosen colour attribute and the
// experience.
#pragma once

#include "combat/records/UnitAttributeType.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <optional>

namespace Valdrenn {

struct UserSkinData {
    std::int32_t SkinId = 0;
    std::int32_t SkinAmountPulled = 0;
    std::int32_t SkinAmountConverted = 0;
    UnitAttributeType SelectedAttribute = UnitAttributeType::None;
    std::int32_t SkinExperience = 0;

    // The chosen attribute; values below Red read as Neutral.
    UnitAttributeType GetSelectedAttribute() const
    {
        return static_cast<std::int32_t>(SelectedAttribute) < static_cast<std::int32_t>(UnitAttributeType::Red)
            ? UnitAttributeType::Neutral
            : SelectedAttribute;
    }
    // Copies not yet converted.
    std::int32_t SkinConvertAmount() const { return SkinAmountPulled - SkinAmountConverted; }

    // Levels of the skin experience curve (PlayerDataHooks::SkinExperienceCurve):
    // the time of its last key, truncated; 0 without a curve.
    static std::int32_t GetMaxLevel();
    // Experience the level needs: the curve at the level, truncated.
    static std::int32_t GetRequiredExperience(std::int32_t level);
    // Experience left over past the level reached with `attribute` (0 and
    // level 0 for an attribute other than the selected one).
    std::int32_t GetCurrentExperience(UnitAttributeType attribute, std::int32_t& level) const;
    // The level in `attribute` (default: the selected one): 1 for an
    // attribute other than Red, Green, Blue, 0 for a colour not selected.
    std::int32_t GetLevel(std::optional<UnitAttributeType> attribute = std::nullopt) const;
    // Whether `attribute` may be raised, given at most maxUpgrades levels:
    // never None or Neutral; a colour only while both others are at level 0.
    bool CanUpgrade(UnitAttributeType attribute, std::int32_t maxUpgrades) const;
};
BOOST_DESCRIBE_STRUCT(UserSkinData, (), (SkinId, SkinAmountPulled, SkinAmountConverted, SelectedAttribute, SkinExperience))
inline void DescribeMarks(engine::serializer::Marks<UserSkinData>& m)
{
    m["SkinId"].JsonProperty("s_id");
    m["SkinAmountPulled"].JsonProperty("s_ap");
    m["SkinAmountConverted"].JsonProperty("s_ac");
    m["SelectedAttribute"].JsonProperty("s_attr");
    m["SkinExperience"].JsonProperty("s_xp");
}

struct UserPetData {
    std::int32_t PetId = 0;
    std::int32_t PetAmountPulled = 0;
    std::int32_t PetAmountConverted = 0;
    UnitAttributeType SelectedAttribute = UnitAttributeType::None;
    std::int32_t PetExperience = 0;

    // Copies not yet converted.
    std::int32_t PetConvertAmount() const { return PetAmountPulled - PetAmountConverted; }
};
BOOST_DESCRIBE_STRUCT(UserPetData, (), (PetId, PetAmountPulled, PetAmountConverted, SelectedAttribute, PetExperience))
inline void DescribeMarks(engine::serializer::Marks<UserPetData>& m)
{
    m["PetId"].JsonProperty("p_id");
    m["PetAmountPulled"].JsonProperty("p_ap");
    m["PetAmountConverted"].JsonProperty("p_ac");
    m["SelectedAttribute"].JsonProperty("p_attr");
    m["PetExperience"].JsonProperty("p_xp");
}

}  // namespace Valdrenn

// Type tables built once, in UserSkinData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::UserSkinData, Valdrenn::UserPetData)
