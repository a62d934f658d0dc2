// The animated enemy units that templates select: ordinary zombies, and the
// melee bosses whose damage grows on a timer (enrage). They add nothing to
// the animated unit beyond the boss's enrage. Main thread only.
#pragma once

#include "combat/units/AnimancerUnit.h"

namespace Valdrenn {

class MeleeBoss : public AnimancerUnit {
public:
    // After EnrageTimer seconds, and then every EnrageInterval seconds while
    // alive, adds EnrageMultiplier times the current damage range to the
    // bonus block (read at the next stat refresh). Runs on the game
    // manager's object; the respawn clears the bonus and restarts it.
    engine::Routine Enrage() override;
};

class BlobberBoss : public MeleeBoss {};
class BruteBoss : public MeleeBoss {};
class SlobberBoss : public MeleeBoss {};
class WretchBoss : public MeleeBoss {};

class MeleeZombie : public AnimancerUnit {};
class ZombieHazmatUnit : public AnimancerUnit {};
class ZombieInfectorUnit : public AnimancerUnit {};
class ZombieParamedicUnit : public AnimancerUnit {};

}  // namespace Valdrenn
