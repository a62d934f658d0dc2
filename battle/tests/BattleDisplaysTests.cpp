// The battle screen's displays: the hero's health and shield text and
// fills, the over-time overlays (and a zero scale laid out as an empty
// overlay), the bar animation's retargeting, the objective line and the
// target ring, the collect objective, the stage title and the experience
// bar.
#include "battle/tests/BattleHudFixture.h"

#include "app/GameManager.h"
#include "battle/CollectTarget.h"
#include "battle/CollectTargetData.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/widgets/SmallControls.h"

#include "battle/ui/BarOverlay.h"
#include "battle/ui/GameMenu.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/hero/Hero.h"
#include "combat/units/AttributeValueFloat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"

#include <cmath>
#include <limits>

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

// An over-time effect with a fixed amount still to come.
class FixedOverTime final : public engine::CopyableComponent<FixedOverTime, AbilityEffect>, public IDamageOverTimeEffect {
public:
    // Set by the test and reported unchanged, in the same unit as the bar's scale: 20 against a
    // scale of 100 covers 0.2 of the bar. Apply does nothing, so the amount doesn't run down by
    // itself.
    float left = 0;
    float TotalDamageLeft() const override { return left; }
    void Apply() override {}
};

class BattleDisplays : public BattleHudTest {};

TEST_F(BattleDisplays, HealthTextShowsTheShieldInItsColourAndTheShieldBarIsScaledByHealth)
{
    Start();
    Hero& hero = TheHero();
    hero.UnitStats.MaxHealth = 100;
    // Kept different from the maximum health so the two can be told apart: a shield of 50 fills 50
    // / 100 = 0.5 of the bar, where its own maximum would give 0.25.
    hero.UnitStats.MaxShield = 200;
    hero.Health()->SetValue(80);
    // The colour goes in before the shield changes, because the change writes the text. Each
    // channel becomes two hex digits: 0.5 * 255 = 127.5 rounds to 128, which is 80 in hex, so the
    // tag reads FF8000FF.
    Screen().ShieldTextColor[0] = 1.0f;
    Screen().ShieldTextColor[1] = 0.5f;
    Screen().ShieldTextColor[2] = 0.0f;
    Screen().ShieldTextColor[3] = 1.0f;
    hero.Shield()->SetValue(50);
    EXPECT_EQ(Screen().HealthShieldText->text(), "80/100 (<color=#FF8000FF>+50</color>)");
    EXPECT_FLOAT_EQ(Screen().ShieldProgressBar->fillAmount(), 0.5f) << "50 of the maximum health";
    EXPECT_FLOAT_EQ(Screen().HealthProgressBar->fillAmount(), 0.8f);
    hero.Shield()->SetValue(0);
    EXPECT_EQ(Screen().HealthShieldText->text(), "80/100");
}

