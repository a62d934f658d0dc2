// The summon screen's open button during a tutorial, against the dev
// server: the blueprint tutorial's and the summon intro's own rewards in
// place of a chest roll (the intro's pet and skin generators left out for a
// player who owns two already), the key and the chest's cost paid once, the
// tutorial marked completed once the poll succeeded; a tutorial without
// summon rewards or a player short of keys summons nothing.
#include "screens/shop/tests/SummonScreenFixture.h"

#include "items/PetSkinDrops.h"
#include "playerdata/PlayerTables.h"
#include "tutorials/ui/BlueprintTutorial.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/EquipTutorial.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/SummonIntroTutorial.h"

#include <algorithm>

namespace Valdrenn::testing {
namespace {

const std::type_index Spiked{typeid(SpikedKey)};

class SummonTutorialRoad : public SummonScreenFixture {
protected:
    void SetUp() override
    {
        SummonScreenFixture::SetUp();
        tutorials = engine::GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
    }
    void TearDown() override
    {
        if (tutorials != nullptr) tutorials->StopActiveTutorial();
        SummonScreenFixture::TearDown();
    }
    std::shared_ptr<UserDataSaveData> Record() const { return PlayerSaveData::Instance().UserData_()->GetData(true); }
    bool Completed(const std::string& name) const
    {
        const auto& list = Record()->CompletedTutorials;
        return list && std::find(list->begin(), list->end(), name) != list->end();
    }

    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
};

TEST_F(SummonTutorialRoad, TheTutorialsOwnRewardsArePaidForOnceAndCompleteIt)
{
    auto blueprint = std::make_shared<BlueprintTutorial>();
    blueprint->SummonItems = {std::make_shared<Gold>(7)};
    for (const char* id : {"OpenAirDrop", "SelectKey", "OpenChest"}) blueprint->TutorialData.emplace_back(id, TutorialHelperData{});
    auto intro = std::make_shared<SummonIntroTutorial>();
    intro->SummonItems = {std::make_shared<RandomPetDrop>(), std::make_shared<RandomSkinDrop>(), std::make_shared<Gold>(3)};
    for (const char* id : {"Welcome", "SelectKey", "Summon", "SummonBack"}) intro->TutorialData.emplace_back(id, TutorialHelperData{});
    auto help = std::make_shared<EquipTutorial>();
    const struct {
        const char* name;
        std::shared_ptr<Tutorial> tutorial;
        std::int32_t keysHeld;
        bool summons;
        std::int32_t goldGained;  // besides the chest's cost of 100
        // The press comes once the script's opening has ended (its first
        // step asked for); otherwise at once, while the script still runs.
        bool pressAfterOpening;
    } cases[] = {
        {"BlueprintTutorial", blueprint, 1, true, 7, false},
        // Two pets and two skins owned: only the gold. The intro gives a
        // spiked key to a player without one when its opening ends, before
        // the player can press (its input block is up until then).
        {"SummonIntroTutorial", intro, 1, true, 3, true},
        // Its script ends with its opening (no inventory screen here).
        {"EquipTutorial", help, 1, false, 0, false},
        {"BlueprintTutorial", blueprint, 0, false, 0, false},
    };
    // The intro's script runs beside the summon without its overlay, which
    // it reports.
    engine::LogCapture log;
    Record()->PurchasedPets = std::vector<std::int32_t>{0, 1};
    Record()->PurchasedSkins = std::vector<std::int32_t>{0, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.keysHeld) + " key(s)");
        Record()->CompletedTutorials = std::vector<std::string>{};
        Keys<SpikedKey>().Add(c.keysHeld - Keys<SpikedKey>().GetValue());
        Save().StoreUserRecord();
        SaveAndWait();
        const std::int32_t gold = Keys<Gold>().GetValue();
        const std::size_t pets = Record()->PurchasedPets->size();
        screen->Show();
        PressRow(Spiked);
        tutorials->StartTutorial(c.tutorial);
        if (c.pressAfterOpening) {
            // Without an overlay here, the first step reports that it is
            // skipped; frames without game time until then.
            const int skipped = log.Count(engine::LogType::Error, "[TutorialOverlay]");
            ASSERT_TRUE(WaitServer([&] { return log.Count(engine::LogType::Error, "[TutorialOverlay]") > skipped; }));
        }
        Press(screen->OpenButton);
        // The poll's answer comes without game time passing (the open
        // buttons go once it was paid); then, with no skip during a
        // tutorial, the sequence plays and the rewards show.
        ASSERT_TRUE(WaitServer([this] { return !SummonFlow::IsSummoning() || !Shown(screen->OpenButton); }));
        ASSERT_TRUE(StepFramesUntil([] { return !SummonFlow::IsSummoning() || RewardsOpen(); }, 6000));
        if (RewardsOpen()) Rewards()->Back();
        ASSERT_TRUE(StepFramesUntil([] { return !SummonFlow::IsSummoning(); }));
        if (c.summons) {
            EXPECT_TRUE(Completed(c.name)) << "completed by the summon";
        }
        tutorials->StopActiveTutorial();
        ModalPopupMenu::ClearQueue();
        screen->Hide();
        Reload();
        EXPECT_EQ(Keys<SpikedKey>().GetValue(), c.summons ? c.keysHeld - 1 : c.keysHeld);
        EXPECT_EQ(Keys<Gold>().GetValue(), c.summons ? gold - 100 + c.goldGained : gold);
        EXPECT_EQ(Record()->PurchasedPets->size(), pets) << "no pet generator given";
    }
    EXPECT_EQ(log.errorCount(), log.Count(engine::LogType::Error, "[TutorialOverlay]"));
}

}  // namespace
}  // namespace Valdrenn::testing
