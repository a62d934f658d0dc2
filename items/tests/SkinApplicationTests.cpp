// Skins on a hero model: the body's mesh bound to the model's bones by name,
// the attribute's material, hair and glasses under the head, extra models on
// humanoid bones, releasing on a change, and the random picks that never
// draw from an empty list.

#include "items/skins/SkinRig.h"
#include "items/skins/Skins.h"

#include "app/AddressablesManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoEngine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "screens/shop/SkinData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

std::vector<std::string> BoneNames(const SkinnedMeshRenderer& renderer)
{
    std::vector<std::string> names;
    for (const auto& bone : renderer.bones) names.push_back(bone ? bone->name() : "<none>");
    return names;
}

// Builds a reference from a guid alone; the guid has to equal one registered in SetUp for the load
// to find anything.
AssetReference Ref(std::string guid)
{
    AssetReference reference;
    reference.AssetGUID = std::move(guid);
    return reference;
}

// Shared setting of the skin tests: a catalogue of small templates, a shop with two skins and a
// hero with a three-part skeleton. Loading is spread over frames, so a test calls SetSkin, steps
// the engine and only then looks at the model.
class SkinApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The catalogue is static state, so entries left by an earlier test would otherwise still
        // be registered here.
        engine::AssetCatalog::Clear();
        // A skin body whose skeleton spells a space as ".00" and names one
        // bone the hero lacks.
        engine::AssetCatalog::RegisterTemplate("guid-body", "Skins/Body", engine::Prefab("Body", [](engine::GameObject& root) {
            // The mesh object's own name matters: the log line about a missing bone starts with
            // "[BodyMesh]".
            auto* mesh = engine::GameObject::Create("BodyMesh", root.transform());
            auto* renderer = mesh->AddComponent<SkinnedMeshRenderer>();
            renderer->sharedMesh = "knight-body";
            // Three cases of name matching: "Hips" is equal on both sides, "Spine.001" has to find
            // the hero's "Spine 1", and "Tail" has no partner.
            for (const char* name : {"Hips", "Spine.001", "Tail"}) {
                renderer->bones.emplace_back(engine::GameObject::Create(name, root.transform())->transform());
            }
        }));
        engine::AssetCatalog::RegisterAsset("guid-mat", "Skins/Default", [] { return engine::Asset::Create<engine::Material>("default"); });
        engine::AssetCatalog::RegisterAsset("guid-mat-red", "Skins/Red", [] { return engine::Asset::Create<engine::Material>("red"); });
        // Only the hair carries a renderer, because its material is compared with the body's. The
        // glasses, cape and sword are checked by presence, name or placement and can stay empty
        // objects.
        engine::AssetCatalog::RegisterTemplate("guid-hair", "Skins/Hair", engine::Prefab("Hair", [](engine::GameObject& root) {
            root.AddComponent<MeshRenderer>();
        }));
        engine::AssetCatalog::RegisterTemplate("guid-glasses", "Skins/Glasses", engine::Prefab("Glasses", [](engine::GameObject&) {}));
        engine::AssetCatalog::RegisterTemplate("guid-cape", "Skins/Cape", engine::Prefab("Cape", [](engine::GameObject&) {}));
        engine::AssetCatalog::RegisterTemplate("guid-sword", "Skins/Sword", engine::Prefab("Sword", [](engine::GameObject&) {}));

        // The manager has to exist before the shop can be handed to it by InternalUpdate further
        // down.
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        shop = std::make_shared<ShopUIData>();
        auto knight = std::make_shared<SkinData>();
        knight->SkinIndex = 0;
        knight->SkinnedMeshAssetReference = Ref("guid-body");
        knight->MaterialAssetReference = Ref("guid-mat");
        // Red alone has a material of its own. Blue and Neutral therefore end up with "guid-mat",
        // whose material is named "default".
        knight->MaterialAttributeAssetReference = std::map<UnitAttributeType, AssetReference>{{UnitAttributeType::Red, Ref("guid-mat-red")}};
        knight->HairGamobjectReference = Ref("guid-hair");
        knight->GlassesGamobjectReference = Ref("guid-glasses");
        SkinDataAttachment cape;
        cape.GameObjectReference = Ref("guid-cape");
        // This is a key into the bones of HumanoidBones, not an object name: it leads to the
        // hero's object "Spine 1" through the entry made below.
        cape.AnimatorBoneTransform = "Spine";
        cape.TRS.SkinPosition = {0.0f, 0.5f, -0.2f};
        cape.TRS.SkinScale = {2.0f, 2.0f, 2.0f};
        // The copy takes over the bone and the placement, so the two attachments differ only in
        // the object they load.
        SkinDataAttachment sword = cape;
        sword.GameObjectReference = Ref("guid-sword");
        knight->SkinDataAttachments = {cape, sword};
        // The second skin shares body and material with the first but has no hair, glasses or
        // attachments, so anything of that kind still on the hero after a change is a leftover.
        auto bald = std::make_shared<SkinData>();
        bald->SkinIndex = 1;
        bald->SkinnedMeshAssetReference = Ref("guid-body");
        bald->MaterialAssetReference = Ref("guid-mat");
        shop->SkinObjects = {knight, bald};
        // The tests keep using the shop pointer after this call: they compare CurrentSkin with its
        // entries and shorten its list to steer the random pick.
        manager->InternalUpdate(shop);

        auto* host = engine::GameObject::Create("Managers");
        assets = host->AddComponent<AddressablesManager>();

        hero = engine::GameObject::Create("Hero");
        // Layer 8 is set on the hero so that the hair, created later from a template, can be seen
        // to take over the model's layer.
        hero->SetLayer(8);
        auto* head = engine::GameObject::Create("Head", hero->transform());
        auto* spine = engine::GameObject::Create("Spine 1", hero->transform());
        auto* hips = engine::GameObject::Create("Hips", hero->transform());
        auto* body = engine::GameObject::Create("Body", hero->transform())->AddComponent<SkinnedMeshRenderer>();
        // The body starts out bound to the hero's own bones. After a skin is applied, the bones
        // must still be these transforms and not those of the loaded template.
        body->bones = {engine::Ref<engine::Transform>(hips->transform()), engine::Ref<engine::Transform>(spine->transform())};
        auto* animator = hero->AddComponent<HumanoidBones>();
        animator->bones["Spine"] = engine::Ref<engine::Transform>(spine->transform());
        skins = hero->AddComponent<Skins>();
        skins->HeadTransform = engine::Ref<engine::Transform>(head->transform());
        skins->SkinnedMeshRenderer = engine::Ref<SkinnedMeshRenderer>(body);
        // Lets the new components run a few frames before the first SetSkin of a test.
        engine.StepFrames(3);
    }

    void TearDown() override
    {
        // Runs while the engine member is still alive, since the fixture's members are destroyed
        // only after TearDown.
        engine::AssetCatalog::Clear();
        VelkoCore::VelkoEngine::Exit();
    }

    SkinnedMeshRenderer& Body() { return *skins->SkinnedMeshRenderer; }

    // Declared first, so it is constructed before the other members and destroyed after them; the
    // shop is let go while the engine still exists. The plain pointers below own nothing.
    engine::ScopedEngine engine;
    GameDataManager* manager = nullptr;
    std::shared_ptr<ShopUIData> shop;
    AddressablesManager* assets = nullptr;
    engine::GameObject* hero = nullptr;
    Skins* skins = nullptr;
};

