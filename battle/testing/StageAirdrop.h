// The supply chest of the test stage: a chest template with a lid and a
// spark template registered in the asset catalog, the spark for Legendary
// rewards, and chest settings whose show lasts two seconds (fall from 0.1 s
// with the landing shake, lid at 1.5 s, sparks at 1.6 s), installed in the
// stage design data. Test programs and benchmarks only.
#pragma once

#include <memory>

namespace Valdrenn {
class GameDataManager;
class GameOverAirdrop;
}  // namespace Valdrenn

namespace Valdrenn::testing {

inline constexpr const char* kStageChestGuid = "guid-stage-chest";
inline constexpr const char* kStageSparkGuid = "guid-stage-spark";

std::shared_ptr<GameOverAirdrop> InstallStageAirdrop(GameDataManager& data);

}  // namespace Valdrenn::testing
