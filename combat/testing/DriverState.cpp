#include "combat/testing/DriverState.h"

#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "platform/engine/GameObject.h"

namespace Valdrenn::testing {

DriverState::DriverState()
{
    _levels = LevelManager::Instance();
    if (_levels == nullptr) {
        _levels = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    }
}

Wave& DriverState::CurrentWave(std::int32_t waveType)
{
    if (Wave* wave = _levels->CurrentWave.get()) {
        return *wave;
    }
    auto* wave = engine::GameObject::Create("Wave")->AddComponent<Wave>();
    wave->WaveType = waveType;
    wave->MaxEnemies = 0;
    _levels->CurrentWave = engine::Ref<Wave>(wave);
    return *wave;
}

void DriverState::NextWave() { ++_levels->_wavesStarted; }

}  // namespace Valdrenn::testing
