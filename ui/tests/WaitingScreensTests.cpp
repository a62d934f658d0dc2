/*
 * Checks the loading menu, the boot canvas with its fading picture and the toast notifications
 * against simulated time. The loading menu is read right after each call, while the fades are
 * checked by advancing frames and looking at both sides of a deadline. ToastTest adds a music
 * manager with a short clip, so that toast sounds can be counted in the audio log.
 */
#include "ui/tests/MenuFixture.h"

#include "framework/GameObjectLoader.h"
#include "platform/engine/ui/Controls.h"
#include "platform/media/VideoPlayer.h"
#include "ui/menus/GameNotificationMenu.h"
#include "ui/menus/LoadingMenu.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"

#include <algorithm>

namespace Valdrenn {
namespace {

namespace ui = engine::ui;

class LoadingMenuTest : public testing::MenuFixture {};

TEST_F(LoadingMenuTest, ProgressUpdatesTheBarThePercentageTheLogAndTheHook)
{
    // The menu appends the three dots to the task itself, so callers pass the bare text.
    LoadingMenu* menu = LoadingMenu::ShowLoadingMenu("Cleaning Old Map");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->TaskText(), "Cleaning Old Map...");
    std::vector<std::pair<float, std::string>> hooked;
    menu->LoadingHook = [&](float fraction, const std::string& task) { hooked.emplace_back(fraction, task); };

    struct Case {
        float fraction;
        const char* percent;
    };
    // Decimals appear only where they are needed: 0.5 reads 50% and 0.125 reads 12.5%. 0.98f has
    // no exact binary form and must still read 98%.
    for (const Case& c : {Case{0.5f, "50%"}, Case{0.98f, "98%"}, Case{0.125f, "12.5%"}}) {
        // The task text is the same in every round, so old lines are cleared to make sure the log
        // check finds the line of this call.
        logs.Clear();
        menu->UpdateLoadingBar(c.fraction, "");
        EXPECT_EQ(menu->PercentageText(), c.percent);
        EXPECT_EQ(menu->BarValue(), c.fraction);
        EXPECT_EQ(menu->TaskText(), "Cleaning Old Map...") << "an empty task keeps the text";
        // The expected line is made by cutting the percent sign off and putting it back inside the
        // bracket: "50%" becomes "[50%] Cleaning Old Map...".
        EXPECT_TRUE(logs.Contains(engine::LogType::Log, std::string("[") + std::string(c.percent).substr(0, std::string(c.percent).size() - 1) + "%] Cleaning Old Map..."));
    }
    menu->UpdateLoadingBar(0.6f, "Spawning");
    EXPECT_EQ(menu->TaskText(), "Spawning...");
    // Three calls from the loop and one with a new task. The hook receives the raw argument, so an
    // empty task arrives empty and no dots are added.
    ASSERT_EQ(hooked.size(), 4u);
    EXPECT_EQ(hooked[0].second, "") << "the hook gets the task as passed";
    EXPECT_EQ(hooked[3].second, "Spawning");

    // Showing it again, open or not, resets it.
    menu->Show();
    EXPECT_EQ(menu->TaskText(), "Loading...");
    EXPECT_EQ(menu->PercentageText(), "0%");
    EXPECT_EQ(menu->BarValue(), 0.0f);
}

TEST_F(LoadingMenuTest, TheBootPictureFadesOnlyOnceItsVideoIsPrepared)
{
    auto makeCanvas = [](bool withVideo) {
        // Built inactive, as a scene object is before it wakes.
        engine::GameObject* canvas = engine::GameObject::Create("LoadingCanvas");
        canvas->SetActive(false);
        auto* cover = engine::GameObject::Create("FadeImage", canvas->transform())->AddComponent<ui::Image>();
        if (withVideo) {
            // Ten frames of preparation keep the video unready at the check after five; the
            // following second covers the rest and the 0.5 s fade.
            canvas->AddComponent<engine::VideoPlayer>()->prepareFrames = 10;
        }
        // Set while the canvas is still inactive, so the value is in place when the component
        // wakes.
        canvas->AddComponent<LoadingCanvas>()->FadeTime = 0.5f;
        canvas->SetActive(true);
        return cover;
    };
    ui::Image* withVideo = makeCanvas(true);
    ui::Image* withoutVideo = makeCanvas(false);
    engine.StepFrames(5);
    EXPECT_EQ(withVideo->color().a, 1.0f) << "still preparing";
    Run(1.0);
    EXPECT_EQ(withVideo->color().a, 0.0f);
    EXPECT_EQ(withoutVideo->color().a, 1.0f) << "no video player: never fades";
}

class ToastTest : public testing::MenuFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the data used further down belongs to it.
        MenuFixture::SetUp();
        // The toast template's sound entry (id 1) with a clip in the catalog.
        engine::AssetCatalog::RegisterAsset("guid-toast-sound", "Audio/Toast",
            [] { return engine::AudioClip::Make("toast", 0.4f); });
        auto* music = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
        auto entry = std::make_shared<VelkoAudio>();
        entry->UniqueId = 1;
        entry->ClipAssetReference.AssetGUID = "guid-toast-sound";
        music->Audios = {entry};
        music->OnGameDataUpdate(data->GameManager()); // the built-in pool size
    }
    GameNotificationMenu* Toasts() { return ui->GetMenu<GameNotificationMenu>(); }
    // The log is static and covers plays from any audio source, so the count picks out the toast
    // clip by its id.
    static std::size_t Sounds()
    {
        const auto& log = engine::AudioSource::log();
        return static_cast<std::size_t>(
            std::count_if(log.begin(), log.end(), [](const engine::AudioPlay& p) { return p.clipId == "toast"; }));
    }
};

