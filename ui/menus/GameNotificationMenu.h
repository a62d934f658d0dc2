// Toasts: short notices that need no answer, in their own screen.
//
// GameNotificationMenu::ShowNotification(text, seconds) creates one toast
// at once when the screen is open; otherwise it queues the request and
// shows the screen, whose show creates every queued toast. A toast fades in
// (then plays the notification sound), and fades out when its time is up or
// when it is tapped; without a duration it stays until tapped. Texts may
// carry rich-text colour tags; text from outside the game is escaped by the
// caller (engine::ui::RichText::Escape). The fades run on the game
// manager's object and stop touching a toast once it is destroyed. Main
// thread only.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Prefab.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "app/records/VelkoAudioId.h"
#include "ui/menus/UIMenu.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class TextLabel;
} // namespace engine::ui

namespace Valdrenn {

class GameNotificationEntry final : public engine::CopyableComponent<GameNotificationEntry> {
public:
    float FadeDuration = 0.25f;
    // The sound played when the fade-in completes.
    VelkoAudioId Sound;

    // Shows `text` until game time `time` (then fades out).
    void SetData(const std::string& text, float time);
    // Dismisses the toast (also the tap action); once only.
    void DoFadeOut();

    std::string Text() const;
    float Alpha() const;
    bool FadingOut() const { return _fadingOut; }
    bool Tap();

    void Update() override;

private:
    void Resolve();
    static engine::Routine FadeInThenSound(engine::Ref<GameNotificationEntry> entry);
    static engine::Routine FadeOutThenDestroy(engine::Ref<GameNotificationEntry> entry);

    engine::Ref<engine::ui::TextLabel> NotificationText;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ref<engine::ui::Button> NotificationClickButton;
    engine::Coroutine _fadeInCoroutine;
    float _time = 0.0f;
    bool _fadingOut = false;
    bool _wired = false;
};

class GameNotificationMenu final : public engine::CopyableComponent<GameNotificationMenu, UIMenu> {
public:
    VelkoAudioId NotificationSound;
    engine::Prefab NotificationEntryPrefab;

    static void ShowNotification(const std::string& text, std::optional<float> notificationDuration = std::nullopt);

    // The toasts now in the screen, oldest first.
    std::vector<GameNotificationEntry*> Entries() const;
    std::size_t QueuedCount() const { return notificationQueue.size(); }

    void AddressablesAwake() override;
    void Show() override;

private:
    void CreateEntry(const std::string& text, std::optional<float> duration);

    std::vector<std::pair<std::string, std::optional<float>>> notificationQueue;
    engine::Ref<engine::Transform> NotificationEntryContentTransform;
};

} // namespace Valdrenn
