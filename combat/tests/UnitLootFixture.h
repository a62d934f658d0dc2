// The kill-reward test set-up: a unit that can drop, the player's hero whose
// counters show what it was granted, and the drop templates the tests roll. Bodies in
// UnitLootFixture.cpp.
#pragma once

#include "app/records/AnimationCurve.h"
#include "combat/hero/Hero.h"
#include "combat/testing/UnitFixture.h"
#include "combat/units/UnitLoot.h"
#include "framework/DropTable.h"
#include "items/records/ItemEnums.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Valdrenn {
class Currency;
class Gold;
class IDropable;
class ItemData;
class ItemDropHolder;
class LevelManager;
class RandomItemDrop;
}  // namespace Valdrenn

namespace Valdrenn::testing::unit_loot {

using DropableTable = VelkoCore::DropTable<std::shared_ptr<IDropable>>;

constexpr const char* kLooterGuid = "guid-looter";
constexpr const char* kCoinsGuid = "guid-coins";

// A unit with the real kill reward, callable directly.
class LootUnit : public Unit {
public:
    using Unit::DropRandomItem;
};

AnimationCurve Curve(std::initializer_list<std::pair<float, float>> points);
std::shared_ptr<Gold> GoldTemplate(glm::ivec2 range);
std::shared_ptr<RandomItemDrop> HelmetDrop(Rarities rarity);

class UnitLootTest : public UnitTest {
protected:
    UnitLootTest();
    ~UnitLootTest() override;

    void AddHelmetTemplate();

    // A living enemy at level 10 that may drop loot and experience.
    LootUnit* Looter(const glm::vec3& at = {3.0f, 0.0f, 4.0f});

    // The enemy drop table holds only `drop`.
    void Drops(std::shared_ptr<IDropable> drop);

    std::vector<std::shared_ptr<IDropable>>& Collected();

    // The driver's current wave runs a trial of experience multiplier
    // `multiplier` (none: no trial).
    void SetTrialExperienceMultiplier(std::optional<float> multiplier);

    // A game manager (no modules) whose item pickup template is an inactive
    // object with a plain ItemDropHolder; the template returned.
    ItemDropHolder* PickupTemplate();

    // A hero of level `level` (no items: its gear level is its level), made
    // the game manager's player hero.
    Valdrenn::Hero* PlayerHeroOfLevel(std::int32_t level, const char* name = "Hero");

    // What the game manager's player hero was given since its counters were
    // last cleared: the experience its claims raised, the currency and the
    // items its floating texts will show (0 / none without a hero).
    std::int32_t GrantedExperience() const;
    std::int64_t GrantedCurrency() const;
    std::size_t GrantedItems() const;
    void ClearGranted();

    LevelManager* levelManager = nullptr;
    Valdrenn::Hero* hero = nullptr;
};

}  // namespace Valdrenn::testing::unit_loot
