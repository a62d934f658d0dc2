// The profile screen and the profile fetch by name: the fields with "-" for
// none, the paragon text, gear power from the worn items, the pass marker,
// the close button; a name fetched from the dev server opens the screen with
// that player's public profile, an unknown name opens nothing, and the
// pressed row is usable again either way.
#include "social/tests/FriendsFixture.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestManager.h"
#include "social/ChatChannels.h"
#include "social/PlayerSnapshots.h"
#include "social/SocialPresenter.h"
#include "social/ui/ProfileMenu.h"
#include "screens/inventory/ui/LoadoutsMenu.h"
#include "ui/slots/VelkoItemSlot.h"

#include <gtest/gtest.h>

#include <limits>

namespace Valdrenn::testing {
namespace {

namespace ui = engine::ui;

// Stands in for the real presenter and keeps a copy of each profile it is asked to show, so a test
// can count the openings and inspect the content after the request has ended.
struct ProfilePresenter final : ISocialPresenter {
    std::vector<UserProfileInfoDB> shown;
    void ShowProfile(const UserProfileInfoDB& profile) override { shown.push_back(profile); }
};

// Builds the real screen from its template for each test and routes profile openings to the
// recording presenter, so a fetch is judged by what it asks to show.
class ProfileMenuTest : public FriendsFixture {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the screen exists only while the fixture
        // beneath it does.
        FriendsFixture::SetUp();
        screenObject = engine::Object::Instantiate(ProfileMenuTemplate());
        // Starts the screen hidden, which is why the close button test has to show it before
        // pressing the button.
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<ProfileMenu>();
        screen->InternalInit();
    }
    void TearDown() override
    {
        // The pointer is still null if the setup stopped before the screen was made.
        if (screenObject != nullptr) engine::Object::DestroyImmediate(screenObject);
        FriendsFixture::TearDown();
    }
    // A baseline that tests change one aspect at a time. It mixes -1, meaning none, with a real
    // rank of 0, and its item map is present but empty, which gives a gear power of 0.
    static UserProfileInfoDB Profile()
    {
        UserProfileInfoDB profile;
        profile.Name = "Ria";
        profile.Level = 31;
        profile.ParagonLevel = 4;
        profile.StatsTotalZombieKilled = 1234;
        // 86400 + 3 * 3600 + 46 * 60 = 99960, with no seconds left over.
        profile.StatsTotalCombatTime = 99960.0f;  // 1d 3hr 46min
        profile.CurrentStageLevel = 12;
        profile.HighestDimensionLevel = -1;
        profile.LastArenaRank = 0;
        profile.SquadRank = -1;
        profile.EquippedItems = PlayerSnapshot::ItemMap{};
        return profile;
    }
    // Fetches by name through the option row; whether the row ended usable.
    // The server holds the answer until the row has been seen disabled.
    bool FetchByName(const std::string& name)
    {
        PlayerOptionEntry::Row row;
        // Records each change in order. A complete fetch leaves exactly false, then true.
        std::vector<bool> states;
        // The callback refers to the local list, so it must not run after this function returns.
        // Waiting for the second change below is what normally ensures that.
        row.SetInteractable = [&states](bool on) { states.push_back(on); };
        // Holding has to begin before the request is sent. Otherwise the answer could arrive first
        // and the disabled state could not be observed on its own.
        Server().HoldAnswers(ChatChannels::ProfileInfoPath);
        ChatChannels::ShowProfile(row, name);
        EXPECT_EQ(states, std::vector<bool>{false}) << "disabled while the request runs";
        Server().ReleaseHeld();
        EXPECT_TRUE(StepUntil([&] { return states.size() == 2; }));
        // The size is checked again because a failed wait doesn't stop the function, and states[1]
        // would then be out of range.
        return states.size() == 2 && states[1];
    }

