// The kit-loading test set-up: skills, passives and talent sources of a
// test build, and a hero loaded from it. Bodies in HeroKitFixture.cpp.
#pragma once

#include "abilities/AbilitySeams.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/talents/ArtifactTalents.h"
#include "combat/tests/HeroFixture.h"
#include "screens/hero/tests/TestUtilityTree.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {
// Named here only inside shared pointers, which accept an incomplete type; a file that uses the
// members must include the real header.
class DefaultAttackPistolTalentAction;
class ItemEffectAction;
class ScopedPlayerRulesHooks;
class TalentNode;
}  // namespace Valdrenn

namespace Valdrenn::testing::hero_kit {

// Has no behaviour of its own: its distinct type lets GetComponent<KitSkill>() show whether this
// skill was given, apart from OtherSkill.
class KitSkill : public UnitAbility {
public:
    static constexpr const char* TypeName = "KitSkill";
};
class OtherSkill : public UnitAbility {
public:
    static constexpr const char* TypeName = "OtherSkill";
};

}  // namespace Valdrenn::testing::hero_kit

namespace Valdrenn {
// Instantiated once, in HeroKitFixture.cpp.
extern template class AbilityTalentAction<testing::hero_kit::KitSkill>;
extern template class AbilityTalentAction<testing::hero_kit::OtherSkill>;
}  // namespace Valdrenn

namespace Valdrenn::testing::hero_kit {

class KitSkillTalent : public AbilityTalentAction<KitSkill> {
protected:
    std::shared_ptr<TalentAction> CopyForClone() const override;
};
class OtherSkillTalent : public AbilityTalentAction<OtherSkill> {
protected:
    std::shared_ptr<TalentAction> CopyForClone() const override;
};

// A passive that counts its activations.
class KitPassive : public PassiveTalentAction {
public:
    // Held by pointer so that copies share it. A value of 1 after loading therefore means one
    // activation across the original and its copies together.
    std::shared_ptr<int> activations = std::make_shared<int>(0);
    std::string tag;
    void Activate(Unit&) override;

protected:
    std::shared_ptr<TalentAction> CopyForClone() const override;
};
// A talent that is no passive.
class KitPlainTalent : public TalentAction {
protected:
    // Because the class derives straight from TalentAction, a cast to a passive type fails, which
    // is what the tests use to check that such a talent is listed but not activated.
    std::shared_ptr<TalentAction> CopyForClone() const override;
};
// An artifact effect whose copies of one class merge into one.
class KitMergeable : public PassiveTalentAction, public IMergeableTalentAction {
public:
    // Stays 1 on an unmerged effect; Merge sets it to the number of talents it was given.
    int members = 1;
    std::shared_ptr<TalentAction> Merge(const std::vector<std::shared_ptr<TalentAction>>& talents) override;

protected:
    std::shared_ptr<TalentAction> CopyForClone() const override;
};

// Answers talent lookups with whatever the test stored, ignoring the skin and pet ids and user
// data it is asked about.
class KitSources : public ITalentSources {
public:
    // May hold null entries, since one test puts one in to check that loading steps over it.
    std::vector<std::shared_ptr<TalentAction>> skin;
    std::shared_ptr<TalentAction> pet;
    // Keyed by the item's address, so the entry matches that very object and not an equal one. The
    // map does not keep the item alive.
    std::map<const ItemData*, std::shared_ptr<TalentAction>> artifacts;
    std::vector<std::shared_ptr<TalentAction>> SkinPassives(std::optional<std::int32_t>, const std::shared_ptr<UserSkinData>&) override;
    std::shared_ptr<TalentAction> PetPassive(std::optional<std::int32_t>, const std::shared_ptr<UserPetData>&) override;
    std::shared_ptr<TalentAction> ArtifactEffect(ItemData& item, Unit& unit, const std::shared_ptr<CharacterData>& build) override;
};

std::shared_ptr<KitPassive> Passive(std::int32_t id, std::string tag = {});

// Tests set their choices on hero->CharacterData and then call LoadTalentAndUtility or Init,
// because the constructor makes the hero without loading a kit itself.
class HeroKitTest : public HeroTest {
protected:
    HeroKitTest();
    ~HeroKitTest() override;

    // A blueprint of the crafting record carrying `effect`.
    void AddBlueprint(std::int32_t id, std::shared_ptr<ItemEffectAction> effect);

    // Adds the node only; the points spent on it come from OverrideSpentUtilities under the same
    // id.
    void AddNode(const std::string& id, std::shared_ptr<TalentAction> talent);

    // Keeps the order of the list and drops null entries and other types. Subclasses of T match
    // too, since the test is a dynamic cast.
    template <class T>
    std::vector<std::shared_ptr<T>> Of(const std::vector<std::shared_ptr<TalentAction>>& list)
    {
        std::vector<std::shared_ptr<T>> typed;
        for (const auto& talent : list) {
            if (auto t = std::dynamic_pointer_cast<T>(talent)) typed.push_back(t);
        }
        return typed;
    }

    std::shared_ptr<TalentTreeData> tree;
    std::shared_ptr<DefaultAttackPistolTalentAction> pistol;
    std::unique_ptr<TestUtilityTree> utilityTree;
    KitSources sources;
    // Must stay declared after `sources`: members are built in order and destroyed in reverse, so
    // the seam is installed after its target exists and removed before it goes. It is also in
    // place before the constructor body makes the hero.
    VelkoCore::ScopedSeam<ITalentSources> sourcesInstalled{sources};
    FixedHero* hero = nullptr;
};

}  // namespace Valdrenn::testing::hero_kit
