// Talent loading speed: a hero given a full talent-point tree (every node
// with points: the named utility stat tables, the energy converters and the
// utility passives), five selected stat passives and a composite passive
// from the talent tree record, and six items carrying stat artifacts, then
// its stats computed from cleared caches (every stat talent cloned again).
// The plain comparison is the same hero with an empty build.
#include "screens/hero/UtilityTreeRegistry.h"
#include "abilities/AbilitySeams.h"
#include "abilities/talents/ArtifactTalents.h"
#include "abilities/talents/CompositePassives.h"
#include "abilities/talents/StatTalentKinds.h"
#include "abilities/talents/UtilityTalents.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/Unit.h"
#include "framework/Seam.h"
#include "items/ItemData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Valdrenn;

constexpr const char* kGuid = "guid-bench-hero";

class BenchHero : public Unit {
public:
    bool IsHero() const override { return true; }
};

// The arguments fill the struct by position: start first, then the amount per point. The third
// field stays 0, so the benchmark's values differ only in those two numbers and the boost type.
TalentValueData Value(float start, float perPoint, BoostType type)
{
    return TalentValueData{start, perPoint, 0, type, ""};
}

// The artifact effects of the items.
class BenchSources : public ITalentSources {
public:
    // The one template that every item's effect is cloned from. ArtifactEffect dereferences it
    // unchecked, so it has to be set before the first stats computation; TalentHero's constructor
    // does that.
    std::shared_ptr<ArtifactUnitStatsTalentAction> artifact;
    // Returns a new clone of the template for each call, bound to the unit and the build passed
    // in, so no two items share an effect object.
    std::shared_ptr<TalentAction> ArtifactEffect(ItemData& item, Unit& unit,
                                                 const std::shared_ptr<CharacterData>& build) override
    {
        auto clone = artifact->Clone(engine::Ref<Unit>(&unit), build, std::nullopt);
        if (auto* effect = dynamic_cast<IArtifactTalentAction*>(clone.get())) {
            // The caller passes a plain reference, while SetSourceItem is given the shared
            // pointer, so the owner is looked up in the build by address. An item that is not
            // equipped in this build leaves the clone without a source item.
            for (const auto& [slot, equipped] : build->OverrideEquippedItems) {
                if (equipped.get() == &item) effect->SetSourceItem(equipped);
            }
        }
        return clone;
    }
};

