// The hero preview of the screen manager: the hero template instantiated at
// the spawn placement with the caller's data applied, the preview pet
// matched to the hero's pet override, and the callbacks it makes. Driven by
// frames on the manual clock.
#include "ui/tests/MenuFixture.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "platform/engine/Transform.h"
#include "screens/shop/PetData.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// What a screen hands the preview: the other player's name and chosen pet.
struct Snapshot {
    std::string name;
    // None means no pet override, which differs from 0, the id of the wolf.
    std::optional<std::int32_t> pet;
};

// The screen that shows the preview and runs its routine.
class PreviewScreen : public engine::Component {};

// Each name serves as the GUID in the asset catalog and in the pet data, which is how a pet id
// leads to its template.
constexpr const char* kWolf = "pet-wolf";
constexpr const char* kOwl = "pet-owl";
const glm::vec3 kSpawn{2.0f, 0.0f, 5.0f};
// A quarter turn about the vertical axis, so a hero left at the default rotation would fail the
// check.
const glm::quat kLook = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

class HeroPreviewTest : public MenuFixture {
protected:
    HeroPreviewTest() { deferLoad = true; }
    void SetUp() override
    {
        MenuFixture::SetUp();
        engine::GameObject::Create("ObjectPoolManager")->AddComponent<ObjectPoolManager>();
        engine::AssetCatalog::RegisterTemplate("test-hero", "Units/TestHero", engine::Prefab("Hero", [](engine::GameObject& root) {
            auto* hero = root.AddComponent<Hero>();
            auto* spot = engine::GameObject::Create("PetPosition", root.transform())->transform();
            // Set off from the hero's origin, so a pet placed at the hero itself and not at this
            // spot would be noticed.
            spot->SetLocalPosition({1, 0, -1});
            hero->PetPosition = engine::Ref<engine::Transform>(spot);
        }));
        for (const char* guid : {kWolf, kOwl}) {
            engine::AssetCatalog::RegisterTemplate(guid, std::string("Pets/") + guid,
                engine::Prefab(guid, [](engine::GameObject& root) { root.AddComponent<Pet>(); }));
        }
        game->HeroAssetAddressable = std::make_shared<engine::AssetReferenceGameObject>("test-hero");
        // Pet 0 is the wolf, pet 1 the owl.
        std::vector<std::shared_ptr<PetData>> pets;
        for (const char* guid : {kWolf, kOwl}) {
            auto pet = std::make_shared<PetData>();
            // The id is the number of pets already in the list, so the wolf gets 0 and the owl 1.
            pet->PetId = static_cast<std::int32_t>(pets.size());
            pet->PetGameObjectAssetReference.AssetGUID = guid;
            pets.push_back(pet);
        }
        data->ShopUI()->PetObjects = pets;
        screen = engine::GameObject::Create("LeaderboardScreen")->AddComponent<PreviewScreen>();
        stage = engine::GameObject::Create("PreviewStage", screen->transform())->transform();
        // Far away from kSpawn, so that a world position and one relative to the stage cannot be
        // confused.
        stage->SetPosition({0, 0, 100});
        engine.StepFrames(3); // the local catalog gets ready
    }

    // One preview run on the screen's object, to its end. `withPetSlot`
    // false leaves out the pet getter and setter.
    void Preview(Snapshot snapshot, bool withPetSlot = true)
    {
        // Left empty when the caller wants no pet slot; the routine then receives an empty
        // optional in its place.
        std::optional<GetSetT<Pet*>> slot;
        if (withPetSlot) {
            slot.emplace(
                [this] {
                    // Counted so that a test can tell a skipped pet step from one that read the
                    // slot and found it empty.
                    ++petReads;
                    return currentPet.get();
                },
                [this](Pet* pet) {
                    // Null writes are recorded too, because clearing the slot is part of what the
                    // tests check, along with the order of the writes.
                    petWrites.push_back(pet);
                    currentPet = engine::Ref<Pet>(pet);
                });
        }
        // The routine belongs to the screen's object and ends with it, which the test of the
        // closed screen relies on.
        engine::Coroutine run = screen->StartCoroutine(UIManager::LoadPreviewHero<Snapshot>(
            std::move(snapshot),
            [this](Hero* hero, const Snapshot& shown) {
                applied.push_back(shown.name);
                hero->gameObject()->SetName(shown.name);
                hero->CharacterData->OverrideSelectedPet = shown.pet;
                if (closeOnApply) {
                    // Destroy takes effect at the end of the frame, so the hero is still there
                    // when this callback returns and disappears while the pet is loading.
                    engine::Object::Destroy(hero->gameObject());
                }
            },
            std::move(slot), kSpawn, kLook, stage, [this](Hero* hero) { created.push_back(engine::Ref<Hero>(hero)); }));
        // The limit turns a preview that never ends into a failure instead of a hang.
        ASSERT_TRUE(StepUntil([&run] { return !run.running(); }, 120)) << "the preview ends";
        engine.Step(); // destructions take effect at the end of a frame
    }
    // The GUID of the template a pet was made from, or an empty string for no pet or a pet without
    // a reference. Tests compare it with kWolf and kOwl.
    static std::string TemplateOf(const Pet* pet)
    {
        return pet != nullptr && pet->AssetReferenceGameObject() ? pet->AssetReferenceGameObject()->AssetGUID() : "";
    }

