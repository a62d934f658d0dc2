// The design data of the content id tests: every searched list holds
// entries with the keys 0, 5 and 6.
#pragma once

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/UnitGroupRecords.h"
#include "app/tests/GameDataFixture.h"
#include "dimensions/DimensionData.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Valdrenn::testing {

// T and Key are deduced from the member pointer, and Key from the value too, so the value must
// have exactly the member's type. That is why Passive and Rune take std::int32_t.
template <class T, class Key>
std::shared_ptr<T> Make(Key T::*key, Key value) {
    auto record = std::make_shared<T>();
    (*record).*key = value;
    return record;
}

template <class T, class Key>
std::vector<std::shared_ptr<T>> MakeAll(Key T::*key, std::initializer_list<Key> values) {
    std::vector<std::shared_ptr<T>> list;
    for (const Key& v : values) list.push_back(Make(key, v));
    return list;
}

inline std::shared_ptr<PassiveTalentAction> Passive(std::int32_t id) { return Make(&PassiveTalentAction::Id, id); }
inline std::shared_ptr<RuneAbilityTalentAction> Rune(std::int32_t id) { return Make(&RuneAbilityTalentAction::Id, id); }

// Gives the bare address, so that results of different record types can be compared as one type.
// The pointer keeps nothing alive: use it only for comparing, while the record is held elsewhere.
template <class R>
const void* Resolve(const R& reference) {
    return reference.GetData().get();
}

// Tests reach the installed records through these members, for instance to change a name or to
// compare addresses with a lookup's result.
class ContentIdTest : public GameDataFixture {
protected:
    void SetUp() override;

    std::shared_ptr<GameManagerData> config;
    std::shared_ptr<TalentTreeData> talent;
    std::shared_ptr<CraftManagerData> craft;
    std::shared_ptr<ShopUIData> shop;
    std::shared_ptr<LevelManagerData> level;
    std::shared_ptr<DimensionManagerData> dimensions;
};

}  // namespace Valdrenn::testing
