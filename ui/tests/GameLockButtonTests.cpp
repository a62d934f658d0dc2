/*
 * Checks the lock on a button: when it is open, what it shows and says while locked, when its
 * badge appears, and which events make it refresh. MakeButton fills in the lock's values before it
 * wakes and returns it after its first step. Changing the user record alone does nothing to a
 * button, so tests change a level and then refresh through the UI, the data-loaded call or
 * UpdateButtonState. Tests that replace the rule of a notification kind put it back at their end,
 * because that rule is shared.
 */
#include "ui/tests/WidgetFixture.h"

#include "app/gamedata/GameDataAccessors.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Effects.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/slots/VelkoSlot.h"
#include "ui/widgets/GameLockButton.h"

namespace Valdrenn {

// A slot that decides its own lock, as the skill and rune slots do.
class TestLockedSlot final : public engine::CopyableComponent<TestLockedSlot, VelkoSlot<TestLockedSlot, int>> {
public:
    bool Unlocked = false;
    VelkoCore::EngineBoolEvent UnlockChangeEvent;
    // Always gives an answer, never none, so the lock button's own rule is not consulted for this
    // slot.
    std::optional<bool> SlotUnlocked() const override { return Unlocked; }
    VelkoCore::EngineBoolEvent* SlotUnlockChangeEvent() override { return &UnlockChangeEvent; }
};
// An item-like slot: the rule decides without the caller's arguments.
class TestItemLikeSlot final : public engine::CopyableComponent<TestItemLikeSlot, VelkoSlot<TestItemLikeSlot, int>> {
public:
    // SlotUnlocked keeps its default of none here, so the button's rule still decides; only the
    // account test passed by the caller is left out.
    bool LockIgnoresArguments() const override { return true; }
};

namespace {

namespace eui = engine::ui;
using testing::WidgetFixture;
using T = LevelUnlockType;

class GameLockButtonTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        ui->LockedPrefab = engine::Prefab("Locked", [](engine::GameObject& root) {
            root.AddComponent<eui::Image>();
            root.AddComponent<eui::Button>();
        });
    }

    // A button object with a badge child and the lock on it; `fill` sets
    // the template values before the lock wakes.
    GameLockButton* MakeButton(const std::function<void(GameLockButton&)>& fill = nullptr, bool badge = true)
    {
        engine::GameObject* object = engine::GameObject::Create("Button");
        // Kept inactive while it is put together, so the lock wakes only at SetActive(true), when
        // the badge child exists and `fill` has set the rule. On an active object it would wake
        // with default values.
        object->SetActive(false);
        object->AddComponent<eui::Button>();
        if (badge) {
            engine::GameObject* isNew = engine::GameObject::Create("IsNew");
            isNew->transform()->SetParent(object->transform());
        }
        auto* lock = object->AddComponent<GameLockButton>();
        if (fill) fill(*lock);
        object->SetActive(true);
        engine.Step();  // Start
        return lock;
    }
    // False as well for a button built without a badge, so a test that needs the badge checks
    // IsNewRoot separately.
    bool BadgeShown(GameLockButton* lock) { return lock->IsNewRoot && lock->IsNewRoot->gameObject()->activeSelf(); }
    ModalPopupMenu* Popup() { return ui->GetMenu<ModalPopupMenu>(); }
};

// The lock hides the very object it sits on, so it has to keep listening while inactive; otherwise
// the refresh at level 10 could never bring the button back.
TEST_F(GameLockButtonTest, HiddenWhileLockedAndShownWhenTheLevelIsReached)
{
    User().Level = 9;
    GameLockButton* lock = MakeButton([](GameLockButton& b) {
        b.LevelUnlock = {T::LevelUnlock, 10};
        b.HideIfLocked = true;
    });
    EXPECT_FALSE(lock->gameObject()->activeSelf()) << "locked before the data has loaded";
    Save().InvokeDataLoaded();
    EXPECT_FALSE(lock->gameObject()->activeSelf()) << "level 9";
    ASSERT_NE(lock->LockGameObject(), nullptr) << "the overlay is made on the first load";
    EXPECT_TRUE(lock->LockGameObject()->activeSelf());

    User().Level = 10;
    EXPECT_FALSE(lock->gameObject()->activeSelf()) << "nothing changes until a refresh";
    ui->UpdateGameNotifications();
    EXPECT_TRUE(lock->gameObject()->activeSelf());
    EXPECT_FALSE(lock->LockGameObject()->activeSelf());
}