TEST_F(SkinApplication, ASkinDressesTheModel)
{
    // Capturing has to start before SetSkin, because the line about the missing bone is written
    // while the mesh is being bound.
    engine::LogCapture log;
    skins->SetSkin(0, UnitAttributeType::Red);
    // Gives body, material, hair, glasses and attachments time to arrive; checking right after
    // SetSkin would see an undressed model.
    engine.StepFrames(8);
    EXPECT_EQ(skins->CurrentSkin(), shop->SkinObjects[0]);
    EXPECT_EQ(Body().sharedMesh, "knight-body");
    EXPECT_EQ(BoneNames(Body()), (std::vector<std::string>{"Hips", "Spine 1"}))
        << "bound to the hero's own bones; \"Spine 1\" matches \"Spine.001\"";
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "[BodyMesh] Bone with name: Tail is missing!"));
    ASSERT_TRUE(Body().material);
    EXPECT_EQ(Body().material->name(), "red") << "the attribute's material";

    ASSERT_TRUE(skins->Hair);
    EXPECT_EQ(skins->Hair->transform()->parent(), skins->HeadTransform.get());
    EXPECT_EQ(skins->Hair->layer(), 8);
    ASSERT_NE(skins->Hair->GetComponent<MeshRenderer>(), nullptr);
    // Compares addresses, so the hair has to share the body's material object; a second material
    // named "red" would fail.
    EXPECT_EQ(skins->Hair->GetComponent<MeshRenderer>()->material.get(), Body().material.get()) << "hair takes the body material";
    ASSERT_TRUE(skins->Glasses);

    ASSERT_EQ(skins->Attachments.size(), 2u);
    EXPECT_EQ(skins->Attachments[0]->name(), "Cape");
    EXPECT_EQ(skins->Attachments[1]->name(), "Sword");
    // The attachment hangs under the bone found through the key "Spine", and its position and
    // scale are local to that bone, equal to the values in the skin data.
    engine::Transform* cape = skins->Attachments[0]->transform();
    EXPECT_EQ(cape->parent()->name(), "Spine 1");
    EXPECT_EQ(cape->localPosition(), glm::vec3(0.0f, 0.5f, -0.2f));
    EXPECT_EQ(cape->localScale(), glm::vec3(2.0f));
}

