/*
 * Shows whether a feature button is locked and whether it carries a badge. Awake subscribes to
 * menu, notification, click and slot events, Start refreshes once and waits for the player data,
 * and OnDataLoaded then finds the badge and creates the lock overlay. Events and taps lead back to
 * UpdateButtonState, which derives the lock from IsUnlocked and asks the notification for the
 * badge; that answer arrives through ApplyBadge. A tap on an unlocked button records a visit,
 * while a tap on the overlay explains the lock.
 */
#include "ui/widgets/GameLockButton.h"

#include "app/gamedata/GameDataAccessors.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Effects.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSlot.h"

#include <algorithm>

namespace Valdrenn {

// Copies the settings, the child list and the parent menu. Subscriptions, the lock overlay and the
// cached button and slot are left out, because each copy gets its own in Awake and OnDataLoaded.
GameLockButton::GameLockButton(const GameLockButton& other)
    : engine::CopyableComponent<GameLockButton>(other), LevelUnlockId(other.LevelUnlockId),
      LevelUnlock(other.LevelUnlock), GameNotification(other.GameNotification), IsNewRoot(other.IsNewRoot),
      UseCustomButtonLock(other.UseCustomButtonLock), LockColor(other.LockColor),
      OverrideSprite(other.OverrideSprite), HideIfLocked(other.HideIfLocked), GrayScaleImages(other.GrayScaleImages),
      DontShowLockMessage(other.DontShowLockMessage), _childNotificationList(other._childNotificationList),
      _overrideLockMessage(other._overrideLockMessage), _parent(other._parent)
{
}

void GameLockButton::Awake()
{
    if (!_parent) {
        _parent = engine::Ref<UIMenu>(GetComponentInParent<UIMenu>(true));
    }
    if (UIManager* manager = UIManager::Instance()) {
        // A shown menu matters only if it is this button's own parent; the hide handler below
        // reacts to whichever menu closes, as long as the parent is open.
        _subscriptions.push_back(manager->MenuShowEvent.Subscribe([this](UIMenu* menu) {
            if (menu != nullptr && menu == _parent.get()) UpdateButtonState();
        }));
        _subscriptions.push_back(manager->MenuHideEvent.Subscribe([this](UIMenu*) {
            if (_parent && _parent->IsOpen()) UpdateButtonState();
        }));
        _subscriptions.push_back(manager->GameNotificationUpdate.Subscribe([this] { UpdateButtonState(); }));
    }
    if (auto* button = GetComponent<engine::ui::Button>()) {
        _button = engine::Ref<engine::ui::Button>(button);
        _subscriptions.push_back(button->onClick.Subscribe([this] { OnButtonClick(); }));
    }
    if (auto* slot = GetComponent<VelkoSlotBase>()) {
        _velkoSlot = engine::Ref<VelkoSlotBase>(slot);
        if (VelkoCore::EngineBoolEvent* changed = slot->SlotUnlockChangeEvent()) {
            _subscriptions.push_back(changed->Subscribe([this](bool) { UpdateButtonState(); }));
        }
    }
}

void GameLockButton::Start()
{
    // This early refresh sets greyscale and visibility before the data arrives; an overlay or
    // badge still to be set up is skipped until OnDataLoaded refreshes again.
    UpdateButtonState();
    // Owned by this button: withdrawn from the list once it is destroyed.
    PlayerSaveData::Instance().InvokeOnDataLoaded(engine::Ref<engine::Object>(this), [self = engine::Ref<GameLockButton>(this)] {
        if (self) self->OnDataLoaded();
    });
}

void GameLockButton::OnDestroy()
{
    // These handlers capture a bare this, so they have to be released before the object goes away.
    _subscriptions.clear();
    _lockClick = {};
}

void GameLockButton::OnDataLoaded()
{
    if (!IsNewRoot) {
        engine::Transform* found = nullptr;
        // Names are tried in order over the direct children, so "IsNew" wins even if a
        // "NotificationBadge" child stands before it. The badge found is hidden until an answer
        // turns it on.
        for (const char* name : {"IsNew", "NotificationBadge"}) {
            for (int i = 0, n = gameObject()->childCount(); i < n && found == nullptr; ++i) {
                engine::GameObject* child = gameObject()->child(i);
                if (child->name() == name) found = child->transform();
            }
            if (found != nullptr) break;
        }
        if (found != nullptr) {
            IsNewRoot = engine::Ref<engine::Transform>(found);
            found->gameObject()->SetActive(false);
        }
    }
    // The second test keeps a repeated call from stacking another overlay on the button.
    if (!UseCustomButtonLock && !_lockGameObject) {
        UIManager* manager = UIManager::Instance();
        if (manager != nullptr && manager->LockedPrefab) {
            engine::GameObject* lock = engine::Object::Instantiate(manager->LockedPrefab, transform());
            _lockGameObject = engine::Ref<engine::GameObject>(lock);
            if (auto* lockButton = lock->GetComponent<engine::ui::Button>()) {
                _lockClick = lockButton->onClick.Subscribe([this] { ShowLockMessage(); });
            }
            if (auto* image = lock->GetComponent<engine::ui::Image>()) {
                image->SetColor(LockColor);
                if (OverrideSprite) image->SetSprite(OverrideSprite.get());
            }
        }
    }
    // Comes last because the refresh passes over an overlay or badge that has not been set yet.
    UpdateButtonState();
}

bool GameLockButton::IsUnlocked(const Valdrenn::LevelUnlock::AccountTest& accountUnlock,
    const UserDataSaveData* userData) const
{
    // A slot on the same object has the first word: its own answer, if it gives one, overrides the
    // rule and both arguments. A slot that ignores arguments gets the rule's default check
    // instead.
    if (_velkoSlot) {
        if (const std::optional<bool> own = _velkoSlot->SlotUnlocked()) return *own;
        if (_velkoSlot->LockIgnoresArguments()) return GetLevelUnlock().IsUnlocked();
    }
    return GetLevelUnlock().IsUnlocked(accountUnlock, userData);
}

Valdrenn::LevelUnlock GameLockButton::GetLevelUnlock() const
{
    // The game data's rule for the id wins over the one set on the button. The latter serves when
    // the id is empty, the data is not there or the id is not in the table.
    if (!LevelUnlockId.empty()) {
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
            if (const std::shared_ptr<UIManagerData> record = data->UIManager()) {
                const auto found = record->LevelUnlockDict.find(LevelUnlockId);
                if (found != record->LevelUnlockDict.end()) return found->second;
            }
        }
    }
    return LevelUnlock;
}

