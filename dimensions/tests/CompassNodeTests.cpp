// The compass node of the hub map: it opens the compass screen, and while a
// feature lock on it keeps the compass locked it shows the overlay and the
// lock's message instead. The hub city carries one, reached by the hub's
// world click.
#include "dimensions/tests/DimensionPanelFixture.h"

#include "app/GameCamera.h"

#include "dimensions/ui/CompassMenu.h"
#include "dimensions/ui/CompassNode.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Screen.h"
#include "playerdata/LevelUnlock.h"
#include "progression/ui/hub/HubTemplates.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/widgets/GameLockButton.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

// Tests the node by itself, without the hub city: once from its template and otherwise on
// hand-built objects with a lock.
class CompassNodeTest : public DimensionPanelFixture {
public:
    void SetUp() override
    {
        DimensionPanelFixture::SetUp();
        ui->LockedPrefab = engine::Prefab("Locked", [](engine::GameObject& root) {
            root.AddComponent<eui::Image>();
            root.AddComponent<eui::Button>();
        });
        compass = ui->GetMenu<CompassMenu>();
        ASSERT_NE(compass, nullptr);
    }
    // A node whose lock opens at account level `level`.
    CompassNode* LockedNode(std::int32_t level)
    {
        engine::GameObject* object = engine::GameObject::Create("CompassNode");
        // Kept inactive until the child, the lock level and the node are in place, so that nothing
        // starts on a half-built object.
        object->SetActive(false);
        object->AddComponent<eui::Image>();
        object->AddComponent<eui::Button>();
        // The helper sets neither LockedRoot nor NodeButton; the node has to pick up both from the
        // object it sits on. The overlay starts hidden, so a visible one was switched on by the
        // lock.
        engine::GameObject* locked = engine::GameObject::Create("Locked");
        locked->transform()->SetParent(object->transform());
        locked->SetActive(false);
        auto* lock = object->AddComponent<GameLockButton>();
        lock->LevelUnlock = {LevelUnlockType::LevelUnlock, level};
        auto* node = object->AddComponent<CompassNode>();
        object->SetActive(true);
        // One frame for the new components to start before a test uses the node.
        engine->Step();
        return node;
    }
    // A node without an overlay counts as not showing one. A test that expects false should
    // therefore check LockedRoot first where its presence matters.
    bool LockedShown(const CompassNode& node) const { return node.LockedRoot && node.LockedRoot->activeSelf(); }

    CompassMenu* compass = nullptr;
};

TEST_F(CompassNodeTest, WithoutALockAPressOpensTheCompass)
{
    engine::GameObject* object = engine::Object::Instantiate(CompassNodeTemplate());
    engine->Step();
    auto* node = object->GetComponent<CompassNode>();
    // Checked before the overlay, since LockedShown() would also be false if the template had no
    // overlay at all.
    ASSERT_TRUE(node->NodeButton && node->LockedRoot);
    EXPECT_FALSE(LockedShown(*node));
    ASSERT_TRUE(node->NodeButton->Press());
    EXPECT_TRUE(compass->IsOpen());
}

TEST_F(CompassNodeTest, TheLockDecidesOverlayAndPress)
{
    // The lock opens at level 10 inclusive: 9 is the last locked level, 10 the first open one, and
    // 30 shows that it stays open above.
    const struct {
        std::int32_t accountLevel;
        bool locked;
    } cases[] = {{9, true}, {10, false}, {30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accountLevel);
        // The cases share one compass and one popup queue. A screen or message left by the
        // previous case would be taken for the result of this press.
        if (compass->IsOpen()) compass->Hide();
        ModalPopupMenu::ClearQueue();
        Record()->Level = c.accountLevel;
        CompassNode* node = LockedNode(10);
        // The account level is written straight into the record, so the test asks the lock to
        // evaluate it.
        node->GetComponent<GameLockButton>()->UpdateButtonState();
        EXPECT_EQ(LockedShown(*node), c.locked) << "the overlay follows the lock";
        // The press must be accepted even while locked, because it is what brings up the lock's
        // message.
        ASSERT_TRUE(node->NodeButton->Press());
        EXPECT_EQ(compass->IsOpen(), !c.locked);
        const auto& queued = ModalPopupMenu::PopupQueueDatas();
        // The empty check comes first because back() on an empty queue is undefined.
        const bool message = !queued.empty() && queued.back().Title == std::string("Locked");
        EXPECT_EQ(message, c.locked) << "the lock's message instead of the screen";
    }
}

// Follows one node through the change from level 1 to 10, where the table above builds a new node
// per level. The overlay must be taken away again, not merely left off at the start.
TEST_F(CompassNodeTest, UnlockingHidesTheOverlay)
{
    Record()->Level = 1;
    CompassNode* node = LockedNode(10);
    auto* lock = node->GetComponent<GameLockButton>();
    lock->UpdateButtonState();
    EXPECT_TRUE(LockedShown(*node));
    Record()->Level = 10;
    lock->UpdateButtonState();
    EXPECT_FALSE(LockedShown(*node));
}