TEST_F(BattleDisplays, OverlayAnchorsForEachLayout)
{
    Start();
    engine::GameObject* holder = engine::GameObject::Create("Bars");
    auto* parent = engine::GameObject::Create("Fill", holder->transform())->AddComponent<eui::Image>();
    engine::GameObject* overlayObject = engine::GameObject::Create("Overlay", holder->transform());
    overlayObject->AddComponent<eui::RectTransform>();
    auto* overlay = overlayObject->AddComponent<eui::Image>();
    auto* effect = holder->AddComponent<FixedOverTime>();
    struct Case {
        bool healing;
        bool reversed;
        // The share of the bar already taken by earlier overlays. Damage is laid back from the end
        // of the fill: with 0.1 taken it ends at 0.6 - 0.1 = 0.5 and starts 0.2 before that, at
        // 0.3. Healing is laid forward: with nothing taken it runs from 0.6 to 0.8.
        float offset;
        float from, to;
    };
    // Fill 0.6, 20 of 100 still to come.
    const Case cases[] = {
        {false, false, 0.0f, 0.4f, 0.6f},
        {false, false, 0.1f, 0.3f, 0.5f},  // after an earlier overlay of the same bar
        {true, false, 0.0f, 0.6f, 0.8f},
        {false, true, 0.0f, 0.4f, 0.6f},   // mirrored: 1 - 0.6 .. 1 - 0.4
        {true, true, 0.0f, 0.2f, 0.4f},
        {true, false, 0.3f, 0.9f, 1.0f},   // clamped at the bar's end
    };
    parent->SetFillAmount(0.6f);
    effect->left = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.healing << c.reversed << c.offset);
        // A copy, since the call takes it by reference and adds to it.
        float offset = c.offset;
        UpdateProgressBar(parent, overlay, 100.0f, effect, c.healing, c.reversed, offset);
        const auto* rect = overlayObject->GetComponent<eui::RectTransform>();
        EXPECT_NEAR(rect->anchorMin.x, c.from, 1e-5f);
        EXPECT_NEAR(rect->anchorMax.x, c.to, 1e-5f);
        // The offset grows by the full 20 / 100 even where the drawn part is cut short: in the
        // last case the overlay covers 0.9 to 1.0, yet the offset goes from 0.3 to 0.5.
        EXPECT_NEAR(offset, c.offset + 0.2f, 1e-5f);
        EXPECT_TRUE(overlayObject->activeSelf());
    }
    // A zero or broken scale would make infinities: an empty overlay.
    for (const float scale : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // An empty overlay takes no room, so the offset handed on to the next one has to stay at
        // 0.1.
        float offset = 0.1f;
        UpdateProgressBar(parent, overlay, scale, effect, false, false, offset);
        const auto* rect = overlayObject->GetComponent<eui::RectTransform>();
        EXPECT_TRUE(std::isfinite(rect->anchorMin.x) && std::isfinite(rect->anchorMax.x));
        EXPECT_FLOAT_EQ(rect->anchorMax.x - rect->anchorMin.x, 0.0f);
        EXPECT_FLOAT_EQ(offset, 0.1f);
    }
    float offset = 0;
    UpdateProgressBar(parent, overlay, 100.0f, nullptr, false, false, offset);
    EXPECT_FALSE(overlayObject->activeSelf()) << "no effect hides the overlay";
    // A zero maximum and an infinite value both come out as an empty fill: 5 / 0 and infinity / 1
    // aren't finite, and 0 is returned in their place.
    EXPECT_FLOAT_EQ(SafeFill(5, 0), 0.0f);
    EXPECT_FLOAT_EQ(SafeFill(std::numeric_limits<float>::infinity(), 1), 0.0f);
}

TEST_F(BattleDisplays, HeroOverlaysFollowItsEffectsAndAZeroMaximumGivesEmptyFills)
{
    Start();
    Hero& hero = TheHero();
    hero.UnitStats.MaxHealth = 100;
    hero.Health()->SetValue(100);
    auto* effect = hero.gameObject()->AddComponent<FixedOverTime>();
    effect->left = 25;
    // Set before the health change, because that change lays the overlay out. At health 50 of 100
    // the fill is 0.5 and the 25 still to come take 0.25 of the bar, so the overlay spans 0.25 to
    // 0.5, mirrored to 0.5 to 0.75.
    Screen().CurrentPoisonEffect = engine::Ref<AbilityEffect>(effect);
    hero.Health()->SetValue(50);
    const auto* rect = Screen().PoisonProgressBar->gameObject()->GetComponent<eui::RectTransform>();
    EXPECT_TRUE(Screen().PoisonProgressBar->gameObject()->activeSelf());
    EXPECT_NEAR(rect->anchorMin.x, 0.5f, 1e-5f) << "mirrored: 1 - 0.5";
    EXPECT_NEAR(rect->anchorMax.x, 0.75f, 1e-5f);
    EXPECT_FALSE(Screen().BleedProgressBar->gameObject()->activeSelf());

    // Calling the handler directly redraws the bars without the hero's health changing. The effect
    // is dropped between the two calls, so the second one finds none and the overlay is hidden.
    Screen().HealthChanged(50, 50);
    Screen().CurrentPoisonEffect = nullptr;
    Screen().HealthChanged(50, 40);
    EXPECT_FALSE(Screen().PoisonProgressBar->gameObject()->activeSelf());
    // A maximum of 0 reaches the fills as 0, not as infinity.
    hero.UnitStats.MaxEnergy = 0;
    // Plain division would give 0 / 0, which is NaN; the fill has to end up at 0.
    Screen().EnergyChanged(0, 0);
    EXPECT_FLOAT_EQ(Screen().EnergyProgressBar->fillAmount(), 0.0f);
}