// After the kind, a rule lists level, paragon level, chapter and stage, and the message uses the
// one its kind asks for. A chapter is reported by stage number: chapter 2 reads as stage 15. Each
// rule runs twice, first with an empty override, which keeps the standard message, then with a
// text that replaces it.
TEST_F(GameLockButtonTest, LockMessagesByKind)
{
    struct Case {
        LevelUnlock rule;
        const char* message;
    };
    const Case cases[] = {
        {{T::LevelUnlock, 12}, "Unlocked at level 12"},
        {{T::ParagonLevelUnlock, 0, 3}, "Unlocked at paragon level 3"},
        {{T::ChapterUnlock, 0, 0, 2}, "Unlocked at stage 15"},
        {{T::StageLevelUnlock, 0, 0, 0, 40}, "Unlocked at stage 40"},
        {{T::AccountUnlock}, "Feature is currently locked."},
        {{T::Locked}, "Feature is currently locked."},
        {{T::None}, "Feature is currently locked."},
    };
    LoadData();
    GameLockButton* lock = MakeButton();
    for (const Case& c : cases) {
        lock->LevelUnlock = c.rule;
        for (const std::string& override : {std::string(), std::string("Soon!")}) {
            lock->SetOverrideLockMessage(override);
            lock->ShowLockMessage();
            ModalPopupMenu* popup = Popup();
            ASSERT_TRUE(popup->IsOpen());
            EXPECT_EQ(popup->Title(), "Locked");
            EXPECT_EQ(popup->Description(), override.empty() ? c.message : override);
            EXPECT_EQ(popup->ConfirmButtonText(), "OK");
            // Confirming also closes the popup, so every round has to open it anew and the last
            // check finds it closed unless it was wrongly opened.
            EXPECT_TRUE(popup->PressConfirm());
        }
    }
    lock->DontShowLockMessage = true;
    lock->ShowLockMessage();
    EXPECT_FALSE(Popup()->IsOpen());
}

TEST_F(GameLockButtonTest, TappingTheOverlayExplainsTheLock)
{
    User().Level = 1;
    LoadData();
    GameLockButton* lock = MakeButton([](GameLockButton& b) {
        b.LevelUnlock = {T::LevelUnlock, 5};
        b.LockColor = {1, 0, 0, 1};
    });
    // The data was loaded before the button was made, so the overlay must exist after the first
    // step, without another data-loaded call.
    ASSERT_NE(lock->LockGameObject(), nullptr);
    EXPECT_EQ(lock->LockGameObject()->GetComponent<eui::Image>()->color(), (eui::Color{1, 0, 0, 1}));
    EXPECT_TRUE(lock->LockGameObject()->GetComponent<eui::Button>()->Press());
    ASSERT_TRUE(Popup()->IsOpen());
    EXPECT_EQ(Popup()->Description(), "Unlocked at level 5");
}

// Level 10 lies between the own rule (5) and the registered one (20), so the two give opposite
// answers and the result shows which one was used.
TEST_F(GameLockButtonTest, RegisteredRuleTakesThePlaceOfTheOwnOne)
{
    data->UIManager()->LevelUnlockDict["forge"] = LevelUnlock{T::LevelUnlock, 20};
    User().Level = 10;
    LoadData();
    GameLockButton* lock = MakeButton([](GameLockButton& b) {
        b.LevelUnlock = {T::LevelUnlock, 5};
        b.LevelUnlockId = "forge";
    });
    EXPECT_EQ(lock->GetLevelUnlock().Level, 20);
    EXPECT_FALSE(lock->IsUnlocked());
    lock->LevelUnlockId = "absent";
    EXPECT_TRUE(lock->IsUnlocked()) << "an unknown id falls back to the own rule";
}

