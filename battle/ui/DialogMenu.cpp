/*
 * Plays a conversation through cooperating routines that share the screen's state. PlayRoutine
 * shows the screen, starts the optional timer and the line routine, waits for the latter and then
 * reports the end. ExecuteRoutine draws one entry at a time and waits until Select has been
 * called, the dialog is skipped or the conversation is no longer the current one.
 * CurrentActiveDialog is the link between them: clearing or replacing it makes the line routine
 * stop. The routines are static and hold a Ref to the screen, which they test again after waiting
 * because the screen may be gone by then.
 */
#include "battle/ui/DialogMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/records/Dialog.h"
#include "framework/CoroutineExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>

#include <cmath>

namespace Valdrenn {

namespace {

void DialogShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    // A widget that was not found is passed over, here and in the overload below.
    if (object) object->SetActive(shown);
}

void DialogShown(engine::Component* component, bool shown)
{
    if (component != nullptr) component->gameObject()->SetActive(shown);
}

// The timer's length as used: negative or non-finite reads 0.
float DialogTimerSeconds(const Dialog& dialog)
{
    const float seconds = dialog.AutoSkipDialogTimer;
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

const char* DialogActorName(ActorType actor)
{
    switch (actor) {
    case ActorType::Nothing: return "Nothing";
    case ActorType::Player: return "Player";
    case ActorType::InteractableAlly: return "InteractableAlly";
    }
    return "Unknown";
}

// Starts `routine` on the game manager's object (on `fallback` without
// one) and answers its handle.
engine::Coroutine DialogStartOnGame(engine::Routine routine, engine::Component& fallback)
{
    if (GameManager* game = GameManager::Instance()) return game->StartCoroutine(std::move(routine));
    return fallback.StartCoroutine(std::move(routine));
}

}  // namespace

// ---- DialogOptionEntry ----

void DialogOptionEntry::Init(const DialogOption& option, SelectAction select)
{
    // Keeps its own copy: the caller's option belongs to a local entry of DrawDialogEntry, which
    // ends while the button is still waiting for a click.
    Option = std::make_shared<DialogOption>(option);
    _selectOptionFunc = std::move(select);
    if (EntryText) EntryText->SetText(option.OptionText);
    // Cleared before subscribing, so that a second Init does not leave two handlers on the button.
    _subscriptions.Clear();
    if (ClickButton) {
        const engine::Ref<DialogOptionEntry> self(this);
        _subscriptions.Add(ClickButton->onClick.Subscribe([self] {
            if (self) self->Clicked();
        }));
    }
}

void DialogOptionEntry::Clicked()
{
    if (_selectOptionFunc && Option) _selectOptionFunc(*Option);
}

// ---- DialogMenu ----

DialogMenu* DialogMenu::Current()
{
    // Answers null until the UI manager exists and reports its menu as loaded, so callers have to
    // test the result.
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        return manager->GetMenu<DialogMenu>();
    }
    return nullptr;
}

void DialogMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    AutoSkipRoot = engine::Ref<engine::GameObject>(FindObjectAt("AutoSkip"));
    AutoSkipFillImage = engine::Ref<engine::ui::Image>(FindWidget<engine::ui::Image>("AutoSkip/Fill"));
    SkipButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("SkipButton"));
    ConversationText = engine::Ref<engine::ui::MeshText>(FindWidget<engine::ui::MeshText>("ConversationText"));
    DialogOptionEntryContentTransform = engine::Ref<engine::GameObject>(FindObjectAt("Options"));
    _subscriptions.Clear();
    const engine::Ref<DialogMenu> self(this);
    if (SkipButton) _subscriptions.Add(SkipButton->onClick.Subscribe([self] {
        if (self) self->SkipDialog();
    }));
    engine::ui::CanvasGroup* group = GetComponent<engine::ui::CanvasGroup>();
    if (group == nullptr) group = gameObject()->AddComponent<engine::ui::CanvasGroup>();
    CanvasGroup = engine::Ref<engine::ui::CanvasGroup>(group);
    // The screen starts transparent and without input; PlayRoutine sets all three values again for
    // each conversation.
    group->SetAlpha(0);
    group->interactable = false;
    group->blocksRaycasts = false;
}

