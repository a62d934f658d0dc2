/*
 * Holds the installed hook set and the default answers bound into it, which read the scene hero,
 * the hub and the sign-in state at the moment of the call. Each of those readers copes with its
 * source being absent: it does nothing, or returns zero or an empty value.
 */
#include "playerdata/PlayerRulesHooks.h"

#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "dimensions/parameters/StatsBoostDimensionParameter.h"
#include "items/UnstableEnergyRefresh.h"
#include "online/SignalRVelkoGameModule.h"
#include "online/VelkoLoginHelper.h"
#include "playerdata/PlayerDataHooks.h"

namespace Valdrenn {

PlayerRulesHooks& PlayerRulesHooks::Current()
{
    static PlayerRulesHooks hooks;
    return hooks;
}

void RefillUnstableEnergyToMaximum()
{
    auto refill = std::make_shared<UnstableEnergyRefresh>();
    // Selects filling up to the player's own maximum, so no amount is set here.
    refill->FillByUserMaxUnstableEnergy = true;
    // Both callbacks are left empty: the caller is not told whether the refill was granted.
    ClaimSilently(std::move(refill), {}, {});
}

namespace {

Hero* SceneHero()
{
    GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PlayerHero.get() : nullptr;
}

}  // namespace

void VisualizeSceneHeroLevelUp()
{
    if (Hero* hero = SceneHero()) hero->VisualizeLevelUp();
}

float SceneHeroDimensionBoost(StatsBoostTypes type)
{
    const Hero* hero = SceneHero();
    if (hero == nullptr) return 0.0f;
    float total = 0.0f;
    for (const std::shared_ptr<DimensionParameter>& parameter : hero->DimensionParams) {
        // The cast gives null for a null entry as well as for another parameter class, so one test
        // skips both.
        const auto* boost = dynamic_cast<const StatsBoostDimensionParameter*>(parameter.get());
        // Boosts of the same kind add up: 0.10 and 0.25 give 0.35.
        if (boost != nullptr && boost->Type == type) total += boost->GetValue(boost->BoostValue);
    }
    return total;
}

std::vector<std::string> HubPlayersOnline()
{
    const SignalRVelkoGameModule* hub = SignalRVelkoGameModule::Active();
    return hub != nullptr ? hub->PlayersOnline : std::vector<std::string>{};
}

std::string SignedInPlayerName()
{
    const std::shared_ptr<VelkoLoginHelper::User>& user = VelkoLoginHelper::SignedInUser();
    return user && user->name ? *user->name : std::string();
}

}  // namespace Valdrenn
