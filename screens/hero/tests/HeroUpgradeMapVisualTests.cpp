// The hero upgrade scene's actors and effects as scene objects: one spawn
// until cleared, effects spawned inactive and switched on request, the hero
// dressed in the selection, everything destroyed on clearing, and late
// arrivals of a cleared spawn removed.
#include "app/AddressableGroupType.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "battle/VelkoMapExporter.h"
#include "combat/hero/Hero.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/DimensionIds.h"
#include "dimensions/DimensionRecords.h"
#include "items/skins/Skins.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/ParticleSystem.h"
#include "screens/hero/ui/HeroUpgradeMapVisual.h"
#include "screens/shop/SkinData.h"
#include "screens/shop/tests/ShopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Valdrenn::testing {
namespace {

using Attr = UnitAttributeType;

// Sets up the upgrade scene with templates registered in memory, so a spawn runs through the asset
// catalog without real assets. The catalog and the module list are static and outlive a case, so
// they are reset in TearDown.
class HeroUpgradeMapVisualTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // Starts from an empty catalog, so the registrations below are not mixed with entries of
        // an earlier case.
        engine::AssetCatalog::Clear();
        // Replaced with an empty list before the GameManager component is added further down, so
        // the manager has no modules to bring up here.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        auto dimensions = std::make_shared<DimensionManagerData>();
        auto victor = std::make_shared<HunterData>();
        // The record carries the id's own value as its name, so that the id can find its data, as
        // the last case does through GetData.
        victor->Name = VelkoHunterId::Victor.HunterId;
        victor->HunterPrefab.AssetGUID = "hunter-victor";
        dimensions->HunterDatas.push_back(victor);
        manager->InternalUpdate(dimensions);
        // The first argument equals the AssetGUID stored in the hunter record above; the two must
        // stay the same or the model is not found. The scale of 3 is deliberate: the spawn has to
        // bring it back to 1.
        engine::AssetCatalog::RegisterTemplate("hunter-victor", "Hunters/Victor",
            engine::Prefab("Victor", [](engine::GameObject& root) { root.transform()->SetLocalScale(glm::vec3(3.0f)); }));
        // The hero needs both components, since the visual looks for a Hero and dresses it through
        // its Skins. The offset of 5 on each axis must be gone after the spawn.
        engine::AssetCatalog::RegisterTemplate("upgrade-hero", "Heroes/UpgradeHero", engine::Prefab("UpgradeHero", [](engine::GameObject& root) {
            root.AddComponent<Hero>();
            root.AddComponent<Skins>();
            root.transform()->SetLocalPosition({5.0f, 5.0f, 5.0f});
        }));
        RegisterHeroUpgradeSceneTemplates();
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        // Names the template registered above, so the hero preview resolves to it.
        game->PreviewHeroAssetReference = std::make_shared<engine::AssetReferenceGameObject>("upgrade-hero");
        assets = engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        // Replaces the fixture's skins with three whose index equals their position, so
        // SkinObjects[2] is the skin with index 2.
        shop->SkinObjects.clear();
        for (int i = 0; i < 3; ++i) {
            auto skin = std::make_shared<SkinData>();
            skin->SkinIndex = i;
            skin->Name = "Skin " + std::to_string(i);
            shop->SkinObjects.push_back(skin);
        }
        // Instantiated only after the templates are registered, since the scene itself comes from
        // one set of them and its effects refer to them.
        scene = engine::Object::Instantiate(HeroUpgradeSceneTemplate());
        visual = scene->GetComponent<HeroUpgradeMapVisual>();
        ASSERT_NE(visual, nullptr);
        selection.Skin = shop->SkinObjects[2];
        selection.Attribute = Attr::Green;
        // Reads the member at the time of the call and not a copy made now. A case can therefore
        // change the selection and the next request sees it.
        visual->Selection = [this] { return selection; };
    }
    void TearDown() override
    {
        engine::AssetCatalog::Clear();
        GameManager::CustomModuleList = nullptr;
        ShopFixture::TearDown();
    }

    // Spawns and lets every load arrive.
    void SpawnAndWait()
    {
        visual->UpdateVisualAsset();
        engine.StepFrames(10);
    }
    // Counts what really hangs in the scene under an anchor, independent of the visual's own asset
    // list. The anchor must exist, as the result of Find is used directly.
    int Children(const char* anchor) const { return scene->transform()->Find(anchor)->childCount(); }
    // An effect that was never spawned or has been cleared is null and counts as not shown.
    static bool Active(engine::ParticleSystem* effect) { return effect != nullptr && effect->gameObject()->activeSelf(); }
    // Always in the order red, green, blue. Neutral is not part of it and has to be checked
    // separately.
    std::vector<bool> SuccessShown() const
    {
        return {Active(visual->SuccessEffect(Attr::Red)), Active(visual->SuccessEffect(Attr::Green)),
                Active(visual->SuccessEffect(Attr::Blue))};
    }
    std::vector<bool> StaticShown() const
    {
        return {Active(visual->StaticEffect(Attr::Red)), Active(visual->StaticEffect(Attr::Green)),
                Active(visual->StaticEffect(Attr::Blue))};
    }
    // True only when both effects are on. The count is part of the result because the loop over an
    // empty anchor would otherwise leave the flag true. A false result means that at least one is
    // off, not that both are.
    bool ElectricityShown() const
    {
        bool all = true;
        for (int i = 0; i < Children("Electricity"); ++i) {
            all = all && scene->transform()->Find("Electricity")->GetChild(i)->gameObject()->activeSelf();
        }
        return all && Children("Electricity") == 2;
    }

    GameManager* game = nullptr;
    AddressablesManager* assets = nullptr;
    engine::GameObject* scene = nullptr;
    HeroUpgradeMapVisual* visual = nullptr;
    HeroUpgradeMapVisual::HeroSelection selection;
};