TEST_F(BattleDisplays, TheBarAnimationFinishesAtOnceOrRetargetsWithBothCallbacksAtTheEnd)
{
    Start();
    engine::Ref<eui::Image> bar(engine::GameObject::Create("Bar")->AddComponent<eui::Image>());
    engine::Ref<eui::MeshText> text(engine::GameObject::Create("BarText")->AddComponent<eui::MeshText>());
    bar->SetFillAmount(0.5f);
    // The callbacks capture this list and the counter below by reference and run in later frames,
    // so an animation must be finished before the test returns.
    std::vector<float> reached;
    // The bar stands at 0.5, so the distance is 0.0005 and the end callback runs inside the call,
    // with the value asked for and not the old one.
    Screen().ProgressBarLerpTowards(0.5005f, 1.0f, bar, text, {}, [&](float v) { reached.push_back(v); });
    ASSERT_EQ(reached.size(), 1u) << "within 0.001: done at once";
    EXPECT_FLOAT_EQ(reached[0], 0.5005f);
    EXPECT_EQ(text->text(), "50%");

    reached.clear();
    int updates = 0;
    Screen().ProgressBarLerpTowards(1.0f, 1.0f, bar, text, [&](float) { ++updates; }, [&](float v) { reached.push_back(v); });
    world.Step(10);
    EXPECT_GT(bar->fillAmount(), 0.5f);
    // Asked for while the first run is still on its way to 1.0. The bar turns back towards 0.2,
    // and the first request's end callback waits for the new target instead of firing here.
    Screen().ProgressBarLerpTowards(0.2f, 0.5f, bar, text, {}, [&](float v) { reached.push_back(v); });
    EXPECT_TRUE(reached.empty());
    world.Step(30);
    ASSERT_EQ(reached.size(), 2u) << "both callbacks once, at the end";
    // Both callbacks get 0.2, the target that was reached; the 1.0 of the first request is not
    // reported.
    EXPECT_FLOAT_EQ(reached[0], 0.2f);
    EXPECT_FLOAT_EQ(reached[1], 0.2f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.2f);
    EXPECT_EQ(text->text(), "20%");
    EXPECT_GT(updates, 10) << "the first request's update callback runs on";
}

TEST_F(BattleDisplays, TheObjectiveLineAndTheTargetRing)
{
    Start();
    Screen().CompleteObjective();
    EXPECT_FALSE(Screen().HasActiveObjective()) << "nothing to complete";
    EXPECT_EQ(Screen().HideObjectiveFeedbacksPlayed, 0) << "plays nothing";
    Screen().StartObjective("Defeat enemies");
    EXPECT_TRUE(Screen().HasActiveObjective());
    EXPECT_EQ(Screen().ShowObjectiveFeedbacksPlayed, 1);
    Screen().CompleteObjective();
    EXPECT_FALSE(Screen().ObjectiveHolder->activeSelf());
    EXPECT_EQ(Screen().HideObjectiveFeedbacksPlayed, 1);

    engine::GameObject* standing = engine::GameObject::Create("Standing");
    // This point lies over the stage's ground, while the other unit at (300, 0, 300) has none
    // below it, so the same call shows the ring for one and hides it for the other.
    standing->transform()->SetPosition({2, 0, -12});
    Unit* onGround = standing->AddComponent<Unit>();
    engine::GameObject* floating = engine::GameObject::Create("Floating");
    floating->transform()->SetPosition({300, 0, 300});
    Unit* overNothing = floating->AddComponent<Unit>();

    UnitBehavior* behavior = TheHero().Behavior();
    behavior->SetTarget(onGround);
    engine::GameObject* ring = Screen().TargetRing();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->activeSelf());
    // As a child of the target, the ring moves along with it.
    EXPECT_EQ(ring->transform()->parent(), standing->transform());
    EXPECT_NEAR(ring->transform()->position().y, 0.05f, 1e-5f);
    behavior->SetTarget(overNothing);
    EXPECT_FALSE(ring->activeSelf()) << "no ground within 40 units below";
    behavior->SetTarget(nullptr);
    EXPECT_FALSE(ring->activeSelf());
}