// The hub screen and its city beside the dimension screens; a main camera
// stands 6 m in front of the city's compass node, looking at it.
class CompassNodeInTheCity : public DimensionPanelFixture {
public:
    // Adds the hub's templates to the menus of the fixture; SetUp needs them to find
    // QuestSelectMenu.
    std::vector<engine::AssetReferenceGameObjectPtr> ExtraMenus() override { return RegisterHubTemplates(); }

    void SetUp() override
    {
        DimensionPanelFixture::SetUp();
        // The dimension panel is switched off so that it can't cover the middle of the screen,
        // where the taps have to reach the city.
        panelObject->SetActive(false);
        compass = ui->GetMenu<CompassMenu>();
        hub = ui->GetMenu<QuestSelectMenu>();
        ASSERT_TRUE(compass != nullptr && hub != nullptr);
        bool loaded = false;
        // Takes the menu and the flag as parameters instead of capturing them: parameters are
        // copied into the coroutine's frame, while captures live in the lambda object and may be
        // gone when the routine resumes. The flag is set after the yielded city routine has
        // finished.
        auto load = [](QuestSelectMenu* menu, bool* done) -> engine::Routine {
            engine::Routine city = menu->LoadCityMap(nullptr);
            co_yield std::move(city);
            *done = true;
        };
        engine::Routines::StartFree(load(hub, &loaded));
        ASSERT_TRUE(StepFramesUntil([&] { return loaded; })) << "the hub city loads";
        ASSERT_NE(hub->CityObject(), nullptr);
        engine::Transform* at = hub->CityObject()->transform()->Find("CompassNode");
        ASSERT_NE(at, nullptr) << "the city places the compass node";
        node = at->gameObject()->GetComponent<CompassNode>();
        ASSERT_NE(node, nullptr);
        camera = engine::GameObject::Create("MainCamera")->AddComponent<GameCamera>();
        camera->IsMain = true;
        // Six metres back along z with the rotation untouched, so the middle of the screen looks
        // straight at the node.
        camera->transform()->SetPosition(node->transform()->position() - glm::vec3(0.0f, 0.0f, 6.0f));
    }
    void TearDown() override
    {
        // Pointer and input state is static and outlives the fixture, so a tap made here could
        // otherwise reach into the next test.
        eui::EventSystem::Reset();
        engine::Input::Reset();
        DimensionPanelFixture::TearDown();
    }
    // A player's tap in the middle of the screen, then one frame.
    void TapTheMiddle()
    {
        const glm::vec2 middle(static_cast<float>(engine::Screen::width()) / 2.0f,
                               static_cast<float>(engine::Screen::height()) / 2.0f);
        // Without this check, a tap swallowed by some screen would look like a tap that missed the
        // node, and the two missing cases would pass for the wrong reason.
        ASSERT_FALSE(eui::EventSystem::IsPointerOverUI(middle)) << "the tap lands on the city";
        // Down and up at the same point with no frame between them make a tap and not a drag; the
        // step afterwards lets the world react.
        eui::EventSystem::PointerDown(middle);
        eui::EventSystem::PointerUp(middle);
        engine->Step();
    }

    CompassMenu* compass = nullptr;
    QuestSelectMenu* hub = nullptr;
    CompassNode* node = nullptr;
    GameCamera* camera = nullptr;
};

TEST_F(CompassNodeInTheCity, ATapOnTheNodeOpensTheCompassOverAHiddenHub)
{
    // The opening case has to stay last, because the loop resets the hub but never closes the
    // compass. The camera is moved without being turned, so a shift of 4 m sideways makes the
    // middle of the screen look 4 m past the node.
    const struct {
        const char* where;
        glm::vec3 cameraShift;
        bool opens;
    } cases[] = {
        {"beside the node", {4.0f, 0.0f, 0.0f}, false},
        {"above the node", {0.0f, 40.0f, 0.0f}, false},
        {"on the node", {0.0f, 0.0f, 0.0f}, true},
    };
    // The shifts are added to this starting position and not to the current one, so they don't
    // pile up from case to case.
    const glm::vec3 facing = camera->transform()->position();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // Hidden and shown again so that each case starts from a freshly opened hub.
        if (hub->IsOpen()) hub->Hide();
        hub->Show();
        engine->Step(1.5);  // past the click block of screens that closed
        ASSERT_TRUE(hub->IsOpen());
        camera->transform()->SetPosition(facing + c.cameraShift);
        TapTheMiddle();
        EXPECT_EQ(compass->IsOpen(), c.opens);
        // Checked for the misses too: a tap beside the node must leave the hub open.
        EXPECT_EQ(hub->IsOpen(), !c.opens) << "the hub is hidden under the compass";
    }
}

}  // namespace
}  // namespace Valdrenn::testing
