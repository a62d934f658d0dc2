// The per-call configuration of the item information panel: what it shows
// and which actions it offers for one item (ItemInfoSettings) or blueprint
// (BlueprintInfoSettings). Hosts build them through the presets.
#pragma once

#include "platform/engine/Ref.h"
#include "ui/slots/VelkoSlot.h"

#include <cstdint>

namespace Valdrenn {

struct ItemInfoSettings {
    bool ShowCloseButton = false;
    bool CanLockItem = false;
    bool CanPreviewEquippedItem = true;
    bool CanEquipItem = false;
    bool CanPowerUpItem = false;
    bool CanStoreItem = false;
    bool CanWithdrawItem = true;
    bool ShowMainStat = true;
    bool ShowSubStat = true;
    bool ShowPerks = true;
    // Not 0: the panel previews the item powered up by this many levels.
    std::int32_t PowerUpItemPreviewOffset = 0;
    // The slot the item was opened from; equip, store, withdraw, lock and the
    // new-item marker act on it. None for read-only hosts.
    engine::Ref<VelkoSlotBase> FromSlot;

    // Shows an item without any action on it.
    static ItemInfoSettings ReadOnly(bool showCloseButton, std::int32_t powerUpItemPreviewOffset,
        bool canPreviewEquipped);
    // Shows an owned item of the inventory (`isInStorage` false) or the
    // storage with its actions, acting on `selectedSlot`.
    static ItemInfoSettings ReadWrite(bool showCloseButton, bool isInStorage, engine::Ref<VelkoSlotBase> selectedSlot);
};

struct BlueprintInfoSettings {
    bool ShowCloseButton = false;
    bool ShowMainStat = true;
    bool ShowSubStat = true;
};

}  // namespace Valdrenn
