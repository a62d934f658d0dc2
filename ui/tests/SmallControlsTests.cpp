/*
 * Checks small controls that follow the player's data, the shape of the screen, or button and
 * pointer input. The fixture puts known level limits and flat experience curves into the live
 * config and resets the screen around each test. Tests of screen-driven controls change a screen
 * value and then step the engine, because those controls react during a frame, while button
 * presses are checked straight after the call.
 */
#include "ui/tests/WidgetFixture.h"

#include "app/records/AnimationCurve.h"
#include "app/gamedata/GameDataAccessors.h"
#include "app/gamedata/GameManagerData.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Effects.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Screen.h"
#include "platform/services/PrivacyServices.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/widgets/SmallControls.h"

#include <cmath>

namespace Valdrenn {
namespace {

namespace eui = engine::ui;
using testing::WidgetFixture;

// The screen's size, safe area and orientation are static state that outlives a test, so they are
// reset both before and after; otherwise a test that changes them would alter the starting point
// of the next.
class SmallControlsTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        engine::Screen::Reset();
        // The bar is handed only a user record, so the level limits and curves it works with have
        // to be set in the live config group itself.
        game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
        ASSERT_NE(game, nullptr);
        game->MaxLevel = 60;
        game->MaxParagonLevel = 200;
        // 1000 experience for every level and paragon level.
        game->XPCurveLevel = std::make_shared<AnimationCurve>(AnimationCurve{{Keyframe{0.0f, 1000.0f}}});
        game->XPCurveParagonLevel = std::make_shared<AnimationCurve>(AnimationCurve{{Keyframe{0.0f, 1000.0f}}});
    }
    void TearDown() override
    {
        engine::Screen::Reset();
        WidgetFixture::TearDown();
    }
    template <class T>
    T* Add(const char* name)
    {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }
    std::shared_ptr<GameManagerData::GameGroup> game;
};

TEST_F(SmallControlsTest, ExperienceBarByLevelState)
{
    LoadData();
    auto* bar = Add<XPBar>("XPBar");
    bar->ProgressBar = engine::Ref<eui::Image>(Add<eui::Image>("Fill"));
    bar->RestedProgressBar = engine::Ref<eui::Image>(Add<eui::Image>("Rested"));
    bar->XPText = engine::Ref<eui::TextLabel>(Add<eui::Text>("Text"));
    bar->ExpParticle = engine::Ref<eui::UIParticle>(Add<eui::UIParticle>("Particle"));
    struct Case {
        std::int32_t level, paragon, xp, rested;
        const char* text;
        float fill, restedFill;
    };
    // The rested bar shows the experience plus the rested bonus: (250 + 100) / 1000 = 0.35, while
    // (900 + 400) / 1000 = 1.3 is capped at 1. With both limits reached, level 60 and paragon 200,
    // the text becomes MAX LVL but the bar still fills to 700 / 1000. Both curves give 1000, so
    // these rows do not tell which of the two was read.
    const Case cases[] = {
        {10, 0, 250, 100, "250 / 1000", 0.25f, 0.35f},
        {10, 0, 900, 400, "900 / 1000", 0.9f, 1.0f},
        {60, 3, 500, 0, "500 / 1000", 0.5f, 0.5f},
        {60, 200, 700, 0, "MAX LVL", 0.7f, 0.7f},
    };
    // One bar serves all rows, so each Set must also overwrite what the row before it left behind.
    for (const Case& c : cases) {
        UserDataSaveData record = User();
        record.Level = c.level;
        record.ParagonLevel = c.paragon;
        record.Xp = c.xp;
        record.RestedExperience = c.rested;
        bar->Set(record);
        EXPECT_EQ(bar->XPText->text(), c.text);
        EXPECT_NEAR(bar->ProgressBar->fillAmount(), c.fill, 1e-6f);
        // The same fraction is written to the image's fill and to the right anchor of its rect;
        // the two have to stay equal.
        EXPECT_NEAR(bar->ProgressBar->rectTransform()->anchorMax.x, c.fill, 1e-6f);
        EXPECT_NEAR(bar->RestedProgressBar->fillAmount(), c.restedFill, 1e-6f) << c.text;
    }
    EXPECT_TRUE(bar->DrawNextFrame);
    EXPECT_FALSE(bar->ExpParticle->isPlaying()) << "stopped until the next frame ends";
    // Set stops the particle and raises DrawNextFrame. Two steps leave room for a restart that
    // happens only once the first frame has ended.
    engine.Step();
    engine.Step();
    EXPECT_TRUE(bar->ExpParticle->isPlaying());
    EXPECT_FALSE(bar->DrawNextFrame);
}

