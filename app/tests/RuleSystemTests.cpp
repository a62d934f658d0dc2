/*
 * Drives the rule system with small rules that watch a named flag and append their own name to a
 * shared log. Flags go into the main context, a frame or a direct Execute call checks the rules
 * against a context, and the order and number of runs are read back from the log. The enable
 * switch governs only the frame runs.
 */
#include "app/RuleSystem.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {
namespace {

// A rule that passes while the flag it watches is true, and records its runs.
class FlagRule : public IRuleObject {
public:
    FlagRule(std::string name, std::string flag, std::vector<std::string>& log)
        : name_(std::move(name)), flag_(std::move(flag)), log_(log) {}
    bool Check(const RuleContext& context) override {
        const auto it = context.Data.find(flag_);
        // A flag that was never set counts as false. The value must hold exactly a bool, since
        // std::any_cast throws for another type.
        return it != context.Data.end() && std::any_cast<bool>(it->second);
    }
    void Execute() override {
        log_.push_back(name_);
        // The hook runs in the middle of the system's pass, so a test can change the rule list
        // while it is being worked through.
        if (onExecute) onExecute();
    }
    std::function<void()> onExecute;

private:
    std::string name_;
    std::string flag_;
    std::vector<std::string>& log_;
};

class BoolValue : public IRuleSystemDataValue {
public:
    explicit BoolValue(bool value) : value_(value) {}
    std::any GetValue() const override { return value_; }

private:
    bool value_;
};

class RuleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        rules = engine::GameObject::Create("RuleSystem")->AddComponent<RuleSystem>();
        ASSERT_EQ(RuleSystem::Instance(), rules);
        first = std::make_shared<FlagRule>("first", "go", log);
        second = std::make_shared<FlagRule>("second", "go", log);
        other = std::make_shared<FlagRule>("other", "other", log);
        // The null entry must be skipped without stopping the rules after it. "other" sits between
        // the two "go" rules, so running order and flag choice both show in the log.
        rules->Rules = {first, nullptr, other, second};
    }

    engine::ScopedEngine engine;
    RuleSystem* rules = nullptr;
    std::vector<std::string> log;
    std::shared_ptr<FlagRule> first, second, other;
};

TEST_F(RuleSystemTest, EachFrameRunsThePassingRulesInOrderWhileEnabled) {
    rules->SetFlag("go", BoolValue(true));
    engine.StepFrames(2);
    EXPECT_TRUE(log.empty());  // off until switched on

    rules->Enabled = true;
    engine.StepFrames(2);
    // Two frames with two passing rules give four entries, in list order within each frame.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "first", "second"}));

    log.clear();
    rules->SetFlag("go", BoolValue(false));  // replaced
    rules->SetFlag("other", BoolValue(true));
    engine.Step();
    EXPECT_EQ(log, std::vector<std::string>{"other"});
    // "go" was set twice but keeps one entry, so with "other" the count is 2.
    EXPECT_EQ(rules->MainContext.Data.size(), 2u);
}

TEST_F(RuleSystemTest, ExecuteWithAContextIgnoresTheSwitchAndTheMainContext) {
    RuleContext context;
    context.Data["other"] = true;
    // Enabled is never set here, and the flag exists only in the local context.
    rules->Execute(context);
    EXPECT_EQ(log, std::vector<std::string>{"other"});
    EXPECT_TRUE(rules->MainContext.Data.empty());
}

TEST_F(RuleSystemTest, RulesAddedDuringARunCountFromTheNextRun) {
    rules->SetFlag("go", BoolValue(true));
    auto late = std::make_shared<FlagRule>("late", "go", log);
    // push_back may move the vector's storage during the pass, so a run must not hold on to
    // iterators into the live list. "late" watches a raised flag and still stays out of this run.
    first->onExecute = [&] { rules->Rules.push_back(late); };
    rules->Execute(rules->MainContext);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // Left in place, the hook would append "late" again on the second run.
    first->onExecute = nullptr;
    log.clear();
    rules->Execute(rules->MainContext);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "late"}));
}

TEST_F(RuleSystemTest, PrintWritesToTheEngineLog) {
    engine::LogCapture capture;
    RuleSystem::Print("rule fired");
    EXPECT_TRUE(capture.Contains(engine::LogType::Log, "rule fired"));
}

}  // namespace
}  // namespace Valdrenn
