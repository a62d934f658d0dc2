// The squad mates' heroes, placed while a squad-dimension map loads: every
// other member of the player's squad, in squad order, gets its build
// fetched (SquadMates::GetSquadMateInfo) and, unless a living hero of an
// earlier battle is kept for it in GameManager::SquadHeroes, a hero on the
// player's team at the player's hero, dressed by SquadMates::SetHeroData,
// with its pet in GameManager::SquadHeroPets. A mate without a build is
// skipped. Then the formation: by squad index, the first member stands at
// the player's hero, the second Game.SquadSpawnPositionOffset to its right,
// the third as far to its left, later ones where they are; each pet goes to
// its hero's pet point. Every hero then gets its first shield. Without a
// squad only the hub's squad-mate models are hidden.
#include "battle/LevelManager.h"

#include "app/GameManager.h"
#include "battle/BattleScreens.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "framework/Seam.h"
#include "platform/engine/Transform.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "social/SquadActions.h"
#include "social/SquadMates.h"
#include "webapi/Dto/Squad.h"

#include <memory>
#include <vector>

namespace Valdrenn {

namespace {

using SquadMember = HalvaneWebAPIShared::Dto::Squad::SquadMember;

Hero* HeroOf(const std::vector<engine::Ref<Hero>>& heroes, const SquadMember& member)
{
    for (const engine::Ref<Hero>& hero : heroes) {
        if (hero && hero->SquadMemberData && *hero->SquadMemberData == member) return hero.get();
    }
    return nullptr;
}

}  // namespace

engine::Routine LevelManager::SpawnSquadMates()
{
    GameManager* game = GameManager::Instance();
    if (game == nullptr) co_return;
    const engine::Ref<GameManager> host(game);
    VelkoCore::Seam<IBattleScreens>::Get().HideHubSquadMembers();
    const std::shared_ptr<HalvaneWebAPIShared::Dto::UserSquad> record = PlayerSaveData::Instance().UserSquadData;
    if (!record || !record->squad_info) co_return;
    // A copy: a squad refetched meanwhile does not change this walk.
    const std::vector<SquadMember> members = record->squad_info->squad_member.value_or(std::vector<SquadMember>{});
    const std::int32_t me = SquadActions::SignedInUserId();
    auto heroes = std::make_shared<std::vector<engine::Ref<Hero>>>();

    for (const SquadMember& member : members) {
        if (member.UserId == me) continue;
        const std::int32_t userId = member.UserId;
        auto build = std::make_shared<SquadMates::Snapshot>();
        {
            SquadMates::Callback got = [build](SquadMates::Snapshot snapshot) { *build = std::move(snapshot); };
            engine::Routine fetch = SquadMates::GetSquadMateInfo(userId, std::move(got));
            co_yield std::move(fetch);
        }
        if (!host) co_return;
        if (!*build) continue;
        const auto kept = host->SquadHeroes.find(userId);
        if (kept != host->SquadHeroes.end() && kept->second && kept->second->IsAlive()) {
            heroes->push_back(kept->second);
            continue;
        }
        Hero* player = host->PlayerHero.get();
        const glm::vec3 position = player != nullptr ? player->transform()->position() : glm::vec3{0.0f};
        const glm::quat rotation = player != nullptr ? player->transform()->rotation() : glm::quat{1, 0, 0, 0};
        std::shared_ptr<Team> team = player != nullptr ? player->Team() : nullptr;
        GetSetT<Pet*> slot(
            [host, userId]() -> Pet* {
                if (!host) return nullptr;
                const auto found = host->SquadHeroPets.find(userId);
                return found != host->SquadHeroPets.end() ? found->second.get() : nullptr;
            },
            [host, userId](Pet* pet) {
                if (host) host->SquadHeroPets[userId] = engine::Ref<Pet>(pet);
            });
        const SquadMates::Snapshot snapshot = *build;
        std::function<void(Hero&)> setData = [snapshot](Hero& hero) { SquadMates::SetHeroData(hero, snapshot); };
        std::function<void(Hero&)> created = [host, heroes, member, userId](Hero& hero) {
            hero.SquadMemberData = member;
            if (host) host->SquadHeroes[userId] = engine::Ref<Hero>(&hero);
            heroes->push_back(engine::Ref<Hero>(&hero));
        };
        engine::Routine loading = LoadHero(std::move(setData), slot, position, rotation, std::move(team), std::move(created));
        co_yield std::move(loading);
        if (!host) co_return;
    }

    if (Hero* player = host->PlayerHero.get()) {
        for (const SquadMember& member : members) {
            if (member.UserId == me) {
                player->SquadMemberData = member;
                break;
            }
        }
        heroes->push_back(engine::Ref<Hero>(player));
        const glm::vec3 origin = player->transform()->position();
        const float offset = LiveGameGroup().SquadSpawnPositionOffset;
        for (std::size_t i = 0; i < members.size(); ++i) {
            Hero* hero = HeroOf(*heroes, members[i]);
            if (hero == nullptr) continue;
            const glm::vec3 side = hero->transform()->right() * offset;
            if (i == 0) hero->transform()->SetPosition(origin);
            if (i == 1) hero->transform()->SetPosition(origin + side);
            if (i == 2) hero->transform()->SetPosition(origin - side);
            const auto pet = host->SquadHeroPets.find(members[i].UserId);
            if (pet != host->SquadHeroPets.end() && pet->second && hero->PetPosition) {
                pet->second->transform()->SetPosition(hero->PetPosition->position());
            }
        }
    }
    if (TeamManager* teams = TeamManager::Instance()) {
        for (Unit* unit : teams->GetAllUnits()) {
            if (dynamic_cast<Hero*>(unit) != nullptr) UpdateShield(*unit);
        }
    }
}

}  // namespace Valdrenn