TEST_F(HeroUpgradeMapVisualTest, OneSpawnPlacesEveryActorUnderItsAnchorWithEffectsOff)
{
    EXPECT_NE(scene->GetComponent<VelkoMapExporter>(), nullptr) << "the template carries its map exporter";
    SpawnAndWait();
    visual->UpdateVisualAsset();  // a second request before clearing spawns nothing
    engine.StepFrames(10);

    EXPECT_TRUE(visual->AssetLoaded());
    EXPECT_EQ(visual->Assets().size(), 10u) << "Victor, two electricity effects, three success and three static effects, the hero";
    EXPECT_EQ(Children("VictorSpawnPoint"), 1);
    EXPECT_EQ(Children("Electricity"), 2);
    EXPECT_EQ(Children("SuccessEffects"), 3);
    EXPECT_EQ(Children("StaticEffects"), 3);
    EXPECT_EQ(Children("PlayerSpawnPoint"), 1);
    for (const auto& asset : visual->Assets()) {
        ASSERT_TRUE(asset);
        // Victor's template is scaled by 3 and the hero's is moved by 5, so zero and one here mean
        // that the spawn resets both, leaving the anchor alone to decide the place and size.
        EXPECT_EQ(asset->transform()->localPosition(), glm::vec3(0.0f)) << asset->name();
        EXPECT_EQ(asset->transform()->localScale(), glm::vec3(1.0f)) << asset->name();
    }
    EXPECT_EQ(visual->ElectricityCount(), 2u);
    EXPECT_FALSE(ElectricityShown());
    EXPECT_EQ(SuccessShown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(StaticShown(), (std::vector<bool>{false, false, false})) << "effects show only when the screen asks";

    Hero* hero = visual->HeroPreview();
    ASSERT_NE(hero, nullptr);
    // The hero must be a direct child of its anchor, as its local position of zero means nothing
    // under another parent.
    EXPECT_EQ(hero->transform()->parent(), scene->transform()->Find("PlayerSpawnPoint"));
    // Asserted first because the next line reads through the skin.
    ASSERT_TRUE(hero->GetComponent<Skins>()->CurrentSkin());
    EXPECT_EQ(hero->GetComponent<Skins>()->CurrentSkin()->SkinIndex, 2) << "dressed in the selected skin";
    EXPECT_EQ(hero->GetComponent<Skins>()->CurrentSkinAttribute(), Attr::Green);
    // The group's instances are compared by object. The hero has to be among them and the first
    // spawned asset must not be, so being spawned by the visual alone does not put an actor in
    // this group.
    const auto lobby = assets->Instances(AddressableGroupType::Lobby);
    EXPECT_NE(std::find(lobby.begin(), lobby.end(), hero->gameObject()), lobby.end()) << "the hero loads into the Lobby group";
    EXPECT_EQ(std::find(lobby.begin(), lobby.end(), visual->Assets().front().get()), lobby.end());
}

TEST_F(HeroUpgradeMapVisualTest, TheEffectsSwitchAsAsked)
{
    SpawnAndWait();
    visual->ShowElectricity(true);
    EXPECT_TRUE(ElectricityShown());
    visual->ShowElectricity(false);
    // Looks at one effect directly, because ElectricityShown would also be false if only the other
    // one had been switched off.
    EXPECT_EQ(scene->transform()->Find("Electricity")->GetChild(0)->gameObject()->activeSelf(), false);

    // The rows run in order on the same visual, so each starts from what the row before left.
    // Green is on when the first row asks for Blue, and the expected result has Green off: a
    // request replaces the effect on show. Neutral has no success effect, so asking for it turns
    // the others off.
    const struct {
        bool visible;
        Attr attribute;
        std::vector<bool> shown;
    } cases[] = {
        {true, Attr::Blue, {false, false, true}},
        {true, Attr::Red, {true, false, false}},
        {true, Attr::Neutral, {false, false, false}},
        {false, Attr::Red, {false, false, false}},
    };
    visual->ShowSuccessParticle(true, Attr::Green);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attribute));
        visual->ShowSuccessParticle(c.visible, c.attribute);
        EXPECT_EQ(SuccessShown(), c.shown);
    }
}

