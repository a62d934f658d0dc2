// The bars over units: set-up visibility (the player's hero shows no health
// part), the void camera, a scaled unit (and a zero scale), icons shared per
// effect type, an icon that arrives after its effect was removed, and the
// cast bar's delayed hide; the element icon, the registered icon template
// through the real pool with the effect's rising name, and the cast bar's
// skill icon.
#include "battle/tests/BattleHudFixture.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/ui/GameMenuHud.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Feedback.h"
#include "ui/menus/UIManager.h"

#include "abilities/UnitAbility.h"
#include "app/GameManager.h"
#include "battle/ui/UnitAttributeBar.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/hero/Hero.h"
#include "combat/units/AttributeValueFloat.h"
#include "combat/units/Unit.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"

#include <cmath>

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

// Checks what a unit's bar shows as its unit, its effects and the camera change. The fixture
// replaces the source of effect icons with a queue of callbacks, so a test decides when an icon
// arrives and can remove the effect first. Most tests use a bar put together by hand; those that
// need the element or skill icon use the built one, and one of them puts the real icon source
// back. Setup has to come before the other calls, because it ties the bar to its unit.
class UnitBars : public BattleHudTest {
protected:
    // PanelFetch gives access to a source shared by the bars, so the old one is saved before it is
    // overwritten. The replacement does not answer; it stores the callback until Deliver is
    // called.
    void SetUp() override
    {
        Start();
        saved = UnitAttributeBar::PanelFetch();
        UnitAttributeBar::PanelFetch() = [this](UnitAttributeBar&, std::function<void(StatusEffectPanel*)> callback) {
            pending.push_back(std::move(callback));
        };
    }
    // The replacement holds a pointer to this fixture. Left in place, it would be called by later
    // bars after the fixture is gone.
    void TearDown() override { UnitAttributeBar::PanelFetch() = saved; }

    // Fills in the parts these tests read and leaves the element icon's parts unset. Tests that
    // look at those use BuildUnitAttributeBar instead.
    UnitAttributeBar& NewBar()
    {
        engine::GameObject* root = engine::GameObject::Create("UnitAttributeBar");
        auto* bar = root->AddComponent<UnitAttributeBar>();
        const auto node = [root](const char* name) { return engine::GameObject::Create(name, root->transform()); };
        bar->HealthBarRootTransform = engine::Ref<engine::GameObject>(node("HealthRoot"));
        bar->StatusEffectRootTransform = engine::Ref<engine::GameObject>(node("StatusRoot"));
        bar->HealthProgressBar = engine::Ref<eui::Image>(node("Health")->AddComponent<eui::Image>());
        bar->ShieldProgressBar = engine::Ref<eui::Image>(node("Shield")->AddComponent<eui::Image>());
        bar->UnitNameText = engine::Ref<eui::MeshText>(node("Name")->AddComponent<eui::MeshText>());
        engine::GameObject* cast = node("CastBar");
        bar->CastBar = engine::Ref<UnitAbilityCastBar>(cast->AddComponent<UnitAbilityCastBar>());
        bar->CastBar->CastBarRootTransform = engine::Ref<engine::GameObject>(engine::GameObject::Create("CastRoot", cast->transform()));
        return *bar;
    }
    // Starts at 100 of 200 health, so a fresh bar is expected to be half full. The scale is set
    // before the Unit is added.
    Unit& NewEnemy(glm::vec3 scale = glm::vec3(1.0f))
    {
        engine::GameObject* object = engine::GameObject::Create("Enemy");
        object->transform()->SetLocalScale(scale);
        Unit* unit = object->AddComponent<Unit>();
        unit->UnitStats.MaxHealth = 200;
        unit->Health()->SetValue(100);
        return *unit;
    }
    StatusEffectPanel* NewPanel()
    {
        return engine::GameObject::Create("Panel")->AddComponent<StatusEffectPanel>();
    }
    // Answers the oldest request first. The callback is moved out and erased before it runs, so a
    // new request made from inside it can be added to the list without disturbing the one being
    // called.
    void Deliver(StatusEffectPanel* panel)
    {
        ASSERT_FALSE(pending.empty());
        auto callback = std::move(pending.front());
        pending.erase(pending.begin());
        callback(panel);
    }

