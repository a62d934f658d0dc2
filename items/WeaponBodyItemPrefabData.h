// WeaponBodyItemPrefabData: the template of a gun body item, read by the
// weapon side of combat (fire rate, pellets, range, clip, reload, recoil).
// Design data, immutable. The clip and audio references join with the weapon
// presentation. Main thread only.
#pragma once

#include "items/records/ItemEnums.h"
#include "items/records/ItemPrefabData.h"
#include "platform/serializer/Describe.h"
#include "app/records/VelkoAudioId.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Valdrenn {

class WeaponBodyItemPrefabData : public ItemPrefabData {
public:
    WeaponTypes WeaponType = WeaponTypes::None;
    glm::vec3 Position{0.0f};
    glm::vec3 Rotation{0.0f};
    glm::vec3 BarrelOffset{0.0f};
    // Shots per second.
    float FireRate = 3;
    // Pellets per shot.
    std::int32_t FireCount = 1;
    float Range = 5;
    float ExtraSearchDistance = 1;
    float AttackSafeDistance = 0.5f;
    float ExtraBulletTravelDistance = 0;
    std::int32_t ClipSize = 0;
    float Recoil = 0;
    float ReloadSpeed = 0;
    float ReloadDelay = 0;
    bool DualWield = false;
    // Played when a reload starts.
    VelkoAudioId ReloadAudio;
    float CameraShakeIntensity = 0;
    float CameraShakeDuration = 0;
};
BOOST_DESCRIBE_STRUCT(WeaponBodyItemPrefabData, (ItemPrefabData),
                      (WeaponType, Position, Rotation, BarrelOffset, FireRate, FireCount, Range, ExtraSearchDistance,
                       AttackSafeDistance, ExtraBulletTravelDistance, ClipSize, Recoil, ReloadSpeed, ReloadDelay,
                       DualWield, ReloadAudio, CameraShakeIntensity, CameraShakeDuration))

}  // namespace Valdrenn

// Type tables built once, in WeaponBodyItemPrefabData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::WeaponBodyItemPrefabData)
