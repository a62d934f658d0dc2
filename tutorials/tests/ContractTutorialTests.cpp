// The contract tutorial on the real hub and contract board, pressed like a
// player: the board opened on the design data's contract tab, or shown
// again on it when open, the rows scrolled to the top and the first
// contract pointed at; the trigger by the contract button's feature lock.
#include "progression/tests/HubFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/ContractShopProductData.h"
#include "progression/ui/contracts/BountyEntry.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/ContractTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "ui/widgets/GameLockButton.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Valdrenn::testing {
namespace {

std::shared_ptr<ContractShopTabData> Tab(const char* name, ContractShopTabAction action)
{
    auto tab = std::make_shared<ContractShopTabData>();
    tab->TabName = name;
    tab->TabAction = action;
    return tab;
}

class ContractTutorialTest : public HubFixture {
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        manager->QuestManager()->ContractShopTabs = std::vector<std::shared_ptr<ContractShopTabData>>{
            Tab("Monthly", ContractShopTabAction::Monthly), Tab("Contracts", ContractShopTabAction::Contract),
            Tab("More contracts", ContractShopTabAction::Contract)};
        user->BountyDatas = engine::serializer::Json::array({engine::serializer::Json::object()});
        user->CompletedTutorials = std::vector<std::string>{};
        userTable->SaveData(user);
        lock = hub->BountyButton->gameObject()->GetComponent<GameLockButton>();
        if (lock == nullptr) lock = hub->BountyButton->gameObject()->AddComponent<GameLockButton>();
        boardObject = engine::Object::Instantiate(BountyMenuTemplate());
        boardObject->SetActive(false);
        board = boardObject->GetComponent<BountyMenu>();
        board->InternalInit();
        HubScreenHooks::Current().ShowContractBoard = [this] { board->Show(); };
        hub->Show();

        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
        screens.onHideStep = [this] { overlay->HideStep(); };
        tutorial = std::make_shared<ContractTutorial>();
        for (const char* id : {"OpenBountyMenu", "OpenBounty"}) tutorial->TutorialData.emplace_back(id, TutorialHelperData{});
    }
    void TearDown() override
    {
        tutorials->StopActiveTutorial();
        if (board->IsOpen()) board->Hide();
        HubFixture::TearDown();
    }
    // Steps until the overlay highlights `button`; false when it never does.
    bool StepUntilHighlighted(const engine::Ref<engine::ui::Button>& button)
    {
        for (int i = 0; i < 600 && tutorials->CurrentTutorial(); ++i) {
            if (button && overlay->ActiveTarget() == button->gameObject()) return true;
            engine.Step();
        }
        return false;
    }
    void RunTo(bool open);
    engine::ui::RectTransform* Rows() const
    {
        return board->BountyEntryRectTransform->gameObject()->GetComponent<engine::ui::RectTransform>();
    }

    GameLockButton* lock = nullptr;
    engine::GameObject* boardObject = nullptr;
    BountyMenu* board = nullptr;
    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
    std::shared_ptr<ContractTutorial> tutorial;
};

// The board opens (or is shown again) on the contract tab, the rows scroll
// to the top and the first contract's button is pressed like a player.
void ContractTutorialTest::RunTo(bool open)
{
    if (open) {
        board->ActiveTab = "Monthly";
        board->Show();
    }
    ASSERT_TRUE(tutorial->CanTrigger());
    tutorials->StartTutorial(tutorial);
    if (!open) {
        ASSERT_TRUE(StepUntilHighlighted(hub->BountyButton));
        EXPECT_TRUE(hub->BountyButton->Press());
    }
    ASSERT_FALSE(board->Entries.empty());
    if (Rows() != nullptr) Rows()->anchoredPosition = {0.0f, 250.0f};
    ASSERT_TRUE(StepUntilHighlighted(board->Entries.front()->ContractButton));
    EXPECT_EQ(board->ActiveTab, std::optional<std::string>("Contracts")) << "the first contract tab";
    ASSERT_TRUE(board->IsOpen());
    if (Rows() != nullptr) {
        EXPECT_EQ(Rows()->anchoredPosition, glm::vec2(0.0f, 0.0f)) << "rows at the top";
    }
    // The board fades in; the player taps once it takes taps.
    for (int i = 0; i < 600 && !board->Entries.front()->ContractButton->IsInteractable(); ++i) engine.Step();
    EXPECT_TRUE(board->Entries.front()->ContractButton->Press());
    for (int i = 0; i < 30 && tutorials->CurrentTutorial(); ++i) engine.Step();
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
    EXPECT_EQ(*user->CompletedTutorials, std::vector<std::string>{"ContractTutorial"});
}