TEST_F(SkinApplication, TheSameSkinAndAttributeChangeNothingAnotherAttributeReloads)
{
    skins->SetSkin(0, UnitAttributeType::Red);
    engine.StepFrames(8);
    // A copied reference keeps watching the first hair object even after the component's field
    // moves on to a new one.
    const engine::Ref<engine::GameObject> hair = skins->Hair;
    skins->SetSkin(0, UnitAttributeType::Red);
    engine.StepFrames(8);
    EXPECT_EQ(skins->Hair, hair) << "nothing reloaded";

    // The skin index is unchanged here, so this shows that the attribute alone is enough to
    // trigger a reload.
    skins->SetSkin(0, UnitAttributeType::Blue);
    engine.StepFrames(8);
    // The copied reference turns false once its object is destroyed, which tells a real release
    // from a mere reassignment of the field.
    EXPECT_FALSE(hair) << "the old hair was released";
    ASSERT_TRUE(skins->Hair);
    EXPECT_EQ(Body().material->name(), "default") << "Blue has no material of its own";
    // Two and not four: the reload replaces the old attachments instead of adding to them.
    EXPECT_EQ(skins->Attachments.size(), 2u);
}

TEST_F(SkinApplication, ASkinWithoutHairLeavesTheModelWithoutHair)
{
    // Starts from the skin with hair, so the empty fields checked at the end are the result of a
    // release and not just the initial state.
    skins->SetSkin(0, UnitAttributeType::Neutral);
    engine.StepFrames(8);
    const engine::Ref<engine::GameObject> hair = skins->Hair;
    skins->SetSkin(1, UnitAttributeType::Neutral);
    engine.StepFrames(8);
    // The copy proves that the old object is gone, the field below that nothing took its place.
    EXPECT_FALSE(hair);
    EXPECT_FALSE(skins->Hair);
    EXPECT_FALSE(skins->Glasses);
    EXPECT_TRUE(skins->Attachments.empty());
}

