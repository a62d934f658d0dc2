// LevelUnlock: the unlock rule of a feature (player level, paragon level,
// chapter, stage level, always open or closed). Only the record so far; the
// check joins with the feature-lock code.
#pragma once

#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Valdrenn {

enum class LevelUnlockType : std::int32_t {
    None = 0, LevelUnlock = 1, ParagonLevelUnlock = 2, AccountUnlock = 3, ChapterUnlock = 4, StageLevelUnlock = 5,
    Locked = 6,
};
BOOST_DESCRIBE_ENUM(LevelUnlockType, None, LevelUnlock, ParagonLevelUnlock, AccountUnlock, ChapterUnlock,
                    StageLevelUnlock, Locked)

struct LevelUnlock {
    LevelUnlockType UnlockType = LevelUnlockType::None;
    std::int32_t Level = 0;
    std::int32_t ParagonLevel = 0;
    std::int32_t Chapter = 0;
    std::int32_t StageLevel = 0;

    friend bool operator==(const LevelUnlock&, const LevelUnlock&) = default;
};
BOOST_DESCRIBE_STRUCT(LevelUnlock, (), (UnlockType, Level, ParagonLevel, Chapter, StageLevel))

}  // namespace Valdrenn

// Type tables built once, in LevelUnlock.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::LevelUnlock)
