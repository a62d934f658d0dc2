/*
 * Gives each design-data kind its own typed getter on GameDataManager, all reading through
 * GetHolderData, which picks the record by its template argument alone. LiveConfigRecord sits on
 * top of one of these getters and serves code that has no manager at hand.
 */
#include "app/gamedata/GameDataAccessors.h"

namespace Valdrenn {

// Finds the manager through RuntimeInstance() and returns its GameManagerData record as the base
// type GameData. The result is null when there is no manager, so callers test it before use. The
// upcast needs the full definition of GameManagerData, which the accessors header brings in.
std::shared_ptr<GameData> GameDataManager::LiveConfigRecord() {
    GameDataManager* manager = RuntimeInstance();
    return manager != nullptr ? manager->GameManager() : nullptr;
}

// The result shares ownership, so a caller that stores it keeps that record alive.
std::shared_ptr<GameManagerData> GameDataManager::GameManager() { return GetHolderData<GameManagerData>(); }
std::shared_ptr<CraftManagerData> GameDataManager::CraftManager() { return GetHolderData<CraftManagerData>(); }
std::shared_ptr<ShopUIData> GameDataManager::ShopUI() { return GetHolderData<ShopUIData>(); }
std::shared_ptr<InAppPurchaseManagerData> GameDataManager::InAppPurchaseManager() {
    return GetHolderData<InAppPurchaseManagerData>();
}
std::shared_ptr<TalentTreeData> GameDataManager::TalentTree() { return GetHolderData<TalentTreeData>(); }
std::shared_ptr<UtilityTreeData> GameDataManager::UtilityTree() { return GetHolderData<UtilityTreeData>(); }
std::shared_ptr<QuestManagerData> GameDataManager::QuestManager() { return GetHolderData<QuestManagerData>(); }
std::shared_ptr<GameEventManagerData> GameDataManager::GameEventManager() {
    return GetHolderData<GameEventManagerData>();
}
std::shared_ptr<ArenaUIData> GameDataManager::ArenaUI() { return GetHolderData<ArenaUIData>(); }
std::shared_ptr<WorldMapEventManagerData> GameDataManager::WorldMapEventManager() {
    return GetHolderData<WorldMapEventManagerData>();
}
std::shared_ptr<TutorialManagerData> GameDataManager::TutorialManager() { return GetHolderData<TutorialManagerData>(); }
std::shared_ptr<LevelManagerData> GameDataManager::LevelManager() { return GetHolderData<LevelManagerData>(); }
std::shared_ptr<DimensionManagerData> GameDataManager::DimensionManager() {
    return GetHolderData<DimensionManagerData>();
}
std::shared_ptr<UIManagerData> GameDataManager::UIManager() { return GetHolderData<UIManagerData>(); }
std::shared_ptr<MultivariateTestingData> GameDataManager::MultivariateTesting() {
    return GetHolderData<MultivariateTestingData>();
}

}  // namespace Valdrenn
