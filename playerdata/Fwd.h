// Forward declarations of the types of player data (playerdata/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

#include <cstdint>

namespace Valdrenn {

enum class DeepCloneType : std::int32_t;
enum class LevelUnlockType : std::int32_t;

class FriendsDB;
class ICurrencySaveDataHelper;
struct MailboxSaveData;
class PlayerSaveData;
struct UserDataSaveData;
struct UserPetData;
struct UserSkinData;
struct UserTalentSaveData;

}  // namespace Valdrenn
