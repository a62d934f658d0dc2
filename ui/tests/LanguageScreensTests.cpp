// The language list, the translation report against the dev server's
// translate and vote paths, and the settings screen with its reset roads.

#include "ui/tests/LocalizationFixture.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "devserver/routes/SocialRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestHelperArgs.h"
#include "ui/localization/LanguageReportMenu.h"
#include "ui/localization/LanguageSettingsMenu.h"
#include "ui/menus/InputPopupMenu.h"
#include "platform/engine/Time.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/settings/SettingsMenu.h"

namespace Valdrenn {
namespace {

namespace ui = engine::ui;
using testing::LocalizationFixture;
using testing::kPlayerId;

class LanguageScreensTest : public LocalizationFixture {
protected:
    // Can be null when no popup has been made yet, so callers test it before use.
    ModalPopupMenu* Popup() { return ModalPopupMenu::Current(); }
    bool PopupShows(const std::string& description)
    {
        // Compares the whole description, so escaped markup has to match character for character.
        return Popup() != nullptr && Popup()->IsOpen() && Popup()->Description() == description;
    }
    std::string Field(const engine::net::QueryParams& form, const std::string& name)
    {
        for (const auto& [key, value] : form) {
            if (key == name) return value;
        }
        // A value no real form sends, so a comparison with an absent field fails with readable
        // text instead of an exception.
        return "<absent>";
    }
    // The last request the server received on `path`.
    std::optional<devserver::Request> Last(const std::string& method, const std::string& path)
    {
        // Later matches overwrite earlier ones, which leaves the newest. The result is a copy, so
        // requests that arrive afterwards do not change it.
        std::optional<devserver::Request> found;
        for (const devserver::Request& request : server->Requests()) {
            if (request.Method == method && request.Path == path) found = request;
        }
        return found;
    }
    // A suggestion by another player, saved through that player's session.
    int SuggestAs(std::int64_t userId, const std::string& name, const std::string& text)
    {
        devserver::routes::SetPlayerName(*server, userId, name);
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        // Session and token are shared by all requests of the process. The player's own pair is
        // kept here and put back below; otherwise every later request of the test would run as the
        // other player.
        const std::string ownSession = settings.Session();
        const std::string ownToken = settings.Token();
        const devserver::SessionTicket other = server->IssueSession(userId);
        settings.SetSession(other.Session);
        settings.SetToken(other.Token);
        RequestHelperArgs<TranslateDB> save(LanguageReportMenu::OwnPath);
        int id = 0;
        bool done = false;
        const ParamArgs key = ParamArgs{{{"localization_id", "menu.play"}, {"language_id", "German"}}};
        const ParamArgs args = ParamArgs{{{"translate_text", text}}};
        // The routine refers to locals of this function, so the function must not return before
        // done is set; the wait below sees to that.
        auto host = [&]() -> engine::Routine {
            // The answer code of a save is the id of the stored row. The vote test later expects
            // that number in the request. It stays 0 if no answer comes, which the caller checks.
            co_yield save.RequestSaveData(key, args, [&](int code) { id = code; });
            done = true;
        };
        engine::Routines::StartFree(host());
        // An EXPECT, because ASSERT cannot be used in a function that returns a value, and because
        // the session must be put back even after a failed wait.
        EXPECT_TRUE(WaitFor([&] { return done; }));
        settings.SetSession(ownSession);
        settings.SetToken(ownToken);
        return id;
    }
    void German()
    {
        localization->ChangeLanguage(VelkoLanguages::German);
        // The language pack arrives later than the call, so the helper waits until a second pack
        // stands beside the first one.
        ASSERT_TRUE(StepUntil([&] { return localization->LanguagePacks().size() == 2; }));
    }
};

TEST_F(LanguageScreensTest, TheListShowsThirteenLanguagesAndSelectingOneStoresItFirst)
{
    auto* list = ui->GetMenu<LanguageSettingsMenu>();
    ASSERT_NE(list, nullptr);
    list->Show();
    // These pointers are good only while the list is open: closing it empties the entries, so they
    // are not used after CloseClicked.
    const std::vector<LanguageButtonEntry*> rows = list->Entries();
    ASSERT_EQ(rows.size(), 13u);
    // The order on screen is fixed and tested by position; the other checks rely on it, with
    // German at index 2 and French at index 4.
    const std::vector<VelkoLanguages> order = {VelkoLanguages::English, VelkoLanguages::Dutch, VelkoLanguages::German,
        VelkoLanguages::Spanish, VelkoLanguages::French, VelkoLanguages::Portuguese, VelkoLanguages::Russian,
        VelkoLanguages::Chinese, VelkoLanguages::Japanese, VelkoLanguages::Korean, VelkoLanguages::Vietnamese,
        VelkoLanguages::Italian, VelkoLanguages::Polish};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->Language(), order[i]) << i;
        EXPECT_EQ(rows[i]->InnerToggle->isOn(), i == 0) << "no stored language: English";
    }
    EXPECT_EQ(rows[2]->LanguageText->text(), "Deutsch") << "the display name of the design data";

