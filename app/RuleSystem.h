// RuleSystem: a singleton that runs rule objects against flag contexts.
// Every frame, while Enabled, each rule of Rules whose Check passes against
// MainContext is executed, in list order. No rule kinds exist yet; rules are
// the interfaces below. Main thread only.
#pragma once

#include "framework/MonoSingleton.h"

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Valdrenn {

// The flags rules are checked against: flag name -> untyped value.
class RuleContext {
public:
    std::unordered_map<std::string, std::any> Data;
};

// One rule: a condition on a context and what it does when that holds.
class IRuleObject {
public:
    virtual ~IRuleObject() = default;
    virtual bool Check(const RuleContext& context) = 0;
    virtual void Execute() = 0;
};

// A value that can be stored as a flag.
class IRuleSystemDataValue {
public:
    virtual ~IRuleSystemDataValue() = default;
    virtual std::any GetValue() const = 0;
};

class RuleSystem final : public VelkoCore::MonoSingleton<RuleSystem> {
public:
    // Whether the frame call runs the rules (off until switched on).
    bool Enabled = false;
    // The rules in execution order; none entries are skipped.
    std::vector<std::shared_ptr<IRuleObject>> Rules;
    // The context of the frame call and of SetFlag.
    RuleContext MainContext;

    // Executes, in list order, every rule whose Check passes against
    // `context`, whatever Enabled says. The rules are those listed when the
    // call starts: rules added or removed meanwhile count from the next call.
    void Execute(const RuleContext& context);
    // Stores value.GetValue() in MainContext under `name` (added or replaced).
    void SetFlag(const std::string& name, const IRuleSystemDataValue& value);
    // Writes `text` to the engine log.
    static void Print(std::string_view text);

    // The frame call: Execute(MainContext) while Enabled.
    void Update() override;
};

}  // namespace Valdrenn
