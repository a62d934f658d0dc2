/*
 * Tests a player value against a stored comparison and hands out the wrapped reward only when the
 * test passes. Claim and RewardNow both go through CheckCondition, which reads the player's record
 * and leaves the comparison to Passes. For mail, the condition and the reward's kind and JSON are
 * written to a flat record, and the dropable registry rebuilds the reward from it. Storing does
 * not evaluate the condition, so a mailed drop is judged by the player's state when it is claimed.
 */
#include "items/ConditionalDropable.h"

#include "social/MailboxContentForm.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "rewards/DropClaim.h"

namespace Valdrenn {

namespace ser = engine::serializer;

// With a ConditionValue of 50, a player value of 50 passes the two "or equal" operators and
// Equals, and fails GreaterThan and LessThan.
bool ConditionalDropable::Passes(std::int32_t v) const
{
    const std::int32_t c = ConditionValue;
    switch (OperatorType) {
        case ConditionalOperatorType::GreaterThanOrEqual: return v >= c;
        case ConditionalOperatorType::GreaterThan: return v > c;
        case ConditionalOperatorType::Equals: return v == c;
        case ConditionalOperatorType::LessThanOrEqual: return v <= c;
        case ConditionalOperatorType::LessThan: return v < c;
    }
    // Reached only by an operator number outside the enum, which deserialized data can contain.
    return false;
}

bool ConditionalDropable::CheckCondition() const
{
    UserDataDB* table = PlayerSaveData::Instance().UserData_();
    // A missing record leaves the value at 0, which can still pass: "less than 10" holds for it.
    const std::shared_ptr<UserDataSaveData> record = table ? table->GetData(true) : nullptr;
    std::int32_t v = 0;
    switch (ConditionType) {
        case ConditionalCheckType::CurrentStageLevel: v = record ? record->CurrentStageLevel : 0; break;
        case ConditionalCheckType::PlayerLevel: v = record ? record->Level : 0; break;
        // Returns before the comparison, because the initial 0 could satisfy operators such as
        // LessThan.
        default: return false;
    }
    return Passes(v);
}

ConditionalDropable::SerializedDropableData ConditionalDropable::ToSerializeableDropable() const
{
    SerializedDropableData data;
    // The condition is copied before the reward is looked at, so the early return below still
    // yields a record with its test intact.
    data.ConditionType = ConditionType;
    data.OperatorType = OperatorType;
    data.ConditionValue = ConditionValue;
    if (DropObjectReference) {
        const IDropable& reward = *DropObjectReference;
        // typeid on a reference gives the reward's dynamic type, so the registry finds the
        // concrete kind rather than IDropable.
        const ser::TypeEntry* entry = ser::RegistryOf<IDropable>().FindByType(typeid(reward));
        if (entry == nullptr) {
            engine::Debug::LogError(std::string("[ConditionalDropable] the wrapped reward's kind ") +
                                    ser::TypeName(typeid(reward)) + " is not a registered dropable; stored without it");
            return data;
        }
        ser::JsonOptions options;
        options.includeNull = false;
        // Members left at their default are not written, and reading fills them from a newly
        // created object. Changing a default in a reward class therefore also changes what already
        // stored rewards read back as.
        options.includeDefaults = false;
        ser::Json json;
        ser::WriteContext ctx(options);
        // fromBase turns the IDropable pointer into the concrete type's pointer that the entry's
        // operations expect; it takes a mutable pointer, hence the const_cast.
        ser::WriteValue(entry->fromBase(const_cast<IDropable*>(&reward)), entry->ops(), json, ctx);
        data.DropObjectType = entry->name;
        data.DropObjectData = json.dump();
    }
    return data;
}

std::shared_ptr<ConditionalDropable> ConditionalDropable::SerializedDropableData::ToConditionalDropable() const
{
    auto result = std::make_shared<ConditionalDropable>();
    result->ConditionType = ConditionType;
    result->OperatorType = OperatorType;
    result->ConditionValue = ConditionValue;
    // Kind and data are only useful together; with either one absent the result carries the
    // condition alone.
    if (!DropObjectType || !DropObjectData) {
        return result;
    }
    const ser::TypeEntry* entry = ser::RegistryOf<IDropable>().FindByName(*DropObjectType);
    if (entry == nullptr || entry->create == nullptr) {
        engine::Debug::LogError("[ConditionalDropable] \"" + *DropObjectType +
                                "\" is not a dropable kind; the conditional keeps no reward");
        return result;
    }
    // Owned from the moment it is created, so an exception during parsing or reading frees it.
    std::shared_ptr<IDropable> reward(static_cast<IDropable*>(entry->create()));
    try {
        const ser::Json json = ser::Json::parse(*DropObjectData);
        ser::JsonOptions options;
        ser::ReadContext ctx(options);
        ser::ReadValue(json, entry->fromBase(reward.get()), entry->ops(), ctx);
    } catch (const std::exception& e) {
        engine::Debug::LogError("[ConditionalDropable] the stored " + *DropObjectType +
                                " cannot be read (" + e.what() + "); the conditional keeps no reward");
        return result;
    }
    // Attached only after a complete read, so a half-filled reward does not reach the result.
    result->DropObjectReference = std::move(reward);
    return result;
}

AssetReference ConditionalDropable::IconAssetReference()
{
    return DropObjectReference ? DropObjectReference->IconAssetReference() : AssetReference{};
}

Color ConditionalDropable::IconColor()
{
    return DropObjectReference ? DropObjectReference->IconColor() : Color::white();
}

Color ConditionalDropable::ObjectColor()
{
    return DropObjectReference ? DropObjectReference->ObjectColor() : Color::white();
}

std::int32_t ConditionalDropable::SortOrder()
{
    return DropObjectReference ? DropObjectReference->SortOrder() : 0;
}

}  // namespace Valdrenn

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(ConditionalDropable, IDropable);


// The conditional itself is listed first whether or not the test passes. When it does, whatever
// the nested claim granted follows it.
void ConditionalDropable::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    claim.Result.push_back(self);
    if (CheckCondition() && DropObjectReference) {
        IDropable::DropList granted = claim.ClaimNested(DropObjectReference);
        claim.Result.insert(claim.Result.end(), granted.begin(), granted.end());
    }
}

bool ConditionalDropable::StoreInMail(MailBoxContent& content)
{
    return StoreMailForm(content, MailBoxContent::ContentType::ConditionalDropable, ToSerializeableDropable());
}
// Reads the flat record first and then rebuilds the conditional through ToConditionalDropable, the
// reverse of StoreInMail.
VALDRENN_REGISTER_MAIL_FORM(ConditionalDropable, [](const std::string& data, MailBoxContent::ContentType kind) -> std::shared_ptr<IDropable> {
    return ReadMailForm<ConditionalDropable::SerializedDropableData>(
        data, kind, [](const ConditionalDropable::SerializedDropableData& v) { return v.ToConditionalDropable(); });
});

// After every other kind: a mail claims and counts its conditional drops last.
std::optional<std::int32_t> ConditionalDropable::MailRank() { return 1000; }

// Hands out the wrapped object itself, not a copy, and claims nothing. The answer can change
// between calls as the player levels up.
std::shared_ptr<IDropable> ConditionalDropable::RewardNow(const std::shared_ptr<IDropable>&)
{
    return CheckCondition() && DropObjectReference ? DropObjectReference : nullptr;
}

}  // namespace Valdrenn