TEST_F(SmallControlsTest, TabCallsItsCallbackOncePerSetData)
{
    auto* tab = Add<TabButtonEntry>("Tab");
    tab->Button = engine::Ref<eui::Button>(tab->gameObject()->AddComponent<eui::Button>());
    tab->ButtonText = engine::Ref<eui::TextLabel>(Add<eui::Text>("Label"));
    tab->SelectedRoot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Selected"));
    tab->SelectedColor = {1, 0, 0, 1};
    tab->DeselectColor = {0, 0, 1, 1};
    int calls = 0;
    int seen = 0;
    const TabButtonEntry::Callback callback = [&](TabButtonEntry*, const std::any& data) {
        ++calls;
        seen = std::any_cast<int>(data);
    };
    tab->SetData(7, "Weapons", callback);
    // A second SetData adds its click listener beside the first instead of replacing it, so the
    // single press below raises calls to 2. Code that fills the same tab again has to reckon with
    // one more call per press.
    tab->SetData(7, "", callback);
    EXPECT_EQ(tab->ButtonText->text(), "Weapons") << "an empty name keeps the label";
    tab->Button->Press();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(tab->GetData<int>(), 7);
    // The data is kept as std::any, which gives a value back only under its exact type. The int 7
    // can therefore not be read as a string, and asking for one throws.
    EXPECT_THROW(tab->GetData<std::string>(), std::bad_any_cast);
    tab->SetSelected(true);
    EXPECT_TRUE(tab->SelectedRoot->activeSelf());
    EXPECT_EQ(tab->ButtonText->color(), (eui::Color{1, 0, 0, 1}));
    tab->SetSelected(false);
    EXPECT_FALSE(tab->SelectedRoot->activeSelf());
    EXPECT_EQ(tab->ButtonText->color(), (eui::Color{0, 0, 1, 1}));
}

TEST_F(SmallControlsTest, SafeAreaPushesEdgeAnchoredRectsAndUndoes)
{
    engine::GameObject* object = engine::GameObject::Create("Left");
    auto* rect = object->AddComponent<eui::RectTransform>();
    // Both anchors lie at x = 0, which makes this a rect of the left screen edge.
    rect->anchorMin = rect->anchorMax = {0.0f, 0.5f};
    rect->anchoredPosition = {50.0f, 0.0f};
    object->AddComponent<VelkoSafeArea>();

    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    engine::Screen::SetSafeArea({0, 0, 1920, 1080});
    engine.Step();
    EXPECT_EQ(rect->anchoredPosition.x, 50.0f) << "no notch: never moves";
    // The safe area now begins 80 units from the left, so the rect moves from 50 to 50 + 80 = 130.
    engine::Screen::SetSafeArea({80, 0, 1800, 1080});
    engine.Step();
    EXPECT_EQ(rect->anchoredPosition.x, 130.0f);
    // A second frame with the same screen must not add the 80 again, which would give 210.
    engine.Step();
    EXPECT_EQ(rect->anchoredPosition.x, 130.0f) << "unchanged inputs do nothing";
    // Only the orientation changes; the safe area keeps its left inset of 80. The rect must still
    // give up its earlier shift and return to 50.
    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeRight);
    engine.Step();
    EXPECT_EQ(rect->anchoredPosition.x, 50.0f) << "a left-anchored rect returns after the rotation";
}

TEST_F(SmallControlsTest, GridScalesWithTheWidth)
{
    for (const bool inversed : {false, true}) {
        engine::GameObject* object = engine::GameObject::Create("Grid");
        auto* grid = object->AddComponent<eui::GridLayoutGroup>();
        grid->cellSize = {100.0f, 50.0f};
        auto* scaler = object->AddComponent<GridScaler>();
        scaler->Inversed = inversed;
        // The reference width is 1920. At 960 the normal scaler multiplies by 1920 / 960 = 2 and
        // turns 100 x 50 into 200 x 100; the inversed one multiplies by 960 / 1920 = 0.5 and gives
        // 50 x 25.
        engine::Screen::SetSize(960, 540);
        engine.Step();
        EXPECT_EQ(grid->cellSize, inversed ? glm::vec2(50.0f, 25.0f) : glm::vec2(200.0f, 100.0f));
        // A size the scaler would never produce here, so that any write during the next frame
        // shows.
        grid->cellSize = {1.0f, 1.0f};
        engine.Step();
        EXPECT_EQ(grid->cellSize, glm::vec2(1.0f, 1.0f)) << "an unchanged width does nothing";
        // The injected width replaces the screen's 960 and equals the reference, so the factor is
        // 1 in both modes. The width becomes 100, not 1, because scaling starts from the grid's
        // original cell size rather than the current one. With IgnoreHeight the height keeps the 1
        // written above.
        scaler->WidthInjection = [] { return 1920; };
        scaler->IgnoreHeight = true;
        engine.Step();
        EXPECT_EQ(grid->cellSize, glm::vec2(100.0f, 1.0f));
        engine::Object::Destroy(object);
        // Puts the screen back to its default size, so the second pass starts like the first.
        engine::Screen::Reset();
    }
}

