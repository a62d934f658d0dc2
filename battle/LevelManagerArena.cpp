// The arena opponent's hero, placed while an arena map loads: built from the
// fight's full build (ArenaFight::FullData, dressed by ArenaFight::SetHeroData)
// on the enemy team, at the move target of a random wave other than the
// current one (the current one when the map has no other), looking towards
// the player's hero, and kept as GameManager::ArenaEnemyHero with its pet
// in ArenaEnemyPet. Nothing when that hero exists already.
#include "battle/LevelManager.h"

#include "app/GameManager.h"
#include "battle/Wave.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "framework/CollectionExtensions.h"
#include "framework/SeedRandom.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"
#include "social/ArenaFight.h"

#include <glm/geometric.hpp>

namespace Valdrenn {

engine::Routine LevelManager::SpawnArenaOpponent()
{
    GameManager* game = GameManager::Instance();
    if (game == nullptr || game->ArenaEnemyHero) co_return;
    std::vector<Wave*> others;
    for (const engine::Ref<Wave>& wave : _waves) {
        if (wave && wave.get() != CurrentWave.get()) others.push_back(wave.get());
    }
    Wave* spawnWave = others.empty() ? CurrentWave.get()
                                     : VelkoCore::ListExtensions::Random(others, VelkoCore::SeedRandom::Default());
    glm::vec3 position{0.0f};
    if (spawnWave != nullptr && spawnWave->MoveTarget) position = spawnWave->MoveTarget->position();
    glm::quat rotation{1, 0, 0, 0};
    if (Hero* player = game->PlayerHero.get()) {
        const glm::vec3 towards = player->transform()->position() - position;
        if (glm::length(towards) > 1e-5f) rotation = engine::Quaternion::LookRotation(glm::normalize(towards));
    }
    const engine::Ref<GameManager> host(game);
    GetSetT<Pet*> slot([host]() -> Pet* { return host ? host->ArenaEnemyPet.get() : nullptr; },
        [host](Pet* pet) {
            if (host) host->ArenaEnemyPet = engine::Ref<Pet>(pet);
        });
    std::function<void(Hero&)> setData = [](Hero& hero) { ArenaFight::SetHeroData(hero, ArenaFight::FullData()); };
    std::function<void(Hero&)> created = [host](Hero& hero) {
        if (host) host->ArenaEnemyHero = engine::Ref<Hero>(&hero);
    };
    TeamManager* teams = TeamManager::Instance();
    engine::Routine loading = LoadHero(std::move(setData), slot, position, rotation,
        teams != nullptr ? teams->EnemyTeam() : nullptr, std::move(created));
    co_yield std::move(loading);
    // The hero arrives on a later frame; one that never comes must not hold
    // the load for ever.
    for (int frame = 0; host && !host->ArenaEnemyHero && frame < kHeroWaitFrames; ++frame) {
        co_yield nullptr;
    }
}

}  // namespace Valdrenn
