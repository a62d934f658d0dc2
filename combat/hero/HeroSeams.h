// What the hero asks of the battle screen: binding its ability slots and
// locking the perspective button while the camera switches. Reached through
// VelkoCore::Seam<IHeroBattleScreen>; the battle screen installs its answers
// from client/, and the defaults do nothing (no screen). Main thread only.
#pragma once

#include "combat/Fwd.h"

namespace Valdrenn {

class IHeroBattleScreen {
public:
    // What the slots wait for while the subsystem is not built.
    static constexpr const char* WaitsFor = "the battle flow (the battle HUD)";
    virtual ~IHeroBattleScreen() = default;
    // The battle screen's skill slots show the hero's default ability and
    // its visible selected abilities (GameMenu.SetAbilities).
    virtual void SetAbilities(Unit& hero) { (void)hero; }
    // The perspective button accepts clicks (true) or not.
    virtual void SetPerspectiveButtonClickable(bool clickable) { (void)clickable; }
};

}  // namespace Valdrenn