TEST_F(BattleDisplays, TheCollectObjectiveFollowsItsTargetUntilItsWaveEnds)
{
    Start();
    // The target and the test share this record: the changes made to it further down show up in
    // the next wave's text.
    auto data = std::make_shared<CollectTargetData>();
    data->InteractionName = "Repair";
    data->FriendlyName = "generators";
    data->Amount = 3;
    data->InteractionTimeTarget = 1.0f;
    auto* target = engine::GameObject::Create("Target")->AddComponent<CollectTarget>();
    target->Initialize(data);
    target->StartWave();
    EXPECT_TRUE(Screen().HasActiveObjective());
    EXPECT_TRUE(Screen().ObjectiveHolder->activeSelf());
    EXPECT_EQ(Screen().CollectText->text(), "Repair 0/3 generators");
    target->collectedAmount = 2;
    // Writing the field tells nobody, so the event is raised by hand to get the line redrawn.
    target->CollectUpdateEvent.Invoke(*target);
    EXPECT_EQ(Screen().CollectText->text(), "Repair 2/3 generators");
    target->WaveCompleted();
    target->collectedAmount = 3;
    target->CollectUpdateEvent.Invoke(*target);
    EXPECT_EQ(Screen().CollectText->text(), "Repair 2/3 generators") << "no longer followed after its wave";

    // A record without names or with a negative amount still reads.
    data->InteractionName.reset();
    // A negative amount is shown as 0 and a missing name as empty text, which leaves the
    // separating space at the front of the line.
    data->Amount = -4;
    target->collectedAmount = 0;
    target->StartWave();
    EXPECT_EQ(Screen().CollectText->text(), " 0/0 generators");
}

TEST_F(BattleDisplays, AnAllysConversationHidesTheScreenAndShowsItAgainWithItsEntrance)
{
    Start();
    IBattleHud& context = BattleHud();
    ASSERT_TRUE(Screen().IsOpen());
    context.SetBattleScreenVisible(false);
    EXPECT_FALSE(Screen().IsOpen());
    context.SetBattleScreenVisible(true);
    EXPECT_TRUE(Screen().IsOpen());
    const engine::Coroutine entrance = GameManager::Instance()->StartCoroutine(context.AnimateBattleScreen());
    world.Step();
    EXPECT_LT(Screen().GameButtonsCanvasGroup->alpha(), 1.0f) << "the buttons fade in";
    // Gives up after 120 frames, so an entrance that doesn't end fails the next check and doesn't
    // hang the test.
    for (int i = 0; i < 120 && entrance.running(); ++i) world.Step();
    EXPECT_FALSE(entrance.running());
    EXPECT_FLOAT_EQ(Screen().GameButtonsCanvasGroup->alpha(), 1.0f);
    EXPECT_TRUE(Screen().GameButtonsCanvasGroup->interactable);
}

TEST_F(BattleDisplays, TheStageTitleAndTheExperienceBar)
{
    Start();
    EXPECT_EQ(Screen().StageText->text(), "[12] stage-quest") << "the quest id stands in for a quest without design data";
    XPBar* bar = Screen().HeroExpBar.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->XPText.get(), nullptr);
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    ASSERT_NE(user, nullptr);
    const std::string before = bar->XPText->text();
    // rfind with position 0 matches just at the start of the text, so this is a prefix test; the
    // amount after the slash is left open.
    EXPECT_EQ(before.rfind("0 / ", 0), 0u) << before;
    user->Xp = 7;
    PlayerSaveData::Instance().ExperienceUpdateEvent.Invoke(7);
    EXPECT_EQ(bar->XPText->text().rfind("7 / ", 0), 0u) << "an experience gain redraws the bar";
    user->Xp = 9;
    // The event carries 2 while the record holds 9, and the bar shows 9: the text is read from the
    // record, so the record must be written before the event is raised.
    PlayerSaveData::Instance().RestedExperienceUpdateEvent.Invoke(2);
    EXPECT_EQ(bar->XPText->text().rfind("9 / ", 0), 0u) << "so does a rested-experience gain";
}

}  // namespace
}  // namespace Valdrenn::testing
