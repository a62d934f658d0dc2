// The design-data kinds after the global configuration, in patch order.
// Each is its own record type deriving from GameDataGeneric of itself; their
// contents join with the code that reads them. The shop, talent, stage,
// dimension and screen records rebuild their caches in OnAllDataLoaded.
#pragma once

#include "app/GameData.h"
#include "app/MultivariateTestingData.h"

namespace Valdrenn {

// The crafting and summon chests record.
class CraftManagerData : public GameDataGeneric<CraftManagerData> {
public:
};
BOOST_DESCRIBE_STRUCT(CraftManagerData, (GameDataGeneric<CraftManagerData>), ())

// The shop, skins and pets record.
class ShopUIData : public GameDataGeneric<ShopUIData> {
public:
    // Rebuilds the record's run-time caches once the record is loaded (none yet).
    void OnAllDataLoaded() override {}
};
BOOST_DESCRIBE_STRUCT(ShopUIData, (GameDataGeneric<ShopUIData>), ())

// The store products record.
class InAppPurchaseManagerData : public GameDataGeneric<InAppPurchaseManagerData> {
public:
};
BOOST_DESCRIBE_STRUCT(InAppPurchaseManagerData, (GameDataGeneric<InAppPurchaseManagerData>), ())

// The talents, abilities and runes record.
class TalentTreeData : public GameDataGeneric<TalentTreeData> {
public:
    // Rebuilds the record's run-time caches once the record is loaded (none yet).
    void OnAllDataLoaded() override {}
};
BOOST_DESCRIBE_STRUCT(TalentTreeData, (GameDataGeneric<TalentTreeData>), ())

// The utility tree record.
class UtilityTreeData : public GameDataGeneric<UtilityTreeData> {
public:
};
BOOST_DESCRIBE_STRUCT(UtilityTreeData, (GameDataGeneric<UtilityTreeData>), ())

// The quests and contracts record.
class QuestManagerData : public GameDataGeneric<QuestManagerData> {
public:
};
BOOST_DESCRIBE_STRUCT(QuestManagerData, (GameDataGeneric<QuestManagerData>), ())

// The timed game events record.
class GameEventManagerData : public GameDataGeneric<GameEventManagerData> {
public:
};
BOOST_DESCRIBE_STRUCT(GameEventManagerData, (GameDataGeneric<GameEventManagerData>), ())

// The arena record.
class ArenaUIData : public GameDataGeneric<ArenaUIData> {
public:
};
BOOST_DESCRIBE_STRUCT(ArenaUIData, (GameDataGeneric<ArenaUIData>), ())

// The world-map events record.
class WorldMapEventManagerData : public GameDataGeneric<WorldMapEventManagerData> {
public:
};
BOOST_DESCRIBE_STRUCT(WorldMapEventManagerData, (GameDataGeneric<WorldMapEventManagerData>), ())

// The tutorials record.
class TutorialManagerData : public GameDataGeneric<TutorialManagerData> {
public:
};
BOOST_DESCRIBE_STRUCT(TutorialManagerData, (GameDataGeneric<TutorialManagerData>), ())

// The stages, regions and waves record.
class LevelManagerData : public GameDataGeneric<LevelManagerData> {
public:
    // Rebuilds the record's run-time caches once the record is loaded (none yet).
    void OnAllDataLoaded() override {}
};
BOOST_DESCRIBE_STRUCT(LevelManagerData, (GameDataGeneric<LevelManagerData>), ())

// The dimensions and trials record.
class DimensionManagerData : public GameDataGeneric<DimensionManagerData> {
public:
    // Rebuilds the record's run-time caches once the record is loaded (none yet).
    void OnAllDataLoaded() override {}
};
BOOST_DESCRIBE_STRUCT(DimensionManagerData, (GameDataGeneric<DimensionManagerData>), ())

// The screens record.
class UIManagerData : public GameDataGeneric<UIManagerData> {
public:
    // Rebuilds the record's run-time caches once the record is loaded (none yet).
    void OnAllDataLoaded() override {}
};
BOOST_DESCRIBE_STRUCT(UIManagerData, (GameDataGeneric<UIManagerData>), ())

}  // namespace Valdrenn