void DialogMenu::Hide()
{
    UIMenu::Hide();
    // Clearing the active dialog makes playing() false in ExecuteRoutine, and PlayRoutine then
    // reports the conversation as skipped.
    StopActiveDialog();
}

void DialogMenu::SkipDialog()
{
    // Leaves CurrentActiveDialog in place; the line routine ends when it sees the dialog's Skipped
    // flag.
    if (CurrentActiveDialog) CurrentActiveDialog->Skip();
}

void DialogMenu::StopActiveDialog() { CurrentActiveDialog = nullptr; }

engine::Routine DialogMenu::StartDialog(std::string conversation)
{
    std::shared_ptr<Dialog> found;
    if (GameDataManager* data = GameDataManager::Instance()) {
        if (const std::shared_ptr<TutorialManagerData> tutorials = data->TutorialManager()) {
            for (const std::shared_ptr<Dialog>& dialog : tutorials->Dialogs) {
                if (dialog && dialog->Id == conversation) {
                    found = dialog;
                    break;
                }
            }
        }
    }
    // The id is a parameter, not a capture: a coroutine keeps its parameters in its own frame,
    // while captures would vanish with this temporary lambda.
    if (!found) return [](std::string id) -> engine::Routine {
        engine::Debug::LogWarning(fmt::format("No conversation \"{}\"", id));
        co_return;
    }(std::move(conversation));
    return StartDialog(std::move(found));
}

engine::Routine DialogMenu::StartDialog(std::shared_ptr<Dialog> dialog)
{
    // Hands over a Ref instead of this, so the routine can notice that the screen was destroyed
    // while it waited.
    return PlayRoutine(engine::Ref<DialogMenu>(this), std::move(dialog));
}

engine::Routine DialogMenu::PlayRoutine(engine::Ref<DialogMenu> screen, std::shared_ptr<Dialog> dialog)
{
    if (!screen || !dialog) co_return;
    DialogShown(screen->SkipButton.get(), dialog->CanSkipDialog);
    DialogShown(screen->AutoSkipRoot, dialog->AutoSkipDialog);
    if (screen->ConversationText) screen->ConversationText->SetText({});
    // Drops a conversation still in play; its line routine finds that it is no longer current and
    // ends.
    screen->StopActiveDialog();
    const GameManager* game = GameManager::Instance();
    // Without a game manager the battle counts as not automatic, and the screen is visible and
    // takes input.
    const bool autoBattle = game != nullptr && game->AutoBattleActive();
    if (engine::ui::CanvasGroup* group = screen->CanvasGroup.get()) {
        group->SetAlpha(autoBattle ? 0.0f : 1.0f);
        group->interactable = !autoBattle;
        group->blocksRaycasts = !autoBattle;
    }
    screen->UIMenu::Show();
    // Both this and the cleared Skipped flag must be in place before the routines start:
    // ExecuteRoutine draws nothing unless the dialog is current, and a leftover flag would end it
    // at the first entry.
    screen->CurrentActiveDialog = dialog;
    dialog->Skipped = false;
    // Holding the events here keeps them alive through the wait, so the stop event can still be
    // raised if the screen is destroyed meanwhile.
    const std::shared_ptr<engine::Event<>> started = screen->DialogStartEvent;
    const std::shared_ptr<VelkoCore::EngineBoolEvent> stopped = screen->DialogStopEvent;
    started->Invoke();
    if (dialog->AutoSkipDialog) DialogStartOnGame(AutoSkipTimerRoutine(screen, dialog), *screen);
    const engine::Coroutine lines = DialogStartOnGame(ExecuteRoutine(screen, dialog), *screen);
    co_yield lines;
    // A screen hidden meanwhile ended the conversation: it counts as skipped.
    const bool current = screen && screen->CurrentActiveDialog == dialog;
    // Another conversation having taken this one's place also counts as skipped.
    const bool skipped = dialog->Skipped || !current;
    stopped->Invoke(skipped);
    // Reset so that the same dialog object can be played again.
    dialog->Skipped = false;
    // Tested anew because a stop listener may have hidden the screen or started another
    // conversation, which must not be closed here.
    if (screen && screen->CurrentActiveDialog == dialog) {
        screen->CurrentActiveDialog = nullptr;
        screen->Hide();
    }
}