    UnitAttributeBar::PanelSource saved;
    std::vector<std::function<void(StatusEffectPanel*)>> pending;
};

TEST_F(UnitBars, SetUpShowsTheHealthPartOfOthersOnlyAndFollowsTheCamera)
{
    Unit& enemy = NewEnemy();
    UnitAttributeBar& bar = NewBar();
    bar.Setup(&enemy);
    EXPECT_TRUE(bar.gameObject()->activeSelf());
    EXPECT_TRUE(bar.HealthBarRootTransform->activeSelf());
    EXPECT_FLOAT_EQ(bar.HealthProgressBar->fillAmount(), 0.5f);
    EXPECT_EQ(bar.transform()->parent()->gameObject()->name(), "AttributeParent");
    // 50 of 200 is a quarter. Setup is not called again, so the bar has to follow the health by
    // itself.
    enemy.Health()->SetValue(50);
    EXPECT_FLOAT_EQ(bar.HealthProgressBar->fillAmount(), 0.25f);

    UnitAttributeBar& heroBar = NewBar();
    heroBar.Setup(&TheHero());
    EXPECT_FALSE(heroBar.HealthBarRootTransform->activeSelf()) << "the player's hero shows no health part";
    EXPECT_TRUE(heroBar.StatusEffectRootTransform->activeSelf()) << "its icons still show";

    GameManager::Instance()->SetLastCameraType(GameCameraType::VoidCamera);
    EXPECT_FALSE(bar.gameObject()->activeSelf()) << "every bar hides under the void camera";
    // Hidden while the void camera already hides it, so the bar now has two separate reasons to be
    // off. When the main camera returns just one of them goes away, and this bar must stay off
    // while the hero's comes back.
    bar.Hide();
    GameManager::Instance()->SetLastCameraType(GameCameraType::MainCamera);
    EXPECT_FALSE(bar.gameObject()->activeSelf()) << "a hidden (dead) unit's bar stays hidden";
    EXPECT_TRUE(heroBar.gameObject()->activeSelf());
}

TEST_F(UnitBars, AScaledUnitKeepsABarOfNormalSizeAndAZeroScaleBreaksNothing)
{
    // Under a scale of 2 the bar needs a scale of its own of 0.5 to come out at 2 * 0.5 = 1.
    Unit& big = NewEnemy(glm::vec3(2.0f));
    UnitAttributeBar& bar = NewBar();
    bar.Setup(&big);
    EXPECT_NEAR(bar.transform()->lossyScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(bar.transform()->lossyScale().y, 1.0f, 1e-5f);

    // Undoing a scale of 0 would mean dividing by zero, so the bar's scale is checked for infinite
    // and undefined values. The zero maxima do the same to the two fills, which must come out as
    // 0.
    Unit& flat = NewEnemy(glm::vec3(1.0f, 0.0f, 1.0f));
    flat.UnitStats.MaxHealth = 0;
    flat.UnitStats.MaxShield = 0;
    UnitAttributeBar& flatBar = NewBar();
    flatBar.Setup(&flat);
    const glm::vec3 scale = flatBar.transform()->localScale();
    EXPECT_TRUE(std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z));
    EXPECT_FLOAT_EQ(flatBar.HealthProgressBar->fillAmount(), 0.0f) << "a zero maximum is an empty fill";
    EXPECT_FLOAT_EQ(flatBar.ShieldProgressBar->fillAmount(), 0.0f);
}

