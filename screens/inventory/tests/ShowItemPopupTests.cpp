// The read-only item popup: opened from the loadout panel's equipment slot,
// closed by each of its three ways, and the blueprint level it shows.
#include "rewards/ui/RewardPanelEntry.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "screens/inventory/tests/InventoryScreenFixture.h"
#include "screens/inventory/ui/LoadoutsMenu.h"
#include "screens/inventory/ui/ShowItemPopupMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Opens the read-only item popup through its static Open, through a loadout panel slot and through
// a reward tile, and checks when it shows and when it stays closed. The fixture creates one popup
// up front and keeps it hidden; the opening code is never handed that object, yet the tests expect
// it to be the one that opens. The last test needs no popup on screen and checks the blueprint
// level for a number of chapters.
class ShowItemPopup : public InventoryScreenFixture {
protected:
    void SetUp() override
    {
        InventoryScreenFixture::SetUp();
        popupObject = engine::Object::Instantiate(ShowItemPopupMenuTemplate());
        popupObject->SetActive(false);
        popup = popupObject->GetComponent<ShowItemPopupMenu>();
        // Has to run before a test calls Open, since the tests look for the result on this
        // instance.
        popup->InternalInit();
    }
    engine::GameObject* popupObject = nullptr;
    ShowItemPopupMenu* popup = nullptr;
};

TEST_F(ShowItemPopup, EachCloseHidesThePopupAndClearsThePanel)
{
    // Each pass opens the same popup again, so the loop also shows that it can be reopened after
    // each way of closing.
    for (const char* path : {"CloseButton", "Background", "ItemInfo/Buttons/CloseButton"}) {
        ASSERT_TRUE(ShowItemPopupMenu::Open(MakeItem(1, 1, 12)));
        EXPECT_TRUE(popup->IsOpen());
        EXPECT_EQ(popup->ItemInfoPanel->ItemNameText->text(), "Template 1");
        engine::Transform* at = popupObject->transform()->Find(path);
        ASSERT_NE(at, nullptr) << path;
        EXPECT_TRUE(at->gameObject()->GetComponent<engine::ui::Button>()->Press()) << path;
        EXPECT_FALSE(popup->IsOpen()) << path;
    }
}

TEST_F(ShowItemPopup, TheLoadoutPanelOpensItForAnEquippedItem)
{
    Own({}, {}, {MakeItem(1, 1, 12)});
    // The "ei" entry maps the helmet slot to unique id 1, the id of the item owned above; the
    // panel has to find the item through it.
    Record()->CharacterLoadouts = engine::serializer::Json::array({engine::serializer::Json{{"ln", "A"},
        {"ac", engine::serializer::Json::array()}, {"pa", engine::serializer::Json::array()},
        {"sput", engine::serializer::Json::array()}, {"ei", {{"Helmet", 1}}}}});
    engine::GameObject* menuObject = engine::Object::Instantiate(LoadoutsMenuTemplate());
    menuObject->SetActive(false);
    auto* menu = menuObject->GetComponent<LoadoutsMenu>();
    menu->InternalInit();
    menu->Show();
    VelkoEquipSlot& helmet = *menu->Panel->EquipmentSlotList.front().second;
    // Fails here if the id was not resolved to an item; without this, the click below would fail
    // for a less obvious reason.
    ASSERT_TRUE(helmet.Data);
    helmet.OnPointerClick(engine::ui::PointerEventData{});
    EXPECT_TRUE(popup->IsOpen());
    // Hidden by hand first, or the popup left open by the helmet would spoil the check on the
    // empty slot.
    popup->Hide();
    // The second slot has no entry in the loadout's "ei", so it holds no item.
    menu->Panel->EquipmentSlotList.at(1).second->OnPointerClick(engine::ui::PointerEventData{});
    EXPECT_FALSE(popup->IsOpen()) << "an empty slot opens nothing";
}

TEST_F(ShowItemPopup, ARevealedRewardItemOpensIt)
{
    engine::GameObject* tileObject = engine::Object::Instantiate(RewardPanelEntryTemplate());
    auto* tile = tileObject->GetComponent<RewardPanelEntry>();
    // The second argument says whether the reward is revealed. The same tile and item are used
    // both times, so this flag alone decides whether the click opens the popup.
    tile->SetData(std::make_shared<ItemData>(MakeItem(4, 2, 8)), false);
    tile->OnPointerClick(engine::ui::PointerEventData{});
    EXPECT_FALSE(popup->IsOpen()) << "not revealed yet";
    tile->SetData(std::make_shared<ItemData>(MakeItem(4, 2, 8)), true);
    tile->OnPointerClick(engine::ui::PointerEventData{});
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->ItemInfoPanel->ItemNameText->text(), "Template 2");
}

TEST_F(ShowItemPopup, BlueprintLevelFollowsTheChapters)
{
    // The four cases fit five levels per chapter after the first, with a floor of 1: two chapters
    // give 5, three give 10, and zero or one give 1.
    const std::pair<std::size_t, std::int32_t> cases[] = {{0, 1}, {1, 1}, {2, 5}, {3, 10}};
    for (const auto& [chapters, level] : cases) EXPECT_EQ(ShowItemPopupMenu::BlueprintLevel(chapters), level) << chapters;
}

}  // namespace
}  // namespace Valdrenn::testing
