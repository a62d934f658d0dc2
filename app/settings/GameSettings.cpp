// The defaults of the `Game` group's settings that are not single values, and
// the type tables of the settings and of the group that joins them (which
// walks every setting, so it is built next to them).
#include "app/GameManagerData.h"
#include "app/settings/GameAdvertSettings.h"
#include "app/settings/GameCombatSettings.h"
#include "app/settings/GameGraphicsSettings.h"
#include "app/settings/GameItemSettings.h"
#include "app/settings/GameJoystickSettings.h"
#include "app/settings/GameLocalizationSettings.h"
#include "app/settings/GameMovementSettings.h"
#include "app/settings/GameOfflineRewardSettings.h"
#include "app/settings/GameProgressionSettings.h"
#include "app/settings/GameSaveSettings.h"
#include "app/settings/GameServerLogSettings.h"
#include "app/settings/GameSquadSettings.h"
#include "app/settings/GameTicketSettings.h"
#include "combat/StatusEffectTypes.h"
#include "items/CurrencyKinds.h"

namespace Valdrenn {

std::vector<std::string> DefaultBeneficialEffects() {
    namespace names = StatusEffectTypeNames;
    return {names::HealingOverTimeEffect, names::AttackBuffEffect, names::ImmunityEffect,
            names::FreeCastEffect,        names::ArmorBuffEffect,  names::DamageReductionEffect};
}

// Builds one list per level from 1 to 60. Level 5 gives MutatedCoin(250) and Gold(2500), level 7
// just Gold(3500), level 10 MutatedCoin(500) and Gold(5000), and level 60 MutatedCoin(500) and
// Gold(30000). Levels outside that range have no key in the map.
std::map<std::int32_t, std::vector<std::shared_ptr<IDropable>>> DefaultLevelUpRewards() {
    std::map<std::int32_t, std::vector<std::shared_ptr<IDropable>>> rewards;
    for (std::int32_t level = 1; level <= 60; ++level) {
        // operator[] creates the empty list on first access. The reference stays valid while the
        // map grows, since std::map does not move its elements.
        std::vector<std::shared_ptr<IDropable>>& list = rewards[level];
        // Multiples of 10 are multiples of 5 too, so this test has to come first: with the order
        // reversed, level 20 would get 250 instead of 500.
        if (level % 10 == 0)
            list.push_back(std::make_shared<MutatedCoin>(500));
        else if (level % 5 == 0)
            list.push_back(std::make_shared<MutatedCoin>(250));
        // Outside the if chain, so gold is added at every level, after the coin where there is
        // one.
        list.push_back(std::make_shared<Gold>(500 * level));
    }
    return rewards;
}

VALDRENN_DEFAULT_SPECIAL_MEMBERS(GameManagerData::GameGroup, GameGroup);

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::GameManagerData::GameGroup, Valdrenn::GameProgressionSettings, Valdrenn::GameItemSettings, Valdrenn::GameTicketSettings, Valdrenn::GameCombatSettings, Valdrenn::GameMovementSettings, Valdrenn::GameJoystickSettings, Valdrenn::GameGraphicsSettings, Valdrenn::GameOfflineRewardSettings, Valdrenn::GameSquadSettings, Valdrenn::GameAdvertSettings, Valdrenn::GameSaveSettings, Valdrenn::GameLocalizationSettings, Valdrenn::GameServerLogSettings)