TEST_F(UnitBars, EffectsOfOneTypeShareAnIconAndALateIconGoesBack)
{
    Unit& enemy = NewEnemy();
    UnitAttributeBar& bar = NewBar();
    bar.Setup(&enemy);
    // The effects sit on an object of their own and reach the bar through the direct calls below.
    engine::GameObject* effects = engine::GameObject::Create("Effects");
    auto* first = effects->AddComponent<PoisonEffect>();
    auto* second = effects->AddComponent<PoisonEffect>();
    auto* burn = effects->AddComponent<BurnEffect>();

    bar.AddStatusEffect(first);
    // One request is waiting for its icon, and nothing is shown until Deliver answers it.
    EXPECT_EQ(bar.QueuedCount(), 1u);
    StatusEffectPanel* panel = NewPanel();
    Deliver(panel);
    ASSERT_EQ(bar.StatusEffects().size(), 1u);
    EXPECT_EQ(panel->Effect.get(), first);
    // No second request is made: the panel already shown changes from the first effect to the
    // second.
    bar.AddStatusEffect(second);
    EXPECT_TRUE(pending.empty()) << "the shown icon of the type takes the newer effect";
    EXPECT_EQ(panel->Effect.get(), second);

    // Removed while its icon is on its way: the icon goes back, never shown.
    bar.AddStatusEffect(burn);
    // Takes the effect out of the bar's queue, but the request already made still holds its
    // callback. The bar therefore has to notice on delivery that nobody wants the icon any more.
    bar.RemoveStatusEffect(burn);
    EXPECT_EQ(bar.QueuedCount(), 0u);
    StatusEffectPanel* late = NewPanel();
    // Switched on explicitly, so that finding it off afterwards shows the bar did it.
    late->gameObject()->SetActive(true);
    Deliver(late);
    // The one icon left is the poison icon from before.
    EXPECT_EQ(bar.StatusEffects().size(), 1u);
    EXPECT_FALSE(late->CanUpdate);
    EXPECT_EQ(late->Effect.get(), nullptr);
    EXPECT_FALSE(late->gameObject()->activeSelf()) << "given back at once";

    // Removal goes by the second effect, the one the icon now stands for.
    bar.RemoveStatusEffect(second);
    EXPECT_TRUE(bar.StatusEffects().empty());
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

// The cast bar is driven through the unit's own events, which the bar listens to after Setup; the
// test does not call it directly.
TEST_F(UnitBars, TheCastBarShowsTimedCastsAndHidesAMomentAfterACancel)
{
    Unit& enemy = NewEnemy();
    UnitAttributeBar& bar = NewBar();
    bar.Setup(&enemy);
    UnitAbilityCastBar& cast = *bar.CastBar;
    auto* instant = enemy.gameObject()->AddComponent<UnitAbility>();
    auto* slow = enemy.gameObject()->AddComponent<UnitAbility>();
    slow->SpellInfo.Name = "Slow";
    slow->SpellInfo.CastTime = 2.0f;
    enemy.PreCastAbilityEvent.Invoke(instant);
    EXPECT_FALSE(cast.Shown()) << "no cast time: no cast bar";
    enemy.PreCastAbilityEvent.Invoke(slow);
    EXPECT_TRUE(cast.Shown());
    // Three frames are 0.1 s of a 2 s cast, so the cancel arrives in the middle of it.
    world.Step(3);
    enemy.CastAbilityCanceledEvent.Invoke(slow);
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Log, "Ability Slow got interrupted!"));
    world.Step(2);  // 0.067 s
    EXPECT_TRUE(cast.Shown());
    // Six frames after the cancel are 0.2 s, past the delay of 0.15 s, while the two before were
    // still short of it.
    world.Step(4);  // past 0.15 s
    EXPECT_FALSE(cast.Shown());
    EXPECT_EQ(cast.ShownAbility(), nullptr);
}

