/*
 * Runs short notices from request to removal. ShowNotification hands the text to CreateEntry,
 * directly or by way of the queue that Show drains, and CreateEntry instantiates the prefab and
 * calls SetData. From there the entry looks after itself: a fade-in routine, then Update comparing
 * the clock with its end time, then a fade-out that destroys its object. DoFadeOut is the single
 * way out for both taps and timeouts.
 */
#include "ui/menus/GameNotificationMenu.h"

#include "app/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <limits>

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

// Can be called repeatedly: widgets already found are kept, and _wired stops a second click
// listener from being added. SetData and DoFadeOut call it first, so an entry works without a
// set-up step of its own.
void GameNotificationEntry::Resolve()
{
    if (!NotificationText) {
        if (engine::Transform* label = transform()->Find("Text")) {
            NotificationText = Ref<ui::TextLabel>(label->gameObject()->GetComponent<ui::TextLabel>());
        }
    }
    if (!_canvasGroup) {
        auto* group = GetComponent<ui::CanvasGroup>();
        // A group is added when the prefab has none, so the fades have an alpha to drive.
        _canvasGroup = Ref<ui::CanvasGroup>(group != nullptr ? group : gameObject()->AddComponent<ui::CanvasGroup>());
    }
    if (!_wired) {
        _wired = true;
        NotificationClickButton = Ref<ui::Button>(GetComponent<ui::Button>());
        if (ui::Button* button = NotificationClickButton.get()) {
            button->onClick.AddListener([self = Ref<GameNotificationEntry>(this)] {
                if (GameNotificationEntry* entry = self.get()) {
                    entry->DoFadeOut();
                }
            });
        }
    }
}

void GameNotificationEntry::SetData(const std::string& text, float time)
{
    Resolve();
    if (ui::TextLabel* label = NotificationText.get()) {
        label->SetText(text);
    }
    _time = time;
    // Setting data again restarts the fade-in; two running routines would both write the alpha.
    if (_fadeInCoroutine.running()) {
        engine::Routines::Stop(_fadeInCoroutine);
    }
    _fadeInCoroutine = StartOnGameManager(FadeInThenSound(Ref<GameNotificationEntry>(this)), this);
}

// The fades hold the entry by Ref: a toast destroyed meanwhile (its screen
// gone) ends the routine instead of being touched.
engine::Routine GameNotificationEntry::FadeInThenSound(Ref<GameNotificationEntry> entry)
{
    ui::CanvasGroup* group = entry->_canvasGroup.get();
    // Remembered so that the end of the fade can restore it. Until then the group is not
    // interactable, which keeps a half-visible toast from being tapped.
    const bool interactable = group == nullptr || group->interactable;
    if (group != nullptr) {
        group->interactable = false;
        group->SetAlpha(0.0f);
    }
    float elapsed = 0.0f;
    const float duration = entry->FadeDuration;
    while (elapsed < duration) {
        co_yield nullptr;
        if (!entry) {
            co_return;
        }
        elapsed += engine::Time::deltaTime();
        if (ui::CanvasGroup* live = entry->_canvasGroup.get()) {
            // With the default duration of 0.25, 0.1 seconds in gives an alpha of 0.4.
            live->SetAlpha(std::min(elapsed / duration, 1.0f));
        }
    }
    // Sets the exact end value, and is the step that shows the toast when FadeDuration is 0 and
    // the loop does not run.
    if (ui::CanvasGroup* live = entry->_canvasGroup.get()) {
        live->SetAlpha(1.0f);
        live->interactable = interactable;
    }
    entry->_fadeInCoroutine = engine::Coroutine();
    // A toast whose time runs out during the fade-in makes no sound, because DoFadeOut stops this
    // routine before it gets here.
    if (MusicManager* music = MusicManager::Instance()) {
        music->PlayAudio(entry->Sound);
    }
}

