// IWidgetServices: what the shared widgets reach in player rules that other
// subsystems own (the unstable-energy maximum, the pass and the squad, the
// stage design's gold, the inventory's weapon event). Reached through
// VelkoCore::Seam<IWidgetServices>::Get(). The defaults (WidgetSeams.cpp) are
// the game's own answers; tests replace them. Main thread only.
#pragma once

#include "framework/Seam.h"
#include "platform/engine/Event.h"
#include "items/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Valdrenn {

class IWidgetServices {
public:
    // Every slot's default is the game library's own answer.
    static constexpr const char* AnsweredBy = "the game rules (player records, squad, stage design)";

    virtual ~IWidgetServices() = default;
    // The player's unstable-energy maximum.
    virtual std::int32_t GetUserMaxUnstableEnergy();
    // Whether the player holds the golden pass this season.
    virtual bool HasPassUnlocked();
    // The squad bonus in percent; default 0.
    virtual float GetTotalSquadBonus();
    // The emblem of the player's squad; none without squad data (default).
    virtual std::optional<std::int32_t> SquadEmblem();
    // The bonus values of the squad progression talents, summed (a fraction).
    virtual float SquadProgressionBonus();
    // The gold per item level of a completed stage (the stage design).
    virtual std::int32_t StageCompleteGoldPerItemLevel();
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
