// IMenuSprites: the sprites the menu manager (UIManager) holds for things
// that have no picture of their own (experience and slot drops, the
// subscription cards, chapter and region advances, pet and skin drops, the
// empty rune slot), as rules read them without knowing the screens. The
// menu manager's family answers it (ui/menus/UIManagerPresenter.cpp,
// installed at start-up wherever the screens are linked); without a menu
// manager, or while its field is unset, a sprite is none. With nothing
// installed every sprite is none, and the first read of a process logs that
// the screens are not installed. Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "framework/Seam.h"

#include <cstdint>

namespace Valdrenn {

enum class MenuSprite : std::int32_t {
    XpDrop,
    HeroXpDrop,
    PassXpDrop,
    InventorySlot,
    StorageSlot,
    XpBoostDrop,
    MysteryReward,
    AdvanceChapterDrop,
    AdvanceRegionDrop,
    SubscriptionBasic,
    SubscriptionDeluxe,
    PetXpDrop,
    RandomPetDrop,
    RandomSkinDrop,
    SkinDrop,
    EmptyRuneSlot,
    UtilityPointDrop,
    UnstableEnergyRefresh,
};

class IMenuSprites {
public:
    virtual ~IMenuSprites() = default;
    // The menu manager's sprite `sprite`; none while it has none.
    virtual AssetReference Sprite(MenuSprite sprite);
};

// The installed menu sprites (or the default above).
inline IMenuSprites& MenuSprites() { return VelkoCore::Seam<IMenuSprites>::Get(); }

}  // namespace Valdrenn
