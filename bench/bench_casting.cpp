// Casting speed: 200 units whose behaviour casts their default attack
// whenever it is ready, the attack's cooldown being its 0.5 s use rate, for
// 60 simulated seconds (each unit casts 120 times: the refusal checks, the
// cast routine with both phases and its events, the payment and the
// cooldown). Frames of 0.5 s, so that the frame update of the units costs
// no more than the casts; the second run steps 1/60 s frames to show what
// the frame loop adds (with its fixed steps of 0.02 s). The plain reference does the same bookkeeping on
// floats (a cooldown test and set per cast).
#include "abilities/UnitAbility.h"
#include "battle/LevelManager.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/SubsystemSeams.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/Unit.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Time.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Valdrenn;

class BenchAttack : public UnitAbility {
public:
    static constexpr const char* TypeName = "BenchAttack";
    float DamageModifier = 1;
    int casts = 0;

protected:
    engine::Routine CastAbility() override
    {
        ++casts;
        SetCooldown(0.5f);
        co_return;
    }
};

// Casts the default attack whenever the unit lets it.
class CastingBehavior : public UnitBehavior {
public:
    Unit* unit = nullptr;
    bool cast = true;
    void UpdateBehaviour() override
    {
        if (!cast) return;
        if (UnitAbility* attack = unit->DefaultAbility.get()) unit->CastAbility(attack);
    }
};

// The stage driver with its combat started: abilities are castable.
struct InBattle {
    InBattle() { engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>()->CombatStarted = true; }
};

struct Battle {
    explicit Battle(int count)
    {
        templates = CreateBuiltInHolderTemplates();
        data = GameDataManager::Create(templates);
        data->InternalUpdate(std::make_shared<GameManagerData>());
        for (int i = 0; i < count; ++i) {
            auto* object = engine::GameObject::Create("Unit " + std::to_string(i));
            auto* behavior = object->AddComponent<CastingBehavior>();
            behaviors.push_back(behavior);
            auto* unit = object->AddComponent<Unit>();
            behavior->unit = unit;
            unit->UnitStats.MaxHealth = 100;
            unit->UnitStats.MaxEnergy = 50;
            unit->Health()->SetValue(100);
            auto talent = std::make_shared<WeaponAbilityTalentActionT<BenchAttack>>();
            talent->GiveAbility(*unit, 1);
            talents.push_back(talent);
            attacks.push_back(dynamic_cast<BenchAttack*>(unit->DefaultAbility.get()));
        }
        engine.Step();
    }
    int Casts() const
    {
        int total = 0;
        for (const BenchAttack* attack : attacks) total += attack->casts;
        return total;
    }
    engine::ScopedEngine engine;
    InBattle battle;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    std::vector<std::shared_ptr<TalentAction>> talents;
    std::vector<BenchAttack*> attacks;
    std::vector<CastingBehavior*> behaviors;
};

// `fixedStep`: the physics step; 0.5 gives one per 0.5 s frame, since the
// fixed-step hooks of 600 components are the engine's cost, not the casts'.
void Run(benchmark::State& state, double frame, float fixedStep, bool cast = true)
{
    Battle battle(200);
    engine::Time::SetFixedDeltaTime(fixedStep);
    for (CastingBehavior* behavior : battle.behaviors) behavior->cast = cast;
    const int frames = static_cast<int>(60.0 / frame + 0.5);
    int casts = 0;
    for (auto _ : state) {
        const int before = battle.Casts();
        for (int i = 0; i < frames; ++i) battle.engine.Step(frame);
        casts = battle.Casts() - before;
    }
    state.counters["casts"] = casts;
    state.counters["ns_per_cast"] = benchmark::Counter(static_cast<double>(casts) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Cast200DefaultAttacksFor60s(benchmark::State& state) { Run(state, 0.5, 0.5f); }
BENCHMARK(BM_Cast200DefaultAttacksFor60s)->Unit(benchmark::kMillisecond);

// The same frames with behaviours that cast nothing: what the casts add is
// the difference.
void BM_FrameLoopOf200UnitsFor60sWithoutCasts(benchmark::State& state) { Run(state, 0.5, 0.5f, false); }
BENCHMARK(BM_FrameLoopOf200UnitsFor60sWithoutCasts)->Unit(benchmark::kMillisecond);

void BM_Cast200DefaultAttacksFor60sAt60Fps(benchmark::State& state) { Run(state, 1.0 / 60.0, 0.02f); }
BENCHMARK(BM_Cast200DefaultAttacksFor60sAt60Fps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain bookkeeping: 200 cooldowns tested and set every 0.5 s.
void BM_PlainCooldownLoop(benchmark::State& state)
{
    std::vector<float> canCastTime(200, 0.0f);
    int casts = 0;
    for (auto _ : state) {
        float now = 0;
        for (int frame = 0; frame < 120; ++frame, now += 0.5f) {
            for (float& next : canCastTime) {
                if (now >= next) {
                    next = now + 0.5f;
                    ++casts;
                }
            }
        }
        benchmark::DoNotOptimize(canCastTime.data());
        std::fill(canCastTime.begin(), canCastTime.end(), 0.0f);
    }
    benchmark::DoNotOptimize(casts);
}
BENCHMARK(BM_PlainCooldownLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
