// One holder component per design-data kind (the dimension kind's holder is
// named DimensionDataHolder).
#pragma once

#include "app/GameDataHolder.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"

namespace Valdrenn {

// The first template argument must be the class itself, since that is how CopyableComponent learns
// the concrete type; the second is the base that holds the record. When adding a holder by copying
// a line, change the class name in both places and the record type once.
class GameManagerDataHolder final : public engine::CopyableComponent<GameManagerDataHolder, GameDataHolder<GameManagerData>> {};
class CraftManagerDataHolder final : public engine::CopyableComponent<CraftManagerDataHolder, GameDataHolder<CraftManagerData>> {};
class ShopUIDataHolder final : public engine::CopyableComponent<ShopUIDataHolder, GameDataHolder<ShopUIData>> {};
class InAppPurchaseManagerDataHolder final : public engine::CopyableComponent<InAppPurchaseManagerDataHolder, GameDataHolder<InAppPurchaseManagerData>> {};
class TalentTreeDataHolder final : public engine::CopyableComponent<TalentTreeDataHolder, GameDataHolder<TalentTreeData>> {};
class UtilityTreeDataHolder final : public engine::CopyableComponent<UtilityTreeDataHolder, GameDataHolder<UtilityTreeData>> {};
class QuestManagerDataHolder final : public engine::CopyableComponent<QuestManagerDataHolder, GameDataHolder<QuestManagerData>> {};
class GameEventManagerDataHolder final : public engine::CopyableComponent<GameEventManagerDataHolder, GameDataHolder<GameEventManagerData>> {};
// The bodies are empty because all behaviour is inherited, yet each holder is a distinct type that
// AddComponent can create by name. All of them reach GameDataHolderBase through their base, which
// lets the templates be collected in one list.
class ArenaUIDataHolder final : public engine::CopyableComponent<ArenaUIDataHolder, GameDataHolder<ArenaUIData>> {};
class WorldMapEventManagerDataHolder final : public engine::CopyableComponent<WorldMapEventManagerDataHolder, GameDataHolder<WorldMapEventManagerData>> {};
class TutorialManagerDataHolder final : public engine::CopyableComponent<TutorialManagerDataHolder, GameDataHolder<TutorialManagerData>> {};
class LevelManagerDataHolder final : public engine::CopyableComponent<LevelManagerDataHolder, GameDataHolder<LevelManagerData>> {};
// Only the holder's name is shorter; the record type is still DimensionManagerData.
class DimensionDataHolder final : public engine::CopyableComponent<DimensionDataHolder, GameDataHolder<DimensionManagerData>> {};
class UIManagerDataHolder final : public engine::CopyableComponent<UIManagerDataHolder, GameDataHolder<UIManagerData>> {};
// A further kind with built-in data also needs an AddTemplate call and a LoadBuiltInGameData
// instantiation in GameDataBuiltIn.cpp.
class MultivariateTestingDataHolder final : public engine::CopyableComponent<MultivariateTestingDataHolder, GameDataHolder<MultivariateTestingData>> {};

}  // namespace Valdrenn
