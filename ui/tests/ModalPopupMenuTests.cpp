#include "ui/ModalPopupMenu.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"

namespace Valdrenn {
namespace {

class ModalPopupMenuTest : public ::testing::Test {
protected:
    ModalPopupMenuTest()
    {
        ModalPopupMenu::ClearQueue();
        popup = engine::GameObject::Create("ModalPopupMenu")->AddComponent<ModalPopupMenu>();
    }
    ~ModalPopupMenuTest() override
    {
        ModalPopupMenu::ClearQueue();
    }
    engine::ScopedEngine engine;
    ModalPopupMenu* popup = nullptr;
};

TEST_F(ModalPopupMenuTest, OkAndYesNoShowTheirButtons)
{
    ModalPopupMenu::ShowOkModal("Error", "Something failed", "Ok");
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->Title(), "Error");
    EXPECT_EQ(popup->ConfirmButtonText(), std::optional<std::string>("Ok"));
    EXPECT_FALSE(popup->CancelButtonText().has_value());
    EXPECT_FALSE(popup->PressCancel()) << "a hidden button cannot be pressed";
    EXPECT_TRUE(popup->PressConfirm());
    EXPECT_FALSE(popup->IsOpen());

    int yes = 0;
    int no = 0;
    ModalPopupMenu::ShowYesNoModal("Leave?", "", "Yes", "", [&] { ++yes; }, [&] { ++no; });
    EXPECT_EQ(popup->CancelButtonText(), std::optional<std::string>("")) << "an empty label still shows the button";
    EXPECT_TRUE(popup->PressCancel());
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
}

TEST_F(ModalPopupMenuTest, ARequestEqualToTheHeadOfTheQueueIsDropped)
{
    ModalPopupMenu::ShowOkModal("Error", "A", "Ok");
    for (int i = 0; i < 3; ++i) {
        ModalPopupMenu::ShowOkModal("Error", "A", "Ok");
    }
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u) << "equal to the one shown: queued once";
    ModalPopupMenu::ShowOkModal("Error", "B", "Ok");
    ModalPopupMenu::ShowOkModal("Error", "A", "Ok");
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 2u) << "only the head is compared";

    std::vector<std::string> shown;
    while (popup->IsOpen()) {
        shown.push_back(popup->Description());
        popup->PressConfirm();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "A", "B"}));
}

TEST_F(ModalPopupMenuTest, AnActionThatOpensAPopupShowsItBeforeQueuedOnes)
{
    ModalPopupMenu::ShowOkModal("First", "", "Ok", [] { ModalPopupMenu::ShowOkModal("From action", "", "Ok"); });
    ModalPopupMenu::ShowOkModal("Queued", "", "Ok");
    popup->PressConfirm();
    EXPECT_EQ(popup->Title(), "From action");
    popup->PressConfirm();
    EXPECT_EQ(popup->Title(), "Queued");
}

TEST_F(ModalPopupMenuTest, LongDescriptionsAreCut)
{
    ModalPopupMenu::ShowOkModal("Long", std::string(3000, 'x'), "Ok");
    EXPECT_EQ(popup->Description().size(), 2500u);
    popup->SetDescription(std::string(3000, 'y'));
    EXPECT_EQ(popup->Description().size(), 3000u);
}

} // namespace
} // namespace Valdrenn
