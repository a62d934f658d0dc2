// The crafting tutorial of the built-in design data end to end against the
// dev server: a signed-in player at the tutorial's chapter, owning a rare
// helmet blueprint and its currencies, is led through the real crafting
// screen to a real craft; the reward screen opens with the input block
// lifted and closes under the player's tap, the tutorial ends, and after a
// fresh sign-in the server holds the crafted helmet and the spent currency.
#include "progression/tests/ProgressionServerFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "items/Blueprint.h"
#include "items/records/ItemPrefabData.h"
#include "items/ui/CraftRows.h"
#include "platform/engine/PlayerPrefs.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/inventory/ui/UpgradeTemplates.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/CraftTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "ui/menus/ModalPopupMenu.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

constexpr std::int32_t HelmetTemplate = 9101;
constexpr std::int32_t BlueprintId = 21;

std::shared_ptr<Currency> Cost(std::shared_ptr<Currency> currency, std::int32_t amount)
{
    currency->Value = amount;
    return currency;
}

class CraftTutorialRun : public ProgressionServerFixture {
protected:
    void SetUp() override
    {
        ProgressionServerFixture::SetUp();
        ModalPopupMenu::ClearQueue();
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        ASSERT_NO_FATAL_FAILURE(SetUpClockAndDesignData());
        GameManagerData::ItemGroup& items = *manager->GameManager()->Item;
        auto helmet = std::make_shared<ItemPrefabData>();
        helmet->Id = HelmetTemplate;
        helmet->Name = "Scout helmet";
        helmet->ItemType = ItemTypes::Helmet;
        helmet->MinMaxItemLevel = {1, 100};
        items.Items[ItemTypes::Helmet].push_back(helmet);
        items.CachedItemDict.clear();

        auto craft = std::make_shared<CraftManagerData>();
        auto blueprint = std::make_shared<Blueprint>();
        blueprint->InternalBlueprintId = BlueprintId;
        blueprint->ItemId = HelmetTemplate;
        blueprint->Rarity = Rarities::Rare;
        blueprint->OverrideCosts = std::vector<std::shared_ptr<Currency>>{
            Cost(std::make_shared<Scrap>(), 30), Cost(std::make_shared<PowerCore>(), 2)};
        craft->HelmetBlueprints = {blueprint};
        manager->InternalUpdate(craft);

        std::shared_ptr<UIManagerData> ui = manager->UIManager();
        if (!ui) {
            ui = std::make_shared<UIManagerData>();
            manager->InternalUpdate(ui);
        }
        for (Rarities r : {Rarities::None, Rarities::Common, Rarities::Rare, Rarities::Epic, Rarities::Legendary,
                 Rarities::Mythic}) {
            ui->RewardPanelAnimationTimings[r] = {0.1f, 0.1f, 0.1f};
        }
        ASSERT_NO_FATAL_FAILURE(SignIn());
    }
    void TearDown() override
    {
        if (tutorials != nullptr) tutorials->StopActiveTutorial();
        if (rewards != nullptr) rewards->OnLogout();
        ModalPopupMenu::ClearQueue();
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        ProgressionServerFixture::TearDown();
    }

    std::shared_ptr<InventorySaveData> Inventory() { return Save().Inventory().CurrentData()->GetData(true); }
    bool RewardsOpen() const { return rewards != nullptr && rewards->IsOpen(); }
    // Frames with game time until `done`, at most `frames` of them.
    bool StepFrames(const std::function<bool()>& done, int frames = 1200)
    {
        for (int i = 0; i < frames && !done(); ++i) engine->Step();
        return done();
    }

    RecordingTutorialScreens screens;
    RewardScreenPresenter presenter;
    VelkoCore::ScopedSeam<IRewardScreen> presenterSeam{presenter};
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
    CraftMenu* craft = nullptr;
    RewardMenuScreen* rewards = nullptr;
};

