// The compass screen's 3D hub scene: instantiated once under the screen,
// its map visuals loaded while the screen is open, and its portal opened in
// the active dimension's rarity, recoloured by a summon, closed on hiding;
// the scene's hunter nodes become the screen's.
#include "dimensions/tests/DimensionPanelFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "battle/VelkoMapExporter.h"
#include "dimensions/ui/CompassMenu.h"
#include "dimensions/ui/DimensionalHub.h"
#include "dimensions/ui/HunterScreens.h"
#include "platform/engine/ui/UIElements.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Valdrenn::testing {
namespace {

// Opens, hides and summons on the compass screen and follows one scene object and the particle
// system inside it. SetUp has to finish before the first Show, because it registers the scene's
// template and fills the cost and rarity tables a summon needs. The template wraps the standard
// hub factory and counts its runs, so a second instance would show in the count. Scene and portal
// effect arrive some frames after Show, so tests wait for both and then compare the effect's
// colours with the hub's own gradient list.
class DimensionalHubTest : public DimensionPanelFixture {
public:
    void SetUp() override
    {
        DimensionPanelFixture::SetUp();
        // Stored preferences outlive a test, so they are dropped before the screen can read any.
        engine::PlayerPrefs::DeleteAll();
        auto cost = std::make_shared<UnstableEnergy>();
        // One summon costs 10; the summon test puts 100 into the purse first.
        cost->Value = 10;
        manager->GameManager()->Game->SummonPortalCost = {{SummonTypes::Unstable, cost}};
        dimensions->DimensionRaritiesLevel = {{Rarities::Rare, {0, 1}}, {Rarities::Epic, {0, 1}},
                                              {Rarities::Legendary, {0, 1}}, {Rarities::Mythic, {0, 1}}};
        // Epic is the only rarity with a drop weight, so the result of a summon is certain and can
        // be asserted.
        dimensions->DimensionRaritiesDropWeight = {{Rarities::Epic, 1.0f}};
        dimensions->DimensionDurabilityByRarity = {{Rarities::Rare, 3}, {Rarities::Epic, 3}, {Rarities::Legendary, 3},
                                                   {Rarities::Mythic, 3}};
        // The lambda keeps its own copy of this prefab, because it runs long after SetUp has
        // returned.
        const engine::Prefab scene = DimensionalHubTemplate();
        engine::AssetCatalog::RegisterTemplate(kDimensionalHubGuid, "Maps/DimensionalHub",
            engine::Prefab("DimensionalHub", [this, scene](engine::GameObject& root) {
                ++built;
                scene.factory()(root);
            }));
        compass = ui->GetMenu<CompassMenu>();
        ASSERT_NE(compass, nullptr);
        // Shortened so that the portal opens within a few stepped frames.
        compass->PortalWaitSeconds = 0.1f;
    }
    // Shows the screen and waits for the scene and its portal effect.
    DimensionalHub* ShowAndWait()
    {
        compass->Show();
        // A timeout is not fatal here and the result may then be null, so callers check the
        // pointer before using it.
        EXPECT_TRUE(StepFramesUntil([this] {
            return compass->DimensionalHub() != nullptr && compass->DimensionalHub()->PortalParticleSystem;
        })) << "the hub scene and its portal effect arrive";
        return compass->DimensionalHub();
    }
    // The reference points into the hub's list and holds only until that list changes. A missing
    // rarity fails the test and yields an empty gradient, so the end iterator is not dereferenced.
    static const engine::ColorGradient& GradientOf(const DimensionalHub& hub, Rarities rarity)
    {
        const auto at = std::find_if(hub.Gradients.begin(), hub.Gradients.end(), [rarity](const auto& p) { return p.first == rarity; });
        EXPECT_NE(at, hub.Gradients.end());
        static const engine::ColorGradient none;
        return at != hub.Gradients.end() ? at->second : none;
    }

