// The design-data kinds in patch order, as fresh records: the receivers of
// DeserializeRecord in the patch target and the seed writer.
#pragma once

#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTestingData.h"

#include <memory>
#include <vector>

namespace fuzz {

// Calls visit.template operator()<T>() for each kind in patch order.
template <class Visit>
void ForEachKind(Visit&& visit)
{
    using namespace Valdrenn;
    visit.template operator()<GameManagerData>();
    visit.template operator()<CraftManagerData>();
    visit.template operator()<ShopUIData>();
    visit.template operator()<InAppPurchaseManagerData>();
    visit.template operator()<TalentTreeData>();
    visit.template operator()<UtilityTreeData>();
    visit.template operator()<QuestManagerData>();
    visit.template operator()<GameEventManagerData>();
    visit.template operator()<ArenaUIData>();
    visit.template operator()<WorldMapEventManagerData>();
    visit.template operator()<TutorialManagerData>();
    visit.template operator()<LevelManagerData>();
    visit.template operator()<DimensionManagerData>();
    visit.template operator()<UIManagerData>();
    visit.template operator()<MultivariateTestingData>();
}

inline const std::vector<std::shared_ptr<Valdrenn::GameData>>& KindReceivers()
{
    static const std::vector<std::shared_ptr<Valdrenn::GameData>> receivers = [] {
        std::vector<std::shared_ptr<Valdrenn::GameData>> list;
        ForEachKind([&]<class T>() { list.push_back(std::make_shared<T>()); });
        return list;
    }();
    return receivers;
}

} // namespace fuzz
