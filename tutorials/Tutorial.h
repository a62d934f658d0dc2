// Tutorial: the base of the scripted tutorials that design data lists
// (TutorialManagerData::HubTutorials and GameTutorials), with the record of
// one step (TutorialHelperData), and its two branches: MenuTutorial (over
// the hub screens, completed once per player into the user record's
// "tutorials" list) and GameTutorial (inside a battle). A tutorial's
// identity is its registered type name ("EquipTutorial"): the name
// StartTutorialByName matches, the analytics "tutorial_id" and the entry of
// the completed list. Tutorials are polymorphic rule objects registered
// under Tutorial in the family's .cpp files. Main thread only.
#pragma once

#include "framework/VelkoPair.h"
#include "platform/engine/Coroutine.h"
#include "platform/serializer/Describe.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// How a step ends: when the player uses the target, or after a time.
enum class TutorialShowType : std::int32_t { Interaction = 0, WaitForSeconds = 1 };
BOOST_DESCRIBE_ENUM(TutorialShowType, Interaction, WaitForSeconds)

// The side of the highlighted control where the bubble or the arrow goes.
enum class TutorialAnchorPosition : std::int32_t { Top = 0, Bottom = 1, Left = 2, Right = 3 };
BOOST_DESCRIBE_ENUM(TutorialAnchorPosition, Top, Bottom, Left, Right)

// The data of one step: how it ends and how the overlay lays out around
// the highlighted control.
struct TutorialHelperData {
    TutorialShowType ShowType = TutorialShowType::Interaction;
    // Seconds the step stays, for ShowType WaitForSeconds.
    float WaitForSeconds = 0.0f;
    // Cut-out side = the target's larger side x SizeScale.
    float SizeScale = 1.2f;
    // Peak of the highlight's scale animations; also scales the arrow travel.
    float RemapFeedBackScale = 0.6f;
    // Bubble text; "[Name]" stands for the player's name. Empty or none: no bubble.
    std::optional<std::string> TutorialText;
    TutorialAnchorPosition TutorialTextAnchorPosition = TutorialAnchorPosition::Top;
    TutorialAnchorPosition TutorialArrowAnchorPosition = TutorialAnchorPosition::Top;
    std::int32_t TutorialTextSpacing = 0;
    std::int32_t TutorialArrowSpacingNew = 0;
    // Shift of the bubble in units of its own width and height.
    glm::vec2 OffsetText{0.0f, 0.0f};
    // Kept in the record; the step display does not read it.
    glm::vec2 OffsetArrow{0.0f, 0.0f};
    // Seconds of one leg of the arrow's bounce.
    float TutorialArrowTime = 0.5f;

    friend bool operator==(const TutorialHelperData&, const TutorialHelperData&) = default;
};
BOOST_DESCRIBE_STRUCT(TutorialHelperData, (),
                      (ShowType, WaitForSeconds, SizeScale, RemapFeedBackScale, TutorialText,
                       TutorialTextAnchorPosition, TutorialArrowAnchorPosition, TutorialTextSpacing,
                       TutorialArrowSpacingNew, OffsetText, OffsetArrow, TutorialArrowTime))

using TutorialStep = VelkoCore::VelkoPair<std::string, TutorialHelperData>;

class Tutorial {
public:
    virtual ~Tutorial() = default;

    // A tutorial of the hub screens may trigger while a battle runs.
    bool AllowIngame = false;
    // The tutorial may trigger at all (as far as its class asks).
    bool Enabled = true;
    // The story chapter at which some tutorials trigger.
    std::int32_t ChapterToTrigger = 1;
    // The steps' data by step id.
    std::vector<TutorialStep> TutorialData;

    // The registered type name; for an unregistered class its C++ name
    // without namespaces.
    std::string ClassName() const;
    // Real time since start-up when the last run sent its start event.
    float StartTime() const { return _startTime; }

    // Whether the tutorial may start now (the base: Enabled). Callers ask it
    // before TutorialManager::StartTutorial where they mean to.
    virtual bool CanTrigger() const;
    // The script. The base is the common opening every script runs first:
    // the input-blocking screen shown, three frames and the end of the
    // third, "user_tutorial_start" sent and the start time noted, then a
    // wait (input unblocked) while the level-up screen or a queued level-up
    // reward is up, and one while the settings screen is open.
    virtual engine::Routine StartTutorial();
    // Run by the manager after the script ended: "user_tutorial_complete"
    // with the real seconds since the start event; the input-blocking
    // screen hidden.
    virtual engine::Routine CompleteTutorial();
    // Called when the manager stops the tutorial before its end:
    // "user_tutorial_cancel" with the real seconds since the start event.
    virtual void CancelTutorial();

private:
    float _startTime = 0.0f;
};
BOOST_DESCRIBE_STRUCT(Tutorial, (), (AllowIngame, Enabled, ChapterToTrigger, TutorialData))

// Branch of the tutorials over the hub screens, completed once per player.
class MenuTutorial : public Tutorial {
public:
    // Enabled, not in a battle unless AllowIngame, the level-up screen not
    // open, and the class name not in the player's completed list.
    bool CanTrigger() const override;
    // Appends the class name to the completed list once (the user-data table
    // is marked for the next save), then the base completion.
    engine::Routine CompleteTutorial() override;

    // Whether the player's completed list holds `className`.
    static bool Completed(const std::string& className);
};
BOOST_DESCRIBE_STRUCT(MenuTutorial, (Tutorial), ())

// Branch of the tutorials inside a battle: they never write the completed
// list.
class GameTutorial : public Tutorial {
public:
    // A battle runs and Enabled.
    bool CanTrigger() const override;
};
BOOST_DESCRIBE_STRUCT(GameTutorial, (Tutorial), ())

}  // namespace Valdrenn

// Type tables built once, in Tutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::TutorialHelperData, Valdrenn::TutorialStep, Valdrenn::Tutorial, Valdrenn::MenuTutorial,
                        Valdrenn::GameTutorial)
