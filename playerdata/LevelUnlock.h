// LevelUnlock: the unlock rule of a feature (player level, paragon level,
// chapter, stage level, the caller's account test, always open or closed).
// A small value record held by design data wherever something opens with
// progress; IsUnlocked tests it against the player's user record.
//
// Every rule reads as closed until the player data has loaded. Only the
// field that belongs to UnlockType is read; equality and the hash cover all
// five. Main thread only.
#pragma once

#include "platform/serializer/Describe.h"
#include "playerdata/Fwd.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <functional>
#include <string>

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

    using AccountTest = std::function<bool()>;

    // The all-zero record (kind None): open once the data has loaded.
    static LevelUnlock None() { return {}; }

    // Whether the feature is open: false before the player data has loaded;
    // `userData` replaces the live user record (a caller building a changed
    // copy passes it); `accountUnlock` answers kind AccountUnlock (open
    // without one). Negative requirements never open.
    bool IsUnlocked(const AccountTest& accountUnlock = nullptr, const UserDataSaveData* userData = nullptr) const;

    // "[Level 10]", "[Slayer Level 3]", "[Unlock]", "[Stage 15]" (chapter
    // times five), "[Stage 40]", else "[None]".
    std::string ToString() const;

    // The rule registered under `id` in the screens record's LevelUnlockDict;
    // None when the id, the dictionary or the record is missing.
    static LevelUnlock FromId(const std::string& id);

    // h = kind, then h = h * 397 ^ field for Level, ParagonLevel, Chapter and
    // StageLevel, wrapping in 32 bits.
    std::int32_t GetHashCode() const;
    bool Equals(const LevelUnlock& other) const { return *this == other; }

    // How many story chapters the stage design data lists; the chapter rule
    // caps the player's chapter at the last one. The stage record's chapter
    // list is installed here by the code that owns it; until then there are
    // no chapters and every chapter rule is closed.
    static std::function<std::int32_t()>& ChapterCount();

    friend bool operator==(const LevelUnlock&, const LevelUnlock&) = default;
};
BOOST_DESCRIBE_STRUCT(LevelUnlock, (), (UnlockType, Level, ParagonLevel, Chapter, StageLevel))

}  // namespace Valdrenn

// Type tables built once, in LevelUnlock.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::LevelUnlock)