TEST_F(HeroUpgradeMapVisualTest, TheStaticEffectFollowsTheScreensAttributeAndRedressesTheHero)
{
    // Added before the spawn, which goes through this list. The entry borrows the red effect's
    // asset, but it is filed under Neutral and must behave as a separate effect.
    visual->StaticEffectRGB.emplace_back(Attr::Neutral, std::make_shared<engine::AssetReferenceGameObject>("effects-HeroUpgradeStaticRed"));
    SpawnAndWait();
    // Kept across the calls below, as the hero is dressed again in place and not spawned anew.
    Skins* skins = visual->HeroPreview()->GetComponent<Skins>();

    visual->ShowStaticParticle(true);
    // The screen's selection is Green from SetUp, so the call needs no attribute of its own.
    EXPECT_EQ(StaticShown(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(Active(visual->StaticEffect(Attr::Neutral)));

    // Only the selection changes here. The next call reads it again, moves the effect from Green
    // to Neutral and dresses the hero in skin 1.
    selection = {shop->SkinObjects[1], Attr::Neutral};
    visual->ShowStaticParticle(true);
    EXPECT_EQ(StaticShown(), (std::vector<bool>{false, false, false})) << "only an effect listed for Neutral shows";
    EXPECT_TRUE(Active(visual->StaticEffect(Attr::Neutral)));
    EXPECT_EQ(skins->CurrentSkin()->SkinIndex, 1);
    EXPECT_EQ(skins->CurrentSkinAttribute(), Attr::Neutral);

    // Switching off must reach the Neutral effect as well, which StaticShown does not cover.
    visual->ShowStaticParticle(false);
    EXPECT_FALSE(Active(visual->StaticEffect(Attr::Neutral)));
    EXPECT_EQ(StaticShown(), (std::vector<bool>{false, false, false}));
}

TEST_F(HeroUpgradeMapVisualTest, ClearingDestroysEverythingAndTheNextSpawnStartsAfresh)
{
    SpawnAndWait();
    // A copy is needed because clearing empties the visual's own list. The references in it turn
    // false once their objects are destroyed.
    std::vector<engine::Ref<engine::GameObject>> first = visual->Assets();
    visual->ClearVisuals();
    // The visual's state is already reset before any frame has passed; the objects themselves are
    // checked only after the next one.
    EXPECT_FALSE(visual->AssetLoaded());
    EXPECT_EQ(visual->HeroPreview(), nullptr);
    EXPECT_TRUE(visual->Assets().empty());
    engine.StepFrames(1);
    for (const auto& asset : first) EXPECT_FALSE(asset) << "destroyed";
    // The effect switches may be called with nothing spawned, so these calls must find an empty
    // list and a null effect without touching either.
    visual->ShowElectricity(true);  // nothing left to switch
    visual->ShowSuccessParticle(true, Attr::Red);
    EXPECT_EQ(visual->ElectricityCount(), 0u);
    EXPECT_EQ(visual->SuccessEffect(Attr::Red), nullptr);

    SpawnAndWait();
    // Clearing is what allows this second spawn: without it the request would be ignored, as a
    // spawn happens once until cleared.
    EXPECT_EQ(visual->Assets().size(), 10u);
    EXPECT_NE(visual->HeroPreview(), nullptr);
}

TEST_F(HeroUpgradeMapVisualTest, LoadsOfAClearedSpawnAreDestroyedOnArrival)
{
    visual->UpdateVisualAsset();
    visual->ClearVisuals();  // the screen closes before anything arrived
    // No frame has passed, so the loads of the first request are still under way when the second
    // starts. The visual has to tell the two spawns apart, or twenty objects would end up in the
    // scene.
    visual->UpdateVisualAsset();
    engine.StepFrames(10);
    EXPECT_EQ(visual->Assets().size(), 10u);
    // The anchors are counted as well as the list, since a stray arrival could hang in the scene
    // without being listed.
    EXPECT_EQ(Children("VictorSpawnPoint"), 1) << "one set of actors, not two";
    EXPECT_EQ(Children("StaticEffects"), 3);
    EXPECT_EQ(Children("PlayerSpawnPoint"), 1);

    visual->UpdateVisualAsset();
    visual->ClearVisuals();
    engine.StepFrames(10);
    EXPECT_TRUE(visual->Assets().empty());
    EXPECT_EQ(Children("VictorSpawnPoint"), 0) << "a closed screen keeps no late arrival";
    EXPECT_EQ(Children("PlayerSpawnPoint"), 0);
}

TEST_F(HeroUpgradeMapVisualTest, WithoutVictorsModelOrASelectionTheRestStillSpawns)
{
    // GetData returns the shared record, so the change reaches the visual. With no model to load,
    // nine of the usual ten assets remain.
    VelkoHunterId::Victor.GetData()->HunterPrefab.AssetGUID.clear();
    // The callback itself is missing here, which differs from a callback that returns an empty
    // selection. The hero is still spawned, only its dressing is left out, and the attribute reads
    // as Neutral.
    visual->Selection = nullptr;
    SpawnAndWait();
    EXPECT_EQ(visual->Assets().size(), 9u);
    EXPECT_EQ(Children("VictorSpawnPoint"), 0);
    ASSERT_NE(visual->HeroPreview(), nullptr);
    EXPECT_FALSE(visual->HeroPreview()->GetComponent<Skins>()->CurrentSkin()) << "no selection: not dressed";
    EXPECT_EQ(visual->SelectedAttribute(), Attr::Neutral);
}

}  // namespace
}  // namespace Valdrenn::testing
