// The type tables of the records in GameDataRecords.h.
#include "app/GameDataRecords.h"
#include "app/GameDataGenericImpl.h"

VALDRENN_RECORD_TABLES(Valdrenn::CraftManagerData, Valdrenn::ShopUIData, Valdrenn::InAppPurchaseManagerData, Valdrenn::TalentTreeData, Valdrenn::UtilityTreeData, Valdrenn::QuestManagerData, Valdrenn::GameEventManagerData, Valdrenn::ArenaUIData, Valdrenn::WorldMapEventManagerData, Valdrenn::TutorialManagerData, Valdrenn::LevelManagerData, Valdrenn::DimensionManagerData, Valdrenn::UIManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::CraftManagerData, Valdrenn::ShopUIData, Valdrenn::InAppPurchaseManagerData, Valdrenn::TalentTreeData, Valdrenn::UtilityTreeData, Valdrenn::QuestManagerData, Valdrenn::GameEventManagerData, Valdrenn::ArenaUIData, Valdrenn::WorldMapEventManagerData, Valdrenn::TutorialManagerData, Valdrenn::LevelManagerData, Valdrenn::DimensionManagerData, Valdrenn::UIManagerData)