TEST_F(UnitBars, TheBuiltBarPlacesItsPartsShowsTheElementAndTheRegisteredIconTemplateThroughThePool)
{
    // Puts the real source back over the queue from SetUp, so the icon has to travel through the
    // pool. TearDown then sets the same value again, which changes nothing.
    UnitAttributeBar::PanelFetch() = saved;
    UIManager::Instance()->StatusEffectPanelAssetReference = RegisterStatusEffectPanelTemplate();
    auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    ASSERT_NE(game, nullptr);
    // Red alone has a colour, and the enemy below uses it. The text is keyed by the effect's type
    // name.
    game->AttributeColor = std::map<UnitAttributeType, Color>{{UnitAttributeType::Red, Color{1, 0, 0, 1}}};
    game->StatusEffectText = std::map<std::string, std::string>{{"PoisonEffect", "Poisoned"}};

    Unit& neutral = NewEnemy();
    neutral.AttributeType = UnitAttributeType::Neutral;
    UnitAttributeBar* plain = BuildUnitAttributeBar();
    plain->Setup(&neutral);
    EXPECT_FALSE(plain->AttributeRoot->activeSelf()) << "no element icon for Neutral";

    Unit& enemy = NewEnemy();
    enemy.AttributeType = UnitAttributeType::Red;
    // The two anchors differ in both coordinates, so swapping them would be noticed. They are flat
    // positions, and the parts end up at z = 0.
    enemy.HealthBarAnchorPosition = {0.5f, 3.0f};
    enemy.StatusEffectBarAnchorPosition = {-0.5f, 3.5f};
    UnitAttributeBar* bar = BuildUnitAttributeBar();
    bar->Setup(&enemy);
    EXPECT_EQ(bar->HealthBarRootTransform->transform()->localPosition(), glm::vec3(0.5f, 3.0f, 0.0f));
    EXPECT_EQ(bar->StatusEffectRootTransform->transform()->localPosition(), glm::vec3(-0.5f, 3.5f, 0.0f));
    EXPECT_TRUE(bar->AttributeRoot->activeSelf());
    EXPECT_EQ(bar->AttributeImage->color(), (eui::Color{1, 0, 0, 1}));

    // Cleared right before the effect is added, so a text found later cannot come from earlier
    // work.
    engine::FloatingText::ClearLog();
    auto* poison = engine::GameObject::Create("Effects")->AddComponent<PoisonEffect>();
    bar->AddStatusEffect(poison);
    // Loading and pooling may take some frames. The loop stops at the first icon and gives up
    // after 30.
    for (int i = 0; i < 30 && bar->StatusEffects().empty(); ++i) world.Step();
    ASSERT_EQ(bar->StatusEffects().size(), 1u) << "the icon arrives from the pool of the registered template";
    StatusEffectPanel* panel = bar->StatusEffects().front().get();
    EXPECT_EQ(panel->Effect.get(), poison);
    EXPECT_EQ(panel->transform()->parent(), bar->StatusEffectRootTransform->transform());
    EXPECT_EQ(panel->BackgroundImage->color(), panel->HarmfulColor);
    bool rose = false;
    // Looks through the whole log, since the wanted text need not be the first or the only one.
    for (const auto& text : engine::FloatingText::log()) rose = rose || text.text == "Poisoned";
    EXPECT_TRUE(rose) << "the effect's name rises over the unit";
    bar->RemoveStatusEffect(poison);
    EXPECT_TRUE(bar->StatusEffects().empty());
    // The panel can still be read after its removal because it is switched off and kept for reuse,
    // not destroyed.
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "back in its pool";
}

TEST_F(UnitBars, TheCastBarLoadsTheSkillsIcon)
{
    // The catalogue entry is registered before the cast begins. The ability names the same GUID,
    // and that links the cast to this sprite.
    engine::AssetCatalog::RegisterAsset("guid-slow-icon", "Icons/Slow", [] { return engine::Asset::Create<engine::Sprite>("SlowIcon"); });
    Unit& enemy = NewEnemy();
    UnitAttributeBar* bar = BuildUnitAttributeBar();
    bar->Setup(&enemy);
    auto* slow = enemy.gameObject()->AddComponent<UnitAbility>();
    slow->SpellInfo.Name = "Slow";
    slow->SpellInfo.CastTime = 2.0f;
    slow->SpellInfo.IconAssetReference.AssetGUID = "guid-slow-icon";
    enemy.PreCastAbilityEvent.Invoke(slow);
    // The sprite is empty until the load finishes, so up to 10 frames are allowed. The assertion
    // after the loop keeps a failed load from being dereferenced.
    for (int i = 0; i < 10 && bar->CastBar->SkillIcon->sprite() == nullptr; ++i) world.Step();
    ASSERT_NE(bar->CastBar->SkillIcon->sprite(), nullptr);
    EXPECT_EQ(bar->CastBar->SkillIcon->sprite()->name(), "SlowIcon");
}

}  // namespace
}  // namespace Valdrenn::testing
