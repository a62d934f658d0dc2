// The privacy check over the region service and consent dialog stand-ins:
// who is asked, what reaches the modules, the dialog's toggles mapped to the
// stored record, dismissal, and the stored record read back.
#include "online/ValdrennPrivacy.h"

#include "app/GameManager.h"
#include "app/VelkoGameModule.h"
#include "online/OnlineScreens.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/services/PrivacyServices.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using engine::services::AdRuntime;
using engine::services::AnalyticsOptOut;
using engine::services::RegionAnswer;
using engine::services::RegionCheck;
using Platform = ValdrennPrivacy::Platform;

// Runs the consent check inside a real GameManager and collects what its modules receive. The
// manager creates the recorder module itself, so the tests hold no pointer to it and read this
// static list instead. A test sets the region answer, calls Check, then looks at the list, the
// dialog and PlayerPrefs. Platform, region and dialog state is static too, so SetUp and TearDown
// both reset it.
std::vector<ValdrennAppConsent>& Received()
{
    static std::vector<ValdrennAppConsent> received;
    return received;
}

class ConsentRecorder final : public VelkoGameModule<ConsentRecorder> {
public:
    void InitializeModule() override {}
    void OnConsentReceived(const ValdrennAppConsent& consent) override { Received().push_back(consent); }
};

bool Same(const ValdrennAppConsent& a, const ValdrennAppConsent& b)
{
    return a.advertisingConsent == b.advertisingConsent && a.notificationConsent == b.notificationConsent
        && a.analyticsConsent == b.analyticsConsent;
}

// All three parameters have one type, so swapped arguments would compile unnoticed; the order is
// advertising, notification, analytics.
ValdrennAppConsent Consent(ConsentStatus ad, ConsentStatus notification, ConsentStatus analytics)
{
    ValdrennAppConsent c;
    c.advertisingConsent = ad;
    c.notificationConsent = notification;
    c.analyticsConsent = analytics;
    return c;
}

class Privacy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list outlives each test, so leftovers would upset the checks that expect exactly one
        // entry.
        Received().clear();
        ValdrennPrivacy::Reset();
        RegionCheck::Reset();
        AnalyticsOptOut::Reset();
        AdRuntime::Initialized = false;
        ValdrennPrivacy::RunningOn = Platform::Android;
        // Set before the manager is added below, so that the recorder is among its modules when
        // the first consent is handed out.
        GameManager::CustomModuleList = [] {
            GameManager::ModuleList list;
            list.push_back(std::make_unique<ConsentRecorder>());
            return list;
        };
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine.Step();
    }
    void TearDown() override
    {
        // Without this the recorder list would carry over into later tests in the same process.
        GameManager::CustomModuleList = nullptr;
        ValdrennPrivacy::Reset();
        RegionCheck::Reset();
        ValdrennPrivacy::RunningOn = Platform::Android;
    }
    void Check()
    {
        // The check runs as a routine over frames. Check returns after three of them whether or
        // not the routine has finished, which lets a test look at it while it is still waiting.
        engine::Routines::StartFree(privacy.PrivacyCheck());
        engine.StepFrames(3);
    }
    engine::services::ConsentDialog* Dialog() { return ValdrennPrivacy::Dialog(); }

    // Declared before the privacy object, so the engine is built first and destroyed last.
    engine::ScopedEngine engine;
    ValdrennPrivacy privacy;
};

