// The design-data manager together with the records its typed accessors
// return, for code that reads design data. Code that only holds or passes the
// manager includes app/GameDataManager.h (the kinds declared, not defined).
#pragma once

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTestingData.h"