// The visit is remembered by the notification's id in the user record, not on the button. A tap on
// a locked button must not count, or the badge would be used up before the player can get in.
TEST_F(GameLockButtonTest, VisitBadgeShowsUntilTheFirstOpenTap)
{
    User().Level = 1;
    LoadData();
    GameLockButton* lock = MakeButton([](GameLockButton& b) {
        b.LevelUnlock = {T::LevelUnlock, 3};
        b.GameNotification = {GameNotificationType::Visit, "forge"};
    });
    ASSERT_TRUE(lock->IsNewRoot) << "found by name";
    EXPECT_FALSE(BadgeShown(lock)) << "locked: no badge";
    lock->GetComponent<eui::Button>()->Press();
    EXPECT_FALSE(User().GameNotifications && !User().GameNotifications->empty()) << "a locked tap stores nothing";

    User().Level = 3;
    // The new level is noticed only through this call; the record raises no event when the field
    // is written.
    lock->UpdateButtonState();
    EXPECT_TRUE(BadgeShown(lock));
    lock->GetComponent<eui::Button>()->Press();
    EXPECT_FALSE(BadgeShown(lock));
    ASSERT_TRUE(User().GameNotifications);
    EXPECT_EQ(*User().GameNotifications, std::vector<std::string>{"forge"});
    EXPECT_TRUE(Save().UserData_()->IsDirty) << "stored for the next save";
    lock->ForceUpdateVisitClick();
    EXPECT_EQ(User().GameNotifications->size(), 1u) << "a second tap adds nothing";
    EXPECT_TRUE(GameLockButton::HasVisitedId("forge"));
}

// A child is a lock rule with a notification, and it counts only if its rule is open and its
// answer is true. At level 1 the level 5 child is shut out although ForceShow is true; adding one
// with the default, open rule is enough to show the badge.
TEST_F(GameLockButtonTest, ChildBadgesRollUpWhenOpenAndAnsweredAtOnce)
{
    User().Level = 1;
    LoadData();
    GameLockButton* lock = MakeButton();
    EXPECT_FALSE(BadgeShown(lock));
    const GameNotification force{GameNotificationType::ForceShow};
    lock->ChildNotifications({{LevelUnlock{T::LevelUnlock, 5}, force}});
    EXPECT_FALSE(BadgeShown(lock)) << "the only true child is locked";
    lock->ChildNotifications({{LevelUnlock{T::LevelUnlock, 5}, force}, {LevelUnlock{}, force}});
    EXPECT_TRUE(BadgeShown(lock));

    GameNotification::Answer later;
    // This rule keeps the answer callback instead of calling it, which lets the test reply after
    // the roll-up is finished.
    GameNotification::SetKindRule(GameNotificationType::Bounty,
        [&](const GameNotification&, const GameNotification::Answer& answer) { later = answer; });
    lock->ChildNotifications({{LevelUnlock{}, GameNotification{GameNotificationType::Bounty}}});
    EXPECT_FALSE(BadgeShown(lock)) << "a child that answers later counts as false";
    ASSERT_TRUE(later);
    later(true);
    EXPECT_FALSE(BadgeShown(lock));
    // The rule is shared and its lambda refers to the local `later`, so it has to go before this
    // test returns.
    GameNotification::SetKindRule(GameNotificationType::Bounty, nullptr);
}

TEST_F(GameLockButtonTest, SlotHostsAnswerFromTheirOwnFlag)
{
    LoadData();
    engine::GameObject* object = engine::GameObject::Create("Slot");
    auto* slot = object->AddComponent<TestLockedSlot>();
    auto* lock = object->AddComponent<GameLockButton>();
    engine.Step();
    EXPECT_FALSE(lock->IsUnlocked()) << "the slot's flag, though the rule (None) is open";
    int refreshes = 0;
    // Subscribed after the first step, so the refreshes of start-up are not counted and the slot's
    // event accounts for the single one.
    auto counted = lock->UpdateButtonEvent.Subscribe([&](GameLockButton*) { ++refreshes; });
    slot->Unlocked = true;
    slot->UnlockChangeEvent.Invoke(true);
    EXPECT_EQ(refreshes, 1) << "the slot's lock event refreshes the button";
    EXPECT_TRUE(lock->IsUnlocked());

    engine::GameObject* itemObject = engine::GameObject::Create("ItemSlot");
    itemObject->AddComponent<TestItemLikeSlot>();
    auto* itemLock = itemObject->AddComponent<GameLockButton>();
    // This rule would follow the account test, which answers false below. An open result therefore
    // shows that the test was not used.
    itemLock->LevelUnlock = {T::AccountUnlock};
    EXPECT_TRUE(itemLock->IsUnlocked([] { return false; })) << "the account test is dropped";
}

