// Every dimension modifier kind (one header each in dimensions/parameters/),
// for the code that reads several of them.
#pragma once

#include "dimensions/parameters/CustomGroupedDimensionParameter.h"
#include "dimensions/parameters/DimensionEffectDimensionParameter.h"
#include "dimensions/parameters/EffectImmunityDimensionParameter.h"
#include "dimensions/parameters/GuaranteedItemQualityDimensionParameter.h"
#include "dimensions/parameters/ItemLevelIncreaseDimensionParameter.h"
#include "dimensions/parameters/OnlyAutoPlayDimensionParameter.h"
#include "dimensions/parameters/RewardDimensionParameter.h"
#include "dimensions/parameters/RewardSetDimensionParameter.h"
#include "dimensions/parameters/SkillBoostDimensionParameter.h"
#include "dimensions/parameters/SpawnInfoDimensionParameter.h"
#include "dimensions/parameters/StageDimensionParameter.h"
#include "dimensions/parameters/StatsBoostDimensionParameter.h"
#include "dimensions/parameters/TalentBoostDimensionParameter.h"