TEST_F(ToastTest, RequestsWaitForTheScreenAndEachShowsOnce)
{
    GameNotificationMenu* toasts = Toasts();
    ASSERT_FALSE(toasts->IsOpen());
    GameNotificationMenu::ShowNotification("<color=#46cbe3>Contract completed!</color>", 4.0f);
    EXPECT_TRUE(toasts->IsOpen()) << "the first request shows the screen";
    ASSERT_EQ(toasts->Entries().size(), 1u);
    GameNotificationMenu::ShowNotification("Friend request accepted!", 4.0f);
    EXPECT_EQ(toasts->Entries().size(), 2u) << "open: at once";
    // Hiding and showing would repeat both toasts if a request stayed in the queue after its entry
    // was made.
    toasts->Hide();
    toasts->Show();
    EXPECT_EQ(toasts->Entries().size(), 2u) << "nothing shown twice";
    EXPECT_EQ(toasts->QueuedCount(), 0u);
}

// The runs add up to 0.3, 3.9, 4.1 and 4.45 s. The limit of 4 s lies between the second and the
// third, and a fade of 0.25 s from there ends before the last.
TEST_F(ToastTest, AToastFadesOutWhenItsTimeIsUpAndIsGoneAQuarterSecondLater)
{
    GameNotificationMenu::ShowNotification("Auto battle completed", 4.0f);
    GameNotificationEntry* entry = Toasts()->Entries().front();
    // The reference turns false once the entry is destroyed, whereas the raw pointer would dangle;
    // after that moment only ref may be read.
    const engine::Ref<GameNotificationEntry> ref(entry);
    Run(0.3);
    EXPECT_EQ(entry->Alpha(), 1.0f);
    EXPECT_EQ(Sounds(), 1u) << "the sound plays once the fade-in is done";
    Run(3.6);
    EXPECT_FALSE(entry->FadingOut());
    Run(0.2);
    EXPECT_TRUE(entry->FadingOut());
    Run(0.35);
    EXPECT_FALSE(ref) << "destroyed after its fade-out";
    EXPECT_EQ(Sounds(), 1u);

    GameNotificationMenu::ShowNotification("Stays", std::nullopt);
    GameNotificationEntry* stays = Toasts()->Entries().front();
    Run(60.0);
    EXPECT_FALSE(stays->FadingOut()) << "no duration: until tapped";
    EXPECT_TRUE(stays->Tap());
    EXPECT_TRUE(stays->FadingOut());
}

TEST_F(ToastTest, TappingDuringTheFadeInDismissesWithoutASoundAndTwiceIsOnce)
{
    GameNotificationMenu::ShowNotification("Tapped early", 4.0f);
    GameNotificationEntry* entry = Toasts()->Entries().front();
    const engine::Ref<GameNotificationEntry> ref(entry);
    // One frame puts the toast in the middle of its fade-in, before the point where its sound
    // would play.
    engine.Step();
    entry->DoFadeOut();
    // The second call must not restart the fade: the entry still exists 0.2 s after the calls and
    // is gone after 0.3 s.
    entry->DoFadeOut();
    Run(0.2);
    EXPECT_TRUE(ref);
    Run(0.1);
    EXPECT_FALSE(ref) << "one fade-out of 0.25 s";
    EXPECT_EQ(Sounds(), 0u) << "dismissed while fading in: no sound";
}

TEST_F(ToastTest, AToastDestroyedMidFadeIsNotTouchedByItsFade)
{
    GameNotificationMenu::ShowNotification("Going away", 4.0f);
    GameNotificationEntry* entry = Toasts()->Entries().front();
    engine.Step();
    // The fade-in is still running when its entry goes. The second that follows takes it past the
    // points where it would set the alpha or play the sound, so it has to notice that the entry is
    // gone.
    engine::Object::Destroy(entry->gameObject());
    Run(1.0);  // the fade runs on the game manager's object and ends on its own
    EXPECT_EQ(Sounds(), 0u);
}

} // namespace
} // namespace Valdrenn