    // Read inside the event, because a check after the press could not tell whether storing or
    // changing came first. If nothing were stored yet, the fallback 1 would show up instead of 16.
    std::optional<int> storedWhenChanged;
    auto sub = localization->LanguageChangedEvent.Subscribe(
        [&] { storedWhenChanged = engine::PlayerPrefs::GetInt(LocalizationManager::CurrentLanguageKey, 1); });
    ASSERT_TRUE(rows[4]->Button->Press());
    // The stored number belongs to the language and not to the row: French sits at index 4 but is
    // saved as 16.
    EXPECT_EQ(storedWhenChanged, 16) << "stored before the language changes";
    EXPECT_EQ(localization->CurrentLocalization(), VelkoLanguages::French);
    // Goes over all rows, so it also proves that the English toggle went off again.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->InnerToggle->isOn(), i == 4) << i;

    list->CloseClicked();
    EXPECT_FALSE(list->IsOpen());
    EXPECT_TRUE(list->Entries().empty()) << "rows live only while the list is shown";
    EXPECT_TRUE(ui->GetMenu<SettingsMenu>()->IsOpen());
}

TEST_F(LanguageScreensTest, ASuggestionIsSubmittedListedAndVotedOnTheServer)
{
    // The report asks for suggestions in the current language, so German has to be active before
    // the menu loads "menu.play", or the suggestion saved next would not be listed.
    German();
    // Holds a colour tag and a localization token. Both must reach the screen as plain characters:
    // no red text, and no translated word in place of the token.
    const std::string outside = "<color=red>Los</color> $menu.play$";
    const int other = SuggestAs(12, "<b>Eve</b>", outside);
    ASSERT_GT(other, 0);

    auto* report = ui->GetMenu<LanguageReportMenu>();
    report->Show();
    report->LoadLocalizationId(VelkoLocalizationId("menu.play"));
    ASSERT_TRUE(WaitFor([&] { return report->Entries().size() == 1; }));
    const auto own = Last("GET", LanguageReportMenu::OwnPath);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->Param("param"), std::optional<std::string>(R"({"localization_id":"menu.play","language_id":"German"})"));
    auto* edit = ui::UITest::FindControl<ui::Button>("EditButton");
    ASSERT_NE(edit, nullptr) << "no own suggestion: the Edit button shows";

    // The community's text is outside text: shown as it came.
    LanguageCommunityVoteEntry* theirs = report->Entries()[0];
    // VisibleText gives what a player would read, so equality means that the tags were escaped and
    // not applied.
    EXPECT_EQ(ui::RichText::VisibleText(theirs->TranslateText->text()), outside);
    EXPECT_EQ(ui::RichText::VisibleText(theirs->NameText->text()), "<b>Eve</b>");
    // The second check from the other side: a tag that took effect would give the character at
    // index 1 a colour.
    EXPECT_FALSE(ui::RichText::ColorAt(theirs->TranslateText->text(), 1).has_value());
    EXPECT_TRUE(theirs->UpVoteButton->interactable()) << "another player's, not voted yet";

    report->EditTranslation();
    // Looked up only after EditTranslation, when the field is on screen.
    auto* field = ui::UITest::FindControl<ui::InputField>("TargetTranslateText");
    ASSERT_NE(field, nullptr);
    field->SetText("Jetzt spielen");
    report->SubmitTranslation();
    // The list is drawn again once the server has answered, now with the player's own suggestion
    // beside the other one.
    ASSERT_TRUE(WaitFor([&] { return report->Entries().size() == 2; }));
    const auto submit = Last("POST", LanguageReportMenu::OwnPath);
    ASSERT_TRUE(submit.has_value());
    EXPECT_EQ(Field(submit->Form, "cparam"), R"({"translate_text":"Jetzt spielen"})");
    // Logged once for the submit made through the menu; the save in SuggestAs uses the request
    // helper directly and adds no such line.
    EXPECT_EQ(logs.Count(engine::LogType::Log, "Return: "), 1);
    for (LanguageCommunityVoteEntry* entry : report->Entries()) {
        if (entry->Data()->user_id == kPlayerId) {
            EXPECT_FALSE(entry->UpVoteButton->interactable()) << "one's own suggestion cannot be voted on";
            EXPECT_FALSE(entry->DownVoteButton->interactable());
        }
    }

    for (LanguageCommunityVoteEntry* entry : report->Entries()) {
        if (entry->Data()->user_id == 12) entry->DownVote();
    }
    // Asks for the entries anew on each poll, since the answer to the vote can redraw the list;
    // pointers taken earlier, such as theirs, are not used from here on.
    ASSERT_TRUE(WaitFor([&] {
        for (LanguageCommunityVoteEntry* entry : report->Entries())
            if (entry->Data()->user_id == 12 && entry->Data()->voted == -1) return true;
        return false;
    }));
    const auto vote = Last("POST", LanguageReportMenu::VotePath);
    ASSERT_TRUE(vote.has_value());
    // The id travels as a quoted string inside JSON: a row with id 5 would be sent as
    // {"user_translate_id":"5"}. The vote itself is a string too.
    EXPECT_EQ(Field(vote->Form, "param"), "{\"user_translate_id\":\"" + std::to_string(other) + "\"}");
    EXPECT_EQ(Field(vote->Form, "cparam"), R"({"vote":"-1"})");
    for (LanguageCommunityVoteEntry* entry : report->Entries()) {
        if (entry->Data()->user_id != 12) continue;
        EXPECT_FALSE(entry->UpVoteButton->interactable()) << "voted already";
        EXPECT_EQ(entry->DownVoteButton->GetComponent<ui::Image>()->color(), entry->DownvoteColor);
        EXPECT_EQ(entry->UpVoteButton->GetComponent<ui::Image>()->color(), entry->NeutralColor);
        // No one else has voted, so the total is 0 - 1 = -1.
        EXPECT_EQ(entry->LikeAmountText->text(), "-1");
    }

    // Reopened: the own suggestion is in the field; typing it back disables
    // Submit again.
    report->LoadLocalizationId(VelkoLocalizationId("menu.play"));
    // The saved suggestion comes from the server, so the field fills some steps after the load
    // call.
    ASSERT_TRUE(WaitFor([&] { return field->text() == "Jetzt spielen"; }));
    auto* submitButton = ui::UITest::FindControl<ui::Button>("SubmitTranslationButton");
    // Submit compares the field with the saved text and not with an earlier edit: one added
    // character enables it, and removing that character disables it.
    field->SetText("Jetzt spielen!");
    EXPECT_TRUE(submitButton->interactable());
    field->SetText("Jetzt spielen");
    EXPECT_FALSE(submitButton->interactable());
}