TEST_F(CraftTutorialRun, ThePlayerCraftsTheRareHelmetSeesTheRewardScreenAndTheServerKeepsTheItemAndTheSpending)
{
    const std::shared_ptr<TutorialManagerData> design = manager->TutorialManager();
    ASSERT_NE(design, nullptr);
    std::shared_ptr<Tutorial> tutorial;
    for (const auto& listed : design->HubTutorials) {
        if (listed && listed->ClassName() == "CraftTutorial") tutorial = listed;
    }
    ASSERT_NE(tutorial, nullptr) << "the built-in design data lists it";

    // The player's state at the tutorial's chapter.
    {
        auto user = Record();
        user->CurrentChapter = tutorial->ChapterToTrigger;
        user->CompletedTutorials = std::vector<std::string>{};
        user->Scrap = 50;
        user->PowerCore = 3;
        Save().UserData_()->SaveData(user);
        auto bag = Inventory();
        bag->InventorySlotsUnlocked = std::max(bag->InventorySlotsUnlocked, 5);
        bag->SetInventory({});
        Save().Inventory().CurrentData()->SaveData(bag);
        auto owned = UserCraftSaveData::Current();
        ASSERT_NE(owned, nullptr);
        owned->CraftBlueprintList = std::vector<UserCraftSaveData::BlueprintCount>{{BlueprintId, 1}};
        Save().Craft().CurrentData()->SaveData(owned);
    }
    ASSERT_NO_FATAL_FAILURE(SaveAndWait());

    engine::GameObject* rewardObject = engine::Object::Instantiate(RewardMenuScreenTemplate());
    rewardObject->SetActive(false);
    rewards = rewardObject->GetComponent<RewardMenuScreen>();
    rewards->InternalInit();
    craft = OpenHidden<CraftMenu>(CraftMenuTemplate());
    // What the hub's craft button does.
    CraftMenu::Open();
    engine->Step(0.0);
    ASSERT_TRUE(craft->IsOpen());
    engine::GameObject* host = engine::GameObject::Create("TutorialManager");
    tutorials = host->AddComponent<TutorialManager>();
    overlay = &BuildTutorialOverlay(*host);
    screens.onHideStep = [this] { overlay->HideStep(); };
    ASSERT_TRUE(tutorial->CanTrigger());
    tutorials->StartTutorial(tutorial);

    // The recipe row, then the craft button, pressed as they are highlighted.
    BlueprintPanelEntry* row = craft->GetFirstBlueprintByRarity(Rarities::Rare, ItemTypes::Helmet);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(StepFrames([&] { return overlay->ActiveTarget() == row->EntryButton->gameObject(); }));
    ASSERT_TRUE(row->EntryButton->Press());
    ASSERT_TRUE(StepFrames([&] { return overlay->ActiveTarget() == craft->CraftButton->gameObject(); }));
    ASSERT_TRUE(craft->CraftButton->Press());

    // The poll on the dev server, the grant, the reward screen: frames
    // without game time while the loopback answers.
    ASSERT_TRUE(StepUntil([&] { return RewardsOpen(); })) << "the craft's reward screen opens";
    EXPECT_EQ(tutorials->CurrentTutorial(), tutorial) << "the tutorial waits on the reward screen";
    ASSERT_TRUE(StepUntil([&] { return !screens.calls.empty() && screens.calls.back() == "unblock"; }))
        << "the input block is lifted while the reward screen is open";
    EXPECT_EQ(Save().Scrap().GetValue(), 20);
    EXPECT_EQ(Save().PowerCore().GetValue(), 1);

    // The player looks at the helmet and closes the screen.
    ASSERT_TRUE(StepFrames([&] { return rewards->ContinueRoot && rewards->ContinueRoot->activeSelf(); }));
    ASSERT_TRUE(rewards->BackButton->Press());
    EXPECT_FALSE(RewardsOpen());
    ASSERT_TRUE(StepFrames([&] { return tutorials->CurrentTutorial() != tutorial; }));
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty()) << "no refusal popup";

    // The completion is marked for the next save; the client's next save,
    // then what a fresh client loads from the server.
    ASSERT_NO_FATAL_FAILURE(SaveAndWait());
    ASSERT_NO_FATAL_FAILURE(Reload());
    const std::vector<ItemData> stored = Inventory()->GetInventory();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].ItemId, HelmetTemplate);
    EXPECT_EQ(stored[0].BlueprintLinkId, BlueprintId);
    EXPECT_EQ(stored[0].Rarity, Rarities::Rare);
    EXPECT_EQ(Save().Scrap().GetValue(), 20);
    EXPECT_EQ(Save().PowerCore().GetValue(), 1);
    ASSERT_TRUE(Record()->CompletedTutorials);
    EXPECT_THAT(*Record()->CompletedTutorials, ::testing::Contains("CraftTutorial"));
}

}  // namespace
}  // namespace Valdrenn::testing
