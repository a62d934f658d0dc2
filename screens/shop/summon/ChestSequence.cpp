/*
 * Gives chest sequences their design record, a lookup of visual entries by type, and the rarity
 * tint for a spawned effect. The tint reads its colour from that design and writes to the particle
 * systems ChestVisualData::Load recorded, so it has an effect only after loading.
 */
#include "screens/shop/summon/ChestSequence.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/media/ParticleSystem.h"
#include "screens/shop/summon/ChestVisualData.h"

#include <glm/vec4.hpp>

namespace Valdrenn {

std::shared_ptr<CraftManagerData> ChestCraftDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->CraftManager() : nullptr;
}

// The pointer returned does not own the entry; it is good only while a shared pointer keeps the
// entry alive.
ChestVisualData* FirstChestVisual(const std::vector<std::shared_ptr<ChestVisualData>>& entries, std::string_view type)
{
    for (const auto& entry : entries) {
        if (entry && entry->Type == type) return entry.get();
    }
    return nullptr;
}

void TintChestSwirl(ChestVisualData& entry, Rarities rarity)
{
    const std::shared_ptr<CraftManagerData> craft = ChestCraftDesign();
    if (!craft) return;
    const auto colour = craft->ChestCircleParticleColor.find(rarity);
    // A rarity without a colour leaves the particles' own colours in place.
    if (colour == craft->ChestCircleParticleColor.end()) return;
    const glm::vec4 start(colour->second.r, colour->second.g, colour->second.b, colour->second.a);
    for (const engine::Ref<engine::ParticleSystem>& particles : entry.spawnedParticleSystems) {
        if (!particles) continue;
        // Passing true takes in inactive children as well, which matters because Load leaves its
        // spawned objects inactive until the entry fires.
        for (engine::ParticleSystem* system : particles->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            system->startColor = start;
        }
    }
}

}  // namespace Valdrenn
