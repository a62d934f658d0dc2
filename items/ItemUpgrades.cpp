// The item's own upgrade rules: power-ups, reforges, reperks and artifacts.
#include "items/ItemData.h"

#include "abilities/ItemPerkAction.h"
#include "app/GameDataManager.h"
#include "app/GameManagerData.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/StrongRandom.h"
#include "items/Artifact.h"
#include "items/ItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"

#include <algorithm>

namespace Valdrenn {

void ItemData::PowerUp(std::int32_t amount, bool updatePerks)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> data = manager ? manager->GameManager() : nullptr;
    const std::int32_t max = data && data->Game ? data->Game->MaxUpgradePowerLevel : 0;
    // Summed in 64 bits so a huge amount saturates instead of wrapping.
    const std::int64_t level = std::int64_t{PowerUpItemLevel} + amount;
    PowerUpItemLevel = static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 0, std::max(0, max)));
    UpdateItemData(updatePerks, std::nullopt, &VelkoCore::StrongRandom::Default());
}

std::int32_t ItemData::ReforgeSeed() const
{
    // 32-bit multiplication with wrap-around, as the seed was defined.
    const auto product = static_cast<std::uint32_t>(UniqueInstanceId) * (static_cast<std::uint32_t>(AmountReforged) + 1u);
    return static_cast<std::int32_t>(product);
}

void ItemData::Reforge(bool doActualReforge)
{
    if (doActualReforge) {
        VelkoCore::MersenneTwisterRandom generator(ReforgeSeed());
        SubStats.clear();
        if (const std::shared_ptr<ItemPrefabData> prefab = GetPrefab()) {
            prefab->GenerateSubStats(*this, std::nullopt, nullptr, generator);
        }
        ItemPerks.clear();
        UpdateItemPerks(generator);
        ReperkIndex = -1;
        AmountReperked = 0;
    }
    // A declined preview still uses the reforge up: the next offer differs.
    ++AmountReforged;
    UpdateItemData(true, std::nullopt, nullptr);
}

bool ItemData::Reperk(std::int32_t index, const ItemPerkAction& perkAction)
{
    if (index < 0 || static_cast<std::size_t>(index) >= ItemPerks.size()) {
        engine::Debug::LogError(engine::StringFormat(
            "Reperk of item {0} refused: perk slot {1} does not exist (the item has {2}); pick a slot it has.",
            UniqueInstanceId, index, static_cast<std::int32_t>(ItemPerks.size())));
        return false;
    }
    ItemPerks[static_cast<std::size_t>(index)] = PerkSlot(perkAction.ItemPerkId, perkAction.RollValue);
    ++AmountReperked;
    ReperkIndex = index;
    UpdateItemData(true, std::nullopt, nullptr);
    return true;
}

void ItemData::ApplyArtifact(const Artifact& artifact)
{
    AmountApplyArtifact = ArtifactLinkId == artifact.ArtifactId ? AmountApplyArtifact + 1 : 1;
    ArtifactLinkId = artifact.ArtifactId;
    UpdateItemData(false, std::nullopt, nullptr);
}

}  // namespace Valdrenn
