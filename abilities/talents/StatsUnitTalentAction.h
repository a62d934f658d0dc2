// Stat talents: the interface the stat computation calls on every talent
// that changes a unit's computed stats, the table-driven base and the
// utility kind that reads its points from the build's talent-point tree.
// Main thread only.
#pragma once

#include "abilities/TalentAction.h"
#include "combat/records/UnitStatsData.h"
#include "platform/serializer/Describe.h"

#include <map>
#include <string>
#include <memory>
#include <typeinfo>

namespace Valdrenn {

class IUnitStatsTalent {
public:
    using StatsBoostTable = std::map<StatsBoostTypes, TalentValueData>;
    virtual ~IUnitStatsTalent() = default;
    // Whether the talent takes part (the unit may be null).
    virtual bool Check(const Unit* unit) const = 0;
    // The stages of the stat computation, in the order it calls them.
    virtual void UpdateUnitStats(Unit* unit, UnitStatsData& stats) = 0;
    virtual void LateUpdateUnitStats(Unit* unit, UnitStatsData& stats) = 0;
    virtual void LateUpdateUnitStatsPost(Unit* unit, UnitStatsData& stats) = 0;
    // The boost table, or null.
    virtual const StatsBoostTable* GetStatsBoostDict() const = 0;
    // A value record at the talent's points (offset 0).
    virtual float GetStatValue(const TalentValueData& value) const = 0;
    // The talent's record of a stat kind into `value`; false (and `value`
    // left alone) when it has none.
    virtual bool GetUnitStatValue(StatsBoostTypes type, TalentValueData& value) const = 0;
    // The talent's boost of one stat kind as the find sums read it.
    virtual float SumUnitStatValue(StatsBoostTypes type) const = 0;
};
BOOST_DESCRIBE_STRUCT(IUnitStatsTalent, (), ())

// The stat description of `talent`: each entry of `table`, in table order,
// fills its "{Kind}" placeholder (a format may be written into it, such as
// {Damage:F1}); percentage kinds show × 100. Only the current value when
// not previewing (levelOffset < 1 with no points spent) or maxed.
std::string DescribeStatTable(const TalentAction& talent, const IUnitStatsTalent::StatsBoostTable& table,
                              std::string text, std::int32_t levelOffset);

class StatsUnitTalentAction : public TalentAction, public IUnitStatsTalent {
public:
    StatsBoostTable StatsBoostDict;

    // At least one point spent.
    bool Check(const Unit* unit) const override;
    // With a point spent: every entry in table order through
    // UnitStatsData::ApplyStats at the talent's value.
    void UpdateUnitStats(Unit* unit, UnitStatsData& stats) override;
    void LateUpdateUnitStats(Unit* unit, UnitStatsData& stats) override { (void)unit, (void)stats; }
    void LateUpdateUnitStatsPost(Unit* unit, UnitStatsData& stats) override { (void)unit, (void)stats; }
    const StatsBoostTable* GetStatsBoostDict() const override { return &StatsBoostDict; }
    float GetStatValue(const TalentValueData& value) const override { return GetValue(value, 0); }
    // The table's record of a kind.
    bool GetUnitStatValue(StatsBoostTypes type, TalentValueData& value) const override;
    // The kind's value at one point without boosts; 0 when absent.
    float SumUnitStatValue(StatsBoostTypes type) const override;
    // Each table entry as a "{Kind}" placeholder: the value at the talent's
    // points (× 100 for percentage kinds), with the next point's value while
    // previewing (levelOffset ≥ 1 or points spent) and not maxed.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

    IUnitStatsTalent* UnitStatsTalent() override { return this; }
    bool ReusableAsClone() const override { return typeid(*this) == typeid(StatsUnitTalentAction); }

protected:
    std::shared_ptr<TalentAction> CopyForClone() const override { return CopyIfExactly<StatsUnitTalentAction>(*this); }
    bool CopyForCloneInto(TalentAction& target) const override { return AssignIfExactly<StatsUnitTalentAction>(*this, target); }
    // A plain copy when `talent` is exactly T (the stat kinds hold design
    // data only); none for a subclass, which Clone then copies by description.
    template <class T>
    static std::shared_ptr<TalentAction> CopyIfExactly(const T& talent)
    {
        return typeid(talent) == typeid(T) ? std::make_shared<T>(talent) : nullptr;
    }
    // The same plain copy assigned over `target` when both are exactly T.
    template <class T>
    static bool AssignIfExactly(const T& talent, TalentAction& target)
    {
        if (typeid(talent) != typeid(T) || typeid(target) != typeid(T)) return false;
        static_cast<T&>(target) = talent;
        return true;
    }
};
BOOST_DESCRIBE_STRUCT(StatsUnitTalentAction, (TalentAction, IUnitStatsTalent), (StatsBoostDict))

// A stat table with no changes of its own.
class DefaultUnitStatsTalentAction : public StatsUnitTalentAction {
public:
    bool ReusableAsClone() const override { return typeid(*this) == typeid(DefaultUnitStatsTalentAction); }

protected:
    std::shared_ptr<TalentAction> CopyForClone() const override { return CopyIfExactly<DefaultUnitStatsTalentAction>(*this); }
    bool CopyForCloneInto(TalentAction& target) const override
    {
        return AssignIfExactly<DefaultUnitStatsTalentAction>(*this, target);
    }
};
BOOST_DESCRIBE_STRUCT(DefaultUnitStatsTalentAction, (StatsUnitTalentAction), ())

// A stat table of the talent-point tree: in the tree its points are the
// build's spent points on its node (cached per node), so a prototype (empty
// build) counts 0 and only a clone for the unit's build takes part.
class StatsBoostUtilityAction : public DefaultUnitStatsTalentAction {
public:
    std::int32_t TalentSpent() const override;
    bool ReusableAsClone() const override { return typeid(*this) == typeid(StatsBoostUtilityAction); }

protected:
    std::shared_ptr<TalentAction> CopyForClone() const override { return CopyIfExactly<StatsBoostUtilityAction>(*this); }
    bool CopyForCloneInto(TalentAction& target) const override
    {
        return AssignIfExactly<StatsBoostUtilityAction>(*this, target);
    }
};
BOOST_DESCRIBE_STRUCT(StatsBoostUtilityAction, (DefaultUnitStatsTalentAction), ())

}  // namespace Valdrenn

// Type tables built once, in StatsUnitTalentAction.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::IUnitStatsTalent, Valdrenn::StatsUnitTalentAction,
                        Valdrenn::DefaultUnitStatsTalentAction, Valdrenn::StatsBoostUtilityAction)
