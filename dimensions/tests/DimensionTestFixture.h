// The dimension tests' set-up: the combat fixture's engine and design data
// with an empty dimensions record installed.
#pragma once

#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/GameDataManager.h"
#include "combat/testing/UnitFixture.h"

#include <memory>
#include <string>

namespace Valdrenn::testing {

// "<color=#2ae320ff>n</color>" (green) or the red form.
inline std::string Green(const std::string& n) { return "<color=#2ae320ff>" + n + "</color>"; }
inline std::string Red(const std::string& n) { return "<color=#f51417ff>" + n + "</color>"; }

class DimensionTest : public UnitTest {
protected:
    DimensionTest()
    {
        dimensions = std::make_shared<DimensionManagerData>();
        dataManager->InternalUpdate(dimensions);
    }

    std::shared_ptr<DimensionManagerData> dimensions;
};

}  // namespace Valdrenn::testing