struct TalentHero {
    // The order matters: game data comes first, then the talent tree and its registry, then the
    // passives and the artifact template, and the hero last, when all that its stats draw on is in
    // place.
    TalentHero()
    {
        templates = CreateBuiltInHolderTemplates();
        data = GameDataManager::Create(templates);
        auto config = std::make_shared<GameManagerData>();
        UnitData kind;
        kind.BaseUnitStats.MinMaxDamage = {10, 20};
        kind.BaseUnitStats.MaxHealth = 500;
        kind.BaseUnitStats.EnergyRegen = 3;
        // The entry is keyed by kGuid, the same string the hero's asset reference is built from
        // further down. The two must stay equal for the base stats to belong to this hero.
        config->Unit->UnitDataList.push_back({kGuid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(kind)});
        data->InternalUpdate(config);

        const StatsBoostTypes kinds[] = {StatsBoostTypes::Damage, StatsBoostTypes::Health, StatsBoostTypes::Armor,
                                         StatsBoostTypes::FireRate, StatsBoostTypes::CriticalChance,
                                         StatsBoostTypes::EnergyRegen};
        // Factories rather than instances, because each node needs its own talent object: the loop
        // below writes different stats into each. With ten makers and 30 nodes, every class is
        // used three times.
        const std::vector<std::function<std::shared_ptr<TalentAction>()>> makers = {
            [] { return std::make_shared<QuickPassiveTalentAction>(); },
            [] { return std::make_shared<StrongPassiveTalentAction>(); },
            [] { return std::make_shared<RenewPassiveTalentAction>(); },
            [] { return std::make_shared<TriggerHappyPassiveTalentAction>(); },
            [] { return std::make_shared<TrueAimPassiveTalentAction>(); },
            [] { return std::make_shared<TurtlePassiveTalentAction>(); },
            [] { return std::make_shared<ConstitutionPassiveTalentAction>(); },
            [] { return std::make_shared<DeadlyProjectilePassiveTalentAction>(); },
            [] { return std::make_shared<FitnessPassiveTalentAction>(); },
            [] { return std::make_shared<StatsBoostUtilityAction>(); },
        };
        // 30 stat-table nodes, 3 converters and 7 utility passives: 40 nodes.
        std::vector<std::shared_ptr<TalentAction>> talents;
        UtilityTreeData::TierMap tiers;
        for (int i = 0; i < 30; ++i) {
            // The cast result is used without a null check, so every maker in the list has to
            // produce a StatsUnitTalentAction or a class derived from it.
            auto talent = std::dynamic_pointer_cast<StatsUnitTalentAction>(makers[i % makers.size()]());
            for (int k = 0; k < 3; ++k) {
                // Three neighbouring kinds per node, wrapping at six, so a node never writes the
                // same key twice. For i = 4 these are CriticalChance as a total percentage, then
                // EnergyRegen and Damage as flat values. Over the 30 nodes each kind appears 15
                // times, five of them as a percentage.
                talent->StatsBoostDict[kinds[(i + k) % 6]] =
                    Value(0.05f, 0.01f, k == 0 ? BoostType::PercentageTotal : BoostType::Flat);
            }
            talents.push_back(talent);
        }
        // The vector holds the common base type so that one loop can set ConversionRate on all
        // three classes.
        for (auto converter : std::vector<std::shared_ptr<EnergyConverterTalentAction>>{
                 std::make_shared<EnergyDamageConverterTalentAction>(),
                 std::make_shared<EnergyMovementSpeedConverterTalentAction>(),
                 std::make_shared<EnergyShieldConverterTalentAction>()}) {
            converter->ConversionRate = Value(0.1f, 0.05f, BoostType::Flat);
            talents.push_back(converter);
        }
        talents.push_back(std::make_shared<GoldFindTalentAction>());
        talents.push_back(std::make_shared<LuckyTalentAction>());
        talents.push_back(std::make_shared<MetalDetectorTalentAction>());
        talents.push_back(std::make_shared<PowerUpCostReductionTalentAction>());
        talents.push_back(std::make_shared<AutoSellGreyTalentAction>());
        talents.push_back(std::make_shared<BlueprintGoldCostReductionTalentAction>());
        talents.push_back(std::make_shared<DefaultAttackDamageIncreaseTalentAction>());
        for (std::size_t i = 0; i < talents.size(); ++i) {
            auto node = std::make_shared<TalentNode>();
            node->TalentId = "node" + std::to_string(i);
            node->MaxPoints = 5;
            node->TalentAction = talents[i];
            tiers[1].push_back(node);
            // Points cycle from 1 to 5 and so never exceed MaxPoints: node0 gets 1, node4 gets 5,
            // node5 gets 1 again. Over 40 nodes that makes 120 points. The entry refers to its
            // node by TalentId alone.
            spent.push_back({node->TalentId, 1 + static_cast<std::int32_t>(i % 5)});
        }
        utility->TalentDictionary.emplace_back("Main", std::move(tiers));
        // Built only now that the dictionary is filled, which is why the member is an optional
        // instead of being constructed along with the others.
        utilityTree.emplace(utility);

        // Five stat passives and a composite of two more, selected.
        auto tree = std::make_shared<TalentTreeData>();
        std::vector<std::shared_ptr<IPassiveTalentAction>> passives;
        for (int i = 0; i < 5; ++i) {
            auto passive = std::make_shared<GunSlingerPassiveTalentAction>();
            // Ids run from 100 to 104 and have to match the selected list below.
            passive->PassiveAbilityId = 100 + i;
            passive->StatsBoostDict[kinds[i]] = Value(2, 1, BoostType::Flat);
            passives.push_back(passive);
        }
        auto multi = std::make_shared<MultiPassiveTalentAction>();
        multi->Id = 200;
        for (int key : {0, 1}) {
            auto part = std::make_shared<NightOwlPassiveTalentAction>();
            // The parts take kinds[2] and kinds[3], Armor and FireRate, which passives 102 and 103
            // boost too, so those stats receive both a single and a composite contribution.
            part->StatsBoostDict[kinds[key + 2]] = Value(1, 1, BoostType::Flat);
            multi->Passives[key] = part;
        }
        passives.push_back(multi);
        tree->PassiveAbilities.emplace_back(LevelUnlock{}, passives);
        data->InternalUpdate(tree);
        // Only the composite's own id, 200, is listed; its two parts are given no id and come in
        // through it.
        selected = {100, 101, 102, 103, 104, 200};

        sources.artifact = std::make_shared<ArtifactUnitStatsTalentAction>();
        sources.artifact->MaxPointToApplyArtifact = 4;
        sources.artifact->StatsBoostDict[StatsBoostTypes::Damage] = Value(0.1f, 0.05f, BoostType::PercentageBase);
        sources.artifact->StatsBoostDict[StatsBoostTypes::Health] = Value(20, 10, BoostType::Flat);

        auto* object = engine::GameObject::Create("Hero");
        object->AddComponent<UnitBehavior>();
        hero = object->AddComponent<BenchHero>();
        hero->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kGuid));
        for (int slot = 0; slot < 6; ++slot) {
            auto item = std::make_shared<ItemData>();
            // Gives 1, 2, 3, 4, 1, 2 over the six slots, so the amounts stay within the template's
            // MaxPointToApplyArtifact of 4.
            item->AmountApplyArtifact = 1 + slot % 4;
            items[static_cast<ItemTypes>(slot)] = item;
        }
        engine.Step();
    }

    // A fresh build holding the whole tree, the passives and the items.
    void LoadFullBuild()
    {
        // Every call makes a new build object, but the ItemData objects inside it are the same
        // shared ones each time.
        auto build = std::make_shared<CharacterData>();
        build->OverrideSpentUtilities = spent;
        build->OverrideSelectedPassiveSkills = selected;
        build->OverrideEquippedItems = items;
        hero->CharacterData = std::move(build);
    }

    // Declared first so that it is constructed before, and destroyed after, all the other members.
    engine::ScopedEngine engine;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    BenchSources sources;
    std::shared_ptr<UtilityTreeData> utility = std::make_shared<UtilityTreeData>();
    std::optional<ScopedUtilityTree> utilityTree;  // the tree's registry over `utility`
    // Has to stay below sources: members are destroyed in reverse order, so the seam is released
    // while the object it refers to still exists.
    VelkoCore::ScopedSeam<ITalentSources> installed{sources};
    std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>> spent;
    std::vector<std::int32_t> selected;
    std::map<ItemTypes, std::shared_ptr<ItemData>> items;
    BenchHero* hero = nullptr;
};