    PreviewScreen* screen = nullptr;
    engine::Transform* stage = nullptr;
    engine::Ref<Pet> currentPet;
    int petReads = 0;
    std::vector<Pet*> petWrites;
    std::vector<std::string> applied;
    // References and not plain pointers: one to a destroyed hero reads as null, so tests can ask
    // afterwards whether the hero survived.
    std::vector<engine::Ref<Hero>> created;
    // The hero goes at the end of the frame its data was applied in, while
    // its pet is on the way.
    bool closeOnApply = false;
};

TEST_F(HeroPreviewTest, WithoutAValidHeroTemplateItEndsWithoutCallingBack)
{
    // Both forms of an unusable template: no reference at all, and a reference with an empty GUID.
    for (const auto& reference : {engine::AssetReferenceGameObjectPtr{}, std::make_shared<engine::AssetReferenceGameObject>("")}) {
        game->HeroAssetAddressable = reference;
        // The counter already includes earlier work, so only the difference over this preview is
        // meaningful.
        const int before = engine::AssetCatalog::counters().instantiations;
        Preview({"Nobody", 0});
        EXPECT_TRUE(applied.empty());
        EXPECT_TRUE(created.empty());
        EXPECT_EQ(petReads, 0);
        EXPECT_EQ(engine::AssetCatalog::counters().instantiations, before) << "nothing was instantiated";
    }
}

TEST_F(HeroPreviewTest, TheHeroComesUpWithTheDataAppliedAndIsHandedOverOnce)
{
    Preview({"Aldra", std::nullopt});
    ASSERT_EQ(created.size(), 1u);
    Hero* hero = created[0].get();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(applied, std::vector<std::string>{"Aldra"});
    EXPECT_EQ(hero->gameObject()->name(), "Aldra") << "the data reached the hero before it was handed over";
    EXPECT_EQ(hero->transform()->parent(), stage);
    const glm::vec3 at = hero->transform()->position();
    // The spawn placement is a world position although the hero hangs under the stage. Taken as a
    // local one, (2, 0, 5) under a stage at (0, 0, 100) would end up at (2, 0, 105).
    EXPECT_NEAR(glm::distance(at, kSpawn), 0.0f, 1e-4f) << at.x << " " << at.y << " " << at.z;
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped before comparing with 1.
    EXPECT_NEAR(std::abs(glm::dot(hero->transform()->rotation(), kLook)), 1.0f, 1e-4f);
    const auto kept = assets->Instances(AddressableGroupType::ReleaseOnDestroy);
    EXPECT_NE(std::find(kept.begin(), kept.end(), hero->gameObject()), kept.end())
        << "the hero lives in the ReleaseOnDestroy group";
    EXPECT_TRUE(petWrites.empty()) << "no override and no pet: nothing to clear";
    engine.StepFrames(10);
    EXPECT_EQ(created.size(), 1u) << "createdHero runs once";
}