    engine::GameObject* screenObject = nullptr;
    ProfileMenu* screen = nullptr;
    // Declared before the seam that refers to it. Members are destroyed in reverse order, so the
    // seam is gone before the presenter is.
    ProfilePresenter presenter;
    VelkoCore::ScopedSeam<ISocialPresenter> presenterInstalled{presenter};
};

// Checks that none is decided by -1 and not by zero: squad rank -1 becomes a dash while arena rank
// 0 is printed as 0.
TEST_F(ProfileMenuTest, FieldsShowTheSnapshotWithDashesForNone)
{
    UserProfileInfoDB profile = Profile();
    screen->Load(profile);
    EXPECT_EQ(screen->PlayerNameText->text(), "Ria");
    EXPECT_EQ(screen->PlayerLevelText->text(), "31");
    EXPECT_EQ(screen->PlayerParagonLevelText->text(), "<color=#45f4f7>+4</color>");
    EXPECT_TRUE(screen->PlayerParagonLevelText->gameObject()->activeSelf());
    EXPECT_EQ(screen->ZombiesKilledText->text(), "1234");
    EXPECT_EQ(screen->TimeInCombatText->text(), "1d 3hr 46min");
    EXPECT_EQ(screen->CurrentStageText->text(), "12");
    EXPECT_EQ(screen->HighestDimensionText->text(), "-");
    EXPECT_EQ(screen->ArenaRankText->text(), "0") << "rank 0 is a rank";
    EXPECT_EQ(screen->SquadRankText->text(), "-");
    EXPECT_EQ(screen->PlayerGearPowerText->text(), "0") << "no worn items";
}

TEST_F(ProfileMenuTest, EdgeValuesOfParagonCombatTimeAndName)
{
    UserProfileInfoDB profile = Profile();
    profile.ParagonLevel = 0;
    profile.StatsTotalCombatTime = 0.0f;
    // Another player picks this name, so its tags must appear as plain characters. The closing
    // noparse tag covers a name that tries to end such a block itself.
    profile.Name = "<b>Ria</noparse>";
    screen->Load(profile);
    EXPECT_FALSE(screen->PlayerParagonLevelText->gameObject()->activeSelf()) << "paragon 0 hides the text";
    EXPECT_EQ(screen->TimeInCombatText->text(), "0sec");
    EXPECT_EQ(screen->PlayerNameText->text(), ui::RichText::Escape("<b>Ria</noparse>")) << "another player's text";

    // Converting an infinite float to an integer is undefined behaviour in C++, so the value has
    // to be caught before it is split into days and hours.
    profile.StatsTotalCombatTime = std::numeric_limits<float>::infinity();
    screen->Load(profile);
    EXPECT_EQ(screen->TimeInCombatText->text(), "0sec") << "a stored value that is not finite counts as none";
}

// Body and Stock count, while Helmet is a slot without an item and must be skipped, not
// dereferenced.
TEST_F(ProfileMenuTest, GearPowerSumsThePresentWornItems)
{
    UserProfileInfoDB profile = Profile();
    ItemData body;
    body.ItemLevel = 20;
    ItemData stock;
    stock.ItemLevel = 7;
    profile.EquippedItems = PlayerSnapshot::ItemMap{{ItemTypes::Body, body}, {ItemTypes::Helmet, std::nullopt}};
    (*profile.EquippedItems)[ItemTypes::Stock] = stock;
    // The expected sum comes from the item rules themselves, so a change to the power formula
    // doesn't break this test. Temporaries are used so that the calculation works on copies.
    const std::int64_t expected = ItemData(body).GetPowerLevel() + ItemData(stock).GetPowerLevel();
    // Capturing starts after the expected value is computed, so the errors counted below come from
    // Load alone: at least one for each of the two worn items.
    engine::LogCapture log;
    screen->Load(profile);
    EXPECT_EQ(screen->PlayerGearPowerText->text(), std::to_string(expected));
    EXPECT_GE(log.Count(engine::LogType::Error, "Prefab not found"), 2) << "each worn item is recomputed";
}

TEST_F(ProfileMenuTest, TheLoadoutPanelShowsTheSnapshotsBuildReadOnly)
{
    UserProfileInfoDB profile = Profile();
    ItemData body;
    body.UniqueInstanceId = 70;
    body.ItemLevel = 20;
    profile.EquippedItems = PlayerSnapshot::ItemMap{{ItemTypes::Body, body}, {ItemTypes::Helmet, std::nullopt}};
    profile.Utilities = PlayerSnapshot::SpentList{{"a", 2}, {"b", 5}};
    engine::LogCapture log;
    screen->Load(profile);
    // A plain pointer that is used again after the second Load, so the screen must keep this panel
    // and refill it.
    LoadoutsPanel* panel = screen->LoadoutsPanelEntry.get();
    ASSERT_NE(panel, nullptr);
    // Collecting the filled slots into a map lets one comparison prove two things: Body shows item
    // 70, and no other slot shows anything.
    std::map<ItemTypes, std::int32_t> shown;
    for (const auto& [type, slot] : panel->EquipmentSlotList) {
        if (slot->Data) shown[type] = slot->Data->UniqueInstanceId;
    }
    EXPECT_EQ(shown, (std::map<ItemTypes, std::int32_t>{{ItemTypes::Body, 70}})) << "the other player's worn items";
    // 2 + 5 = 7, the sum over the spent list.
    EXPECT_EQ(panel->utilitySpendText->text(), "7") << "their spent points";
    EXPECT_FALSE(panel->SaveLoadoutButton->gameObject()->activeSelf()) << "nothing to save, load or rename";
    EXPECT_FALSE(panel->LoadLoadoutButton->gameObject()->activeSelf());
    EXPECT_FALSE(panel->RenameButton->gameObject()->activeSelf());
    EXPECT_FALSE(panel->UnlockRoot->activeSelf());

    // This profile has no items and an empty spent list, so whatever is still shown would be left
    // over from the first one.
    UserProfileInfoDB other = Profile();
    other.Utilities = PlayerSnapshot::SpentList{};
    screen->Load(other);
    for (const auto& [type, slot] : panel->EquipmentSlotList) EXPECT_FALSE(slot->Data) << "the next profile clears the slots";
    EXPECT_EQ(panel->utilitySpendText->text(), "0");
}

TEST_F(ProfileMenuTest, PassMarkerOnlyForTheActiveSeasonsHolder)
{
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    // Without an active season the number is arbitrary. The first two cases then expect a hidden
    // marker, because their last field depends on the season being there.
    const std::int32_t active = season ? season->Season : 7;
    struct Case {
        const char* what;
        std::int32_t season;
        bool unlocked;
        std::optional<bool> anyTime;
        bool shown;
    };
    // The marker needs the active season together with either flag. An absent any-time value
    // counts as not held, and both flags set for the previous season are still not enough.
    const Case cases[] = {
        {"holder this season", active, true, std::nullopt, season != nullptr},
        {"held at any time this season", active, false, true, season != nullptr},
        {"not bought", active, false, false, false},
        {"an earlier season only", active - 1, true, true, false},
    };
    // The same screen is loaded again for each case, so the later ones also show that a visible
    // marker is switched off.
    for (const Case& c : cases) {
        UserProfileInfoDB profile = Profile();
        profile.SlayerPassSeason = c.season;
        profile.SlayerPassUnlocked = c.unlocked;
        profile.SlayerPassUnlockedAnyTime = c.anyTime;
        screen->Load(profile);
        EXPECT_EQ(screen->PassObject->activeSelf(), c.shown) << c.what;
    }
}

TEST_F(ProfileMenuTest, CloseButtonHidesTheScreen)
{
    screen->Show();
    // Without this check the final one would pass on a screen that had not opened at all.
    ASSERT_TRUE(screen->IsOpen());
    screen->CloseButton->Press();
    EXPECT_FALSE(screen->IsOpen());
}

TEST_F(ProfileMenuTest, ANameFetchedFromTheServerOpensThatPlayersPublicProfile)
{
    devserver::routes::SetPlayerTable(Server(), kRia, "user_data",
        std::string(R"({"lvl":27,"plvl":3,"st_zk":55,"st_ct":120.5,"CurrentStageLevel":9,"sps":4,"spu":true,"scr":999})"),
        1);
    EXPECT_TRUE(FetchByName("Ria"));
    // Reading the list straight after the fetch relies on the profile being shown no later than
    // the row is enabled again. The fatal check also protects the index below.
    ASSERT_EQ(presenter.shown.size(), 1u);
    const UserProfileInfoDB& ria = presenter.shown[0];
    EXPECT_EQ(ria.Name, std::optional<std::string>("Ria"));
    EXPECT_EQ(ria.UserId, kRia);
    EXPECT_EQ(ria.Level, 27);
    EXPECT_EQ(ria.ParagonLevel, 3);
    EXPECT_EQ(ria.StatsTotalZombieKilled, 55);
    EXPECT_FLOAT_EQ(ria.StatsTotalCombatTime, 120.5f);
    EXPECT_EQ(ria.CurrentStageLevel, 9);
    EXPECT_EQ(ria.SlayerPassSeason, 4);
    EXPECT_TRUE(ria.SlayerPassUnlocked);
    // The table holds no squad rank or dimension, so both arrive as -1, which the screen shows as
    // a dash.
    EXPECT_EQ(ria.SquadRank, -1);
    EXPECT_EQ(ria.HighestDimensionLevel, -1);
}

TEST_F(ProfileMenuTest, AnUnknownNameOrAFailureOpensNothingAndFreesTheRow)
{
    EXPECT_TRUE(FetchByName("Nobody"));
    // Ria is a name the server can resolve, so this time the failure comes from the injected 500
    // and not from the lookup.
    Server().InjectFault(ChatChannels::ProfileInfoPath, devserver::Fault::Envelope(500, "down"));
    EXPECT_TRUE(FetchByName("Ria"));
    // Checked once after both fetches, so neither may have opened a profile.
    EXPECT_TRUE(presenter.shown.empty());
}

}  // namespace
}  // namespace Valdrenn::testing
