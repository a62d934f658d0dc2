// The summon screen's templates: the screen ("UI/SummonUI"), its key row
// and the 3D summon scene ("Maps/SummonScene"), registered in the asset
// catalog by the composition root. Main thread only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

#include <vector>

namespace Valdrenn {

inline constexpr const char* SummonUIGuid = "ui-SummonUI";
inline constexpr const char* SummonSceneGuid = "maps-SummonScene";

engine::Prefab SummonTypeEntryTemplate();
engine::Prefab SummonSceneTemplate();
engine::Prefab SummonUITemplate();
// Registers the screen and scene templates; returns the screen's reference
// for UIManager::UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterSummonTemplates();

}  // namespace Valdrenn
