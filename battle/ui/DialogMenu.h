// DialogMenu: the dialogue screen. It plays one conversation (Dialog) at a
// time: the ally's lines are typed letter by letter, the player answers
// with option buttons, a skip button and an optional timer end it early,
// and during an automatic battle it runs fully transparent and takes no
// input. Callers learn of the end through DialogStopEvent (skipped or not).
//
// The lines run one after another in one routine on the game manager's
// object (so they outlive the screen's own activity); the line after an
// entry is the next position in the list. A `Nothing` entry waits for a
// skip, unless the conversation can be neither skipped nor auto-skipped:
// then it passes on to the next line. When the screen is hidden while a
// conversation runs, the conversation ends as skipped.
//
// Widgets are found by child name in AddressablesAwake. Main thread only.
#pragma once

#include "framework/EngineEvents.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class MeshText;
}  // namespace engine::ui

namespace Valdrenn {

struct Dialog;
struct DialogEntry;
struct DialogOption;

// One option button.
class DialogOptionEntry final : public engine::CopyableComponent<DialogOptionEntry> {
public:
    using SelectAction = std::function<void(const DialogOption&)>;
    engine::Ref<engine::ui::MeshText> EntryText;   // "Text"
    engine::Ref<engine::ui::Button> ClickButton;   // on the entry's object
    std::shared_ptr<DialogOption> Option;

    // Stores the option and the action, shows the label and binds the
    // button to Clicked.
    void Init(const DialogOption& option, SelectAction select);
    void Clicked();

private:
    SelectAction _selectOptionFunc;
    WidgetSubscriptions _subscriptions;
};

class DialogMenu final : public engine::CopyableComponent<DialogMenu, UIMenu> {
public:
    // Seconds per typed character, and the pause after a line without
    // options.
    static constexpr float kSecondsPerCharacter = 1.0f / 120.0f;
    static constexpr float kLinePause = 1.0f;
    // Distance between the centres of neighbouring option buttons.
    static constexpr float kOptionSpacing = 450.0f;
    static constexpr const char* kPlayerNameMarker = "[var=PlayerName]";

    // ---- widgets (found by child name) ----
    engine::Ref<engine::GameObject> AutoSkipRoot;                     // "AutoSkip"
    engine::Ref<engine::ui::Image> AutoSkipFillImage;                 // "AutoSkip/Fill"
    engine::Ref<engine::ui::Button> SkipButton;                       // "SkipButton"
    engine::Ref<engine::ui::MeshText> ConversationText;               // "ConversationText"
    engine::Ref<engine::GameObject> DialogOptionEntryContentTransform;  // "Options"
    engine::Prefab DialogOptionEntryPrefab;
    engine::Ref<engine::ui::CanvasGroup> CanvasGroup;                 // on the screen's object

    // Raised when a conversation starts, and when it ends (skipped or not).
    std::shared_ptr<engine::Event<>> DialogStartEvent = std::make_shared<engine::Event<>>();
    std::shared_ptr<VelkoCore::EngineBoolEvent> DialogStopEvent = std::make_shared<VelkoCore::EngineBoolEvent>();
    // The conversation being played; none between conversations.
    std::shared_ptr<Dialog> CurrentActiveDialog;

    void AddressablesAwake() override;
    void Hide() override;

    // Plays the first conversation of the tutorial design data with this id;
    // ends at once (nothing shown, no event) without one.
    engine::Routine StartDialog(std::string conversation);
    // Plays one conversation to its end.
    engine::Routine StartDialog(std::shared_ptr<Dialog> dialog);
    void SkipDialog();
    void StopActiveDialog();

    // The option buttons of the line shown.
    const std::vector<engine::Ref<DialogOptionEntry>>& Entries() const { return _entries; }

    static DialogMenu* Current();

private:
    static engine::Routine PlayRoutine(engine::Ref<DialogMenu> screen, std::shared_ptr<Dialog> dialog);
    static engine::Routine ExecuteRoutine(engine::Ref<DialogMenu> screen, std::shared_ptr<Dialog> dialog);
    static engine::Routine AutoSkipTimerRoutine(engine::Ref<DialogMenu> screen, std::shared_ptr<Dialog> dialog);
    static engine::Routine DrawDialogEntry(engine::Ref<DialogMenu> screen, std::shared_ptr<Dialog> dialog, std::size_t index);
    void ClearOptions();
    void Select(std::optional<DialogOption> option);

    std::vector<engine::Ref<DialogOptionEntry>> _entries;
    // The selection of the line shown: made (`_selected`), and which one
    // (none: the next line follows).
    bool _selected = false;
    std::shared_ptr<DialogOption> _selection;
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
