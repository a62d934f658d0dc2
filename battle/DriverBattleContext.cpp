/*
 * Passes experience, items and currency on to the hero that the game manager holds at the moment
 * of the call. The hero is looked up anew each time, so no pointer to a replaced one is kept.
 */
#include "battle/DriverBattleContext.h"

#include "battle/CollectTarget.h"
#include "framework/Seam.h"

#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "combat/hero/Hero.h"
#include "combat/units/InteractableAlly.h"
#include "items/Currency.h"
#include "items/ItemData.h"
#include "platform/engine/GameObject.h"


namespace Valdrenn {

namespace {

Hero* ContextTheHero()
{
    GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PlayerHero.get() : nullptr;
}

}  // namespace

void DriverBattleContext::AddHeroExperience(std::int32_t amount)
{
    if (Hero* hero = ContextTheHero()) hero->AddExperience(amount);
}

void DriverBattleContext::AddHeroItem(const std::shared_ptr<ItemData>& item)
{
    // With no game manager, no hero or a null item, the reward is dropped silently.
    if (Hero* hero = ContextTheHero(); hero != nullptr && item) hero->AddItem(*item);
}

void DriverBattleContext::AddHeroCurrency(const std::shared_ptr<Currency>& currency)
{
    if (Hero* hero = ContextTheHero(); hero != nullptr && currency) hero->AddCurrency(*currency);
}

}  // namespace Valdrenn
