// The compass node of the hub map: it opens the compass screen, and while a
// feature lock on it keeps the compass locked it shows the overlay and the
// lock's message instead.
#include "dimensions/tests/DimensionPanelFixture.h"

#include "dimensions/ui/CompassMenu.h"
#include "dimensions/ui/CompassNode.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/LevelUnlock.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/widgets/GameLockButton.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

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
        object->SetActive(false);
        object->AddComponent<eui::Image>();
        object->AddComponent<eui::Button>();
        engine::GameObject* locked = engine::GameObject::Create("Locked");
        locked->transform()->SetParent(object->transform());
        locked->SetActive(false);
        auto* lock = object->AddComponent<GameLockButton>();
        lock->LevelUnlock = {LevelUnlockType::LevelUnlock, level};
        auto* node = object->AddComponent<CompassNode>();
        object->SetActive(true);
        engine->Step();
        return node;
    }
    bool LockedShown(const CompassNode& node) const { return node.LockedRoot && node.LockedRoot->activeSelf(); }

    CompassMenu* compass = nullptr;
};

TEST_F(CompassNodeTest, WithoutALockAPressOpensTheCompass)
{
    engine::GameObject* object = engine::Object::Instantiate(CompassNodeTemplate());
    engine->Step();
    auto* node = object->GetComponent<CompassNode>();
    ASSERT_TRUE(node->NodeButton && node->LockedRoot);
    EXPECT_FALSE(LockedShown(*node));
    ASSERT_TRUE(node->NodeButton->Press());
    EXPECT_TRUE(compass->IsOpen());
}

TEST_F(CompassNodeTest, TheLockDecidesOverlayAndPress)
{
    const struct {
        std::int32_t accountLevel;
        bool locked;
    } cases[] = {{9, true}, {10, false}, {30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accountLevel);
        if (compass->IsOpen()) compass->Hide();
        ModalPopupMenu::ClearQueue();
        Record()->Level = c.accountLevel;
        CompassNode* node = LockedNode(10);
        node->GetComponent<GameLockButton>()->UpdateButtonState();
        EXPECT_EQ(LockedShown(*node), c.locked) << "the overlay follows the lock";
        ASSERT_TRUE(node->NodeButton->Press());
        EXPECT_EQ(compass->IsOpen(), !c.locked);
        const auto& queued = ModalPopupMenu::PopupQueueDatas();
        const bool message = !queued.empty() && queued.back().Title == std::string("Locked");
        EXPECT_EQ(message, c.locked) << "the lock's message instead of the screen";
    }
}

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

}  // namespace
}  // namespace Valdrenn::testing