TEST_F(Privacy, TheRegionAnswerDecidesWhoIsAsked)
{
    struct Case {
        const char* what;
        Platform platform;
        RegionAnswer answer;
        bool asked;
        int storedEea;
    };
    // The stored flag alone does not decide who is asked. Inside stores 1, yet iOS is not asked;
    // outside and unknown both store 0, yet on Android only unknown is asked.
    const Case cases[] = {
        {"Android inside", Platform::Android, RegionAnswer::Inside, true, 1},
        {"Android outside", Platform::Android, RegionAnswer::Outside, false, 0},
        {"Android, region unknown: asked, not assumed to agree", Platform::Android, RegionAnswer::Unknown, true, 0},
        {"editor outside, forced", Platform::Editor, RegionAnswer::Outside, true, 0},
        {"iOS inside", Platform::IOS, RegionAnswer::Inside, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Received().clear();
        ValdrennPrivacy::Reset();
        // With the key gone, a check that writes nothing reads back as -1. Otherwise the 0 from
        // "Android outside" would satisfy the next case by itself.
        engine::PlayerPrefs::DeleteKey("EEA");
        ValdrennPrivacy::RunningOn = c.platform;
        RegionCheck::Answer = c.answer;
        Check();
        EXPECT_EQ(engine::PlayerPrefs::GetInt("EEA", -1), c.storedEea);
        if (c.asked) {
            ASSERT_NE(Dialog(), nullptr);
            EXPECT_TRUE(Dialog()->IsShowing());
            EXPECT_FALSE(Dialog()->Dismissible());
            EXPECT_TRUE(Received().empty()) << "nothing before the player answers";
        } else {
            // Consent granted without asking is not kept as a stored record: the stored consent is
            // not cleared between cases, and the next Android case is still asked.
            EXPECT_EQ(Dialog(), nullptr);
            ASSERT_EQ(Received().size(), 1u);
            EXPECT_TRUE(Same(Received().front(), ValdrennAppConsent::AllGranted()));
            EXPECT_TRUE(AdRuntime::Initialized);
        }
    }
}

TEST_F(Privacy, TheCheckWaitsForTheRegionAnswer)
{
    // Holds the answer back until Deliver. Outside is chosen because it hands out consent with no
    // dialog, so the list going from 0 to 1 entries shows that the check resumed.
    RegionCheck::Hold = true;
    RegionCheck::Answer = RegionAnswer::Outside;
    Check();
    EXPECT_TRUE(Received().empty());
    RegionCheck::Deliver();
    engine.StepFrames(2);
    EXPECT_EQ(Received().size(), 1u);
}

TEST_F(Privacy, TheCompletedDialogIsStoredAndHandedOutOnce)
{
    RegionCheck::Answer = RegionAnswer::Inside;
    Check();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->Title, "Data Privacy Consent");
    ASSERT_EQ(Dialog()->Toggles.size(), 2u);
    EXPECT_TRUE(Dialog()->Toggles[0].IsOn) << "no stored consent: on";
    EXPECT_EQ(Dialog()->Toggles[1].Title, "Analytics*");
    EXPECT_NE(Dialog()->Toggles[1].OnDescription.find(AnalyticsOptOut::Url), std::string::npos);
    ASSERT_EQ(Dialog()->Buttons.size(), 1u);
    EXPECT_EQ(Dialog()->Buttons[0].Title, "Accept");
    EXPECT_EQ(Dialog()->Buttons[0].BackgroundColor, (std::array<std::uint8_t, 4>{66, 179, 255, 255}));
    EXPECT_FALSE(Dialog()->Dismiss()) << "the first dialog cannot be dismissed";

    // Only analytics is switched off; advertising keeps its default of on.
    Dialog()->SetToggle(ValdrennPrivacy::AnalyticsToggleId, false);
    Dialog()->Complete(ValdrennPrivacy::AcceptButtonId);
    // The dialog has no toggle for notifications, so that status stays Unknown.
    const ValdrennAppConsent expected = Consent(ConsentStatus::Granted, ConsentStatus::Unknown, ConsentStatus::Revoked);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_TRUE(Same(Received().front(), expected));
    const std::optional<ValdrennAppConsent> stored = ValdrennAppConsent::LoadAppConsent();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(Same(*stored, expected));
    // Pins the exact text because players' devices keep it: Unknown is 0, Granted 1, Revoked 2.
    // Renumbering the statuses would change the meaning of records already saved.
    EXPECT_EQ(engine::PlayerPrefs::GetString(ValdrennAppConsent::StorageKey),
              R"({"advertisingConsent":1,"notificationConsent":0,"analyticsConsent":2})");

    // The next start hands out the stored record without asking.
    Received().clear();
    // Drops the dialog but leaves PlayerPrefs alone, which is what a restart of the app looks like
    // to the check.
    ValdrennPrivacy::Reset();
    Check();
    EXPECT_EQ(Dialog(), nullptr);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_TRUE(Same(Received().front(), expected));

    // From the settings screen: dismissible, preset from the stored record,
    // and dismissing hands out nothing.
    privacy.TryShowConsentDialog(true);
    ASSERT_NE(Dialog(), nullptr);
    // The saved 1 for advertising presets its toggle to on, and the saved 2 for analytics presets
    // the other to off.
    EXPECT_TRUE(Dialog()->Toggles[0].IsOn);
    EXPECT_FALSE(Dialog()->Toggles[1].IsOn);
    EXPECT_TRUE(Dialog()->Dismiss());
    // The one entry is from the second check; the dismissal added none.
    EXPECT_EQ(Received().size(), 1u);
}