TEST_F(SkinApplication, HairOfASkinReplacedWhileLoadingIsReleasedOnArrival)
{
    skins->SetSkin(0, UnitAttributeType::Neutral);
    // No frame passes between the two calls, so the first skin's loads are still open when the
    // second skin becomes current.
    skins->SetSkin(1, UnitAttributeType::Neutral);
    engine.StepFrames(8);
    EXPECT_EQ(skins->CurrentSkin(), shop->SkinObjects[1]);
    EXPECT_FALSE(skins->Hair);
    EXPECT_TRUE(skins->Attachments.empty());
    // An empty field alone would not reveal a late hair object that was created and then
    // forgotten; the manager's list of live instances would still contain it.
    EXPECT_TRUE(assets->Instances(AddressableGroupType::ReleaseOnDestroy).empty());
}

TEST_F(SkinApplication, OutOfRangeIndicesAreIgnored)
{
    // With two skins the valid indices are 0 and 1, so 2 is the first one past the end. No skin
    // was set before, hence CurrentSkin stays null.
    for (int index : {-1, 2, 99}) {
        skins->SetSkin(index, UnitAttributeType::Red);
        EXPECT_EQ(skins->CurrentSkin(), nullptr) << index;
    }
}

TEST_F(SkinApplication, RandomSkinNeverDrawsTheLastAndNothingFromAnEmptyList)
{
    // Keeps only the first skin. With the last entry left out of the draw, one entry leaves no
    // choice at all, and position 0 is the expected answer.
    shop->SkinObjects.resize(1);
    for (int i = 0; i < 5; ++i) {
        skins->SetRandomSkin();
        // Checked without stepping a frame: the current skin is set at once, only its assets come
        // later.
        EXPECT_EQ(skins->CurrentSkin(), shop->SkinObjects[0]) << "a list of one gives position 0";
    }
    // A new component is needed because the first one already has a current skin, which would hide
    // whether the empty list was ignored.
    auto* fresh = engine::GameObject::Create("Ally")->AddComponent<Skins>();
    shop->SkinObjects.clear();
    fresh->SetRandomSkin();
    EXPECT_EQ(fresh->CurrentSkin(), nullptr) << "no skins: nothing happens";
}

TEST_F(SkinApplication, RandomLooksSwitchObjectsAndMaterials)
{
    RandomSkin* looks = engine::GameObject::Create("Looks")->AddComponent<RandomSkin>();
    looks->Randomize();  // no looks at all: nothing drawn, nothing changed

    std::vector<engine::GameObject*> objects;
    for (const char* name : {"A", "B", "C"}) {
        auto* look = engine::GameObject::Create(name, looks->transform());
        look->AddComponent<SkinnedMeshRenderer>();
        objects.push_back(look);
        // The list order follows the names, so index 0 is A, 1 is B and 2 is C in the checks
        // below.
        looks->Skins.emplace_back(look);
    }
    // These locals hold the materials for the rest of the test, while the list only gets
    // references built from their raw pointers.
    auto red = engine::Asset::Create<engine::Material>("red");
    auto blue = engine::Asset::Create<engine::Material>("blue");
    looks->SkinMaterials = {engine::Ref<engine::Material>(red.get()), engine::Ref<engine::Material>(blue.get())};
    // The first number picks the look, the second the material: B is switched on, A and C off, and
    // B's renderer gets blue.
    looks->SetSkin(1, 1);
    EXPECT_FALSE(objects[0]->activeSelf());
    EXPECT_TRUE(objects[1]->activeSelf());
    EXPECT_FALSE(objects[2]->activeSelf());
    EXPECT_EQ(objects[1]->GetComponent<SkinnedMeshRenderer>()->material.get(), blue.get());

    // Repeated because the draw is random. If C could be drawn with equal chance, 20 rounds would
    // miss it with a probability of about 0.03 percent.
    for (int i = 0; i < 20; ++i) {
        looks->Randomize();
        EXPECT_FALSE(objects[2]->activeSelf()) << "the last look is never drawn";
    }
    looks->SkinMaterials.clear();
    looks->Randomize();  // looks but no materials: a look is still picked
    // Either A or B may be on, since the draw stays random; the point is that an empty material
    // list does not block the choice of a look.
    EXPECT_TRUE(objects[0]->activeSelf() || objects[1]->activeSelf());
}

}  // namespace
}  // namespace Valdrenn::testing