TEST_F(ContractTutorialTest, AClosedBoardIsOpenedFromTheHubOnTheContractTab)
{
    RunTo(false);
}

TEST_F(ContractTutorialTest, AnOpenBoardIsShownAgainOnTheContractTab)
{
    RunTo(true);
}

// The listed tutorial of the built-in design data starts from the hub's
// arrival once: completed, it is not offered again, and the hub opens the
// board by itself from then on.
TEST_F(ContractTutorialTest, TheListedTutorialRunsFromTheHubArrivalOnceAndThenTheHubOpensTheBoardItself)
{
    const std::shared_ptr<TutorialManagerData> design = manager->TutorialManager();
    ASSERT_NE(design, nullptr);
    std::shared_ptr<Tutorial> listed;
    for (const std::shared_ptr<Tutorial>& each : design->HubTutorials) {
        if (each && each->ClassName() == "ContractTutorial") listed = each;
    }
    ASSERT_NE(listed, nullptr) << "the built-in design data lists it";
    // A player past the start of play.
    const std::vector<std::string> startOfPlay = {
        "DirectGameIntroTutorial", "SummonIntroTutorial", "InventoryIntroTutorial", "IntroTutorial"};
    user->CompletedTutorials = startOfPlay;
    userTable->SaveData(user);
    const auto contractEntries = [this] {
        return std::count(user->CompletedTutorials->begin(), user->CompletedTutorials->end(), "ContractTutorial");
    };

    hub->ShowIntroPopup();
    ASSERT_EQ(tutorials->CurrentTutorial(), listed) << "the first listed tutorial that can trigger";
    ASSERT_TRUE(StepUntilHighlighted(hub->BountyButton));
    EXPECT_TRUE(hub->BountyButton->Press());
    ASSERT_FALSE(board->Entries.empty());
    ASSERT_TRUE(StepUntilHighlighted(board->Entries.front()->ContractButton));
    for (int i = 0; i < 600 && !board->Entries.front()->ContractButton->IsInteractable(); ++i) engine.Step();
    EXPECT_TRUE(board->Entries.front()->ContractButton->Press());
    for (int i = 0; i < 30 && tutorials->CurrentTutorial(); ++i) engine.Step();
    ASSERT_EQ(tutorials->CurrentTutorial(), nullptr);
    EXPECT_EQ(contractEntries(), 1);
    board->Hide();

    // Later arrivals: nothing starts, and the board opens without it.
    for (int arrival = 0; arrival < 2; ++arrival) {
        SCOPED_TRACE(arrival);
        EXPECT_FALSE(listed->CanTrigger());
        hub->ShowIntroPopup();
        engine.Step(3);
        EXPECT_EQ(tutorials->CurrentTutorial(), nullptr) << "a completed tutorial does not start again";
        EXPECT_TRUE(board->IsOpen()) << "the hub shows the board itself once the tutorial is completed";
        board->Hide();
    }
    EXPECT_EQ(contractEntries(), 1) << "listed once";
}

TEST_F(ContractTutorialTest, ItTriggersOnlyWhileTheContractButtonsLockIsOpen)
{
    EXPECT_TRUE(tutorial->CanTrigger());
    lock->LevelUnlock.UnlockType = LevelUnlockType::Locked;
    EXPECT_FALSE(tutorial->CanTrigger()) << "locked";
    engine::Object::DestroyImmediate(lock);
    EXPECT_FALSE(tutorial->CanTrigger()) << "no lock at all";
}

TEST_F(ContractTutorialTest, WithoutAContractTabNoTabIsChosen)
{
    manager->QuestManager()->ContractShopTabs = std::vector<std::shared_ptr<ContractShopTabData>>{
        Tab("Monthly", ContractShopTabAction::Monthly)};
    EXPECT_EQ(ContractTutorial::ContractTabName(), std::nullopt);
    manager->QuestManager()->ContractShopTabs.reset();
    EXPECT_EQ(ContractTutorial::ContractTabName(), std::nullopt);
}

}  // namespace
}  // namespace Valdrenn::testing
