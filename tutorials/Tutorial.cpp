/*
 * Carries a scripted tutorial through its trigger test, its common opening and its end by
 * completion or cancellation. StartTutorial notes the time from which the complete and cancel
 * events measure, so it has to run before them. MenuTutorial adds the once-per-player rule: its
 * completion stores the class name that its trigger test later searches for. GameTutorial ties the
 * trigger to a running battle instead.
 */
#include "tutorials/Tutorial.h"

#include "battle/LevelManager.h"
#include "online/AnalyticsManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "tutorials/TutorialScreens.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

VALDRENN_RECORD_TABLES(Valdrenn::TutorialHelperData, Valdrenn::TutorialStep, Valdrenn::Tutorial, Valdrenn::MenuTutorial,
                       Valdrenn::GameTutorial)

namespace Valdrenn {

namespace {

// Without a LevelManager no battle counts as running.
bool BattleRuns()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->IsInGame;
}

// Seconds of real time since `start`; never negative (a clock installed
// after the start restarts real time at 0).
float RealSecondsSince(float start) { return std::max(0.0f, engine::Time::realtimeSinceStartup() - start); }

void SubmitTimed(const char* event, const std::string& id, float seconds)
{
    AnalyticsManager::Parameters parameters = AnalyticsManager::Parameters::object();
    AnalyticsManager::AddOrReplace(parameters, "tutorial_id", id);
    AnalyticsManager::AddOrReplace(parameters, "tutorial_complete_time", seconds);
    AnalyticsManager::SubmitEvent(event, std::move(parameters));
}

}  // namespace

std::string Tutorial::ClassName() const
{
    // typeid on the dereferenced object gives the dynamic type, so a base pointer still yields the
    // derived tutorial's name.
    const std::type_info& type = typeid(*this);
    if (const auto* entry = engine::serializer::RegistryOf<Tutorial>().FindByType(type)) {
        return entry->name;
    }
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. On failure
    // the raw type name is used below.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // In "Valdrenn::EquipTutorial" the last "::" is at 8, so the text from 10 on is kept:
    // "EquipTutorial". A name without "::" is returned whole.
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

bool Tutorial::CanTrigger() const { return Enabled; }

engine::Routine Tutorial::StartTutorial()
{
    ITutorialScreens& screens = TutorialScreens();
    // Shown before the first wait, so input is already blocked during the frames that follow.
    screens.ShowInputBlock();
    // Three frames and the end of the third let the screens the caller has
    // just shown or hidden settle before the script looks at them.
    co_yield engine::WaitForNextFrame{};
    co_yield engine::WaitForNextFrame{};
    co_yield engine::WaitForNextFrame{};
    co_yield engine::WaitForEndOfFrame{};

    AnalyticsManager::Parameters parameters = AnalyticsManager::Parameters::object();
    AnalyticsManager::AddOrReplace(parameters, "tutorial_id", ClassName());
    AnalyticsManager::SubmitEvent("user_tutorial_start", std::move(parameters));
    // Noted before the waits below, so time spent on a level-up or in the settings counts towards
    // the reported duration.
    _startTime = engine::Time::realtimeSinceStartup();

    // A level-up or its rewards take the screen first: the player may touch
    // them, so the blocker is down while they are up.
    if (screens.LevelUpScreenOpen() || screens.LevelUpRewardsQueued()) {
        engine::Debug::Log("XXX StartTutorial");
        screens.HideInputBlock();
        // The test fetches the screens anew each time it is asked instead of keeping the reference
        // from the start of the routine.
        auto levelUpUp = [] {
            ITutorialScreens& current = TutorialScreens();
            return current.LevelUpScreenOpen() || current.HandlingLevelUp();
        };
        co_yield engine::WaitWhile(levelUpUp);
        TutorialScreens().ShowInputBlock();
        engine::Debug::Log("YYY StartTutorial");
    }
    // Checked only after the level-up wait is over, so settings opened during that wait are
    // noticed too.
    if (TutorialScreens().SettingsScreenOpen()) {
        TutorialScreens().HideInputBlock();
        auto settingsOpen = [] { return TutorialScreens().SettingsScreenOpen(); };
        co_yield engine::WaitWhile(settingsOpen);
        TutorialScreens().ShowInputBlock();
    }
}

// The co_return makes this body a coroutine although it waits for nothing; the event is sent when
// the routine runs.
engine::Routine Tutorial::CompleteTutorial()
{
    SubmitTimed("user_tutorial_complete", ClassName(), RealSecondsSince(_startTime));
    TutorialScreens().HideInputBlock();
    co_return;
}

// An ordinary call, not a routine, so the event is sent before StopActiveTutorial goes on to hide
// the step.
void Tutorial::CancelTutorial() { SubmitTimed("user_tutorial_cancel", ClassName(), RealSecondsSince(_startTime)); }

// A missing user record or list reads as not completed, so it does not by itself keep CanTrigger
// from returning true.
bool MenuTutorial::Completed(const std::string& className)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user || !user->CompletedTutorials) {
        return false;
    }
    const std::vector<std::string>& done = *user->CompletedTutorials;
    return std::find(done.begin(), done.end(), className) != done.end();
}

bool MenuTutorial::CanTrigger() const
{
    if (!Enabled) {
        return false;
    }
    // AllowIngame matters only while a battle runs: with it false the tutorial is refused there,
    // with it true the remaining tests decide.
    if (!AllowIngame && BattleRuns()) {
        return false;
    }
    if (TutorialScreens().LevelUpScreenOpen()) {
        return false;
    }
    return !Completed(ClassName());
}

engine::Routine MenuTutorial::CompleteTutorial()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::string name = ClassName();
    // Testing Completed first keeps the name from being listed twice when a tutorial is run again
    // without a trigger test. Without a user record nothing is stored, but the base completion
    // below still runs.
    if (const std::shared_ptr<UserDataSaveData> user = save.UserRecord(); user && !Completed(name)) {
        if (!user->CompletedTutorials) {
            // The list is optional and has to exist before push_back can use it.
            user->CompletedTutorials.emplace();
        }
        user->CompletedTutorials->push_back(name);
        save.StoreUserRecord();
    }
    // The qualified name picks the base version; an unqualified call would come back to this
    // override without end.
    co_yield Tutorial::CompleteTutorial();
}

// The completed list is not consulted, so a battle tutorial can trigger again after it has been
// finished.
bool GameTutorial::CanTrigger() const { return BattleRuns() && Enabled; }

// The base and the branches are registered too: data may list a plain
// entry, and a copy keeps its kind.
VALDRENN_REGISTER_TYPE(Tutorial, Tutorial);
VALDRENN_REGISTER_TYPE(MenuTutorial, Tutorial);
VALDRENN_REGISTER_TYPE(GameTutorial, Tutorial);

}  // namespace Valdrenn