void GameLockButton::UpdateButtonState()
{
    const bool unlocked = IsUnlocked();
    if (!UseCustomButtonLock && _lockGameObject) {
        _lockGameObject->SetActive(!unlocked);
    }
    for (const engine::Ref<engine::ui::Image>& image : GrayScaleImages) {
        if (!image) continue;
        auto* effect = image->GetComponent<engine::ui::UIGrayscale>();
        // The effect is added once per image and afterwards only switched on and off.
        if (effect == nullptr) effect = image->gameObject()->AddComponent<engine::ui::UIGrayscale>();
        effect->effectFactor = 1.0f;
        effect->SetEnabled(!unlocked);
    }
    if (IsNewRoot) {
        // The answer may come after this refresh (a kind that fetches first);
        // it is dropped once the button is gone.
        GameNotification.UpdateNotification([self = engine::Ref<GameLockButton>(this)](bool own) {
            if (self) self->ApplyBadge(own);
        });
    }
    if (HideIfLocked) {
        // The subscriptions last until OnDestroy, not until the object goes inactive, so a later
        // event can bring a hidden button back.
        gameObject()->SetActive(unlocked);
    }
    // Listeners run after lock and visibility are set, but the badge answer may still be
    // outstanding.
    UpdateButtonEvent.Invoke(this);
}