engine::Routine DialogMenu::ExecuteRoutine(engine::Ref<DialogMenu> screen, std::shared_ptr<Dialog> dialog)
{
    // Capturing by reference works across the yields because both parameters live in this
    // coroutine's frame.
    const auto playing = [&screen, &dialog] { return screen && screen->CurrentActiveDialog == dialog; };
    std::optional<std::size_t> index;
    if (!dialog->Entries.empty()) index = 0;
    while (index && playing()) {
        const std::size_t at = *index;
        // Reset before drawing, since DrawDialogEntry may call Select itself; a later reset would
        // lose that answer and leave the wait below without one.
        screen->_selected = false;
        screen->_selection = nullptr;
        engine::Routine draw = DrawDialogEntry(screen, dialog, at);
        co_yield std::move(draw);
        engine::WaitUntil answered([&screen, &dialog, &playing] { return !playing() || screen->_selected || dialog->Skipped; });
        co_yield answered;
        if (!playing() || dialog->Skipped) break;
        const std::shared_ptr<DialogOption> selection = screen->_selection;
        // An empty index ends the loop, so each branch below has to set it for the conversation to
        // go on.
        index.reset();
        if (!selection) {
            // The next line is the next position (equal lines elsewhere in
            // the list cannot send the conversation back).
            if (at + 1 < dialog->Entries.size()) index = at + 1;
        } else if (*selection == DialogOption::EndOfConversationOption()) {
        } else if (selection->OptionType == OptionType::GoToNextLine) {
            // Despite its name this type follows the option's link, forwards or backwards. With 4
            // entries, links 0 to 3 are followed, while -1 or 4 leaves the index empty and ends
            // the conversation.
            const std::int32_t link = selection->LinkedDialogEntryIndex;
            if (link >= 0 && static_cast<std::size_t>(link) < dialog->Entries.size()) index = static_cast<std::size_t>(link);
        }
    }
}

