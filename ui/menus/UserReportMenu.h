// Small pieces of the screen framework.
//  - UserReportMenu: hosts the platform's issue-report widget. CreateReport
//    opens the form for the player (hiding the settings screen meanwhile and
//    showing it again 2 s after the report was sent or discarded);
//    CreateSilentReport sends a given report without the form. One report
//    routine at a time, on the game manager's object.
//  - SpecialButton: a button with a press sound and a hover sound (none
//    when the pointer comes back right after a release on it).
//  - EventSystemHelper: whether the pointer is over the user interface.
//  - UnparentOnStart: detaches its object from its parent one frame after
//    it starts, keeping its world position.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "ui/menus/UIMenu.h"

namespace engine::ui {
class IssueReportWidget;
} // namespace engine::ui

namespace Valdrenn {

class UserReportMenu final : public engine::CopyableComponent<UserReportMenu, UIMenu> {
public:
    struct ReportData {
        std::string Summary;
        std::string Description;
        std::string Category;
    };

    void CreateReport();
    void CreateSilentReport(const ReportData& data);
    engine::ui::IssueReportWidget* Widget() const;
    bool ReportRunning() const { return _coroutine.running(); }

    // Its own set-up does nothing (not even the base set-up).
    void AddressablesAwake() override {}

private:
    static engine::Routine ReportRoutine(engine::Ref<UserReportMenu> self, bool hasData, ReportData data, bool silent);
    void Start(bool hasData, ReportData data, bool silent);

    engine::Coroutine _coroutine;
};

// The two sounds of a SpecialButton, on the same object: clip ids (empty:
// none) with their lengths in seconds.
class ButtonSounds final : public engine::CopyableComponent<ButtonSounds> {
public:
    std::string pressedSound;
    std::string rolloverSound;
    float pressedLength = 0.1f;
    float rolloverLength = 0.1f;
};

class SpecialButton final : public engine::CopyableComponent<SpecialButton, engine::ui::Button> {
public:
    bool pointerWasUp = false;

    void Awake() override;
    bool Press() override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;
    void OnPointerEnter(const engine::ui::PointerEventData& data) override;
    void OnPointerExit(const engine::ui::PointerEventData& data) override;

private:
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<ButtonSounds> buttonSounds;
};

class EventSystemHelper {
public:
    // At the current pointer position.
    static bool IsPointerOverUIElement();
    static bool IsPointerOverUIElement(const std::vector<engine::ui::RaycastResult>& hits);
    static std::vector<engine::ui::RaycastResult> GetEventSystemRaycastResults();
};

class UnparentOnStart final : public engine::CopyableComponent<UnparentOnStart> {
public:
    void Start() override;
};

// A component without fields or behaviour; nothing refers to it.
class TestCompression final : public engine::CopyableComponent<TestCompression> {};

} // namespace Valdrenn