    CompassMenu* compass = nullptr;
    int built = 0;
};

TEST_F(DimensionalHubTest, TheSceneIsMadeOnceUnderTheScreenAndItsPortalShowsTheActiveDimension)
{
    // Hidden again at once, before any frame has been stepped, so the second opening meets a scene
    // that may still be on its way. It must not start another one.
    compass->Show();
    compass->Hide();
    DimensionalHub* hub = ShowAndWait();
    ASSERT_NE(hub, nullptr);
    // Extra frames give a late second instance time to appear before the count is read.
    engine->StepFrames(5);
    EXPECT_EQ(built, 1) << "one scene for every opening";
    EXPECT_EQ(hub->transform()->parent(), compass->VisualTransform.get());
    EXPECT_TRUE(compass->VisualTransform->gameObject()->activeSelf());
    ASSERT_NE(compass->HubMapExporter(), nullptr);
    ASSERT_EQ(compass->HunterNodes.size(), 2u) << "the scene's hunter nodes";
    for (const auto& node : compass->HunterNodes) {
        ASSERT_TRUE(node && node->LevelText);
        EXPECT_EQ(node->LevelText->text(), "Level 1") << "shown with the screen";
    }

    engine::ParticleSystem& portal = *hub->PortalParticleSystem;
    EXPECT_EQ(hub->PortalParticle->transform()->parent(), hub->ProtalTransform.get());
    EXPECT_TRUE(hub->ProtalTransform->gameObject()->activeSelf()) << "the fixture's player holds a legendary dimension";
    EXPECT_TRUE(portal.colorOverLifetimeEnabled);
    EXPECT_EQ(portal.colorOverLifetime, GradientOf(*hub, Rarities::Legendary));
    EXPECT_TRUE(portal.isPlaying());

    compass->Hide();
    // Hiding only deactivates the objects. The hub survives, so the references taken above stay
    // usable for the checks after it.
    EXPECT_FALSE(compass->VisualTransform->gameObject()->activeSelf());
    EXPECT_FALSE(hub->ProtalTransform->gameObject()->activeSelf());
    EXPECT_FALSE(portal.isPlaying());
    compass->Show();
    engine->StepFrames(5);
    EXPECT_EQ(built, 1);
}

TEST_F(DimensionalHubTest, ASummonReopensThePortalInTheNewRarityAndARarityWithoutColoursKeepsThem)
{
    active->Rarity = Rarities::Rare;  // replaced without a question
    // Saved before the screen is shown, so the first portal already opens as Rare.
    StoreDimensionSave(CurrentDimensionSave());
    ICurrencySaveDataHelper& energy = Holder(typeid(UnstableEnergy));
    energy.Add(100);
    DimensionalHub* hub = ShowAndWait();
    ASSERT_NE(hub, nullptr);
    engine::ParticleSystem& portal = *hub->PortalParticleSystem;
    EXPECT_EQ(portal.colorOverLifetime, GradientOf(*hub, Rarities::Rare));
    // The portal is playing both before and after the summon, so only a higher play count proves
    // that it was started again.
    const int plays = portal.playCount();

    compass->SetSummonType(SummonTypes::Unstable);
    ASSERT_TRUE(compass->SummonButton->Press());
    ASSERT_TRUE(StepFramesUntil([this] { return !compass->Summoning(); }));
    // The end of the summon does not mean the portal is open yet; these frames cover its closing
    // and reopening.
    engine->StepFrames(20);
    ASSERT_EQ(CurrentDimensionSave()->ActiveDimension->Rarity, Rarities::Epic);
    EXPECT_TRUE(hub->ProtalTransform->gameObject()->activeSelf()) << "the discard closed it before the new one opened";
    EXPECT_EQ(portal.colorOverLifetime, GradientOf(*hub, Rarities::Epic));
    EXPECT_GT(portal.playCount(), plays);
    EXPECT_TRUE(portal.isPlaying());

    const engine::ColorGradient epic = portal.colorOverLifetime;
    // Emptied so that the lookup for Mythic finds nothing. The portal must still open, in the Epic
    // colours it had.
    hub->Gradients.clear();
    hub->CreatePortal(Rarities::Mythic);
    EXPECT_EQ(portal.colorOverLifetime, epic) << "no colours for the rarity: the current ones stay";
    EXPECT_TRUE(portal.isPlaying());
}

}  // namespace
}  // namespace Valdrenn::testing