engine::Routine DialogMenu::DrawDialogEntry(engine::Ref<DialogMenu> screen, std::shared_ptr<Dialog> dialog, std::size_t index)
{
    screen->ClearOptions();
    const DialogEntry entry = dialog->Entries[index];
    switch (entry.Actor) {
    case ActorType::Player:
        // A player entry draws nothing: without options it ends the conversation, with options it
        // passes on to the next position.
        if (entry.Options.empty()) {
            screen->Select(DialogOption::EndOfConversationOption());
        } else {
            screen->Select(std::nullopt);
        }
        co_return;
    case ActorType::Nothing:
        // Waits for a skip; without any way to skip it passes on.
        if (!dialog->CanSkipDialog && !dialog->AutoSkipDialog) screen->Select(std::nullopt);
        co_return;
    case ActorType::InteractableAlly: break;
    }
    std::string text = entry.EntryText;
    const GameManager* game = GameManager::Instance();
    // The player's name is outside text: it shows as written, never as markup.
    const std::string name = engine::ui::RichText::Escape(game != nullptr ? game->UserName() : std::string());
    const std::string marker = kPlayerNameMarker;
    // The search resumes behind the inserted name, so a name that contains the marker is not
    // replaced again without end. In "Hi [var=PlayerName]!" the marker is at 3; with the name
    // "Ann" the search goes on at 6.
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + name.size())) {
        text.replace(at, marker.size(), name);
    }
    engine::Debug::Log("Set Text: " + text);
    engine::Routine typing = VelkoCore::CoroutineExtensions::TextScrollValue(screen->ConversationText.get(), text, kSecondsPerCharacter);
    co_yield std::move(typing);
    // The screen may have been destroyed while the text was typed.
    if (!screen) co_return;
    if (entry.Options.size() > 1) {
        engine::Debug::Log(fmt::format("[{}] Option count: {}", DialogActorName(entry.Actor), entry.Options.size()));
    }
    if (entry.Options.empty()) {
        co_yield engine::WaitForSeconds(kLinePause);
        // Selecting nothing tells ExecuteRoutine to take the next position.
        if (screen) screen->Select(std::nullopt);
        co_return;
    }
    engine::GameObject* content = screen->DialogOptionEntryContentTransform.get();
    for (std::size_t i = 0; i < entry.Options.size(); ++i) {
        const DialogOption& option = entry.Options[i];
        if (!screen->DialogOptionEntryPrefab || content == nullptr) break;
        // With a spacing of 450 the third button (i = 2) sits at x = 900 within the options
        // object.
        engine::GameObject* made =
            engine::Object::Instantiate(screen->DialogOptionEntryPrefab, content->transform(), "Option" + std::to_string(i));
        // Side by side, left to right in list order.
        if (made != nullptr) made->transform()->SetLocalPosition({kOptionSpacing * static_cast<float>(i), 0.0f, 0.0f});
        auto* button = made != nullptr ? made->GetComponent<DialogOptionEntry>() : nullptr;
        if (button == nullptr) continue;
        // The button's callback outlives this routine, so it holds its own Ref to the screen.
        const engine::Ref<DialogMenu> owner = screen;
        button->Init(option, [owner](const DialogOption& picked) {
            if (owner) owner->Select(picked);
        });
        screen->_entries.emplace_back(button);
    }
}

engine::Routine DialogMenu::AutoSkipTimerRoutine(engine::Ref<DialogMenu> screen, std::shared_ptr<Dialog> dialog)
{
    const GameManager* game = GameManager::Instance();
    const float length = DialogTimerSeconds(*dialog);
    // An automatic battle uses a zero timer. Because the loop runs while remaining >= 0, even that
    // waits one frame before it skips.
    float remaining = game != nullptr && game->AutoBattleActive() ? 0.0f : length;
    if (screen && screen->AutoSkipFillImage) screen->AutoSkipFillImage->SetFillAmount(1);
    while (remaining >= 0) {
        co_yield nullptr;
        // No active dialog means the conversation ended before the timer did, so nothing is left
        // to skip.
        if (!screen || !screen->CurrentActiveDialog) {
            if (screen) DialogShown(screen->AutoSkipRoot, false);
            co_return;
        }
        // The fill shows the share of time left: 1 second of 4 gives 0.25. A zero length gives 0
        // and avoids the division.
        if (screen->AutoSkipFillImage) screen->AutoSkipFillImage->SetFillAmount(length > 0 ? remaining / length : 0.0f);
        remaining -= engine::Time::deltaTime();
    }
    if (!screen) co_return;
    if (screen->AutoSkipFillImage) screen->AutoSkipFillImage->SetFillAmount(0);
    // Skips only its own conversation, as another may have become current by now.
    if (screen->CurrentActiveDialog == dialog) dialog->Skip();
    DialogShown(screen->AutoSkipRoot, false);
}

void DialogMenu::ClearOptions()
{
    for (const engine::Ref<DialogOptionEntry>& entry : _entries) {
        if (entry) engine::Object::Destroy(entry->gameObject());
    }
    _entries.clear();
}

void DialogMenu::Select(std::optional<DialogOption> option)
{
    _selected = true;
    // Stores a copy, so the selection stays valid after ClearOptions destroys the button it came
    // from.
    _selection = option ? std::make_shared<DialogOption>(*option) : nullptr;
}

}  // namespace Valdrenn