engine::Routine GameNotificationEntry::FadeOutThenDestroy(Ref<GameNotificationEntry> entry)
{
    if (ui::CanvasGroup* group = entry->_canvasGroup.get()) {
        group->SetAlpha(1.0f);
    }
    float elapsed = 0.0f;
    const float duration = entry->FadeDuration;
    while (elapsed < duration) {
        co_yield nullptr;
        if (!entry) {
            co_return;
        }
        elapsed += engine::Time::deltaTime();
        if (ui::CanvasGroup* live = entry->_canvasGroup.get()) {
            // With a duration of 0.25, 0.2 seconds in gives 1 - 0.8 = 0.2; the max keeps a long
            // last frame from going below 0.
            live->SetAlpha(std::max(1.0f - elapsed / duration, 0.0f));
        }
    }
    // Destroys the whole toast object, not just this component.
    engine::Object::Destroy(entry->gameObject());
}

void GameNotificationEntry::DoFadeOut()
{
    // Update calls this on each frame after the end time, and a tap may come as well; without the
    // flag each call would start another fade.
    if (_fadingOut) {
        return;
    }
    Resolve();
    _fadingOut = true;
    // The fade-in must stop first, or it would raise the alpha while the fade-out lowers it.
    if (_fadeInCoroutine.running()) {
        engine::Routines::Stop(_fadeInCoroutine);
    }
    _fadeInCoroutine = engine::Coroutine();
    StartOnGameManager(FadeOutThenDestroy(Ref<GameNotificationEntry>(this)), this);
}

void GameNotificationEntry::Update()
{
    // _time starts at 0, so an entry that was never given data fades out at its first update.
    if (engine::Time::time() >= _time) {
        DoFadeOut();
    }
}

std::string GameNotificationEntry::Text() const { return NotificationText ? NotificationText->text() : std::string(); }
float GameNotificationEntry::Alpha() const { return _canvasGroup ? _canvasGroup->alpha() : 1.0f; }
bool GameNotificationEntry::Tap() { return NotificationClickButton && NotificationClickButton->Press(); }

// ---- the toast screen ----

void GameNotificationMenu::ShowNotification(const std::string& text, std::optional<float> notificationDuration)
{
    UIManager* manager = UIManager::Instance();
    GameNotificationMenu* menu = manager == nullptr ? nullptr : manager->GetMenu<GameNotificationMenu>();
    // Without a manager or a toast screen the notice is dropped, not queued.
    if (menu == nullptr) {
        return;
    }
    if (menu->IsOpen()) {
        menu->CreateEntry(text, notificationDuration);
        return;
    }
    // Queued before Show, because Show creates its toasts from the queue.
    menu->notificationQueue.emplace_back(text, notificationDuration);
    menu->Show();
}

void GameNotificationMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* content = transform()->Find("Entries");
    // A screen without an "Entries" child holds the toasts directly.
    NotificationEntryContentTransform = Ref<engine::Transform>(content != nullptr ? content : transform());
}

void GameNotificationMenu::Show()
{
    UIMenu::Show();
    // The queue is moved out before the loop, so a request added while toasts are being created
    // neither disturbs the iteration nor gets lost; it waits for the next Show.
    auto queued = std::move(notificationQueue);
    notificationQueue.clear();
    for (const auto& [text, duration] : queued) {
        CreateEntry(text, duration);
    }
}

void GameNotificationMenu::CreateEntry(const std::string& text, std::optional<float> duration)
{
    engine::GameObject* object = engine::Object::Instantiate(NotificationEntryPrefab, NotificationEntryContentTransform.get());
    auto* entry = object == nullptr ? nullptr : object->GetComponent<GameNotificationEntry>();
    if (entry == nullptr) {
        return;
    }
    // Set before SetData, which starts the routine that plays it.
    entry->Sound = NotificationSound;
    // Turns a length into a point in game time: 3 seconds asked for at time 12 gives 15. No
    // duration gives the largest float, which the clock does not reach in practice.
    const float until = duration ? engine::Time::time() + *duration : std::numeric_limits<float>::max();
    entry->SetData(text, until);
}

std::vector<GameNotificationEntry*> GameNotificationMenu::Entries() const
{
    std::vector<GameNotificationEntry*> out;
    if (engine::Transform* content = NotificationEntryContentTransform.get()) {
        for (engine::Transform* child : content->children()) {
            auto* entry = child->gameObject()->GetComponent<GameNotificationEntry>();
            // An object marked for destruction can still be among the children, so it is filtered
            // out here; a toast that is still fading out is listed.
            if (entry != nullptr && !entry->destroyRequested()) {
                out.push_back(entry);
            }
        }
    }
    return out;
}

} // namespace Valdrenn