// A first preview shows the wolf; the second one's override decides what
// happens to it.
TEST_F(HeroPreviewTest, ThePetFollowsTheOverrideOfTheNextHero)
{
    struct Case {
        std::optional<std::int32_t> override;
        bool wolfKept;
        std::string petAfter; // template of the preview pet afterwards
        std::size_t writes;   // setter calls of the second preview
        const char* what;
    };
    // The write counts follow from the steps: 2 is a null and then the new pet, 1 is the null
    // alone, and 0 means the slot was left untouched.
    const Case cases[] = {
        {0, true, kWolf, 0, "the same pet: the wolf stays"},
        {1, false, kOwl, 2, "another pet: the wolf goes, the slot is cleared and gets the owl"},
        {7, true, kWolf, 0, "an id no pet has: the wolf stays"},
        {std::nullopt, false, "", 1, "no override: the wolf goes and the slot is cleared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty slot, so its first preview has to make a new wolf.
        currentPet = {};
        petWrites.clear();
        Preview({"First", 0});
        Pet* wolf = currentPet.get();
        ASSERT_NE(wolf, nullptr);
        ASSERT_EQ(TemplateOf(wolf), kWolf);
        // With an override the slot is cleared even though it was already empty. Without an
        // override and without a pet it is not written at all, as the test above shows.
        ASSERT_EQ(petWrites, (std::vector<Pet*>{nullptr, wolf})) << "cleared, then given the new pet";
        Hero* first = created.back().get();
        EXPECT_EQ(wolf->Owner(), first);
        EXPECT_NEAR(glm::distance(wolf->transform()->position(), first->PetPosition->position()), 0.0f, 1e-4f);

        // From here on only the setter calls of the second preview count.
        petWrites.clear();
        // Tells whether the wolf still exists. The plain pointer `wolf` must not be followed after
        // the second preview, since two of the cases destroy it.
        const engine::Ref<Pet> wolfRef(wolf);
        Preview({"Second", c.override});
        EXPECT_EQ(static_cast<bool>(wolfRef), c.wolfKept);
        EXPECT_EQ(TemplateOf(currentPet.get()), c.petAfter);
        EXPECT_EQ(petWrites.size(), c.writes);
        if (c.writes > 0) {
            EXPECT_EQ(petWrites.front(), nullptr) << "the slot is cleared first";
        }
        // Owner and placement are checked only for a newly made pet; a wolf that stays is left out
        // of these checks.
        if (Pet* pet = currentPet.get(); pet != nullptr && !c.wolfKept) {
            Hero* second = created.back().get();
            EXPECT_EQ(pet->Owner(), second);
            EXPECT_NEAR(glm::distance(pet->transform()->position(), second->PetPosition->position()), 0.0f, 1e-4f);
            EXPECT_NEAR(std::abs(glm::dot(pet->transform()->rotation(), second->PetPosition->rotation())), 1.0f, 1e-4f);
        }
        if (Pet* pet = currentPet.get()) {
            engine::Object::Destroy(pet->gameObject());
        }
        // Lets the destruction of the pet take effect before the next case begins.
        engine.Step();
    }
}

TEST_F(HeroPreviewTest, WithoutAPetSlotThePetStepIsLeftOut)
{
    // The snapshot does ask for pet 0, so the missing slot is the only reason for leaving out the
    // pet.
    Preview({"Aldra", 0}, false);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_NE(created[0].get(), nullptr);
    EXPECT_TRUE(petWrites.empty());
    EXPECT_EQ(ObjectPoolManager::Instance()->AssetReferencePoolDict().at(AddressableGroupType::Game).size(), 0u)
        << "no pet pool was asked";
}

TEST_F(HeroPreviewTest, APetThatArrivesAfterItsHeroWentIsDestroyed)
{
    closeOnApply = true;
    const int before = engine::AssetCatalog::counters().instantiations;
    Preview({"Aldra", 1});
    // The owl is counted as well: it was still created although its hero had gone, and had to be
    // removed afterwards.
    EXPECT_EQ(engine::AssetCatalog::counters().instantiations, before + 2) << "the hero and the owl were made";
    EXPECT_EQ(petWrites, std::vector<Pet*>{nullptr}) << "the slot was cleared, and gets no pet without a hero";
    EXPECT_EQ(currentPet.get(), nullptr);
    EXPECT_EQ(engine::Object::FindObjectOfType<Pet>(), nullptr) << "no ownerless pet is left standing";
    ASSERT_EQ(created.size(), 1u);
    // The callback did run once, with a hero or with none; either way its reference is null after
    // the last frame.
    EXPECT_EQ(created[0].get(), nullptr) << "the hero is gone by the end";
}

TEST_F(HeroPreviewTest, AScreenClosedWhileTheHeroLoadsHearsNothing)
{
    // Started directly and not through Preview, which would wait for the run to end before the
    // screen could be closed.
    screen->StartCoroutine(UIManager::LoadPreviewHero<Snapshot>(
        {"Aldra", 0}, [this](Hero*, const Snapshot& shown) { applied.push_back(shown.name); }, std::nullopt, kSpawn,
        kLook, stage, [this](Hero* hero) { created.push_back(engine::Ref<Hero>(hero)); }));
    // Requested before another frame runs, so the hero is still loading. The stage is a child of
    // the screen and goes with it.
    engine::Object::Destroy(screen->gameObject());
    engine.StepFrames(10);
    EXPECT_TRUE(applied.empty());
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(engine::Object::FindObjectOfType<Hero>(), nullptr) << "nothing is left under the closed screen's stage";
}

TEST_F(HeroPreviewTest, AnInstantiationThatDeliversNothingHandsOverNoneAndSkipsThePet)
{
    // Makes the catalog fail for this key, while the reference itself stays valid and the routine
    // gets as far as asking for the hero.
    engine::AssetCatalog::script().failingKeys.insert("test-hero");
    Preview({"Aldra", 1});
    // A failed load still calls back once, with null, so the caller learns that the preview is
    // over. An invalid reference, as in the first test, brings no call at all.
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].get(), nullptr);
    EXPECT_TRUE(applied.empty()) << "no hero to apply the data to";
    EXPECT_EQ(petReads, 0) << "the pet step is skipped";
    EXPECT_TRUE(petWrites.empty());
}

} // namespace
} // namespace Valdrenn::testing