TEST_F(GameLockButtonTest, GreyImagesAndCustomLocks)
{
    User().Level = 1;
    LoadData();
    engine::GameObject* icon = engine::GameObject::Create("Icon");
    auto* image = icon->AddComponent<eui::Image>();
    GameLockButton* lock = MakeButton([&](GameLockButton& b) {
        b.LevelUnlock = {T::LevelUnlock, 2};
        b.UseCustomButtonLock = true;
        // The second reference is empty on purpose: the lock has to skip it and still grey the
        // first image.
        b.GrayScaleImages = {engine::Ref<eui::Image>(image), {}};
        b.GameNotification = {GameNotificationType::ForceShow};
    });
    EXPECT_EQ(lock->LockGameObject(), nullptr) << "a custom lock gets no overlay";
    auto* grey = icon->GetComponent<eui::UIGrayscale>();
    ASSERT_NE(grey, nullptr);
    EXPECT_TRUE(grey->enabled());
    EXPECT_FALSE(BadgeShown(lock));
    User().Level = 2;
    lock->UpdateButtonState();
    // The grey effect is switched off rather than removed, so the same component serves the next
    // lock.
    EXPECT_FALSE(grey->enabled());
    EXPECT_TRUE(BadgeShown(lock)) << "custom locks still drive the badge";
}

TEST_F(GameLockButtonTest, ADestroyedButtonIsNeverCalled)
{
    LoadData();
    // Counts are taken before the button exists, so equality after its destruction means that each
    // subscription it made is gone, whatever else listens.
    const std::size_t shows = ui->MenuShowEvent.listenerCount();
    const std::size_t hides = ui->MenuHideEvent.listenerCount();
    const std::size_t badges = ui->GameNotificationUpdate.listenerCount();
    const std::size_t actions = DataLoadedActionCount();
    GameNotification::Answer later;
    GameNotification::SetKindRule(GameNotificationType::Bounty,
        [&](const GameNotification&, const GameNotification::Answer& answer) { later = answer; });
    GameLockButton* lock = MakeButton([](GameLockButton& b) { b.GameNotification = {GameNotificationType::Bounty}; });
    int refreshes = 0;
    auto counted = lock->UpdateButtonEvent.Subscribe([&](GameLockButton*) { ++refreshes; });
    EXPECT_EQ(DataLoadedActionCount(), actions + 1);
    EXPECT_EQ(ui->GameNotificationUpdate.listenerCount(), badges + 1);
    ASSERT_TRUE(later);

    // Destruction takes effect in the step that follows, so the counts are read only after it.
    engine::Object::Destroy(lock->gameObject());
    engine.Step();
    EXPECT_EQ(DataLoadedActionCount(), actions) << "the data-loaded action is withdrawn";
    EXPECT_EQ(ui->MenuShowEvent.listenerCount(), shows);
    EXPECT_EQ(ui->MenuHideEvent.listenerCount(), hides);
    EXPECT_EQ(ui->GameNotificationUpdate.listenerCount(), badges);
    refreshes = 0;
    Save().InvokeDataLoaded();
    ui->UpdateGameNotifications();
    Popup()->Show();
    Popup()->Hide();
    // The answer callback outlives the button it was made for, so it has to find out that the
    // button is gone instead of touching it.
    later(true);  // a late badge answer for the gone button
    EXPECT_EQ(refreshes, 0);
    GameNotification::SetKindRule(GameNotificationType::Bounty, nullptr);
}

}  // namespace
}  // namespace Valdrenn

namespace Valdrenn {
namespace {

// Two things refresh a button: its own screen being shown, and some screen closing while its own
// is open. The count must stay put in the other cases, and SetParent by itself must not raise it
// either. The final Hide adds nothing because the screen already counts as closed when its hide
// event arrives.
TEST_F(GameLockButtonTest, ItsScreenShownOrAPopupClosedOverItRefreshes)
{
    LoadData();
    GameLockButton* lock = MakeButton();
    ModalPopupMenu* screen = Popup();
    lock->SetParent(screen);
    int refreshes = 0;
    auto counted = lock->UpdateButtonEvent.Subscribe([&](GameLockButton*) { ++refreshes; });
    screen->Show();
    EXPECT_EQ(refreshes, 1) << "its own screen shown";
    lock->SetParent(nullptr);
    // The event is raised directly and the popup really stays open, so the missing parent is the
    // only reason for no refresh.
    ui->MenuHideEvent.Invoke(screen);
    EXPECT_EQ(refreshes, 1) << "no screen: hides change nothing";
    lock->SetParent(screen);
    ui->MenuHideEvent.Invoke(nullptr);
    EXPECT_EQ(refreshes, 2) << "a screen hidden over its open screen";
    screen->Hide();
    EXPECT_EQ(refreshes, 2) << "its screen is closed now";
}

}  // namespace
}  // namespace Valdrenn
