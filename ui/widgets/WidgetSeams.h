// IWidgetServices: what the shared widgets reach in screens and player rules
// that other subsystems own (the shop screen's purchase and conversion
// popups, the unstable-energy maximum, the pass and the squad). Reached through
// VelkoCore::Seam<IWidgetServices>::Get(); the default answers while those
// subsystems are absent: the actions do nothing and the maximum reads 0.
// Main thread only.
#pragma once

#include "framework/Seam.h"
#include "platform/engine/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace Valdrenn {

class IDropable;

class IWidgetServices {
public:
    virtual ~IWidgetServices() = default;
    // The shop's purchase popup for one product.
    virtual void ShowPurchaseModalByProductId(const std::string& productId) { (void)productId; }
    // The shop's "View in shop?" question; yes opens the shop at the tab of
    // the currency kind and scrolls to it.
    virtual void AskToOpenShop(std::type_index currencyKind) { (void)currencyKind; }
    // The shop's scrap-to-gold conversion popup.
    virtual void ShowScrapConvert() {}
    // The player's unstable-energy maximum.
    virtual std::int32_t GetUserMaxUnstableEnergy() { return 0; }
    // Whether the player holds the golden pass; default false.
    virtual bool HasPassUnlocked() { return false; }
    // The squad bonus in percent; default 0.
    virtual float GetTotalSquadBonus() { return 0.0f; }
    // The emblem of the player's squad; none without squad data (default).
    virtual std::optional<std::int32_t> SquadEmblem() { return std::nullopt; }
    // The bonus values of the squad progression talents, summed (a fraction).
    virtual float SquadProgressionBonus() { return 0.0f; }
    // The gold per item level of a completed stage; default 0.
    virtual std::int32_t StageCompleteGoldPerItemLevel() { return 0; }
    // InventoryUI.UpdateWeaponEvent: raised when the equipped gear changed,
    // so the menu hero models rebuild their weapon. The default is one
    // process-wide event.
    virtual engine::Event<>& InventoryUpdateWeaponEvent()
    {
        static engine::Event<> event;
        return event;
    }
};

}  // namespace Valdrenn