TEST_F(LanguageScreensTest, AcceptedSuggestionsComeFirstThenTheHigherTotals)
{
    auto* report = ui->GetMenu<LanguageReportMenu>();
    report->Show();
    // Builds rows in memory, so the sorting is tested without the server. Each row gets a user of
    // its own: id 3 belongs to user 53.
    auto row = [](std::int32_t id, std::int32_t accepted, std::optional<std::int32_t> votes) {
        auto r = std::make_shared<TranslateDB>();
        r->id = id;
        r->user_id = 50 + id;
        r->accepted_answer = accepted;
        r->votes = votes;
        return r;
    };
    report->DrawCommunityVotes(std::vector{row(1, 0, 5), row(2, 1, 0), row(3, 0, 9), row(4, 0, std::nullopt), row(5, 0, 5)});
    std::vector<std::int32_t> ids;
    for (LanguageCommunityVoteEntry* entry : report->Entries()) ids.push_back(entry->Data()->id);
    // Row 2 leads with 0 votes because it is accepted. Then 9 votes beat 5, rows 1 and 5 tie and
    // keep the order they came in, and row 4, whose votes are not set, ends last.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 3, 1, 5, 4}));
    EXPECT_TRUE(report->Entries()[0]->AcceptedAnswer->activeSelf());
    EXPECT_FALSE(report->Entries()[1]->AcceptedAnswer->activeSelf());
    report->DrawCommunityVotes(std::nullopt);
    EXPECT_TRUE(report->Entries().empty()) << "no list: an empty container";
}

