// Forward declarations of the application core's records and managers, for
// headers that only pass them along.
#pragma once

#include <cstdint>

namespace Valdrenn {

enum class LZ4Level : std::int32_t;
enum class VelkoCompressionType : std::int32_t;

struct AnimationCurve;
class GameCamera;
struct GameCombatSettings;
struct GameJoystickSettings;
struct GameMovementSettings;
struct GameProgressionSettings;
class IVelkoPool;
class VelkoFactionGroupId;
class VelkoFocusGroupId;
struct VelkoLocalizationId;
struct VelkoMTVariableId;
class GameData;
class GameDataGroup;
class GameDataHolderBase;
class GameDataManager;

// The design-data kinds (app/gamedata/GameManagerData.h, app/gamedata/GameDataRecords.h,
// app/MultivariateTestingData.h).
class GameManagerData;
class CraftManagerData;
class ShopUIData;
class InAppPurchaseManagerData;
class TalentTreeData;
class UtilityTreeData;
class QuestManagerData;
class GameEventManagerData;
class ArenaUIData;
class WorldMapEventManagerData;
class TutorialManagerData;
class LevelManagerData;
class DimensionManagerData;
class UIManagerData;
class MultivariateTestingData;

}  // namespace Valdrenn
