// The unlock rule's tests and texts, and the type tables of LevelUnlock.h.
#include "playerdata/LevelUnlock.h"

#include "app/gamedata/GameDataAccessors.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"

#include <algorithm>

VALDRENN_RECORD_TABLES(Valdrenn::LevelUnlock)

namespace Valdrenn {

// The static is built on the first call, so an installer that runs during another file's start-up
// still finds it constructed. Callers install or replace the count by assigning through the
// returned reference.
std::function<std::int32_t()>& LevelUnlock::ChapterCount()
{
    static std::function<std::int32_t()> count;
    return count;
}

bool LevelUnlock::IsUnlocked(const AccountTest& accountUnlock, const UserDataSaveData* userData) const
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    // This check comes first and holds for a passed `userData` as well: a caller's own record
    // cannot open a rule before loading is done.
    if (!save.DataLoaded()) return false;
    std::shared_ptr<UserDataSaveData> live;
    if (userData == nullptr) {
        // `live` shares ownership of the record until the method returns; `userData` is only a raw
        // pointer into it.
        live = save.UserRecord();
        userData = live.get();
    }
    // Data marked loaded without a user record: nothing to test against.
    const UserDataSaveData empty{};
    const UserDataSaveData& user = userData != nullptr ? *userData : empty;
    switch (UnlockType) {
    case LevelUnlockType::LevelUnlock: return Level >= 0 && user.Level >= Level;
    case LevelUnlockType::ParagonLevelUnlock: return ParagonLevel >= 0 && user.ParagonLevel >= ParagonLevel;
    case LevelUnlockType::AccountUnlock: return accountUnlock ? accountUnlock() : true;
    case LevelUnlockType::ChapterUnlock: {
        if (Chapter < 0) return false;
        const std::int32_t chapters = ChapterCount() ? ChapterCount()() : 0;
        const std::int32_t last = chapters - 1;
        // With 10 chapters `last` is 9, so a player at chapter 12 counts as 9: a rule for 9 opens
        // and one for 10 stays closed. With no chapters `last` is -1 and even a rule for chapter 0
        // fails.
        return std::min(last, user.CurrentChapter) >= Chapter;
    }
    case LevelUnlockType::StageLevelUnlock: return StageLevel >= 0 && user.CurrentStageLevel >= StageLevel;
    case LevelUnlockType::Locked: return false;
    // None lands here, and so does a number outside the enum, which design data could hold; both
    // read as open.
    default: return true;
    }
}

std::string LevelUnlock::ToString() const
{
    switch (UnlockType) {
    case LevelUnlockType::LevelUnlock: return engine::StringFormat("[Level {0}]", Level);
    case LevelUnlockType::ParagonLevelUnlock: return engine::StringFormat("[Slayer Level {0}]", ParagonLevel);
    case LevelUnlockType::AccountUnlock: return "[Unlock]";
    // Wrapping like the 32-bit product the text has always shown.
    case LevelUnlockType::ChapterUnlock:
        return engine::StringFormat("[Stage {0}]", static_cast<std::int32_t>(static_cast<std::uint32_t>(Chapter) * 5u));
    case LevelUnlockType::StageLevelUnlock: return engine::StringFormat("[Stage {0}]", StageLevel);
    default: return "[None]";
    }
}

LevelUnlock LevelUnlock::FromId(const std::string& id)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    if (data == nullptr) return None();
    const std::shared_ptr<UIManagerData> record = data->UIManager();
    if (!record) return None();
    const auto found = record->LevelUnlockDict.find(id);
    // Returns a copy, so the rule stays valid if the design record is later replaced.
    return found == record->LevelUnlockDict.end() ? None() : found->second;
}

std::int32_t LevelUnlock::GetHashCode() const
{
    // Unsigned arithmetic makes the wrap well defined. For kind 1 with Level 10 the first round
    // gives 397 ^ 10 = 391, and the zero fields then only multiply. Reordering the fields changes
    // the results.
    std::uint32_t h = static_cast<std::uint32_t>(UnlockType);
    for (const std::int32_t field : {Level, ParagonLevel, Chapter, StageLevel}) {
        h = (h * 397u) ^ static_cast<std::uint32_t>(field);
    }
    return static_cast<std::int32_t>(h);
}

}  // namespace Valdrenn