TEST_F(Privacy, AFailedOptOutFetchStillAsksWithoutTheLink)
{
    AnalyticsOptOut::Succeeds = false;
    RegionCheck::Answer = RegionAnswer::Inside;
    Check();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->IsShowing());
    // With no address to link, the description points to the settings path instead.
    EXPECT_NE(Dialog()->Toggles[1].OnDescription.find("Settings->Privacy"), std::string::npos);
    EXPECT_FALSE(ValdrennPrivacy::AnalyticsOptOutURL());
}

TEST_F(Privacy, ACachedOptOutAddressAnswersAtOnceAndAgainWhenFetched)
{
    ValdrennPrivacy::AnalyticsOptOutURL() = "https://cached";
    std::vector<std::string> seen;
    ValdrennPrivacy::FetchAnalyticsOptOutURL([&](const std::string& url) { seen.push_back(url); }, {});
    // The callback runs twice when an address is cached, so callers must accept a second, newer
    // value. No frame is stepped here, so both calls happen before the fetch returns.
    EXPECT_EQ(seen, (std::vector<std::string>{"https://cached", AnalyticsOptOut::Url}));
    EXPECT_EQ(ValdrennPrivacy::AnalyticsOptOutURL(), AnalyticsOptOut::Url);
}

TEST_F(Privacy, AnUnreadableStoredConsentCountsAsNone)
{
    // The texts fail at different depths, among them broken JSON, an array in place of the record,
    // and a word where a status number belongs.
    for (const char* text : {"", "{not json", "[1,2]", R"({"advertisingConsent":"yes"})"}) {
        SCOPED_TRACE(text);
        engine::PlayerPrefs::SetString(ValdrennAppConsent::StorageKey, text);
        EXPECT_FALSE(ValdrennAppConsent::LoadAppConsent());
    }
    // Saving no consent must also read back as none, not as a record full of Unknown.
    ValdrennAppConsent::SaveAppConsent(std::nullopt);
    EXPECT_FALSE(ValdrennAppConsent::LoadAppConsent());
}

TEST_F(Privacy, TheFirstParagraphLinksThePolicy)
{
    const std::string text = ValdrennPrivacy::EnFirstParagraph();
    EXPECT_NE(text.find("<a href=\"" + ValdrennPrivacy::ValdrennPolicyURL() + "\">Privacy Policy</a>"), std::string::npos);
    EXPECT_NE(ValdrennPrivacy::ValdrennPolicyURL().find("/privacy-policy"), std::string::npos);
    privacy.ShowConsent(false, {});
    ASSERT_NE(ValdrennPrivacy::Simple(), nullptr);
    // The policy link is checked as the last one, so a link added after it would break this line.
    EXPECT_EQ(ValdrennPrivacy::Simple()->Links.back().Label, "Valdrenn Policy Privacy");
}

}  // namespace
}  // namespace Valdrenn::testing
