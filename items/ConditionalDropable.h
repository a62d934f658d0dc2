// ConditionalDropable: wraps a dropable that is granted only while a player
// value (current stage level or player level) passes a comparison. The
// reward claim replaces it by its reward when the test passes and drops it
// otherwise; mail stores it as SerializedDropableData, which names the
// wrapped reward's kind ("dot") and holds its JSON ("dod").
#pragma once

#include "items/IDropable.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

class ConditionalDropable : public IDropable {
public:
    enum class ConditionalCheckType : std::int32_t { CurrentStageLevel = 0, PlayerLevel = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(ConditionalCheckType, CurrentStageLevel, PlayerLevel)
    enum class ConditionalOperatorType : std::int32_t {
        GreaterThanOrEqual = 0, GreaterThan = 1, Equals = 2, LessThanOrEqual = 3, LessThan = 4,
    };
    BOOST_DESCRIBE_NESTED_ENUM(ConditionalOperatorType, GreaterThanOrEqual, GreaterThan, Equals, LessThanOrEqual,
                               LessThan)

    struct SerializedDropableData;

    ConditionalCheckType ConditionType = ConditionalCheckType::CurrentStageLevel;
    ConditionalOperatorType OperatorType = ConditionalOperatorType::GreaterThanOrEqual;
    std::int32_t ConditionValue = 0;
    // May be absent: the test can still pass, and the callers grant nothing.
    std::shared_ptr<IDropable> DropObjectReference;

    // The player's value compared with ConditionValue; unknown check or
    // operator values never pass. Without loaded player data the value is 0.
    bool CheckCondition() const;
    // The comparison alone, for a given player value.
    bool Passes(std::int32_t playerValue) const;
    SerializedDropableData ToSerializeableDropable() const;

    // Display members follow the wrapped reward; name and tooltips are empty.
    AssetReference IconAssetReference() override;
    Color IconColor() override;
    Color ObjectColor() override;
    std::int32_t SortOrder() override;

    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;
    // Its reward while the condition holds now, else none.
    std::shared_ptr<IDropable> RewardNow(const std::shared_ptr<IDropable>& self) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
};
BOOST_DESCRIBE_STRUCT(ConditionalDropable, (IDropable), (ConditionType, OperatorType, ConditionValue, DropObjectReference))

inline void DescribeMarks(engine::serializer::Marks<ConditionalDropable>& m) {
    m["ConditionType"].JsonProperty("ct");
    m["OperatorType"].JsonProperty("ot");
    m["ConditionValue"].JsonProperty("ov");
    m["DropObjectReference"].JsonProperty("dor");
}

struct ConditionalDropable::SerializedDropableData {
    // Registered kind name of the wrapped reward; absent without one.
    std::optional<std::string> DropObjectType;
    // The wrapped reward as compact JSON without nulls and defaults.
    std::optional<std::string> DropObjectData;
    ConditionalCheckType ConditionType = ConditionalCheckType::CurrentStageLevel;
    ConditionalOperatorType OperatorType = ConditionalOperatorType::GreaterThanOrEqual;
    std::int32_t ConditionValue = 0;

    // The kind is looked up only among the dropable kinds; an unknown kind or
    // unreadable data gives a conditional without a wrapped reward (logged).
    std::shared_ptr<ConditionalDropable> ToConditionalDropable() const;
};
BOOST_DESCRIBE_STRUCT(ConditionalDropable::SerializedDropableData, (),
                      (DropObjectType, DropObjectData, ConditionType, OperatorType, ConditionValue))

inline void DescribeMarks(engine::serializer::Marks<ConditionalDropable::SerializedDropableData>& m) {
    m["DropObjectType"].JsonProperty("dot");
    m["DropObjectData"].JsonProperty("dod");
    m["ConditionType"].JsonProperty("ct");
    m["OperatorType"].JsonProperty("ot");
    m["ConditionValue"].JsonProperty("cv");
}

}  // namespace Valdrenn
