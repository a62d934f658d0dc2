// Forward declarations of the application core's records and managers, for
// headers that only pass them along.
#pragma once

namespace Valdrenn {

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