void BM_LoadFullTalentTreeAndComputeStats(benchmark::State& state)
{
    TalentHero setup;
    setup.LoadFullBuild();
    // Computes the stats once with an empty build and then puts the full build back, giving the
    // check below its reference values.
    const UnitStatsData empty = [&] {
        auto kept = setup.hero->CharacterData;
        setup.hero->CharacterData = std::make_shared<CharacterData>();
        const UnitStatsData stats = setup.hero->GetUnitStats(false, true, true);
        setup.hero->CharacterData = kept;
        return stats;
    }();
    const UnitStatsData full = setup.hero->GetUnitStats(false, true, true);
    // Guards against timing a setup in which the talents have no effect. Written as a negated
    // greater-than, it also rejects a NaN. Armor and MaxHealth are both raised by the tree nodes.
    if (!(full.Armor > empty.Armor) || !(full.MaxHealth > empty.MaxHealth)) {
        state.SkipWithError("the talents did not reach the stats");
        return;
    }
    for (auto _ : state) {
        // Creating the build is part of the measured time, as it is in the empty-build benchmark,
        // so the difference between the two also includes copying the points, passives and items.
        setup.LoadFullBuild();
        benchmark::DoNotOptimize(setup.hero->GetUnitStats(false, true, true));
    }
}
BENCHMARK(BM_LoadFullTalentTreeAndComputeStats)->Unit(benchmark::kMicrosecond);

// The same hero and computation with an empty build: what the talents add.
void BM_EmptyBuildComputeStats(benchmark::State& state)
{
    // The same tree, passives and artifact source are set up here; only the build leaves them
    // unused, with no points, selection or items.
    TalentHero setup;
    for (auto _ : state) {
        setup.hero->CharacterData = std::make_shared<CharacterData>();
        benchmark::DoNotOptimize(setup.hero->GetUnitStats(false, true, true));
    }
}
BENCHMARK(BM_EmptyBuildComputeStats)->Unit(benchmark::kMicrosecond);

}  // namespace
