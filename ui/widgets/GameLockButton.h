// GameLockButton: the feature lock of a gated button, tab or slot. From an
// unlock rule (its own or one registered by id in the screens record) it
// decides whether the feature is open; while it is not, a lock overlay
// covers the button, chosen images turn grey and, if asked, the button
// hides. Taps on the lock explain when the feature opens. The button's
// "new" badge follows a badge rule, optionally rolled up from child
// features.
//
// Refreshes run when the button's screen is shown, when any screen hides
// over its open screen, when the menu manager announces new badges, after
// every load of the player data and when a screen calls UpdateButtonState.
// Every registration (manager events, the button's and the overlay's taps,
// the host slot's lock event, the data-loaded action) ends with the lock
// button: a destroyed button is never called, and a badge answer that
// arrives after it is gone is dropped. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/LevelUnlock.h"
#include "ui/widgets/GameNotification.h"
#include "ui/Fwd.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::ui {
class Button;
}

namespace Valdrenn {

class VelkoSlotBase;

class GameLockButton final : public engine::CopyableComponent<GameLockButton> {
public:
    using ChildNotification = std::pair<Valdrenn::LevelUnlock, Valdrenn::GameNotification>;

    // --- template values ---
    std::string LevelUnlockId;
    Valdrenn::LevelUnlock LevelUnlock;
    Valdrenn::GameNotification GameNotification;
    // The badge object; found by name ("IsNew", else "NotificationBadge")
    // on the first data load when not set.
    engine::Ref<engine::Transform> IsNewRoot;
    bool UseCustomButtonLock = false;
    engine::ui::Color LockColor{0.0f, 0.0f, 0.0f, 0.5882353f};
    engine::Ref<engine::Sprite> OverrideSprite;
    bool HideIfLocked = false;
    std::vector<engine::Ref<engine::ui::Image>> GrayScaleImages;
    bool DontShowLockMessage = false;

    // Raised at the end of every state refresh.
    engine::Event<GameLockButton*> UpdateButtonEvent;

    GameLockButton() = default;
    // A copy takes the template values; its registrations are its own.
    GameLockButton(const GameLockButton& other);

    void UpdateButtonState();
    // The open test: a skill or rune slot on the same object answers with
    // its own flag; an item slot drops both arguments; otherwise the
    // effective rule decides.
    bool IsUnlocked(const Valdrenn::LevelUnlock::AccountTest& accountUnlock = nullptr,
        const UserDataSaveData* userData = nullptr) const;
    // The rule registered under LevelUnlockId when set and found, else the
    // LevelUnlock field.
    Valdrenn::LevelUnlock GetLevelUnlock() const;
    void ShowLockMessage();
    // The tap handling, as if the button had been tapped.
    void ForceUpdateVisitClick() { OnButtonClick(); }
    // Stores the child features and refreshes at once.
    void ChildNotifications(std::vector<ChildNotification> list);
    const std::optional<std::vector<ChildNotification>>& ChildNotificationList() const { return _childNotificationList; }
    void SetChildNotificationList(std::optional<std::vector<ChildNotification>> list) { _childNotificationList = std::move(list); }
    const std::string& OverrideLockMessage() const { return _overrideLockMessage; }
    void SetOverrideLockMessage(std::string message) { _overrideLockMessage = std::move(message); }

    // The lock message for the effective rule (before OverrideLockMessage).
    std::string LockMessage() const;
    // Whether the live user record lists `id` among the visited features.
    static bool HasVisitedId(const std::string& id);

    // Run-time state read by screens and tests.
    engine::GameObject* LockGameObject() const { return _lockGameObject.get(); }
    UIMenu* Parent() const { return _parent.get(); }
    void SetParent(UIMenu* parent) { _parent = engine::Ref<UIMenu>(parent); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnDataLoaded();
    void OnButtonClick();
    void ApplyBadge(bool own);
    bool AnyChildBadge() const;

    std::optional<std::vector<ChildNotification>> _childNotificationList;
    std::string _overrideLockMessage;
    engine::Ref<engine::GameObject> _lockGameObject;
    engine::Ref<UIMenu> _parent;
    engine::Ref<engine::ui::Button> _button;
    engine::Ref<VelkoSlotBase> _velkoSlot;
    std::vector<engine::EventSubscription> _subscriptions;
    engine::EventSubscription _lockClick;
};

}  // namespace Valdrenn
