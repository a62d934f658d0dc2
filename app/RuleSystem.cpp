/*
 * Runs the listed rules against a context and stores the flags they test.
 */
#include "app/RuleSystem.h"

#include "platform/engine/Debug.h"

namespace Valdrenn {

void RuleSystem::Execute(const RuleContext& context) {
    const std::vector<std::shared_ptr<IRuleObject>> rules = Rules;  // a rule may change the list
    // Check runs just before each Execute, so a flag set by one rule can affect later rules in the
    // same pass.
    for (const auto& rule : rules)
        if (rule && rule->Check(context)) rule->Execute();
}

void RuleSystem::SetFlag(const std::string& name, const IRuleSystemDataValue& value) {
    MainContext.Data.insert_or_assign(name, value.GetValue());
}

void RuleSystem::Print(std::string_view text) { engine::Debug::Log(text); }

void RuleSystem::Update() {
    if (Enabled) Execute(MainContext);
}

}  // namespace Valdrenn