void GameLockButton::ApplyBadge(bool own)
{
    if (!IsNewRoot) return;
    // The lock is tested again when the answer arrives, since it may have changed since the
    // request. The children are asked only if the button's own answer is no.
    const bool show = IsUnlocked() && (own || AnyChildBadge());
    IsNewRoot->gameObject()->SetActive(show);
}

bool GameLockButton::AnyChildBadge() const
{
    if (!_childNotificationList) return false;
    for (const ChildNotification& child : *_childNotificationList) {
        if (!child.first.IsUnlocked()) continue;
        // Only an answer given before UpdateNotification returns counts.
        auto answered = std::make_shared<bool>(false);
        // Both flags live on the heap because the callback may be kept and run after this
        // iteration has ended, when references to locals would dangle.
        auto open = std::make_shared<bool>(true);
        child.second.UpdateNotification([answered, open](bool value) {
            if (*open) *answered = value;
        });
        *open = false;
        if (*answered) return true;
    }
    return false;
}

void GameLockButton::ChildNotifications(std::vector<ChildNotification> list)
{
    _childNotificationList = std::move(list);
    UpdateButtonState();
}

void GameLockButton::OnButtonClick()
{
    if (!GetLevelUnlock().IsUnlocked()) return;
    // Only a notification of the Visit kind with an id leaves a record; for others the tap changes
    // nothing here.
    if (GameNotification.NotificationType != GameNotificationType::Visit || GameNotification.Data.empty()) return;
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (const std::shared_ptr<UserDataSaveData> user = save.UserRecord()) {
        // An id is stored once, and the record is saved only when it has really grown. The list
        // itself is created at the first visit.
        if (!HasVisitedId(GameNotification.Data)) {
            if (!user->GameNotifications) user->GameNotifications.emplace();
            user->GameNotifications->push_back(GameNotification.Data);
            save.StoreUserRecord();
        }
    }
    // Refreshes after the record is written, so the badge request already sees the visit.
    UpdateButtonState();
}

bool GameLockButton::HasVisitedId(const std::string& id)
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    // No user record or no list yet counts as not visited.
    if (!user || !user->GameNotifications) return false;
    return std::find(user->GameNotifications->begin(), user->GameNotifications->end(), id) != user->GameNotifications->end();
}

std::string GameLockButton::LockMessage() const
{
    const Valdrenn::LevelUnlock rule = GetLevelUnlock();
    switch (rule.UnlockType) {
    case LevelUnlockType::LevelUnlock: return engine::StringFormat("Unlocked at level {0}", rule.Level);
    case LevelUnlockType::ParagonLevelUnlock:
        return engine::StringFormat("Unlocked at paragon level {0}", rule.ParagonLevel);
    case LevelUnlockType::ChapterUnlock:
        // Chapter times five plus five: chapter 0 gives stage 5 and chapter 2 gives stage 15. The
        // unsigned arithmetic makes an extreme chapter value wrap instead of overflowing a signed
        // integer.
        return engine::StringFormat("Unlocked at stage {0}",
            static_cast<std::int32_t>(static_cast<std::uint32_t>(rule.Chapter) * 5u + 5u));
    case LevelUnlockType::StageLevelUnlock: return engine::StringFormat("Unlocked at stage {0}", rule.StageLevel);
    default: return "Feature is currently locked.";
    }
}

void GameLockButton::ShowLockMessage()
{
    // Suppresses the button sound along with the popup.
    if (DontShowLockMessage) return;
    // A message set on the button replaces the one derived from the unlock rule.
    const std::string message = _overrideLockMessage.empty() ? LockMessage() : _overrideLockMessage;
    if (UIManager* manager = UIManager::Instance()) manager->PlayButtonAudio();
    ModalPopupMenu::ShowOkModal(std::string("Locked"), message, std::string("OK"), [] {});
}

}  // namespace Valdrenn