// --------------------------------------------------------------- settings

TEST_F(LanguageScreensTest, TheSettingsScreenEditsACopyAndClosingSavesLikeApplying)
{
    auto* settings = ui->GetMenu<SettingsMenu>();
    ASSERT_NE(settings, nullptr);
    // The title screen is opened before the settings, because the Account tab depends on it when
    // the screen is shown.
    ui->FindInstantiatedMenu<MainMenu>()->Show();
    settings->Show();
    ASSERT_FALSE(settings->Groups.empty());
    for (const SettingsMenu::SettingsTab& tab : settings->Groups) {
        if (tab.TabType == SettingsTabType::Account) {
            EXPECT_FALSE(tab.TabButton->interactable()) << "title screen open";
        }
    }
    EXPECT_EQ(settings->MoveModeOptions(), std::vector<std::string>{"Click To Move"}) << "no joystick in the design data";

    settings->SetTab(SettingsTabType::Controls);
    auto* autoAim = ui::UITest::FindControl<ui::Toggle>("AutoAimToggle");
    ASSERT_NE(autoAim, nullptr);
    // Auto aim goes on first, since the auto fire row can be found only while it is on. It is
    // switched off last, to see what happens to an auto fire value whose row is gone.
    autoAim->SetIsOn(true);
    auto* autoFire = ui::UITest::FindControl<ui::Toggle>("AutoFireToggle");
    ASSERT_NE(autoFire, nullptr);
    autoFire->SetIsOn(true);
    autoAim->SetIsOn(false);
    // Find returns null for a row that is hidden.
    EXPECT_EQ(ui::UITest::Find("AutoFireRow"), nullptr) << "auto fire shows only with auto aim";
    EXPECT_TRUE(settings->LocalSettings.AutoFire) << "and keeps its value";
    // The controls write to the screen's own LocalSettings; the key appears in the store only when
    // the close button applies them.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(SettingsMenu::SettingsPlayerPrefsKey)) << "nothing saved before closing";

    ASSERT_TRUE(ui::UITest::Press("CloseButton"));
    EXPECT_FALSE(settings->IsOpen());
    // Reads the store again instead of the screen's copy, so it proves that the values were really
    // written.
    const LocalSettingsData stored = SettingsMenu::LoadSettings();
    EXPECT_TRUE(stored.AutoFire);
    EXPECT_FALSE(stored.AutoAim);

    ui->FindInstantiatedMenu<MainMenu>()->Hide();
    // Changed while the screen is closed; the options and the tab state are worked out anew by the
    // next Show.
    GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>()->JoystickEnabled = true;
    settings->Show();
    EXPECT_EQ(settings->MoveModeOptions(), (std::vector<std::string>{"Joystick", "Click To Move"}));
    for (const SettingsMenu::SettingsTab& tab : settings->Groups) {
        if (tab.TabType == SettingsTabType::Account) {
            EXPECT_TRUE(tab.TabButton->interactable());
        }
    }
    EXPECT_TRUE(settings->LocalSettings.AutoFire) << "reloaded from the store";

    // The volume reaches the live settings while the slider moves; leaving
    // without applying saves nothing and restores normal game speed.
    engine::Time::SetTimeScale(GameManager::PauseTimeScale);
    const float storedVolume = SettingsMenu::LoadSettings().Volume;
    settings->SetTab(SettingsTabType::Audio);
    auto* volume = ui::UITest::FindControl<ui::Slider>("VolumeSlider");
    ASSERT_NE(volume, nullptr);
    // Picks a value that is sure to differ from the stored one: 0.8 gives 0.25, and 0.5 gives
    // 0.75. With an equal value the last check could not fail.
    volume->SetValue(storedVolume > 0.5f ? 0.25f : 0.75f);
    EXPECT_EQ(GameLocalSettings::Settings().Volume, volume->value());
    // Hide leaves the screen without the saving done by the close button, so the store keeps the
    // old volume.
    settings->Hide();
    EXPECT_EQ(engine::Time::timeScale(), GameManager::UnpauseTimeScale);
    EXPECT_EQ(SettingsMenu::LoadSettings().Volume, storedVolume);
}

