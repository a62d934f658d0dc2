// QuestObject: one deed of the player, both as a target in design data (the
// goal of a daily quest, a contract or a game event, with a target value)
// and as the message game code builds when the deed happens. The quest
// service asks each running target whether it Matches a message, then asks
// the message how many points it is worth for that target (IncreasePoints).
// Kinds are registered by type name under QuestObject (QuestKinds.h).
//
// Main thread only.
#pragma once

#include "framework/IRandomizer.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

namespace Valdrenn {

class QuestObject {
public:
    enum class ScaleType : std::int32_t { None = 0, CurrentStageLevel = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(ScaleType, None, CurrentStageLevel)
    enum class ValueType : std::int32_t { Fixed = 0, MinMax = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(ValueType, Fixed, MinMax)

    virtual ~QuestObject() = default;

    // Target: the fixed target value or the last rolled one. Message: the
    // amount of the currency kinds.
    std::int32_t TargetValue = 0;
    // Inclusive range (x minimum, y maximum) rolled for MinMax.
    glm::ivec2 MinMaxTargetValue{0, 0};
    ScaleType ScalingType = ScaleType::None;
    ValueType Type = ValueType::Fixed;

    // Fills kind-specific placeholders of a contract description.
    virtual std::string HandleRuntimeDescription(const std::string& description) const { return description; }
    // Called on the message with the matched target.
    virtual std::int32_t IncreasePoints(const QuestObject& target) const;
    // Called on the target with the message: same concrete kind by default.
    virtual bool Matches(const QuestObject& questObject) const;
    // The kind's registered type name ("KillQuest").
    virtual const char* KindName() const { return "QuestObject"; }

    // The value a progress must reach. A MinMax target rolls once (or again
    // with reRoll) from `randomizer`, the shared SeedRandom by default, and
    // keeps the roll in TargetValue; a range given upside down is drawn
    // over its ordered ends (logged once per target).
    std::int32_t GetTargetValue(VelkoCore::IRandomizer* randomizer = nullptr, bool reRoll = false);
    // CurrentStageLevel: the value times the player's current stage level
    // (read at each call); None: the value itself. Saturates at int32.
    std::int32_t GetValueFromScaleType(std::int32_t targetValue) const;

    bool Rolled() const { return _rolled; }

private:
    bool _rolled = false;
    bool _reportedRange = false;

    BOOST_DESCRIBE_CLASS(QuestObject, (), (TargetValue, MinMaxTargetValue, ScalingType, Type), (), (_rolled))
};

// A kind's type name as its registration writes it.
#define VALDRENN_QUEST_KIND(Kind) \
    const char* KindName() const override { return #Kind; }

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::QuestObject)