TEST_F(SmallControlsTest, HeroFramingFollowsTheAspectRatio)
{
    engine::GameObject* hero = engine::GameObject::Create("Hero");
    hero->transform()->SetLocalPosition({0.0f, -3.0f, 0.0f});
    hero->transform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    hero->AddComponent<VelkoHeroPositionAspectRatio>();
    engine.Step();
    EXPECT_EQ(hero->transform()->localPosition(), glm::vec3(0.0f, -3.0f, 0.0f)) << "reference aspect: kept";
    engine::Screen::SetSize(2160, 1080);
    engine.Step();
    // Half the difference between the new aspect ratio and 16:9: (2 - 1.7778) * 0.5 = 0.1111. The
    // hero rises by 0.1111 * 3 to about y = -2.667 and shrinks to 2 * 0.8889 = 1.778.
    const float d = (2.0f - 1920.0f / 1080.0f) * 0.5f;
    EXPECT_NEAR(hero->transform()->localPosition().y, -3.0f + std::fabs(d * -3.0f), 1e-5f);
    EXPECT_NEAR(hero->transform()->localScale().x, 2.0f * (1.0f - d), 1e-5f);
    EXPECT_NEAR(1.0f - d, 0.889f, 1e-3f);
    engine::Screen::SetSize(1920, 1080);
    engine.Step();
    // Compared exactly, so that drift from applying and undoing the change would show.
    EXPECT_EQ(hero->transform()->localPosition(), glm::vec3(0.0f, -3.0f, 0.0f)) << "back at the reference";
    EXPECT_EQ(hero->transform()->localScale(), glm::vec3(2.0f));
}

TEST_F(SmallControlsTest, HelpButtonsAskAndStore)
{
    // The stored setting may survive from elsewhere, so it is set to 0 to make the toggle start
    // off.
    engine::PlayerPrefs::SetInt("HelpTranslate", 0);
    auto* help = Add<eui::Button>("Help");
    help->gameObject()->AddComponent<HelpButton>();
    help->Press();
    ModalPopupMenu* popup = ui->GetMenu<ModalPopupMenu>();
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->Title(), "Discord");
    // The last URL is static; without clearing it, one opened earlier would satisfy the check
    // below.
    engine::services::SystemBrowser::LastOpenedUrl.clear();
    popup->PressConfirm();
    EXPECT_FALSE(engine::services::SystemBrowser::LastOpenedUrl.empty()) << "Join opens the invite link";

    auto* translate = Add<eui::Button>("Translate");
    auto* toggle = Add<eui::Toggle>("Toggle");
    // The object is inactive while the component is added, so InnerToggle is assigned before the
    // button is enabled and shows the stored setting.
    translate->gameObject()->SetActive(false);
    auto* button = translate->gameObject()->AddComponent<HelpTranslateButton>();
    button->InnerToggle = engine::Ref<eui::Toggle>(toggle);
    translate->gameObject()->SetActive(true);
    EXPECT_FALSE(toggle->isOn());
    translate->Press();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("HelpTranslate"), 1);
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->Title(), "Help Translate");
    popup->PressConfirm();
    // Each press flips the stored value and the toggle follows it, so the second press brings both
    // back to off.
    translate->Press();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("HelpTranslate"), 0);
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(SmallControlsTest, ScrollViewDragPhasesAreRelayed)
{
    auto* relay = Add<ScrollviewEvent>("Scroll");
    std::vector<std::string> phases;
    auto a = relay->InitializePotentialDrag.Subscribe([&] { phases.push_back("init"); });
    auto b = relay->BeginDrag.Subscribe([&] { phases.push_back("begin"); });
    auto c = relay->EndDrag.Subscribe([&] { phases.push_back("end"); });
    const eui::PointerEventData data;
    // The first phase is raised by the pointer going down, before it is known whether a drag will
    // follow.
    relay->OnPointerDown(data);
    relay->OnBeginDrag(data);
    relay->OnEndDrag(data);
    EXPECT_EQ(phases, (std::vector<std::string>{"init", "begin", "end"}));
}

}  // namespace
}  // namespace Valdrenn