TEST(ResetCode, SixDigitsWithLeadingZeros)
{
    // Padding keeps the length at six for small numbers: 42 becomes "000042". The other two cases
    // are the ends of the range.
    EXPECT_EQ(SettingsMenu::ResetCode(42), "000042");
    EXPECT_EQ(SettingsMenu::ResetCode(0), "000000");
    EXPECT_EQ(SettingsMenu::ResetCode(999999), "999999");
}

TEST_F(LanguageScreensTest, ResetAnswersTakeTheirRoads)
{
    struct Case {
        const char* what;
        std::string answer;
        std::optional<std::string> popup;  // none: nothing shown
        bool logsOut;
    };
    // Both failure cases put this text in front of the escaped server answer, so markup in an
    // answer is shown and not applied.
    const std::string failed = SettingsMenu::ResetFailedText;
    const Case cases[] = {
        {"the answer 1 is a reset", "1", "You account has been reset.", true},
        {"an envelope shows the server's message, escaped",
            R"({"code":500,"message":"Player <b>locked</b>"})", failed + ui::RichText::Escape("Player <b>locked</b>"), false},
        {"an answer that is no JSON is a failed reset", "<html>Bad gateway</html>",
            failed + ui::RichText::Escape("<html>Bad gateway</html>"), false},
        {"the JSON text null shows nothing", "null", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The queue is emptied before the open popup is hidden, so that no waiting popup can take
        // its place and be mistaken for the result of this case.
        ModalPopupMenu::ClearQueue();
        if (Popup() != nullptr) Popup()->Hide();
        // The count grows from case to case, so each one compares with the value before its own
        // call.
        const int logoutsBefore = ui->FindInstantiatedMenu<MainMenu>()->LogoutCount;
        EXPECT_NO_THROW(SettingsMenu::HandleResetAnswer(c.answer));
        // The popup need not be up when HandleResetAnswer returns; two frames give it time to
        // open.
        engine.StepFrames(2);
        if (c.popup) {
            EXPECT_TRUE(PopupShows(*c.popup)) << (Popup() ? Popup()->Description() : "<no popup>");
            EXPECT_EQ(Popup()->Title(), "Reset Game");
        } else {
            EXPECT_TRUE(Popup() == nullptr || !Popup()->IsOpen());
        }
        EXPECT_EQ(ui->FindInstantiatedMenu<MainMenu>()->LogoutCount > logoutsBefore, c.logsOut);
    }
    // Over all four cases just one answer is unreadable, the HTML page. The text null is valid
    // JSON and must not be logged as an error.
    EXPECT_EQ(logs.Count(engine::LogType::Error, "The reset answer could not be read"), 1);
}

TEST_F(LanguageScreensTest, TheResetFlowAsksForTheCodeAndResetsOnTheServer)
{
    PlayerSaveData::Instance().SetDataLoaded(true);
    // Gives the server a table to delete; without it the check for an absent table at the end
    // would prove nothing.
    devserver::routes::SetPlayerTable(*server, kPlayerId, "user_data", std::string(R"({"Gold":3})"), 2);
    // This marker makes Guest the last provider, which the sign-in after the reset has to pick up.
    engine::PlayerPrefs::SetInt("LoginGuest", 1);
    std::vector<LoginType> signIns;
    // The hook replaces the real sign-in with a recorder. It refers to a local vector, so it is
    // cleared at the end of the test.
    MainMenu::LoginFlow = [&](LoginType type) { signIns.push_back(type); };

    auto* settings = ui->GetMenu<SettingsMenu>();
    settings->Show();
    settings->ResetAccount();
    auto* input = ui->FindInstantiatedMenu<InputPopupMenu>();
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(input->IsOpen());
    EXPECT_FALSE(input->ConfirmInteractable()) << "starts disabled";
    auto* descriptionLabel = input->FindWidget<ui::TextLabel>("Description");
    ASSERT_NE(descriptionLabel, nullptr);
    const std::string description = descriptionLabel->text();
    const std::size_t at = description.find("<size=48>");
    ASSERT_NE(at, std::string::npos);
    // The opening tag is nine characters long, so the code starts at at + 9 and runs for six
    // digits. A change to the size tag in the description breaks this lookup.
    const std::string code = description.substr(at + 9, 6);
    ASSERT_EQ(code.size(), 6u);
    // Changes only the first digit and keeps six of them: "123456" becomes "223456", and "923456"
    // becomes "023456". So the length is right and only the value is wrong.
    const std::string wrong = code[0] == '9' ? "0" + code.substr(1) : std::to_string(code[0] - '0' + 1) + code.substr(1);

    ui::InputField* field = input->Field();
    EXPECT_EQ(field->TypeText("ab"), 0) << "digits only";
    field->TypeText(code.substr(0, 5));
    EXPECT_FALSE(input->ConfirmInteractable()) << "five digits";
    // SetText runs the same check as typing, so confirm reacts to whole replaced texts as well.
    field->SetText(wrong);
    EXPECT_FALSE(input->ConfirmInteractable()) << "six wrong digits";
    field->SetText(code);
    EXPECT_TRUE(input->ConfirmInteractable());

    ASSERT_TRUE(input->PressConfirm());
    // The second question opens a frame after the code is confirmed; nothing has been sent to the
    // server yet.
    engine.StepFrames(1);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->Title(), "Confirm Reset Game");
    // The question names the player whose account is about to be reset, in yellow.
    EXPECT_NE(Popup()->Description().find("<color=yellow>Ada</color>"), std::string::npos);
    ASSERT_TRUE(Popup()->PressConfirm());  // "Reset"
    ASSERT_TRUE(WaitFor([&] { return PopupShows("You account has been reset."); }));
    const auto reset = Last("POST", SettingsMenu::ResetGamePath);
    ASSERT_TRUE(reset.has_value());
    EXPECT_EQ(Field(reset->Form, "user_id"), std::to_string(kPlayerId));
    EXPECT_FALSE(devserver::routes::GetPlayerTable(*server, kPlayerId, "user_data")) << "the server dropped the tables";

    // The popup about the finished reset is still open here, so the logout does not wait for the
    // player to close it.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("LoginGuest")) << "the logout deleted the login markers";
    ASSERT_TRUE(Popup()->PressConfirm());
    // The login marker is already deleted at this point, so the provider must have been remembered
    // before the logout. The sign-in starts only when the player confirms the popup.
    EXPECT_EQ(signIns, std::vector<LoginType>{LoginType::Guest}) << "signed in again with the last provider";
    EXPECT_FALSE(input->IsOpen());
    MainMenu::LoginFlow = nullptr;
}

}  // namespace
}  // namespace Valdrenn
