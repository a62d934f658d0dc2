// The hunter model's animation: the renderer waits for the greeting, the
// greeting plays once, the idle clips follow in turn round after round, a
// clip that does not load keeps its place as no clip, and a model without
// idle clips waits between rounds.
#include "app/AddressablesManager.h"
#include "dimensions/ui/HunterVisual.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Each test builds a small scene, steps it frame by frame and compares the order in which the
// clips play. Clip puts a loadable clip into the global asset catalog and returns a reference with
// the same guid; a reference made without it names nothing the catalog holds. Model wires such
// references into a visual, and Played steps the engine while asking the mixer which loaded clip
// is playing. SetUp has to come first, since it empties the catalog and creates the
// AddressablesManager.
engine::AssetReferencePtr Clip(const std::string& guid, float length)
{
    engine::AssetCatalog::RegisterAsset(guid, "Clips/" + guid, [guid, length] {
        return engine::Asset::Create<engine::AnimationClip>(guid, guid, length, false);
    });
    return std::make_shared<engine::AssetReference>(guid);
}

class HunterVisualTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The catalog is reached through static calls and outlives a test, so clips registered
        // earlier would otherwise still resolve here.
        engine::AssetCatalog::Clear();
        engine::GameObject::Create("Assets")->AddComponent<AddressablesManager>();
        engine.StepFrames(3);
    }
    void TearDown() override { engine::AssetCatalog::Clear(); }

    // A model with its renderer, mixer and the visual, enabled at the end.
    HunterVisual* Model(engine::AssetReferencePtr greet, std::vector<engine::AssetReferencePtr> idles)
    {
        model = engine::GameObject::Create("Hunter");
        // Inactive while it is put together: the visual must not be enabled before its mixer,
        // renderer and references are assigned below.
        model->SetActive(false);
        renderer = engine::GameObject::Create("Body", model->transform());
        auto* mixer = model->AddComponent<engine::AnimancerComponent>();
        auto* visual = model->AddComponent<HunterVisual>();
        visual->Mixer = engine::Ref<engine::AnimancerComponent>(mixer);
        visual->Renderer = engine::Ref<engine::GameObject>(renderer);
        visual->GreetAssetReference = std::move(greet);
        visual->IdleAnimationAssetReferences = std::move(idles);
        model->SetActive(true);
        return visual;
    }
    // The clips playing frame by frame, consecutive repeats dropped.
    std::vector<std::string> Played(HunterVisual* visual, int frames)
    {
        std::vector<std::string> order;
        for (int i = 0; i < frames; ++i) {
            engine.Step(0.05);
            for (const auto& clip : visual->LoadedClips()) {
                // The slot is tested before it is used, because a clip that failed to load leaves
                // an empty one. Comparing with the last name turns a clip that plays over many
                // frames into one entry; a single idle clip repeating round after round also
                // counts once.
                if (clip && visual->Mixer->IsPlaying(clip) && (order.empty() || order.back() != clip->name())) {
                    order.push_back(clip->name());
                }
            }
        }
        return order;
    }

    engine::ScopedEngine engine;
    engine::GameObject* model = nullptr;
    engine::GameObject* renderer = nullptr;
};

TEST_F(HunterVisualTest, GreetingOnceThenTheIdleClipsInTurn)
{
    HunterVisual* visual = Model(Clip("greet", 1.0f), {Clip("idle-a", 0.5f), Clip("idle-b", 0.25f)});
    EXPECT_FALSE(renderer->activeSelf()) << "hidden until the greeting arrives";
    // 80 steps of 0.05 give 4.0 of play time. The fifth entry starts after 1.0 + 0.5 + 0.25 + 0.5
    // = 2.25, which leaves room for loading.
    const std::vector<std::string> order = Played(visual, 80);
    EXPECT_TRUE(renderer->activeSelf());
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5),
              (std::vector<std::string>{"greet", "idle-a", "idle-b", "idle-a", "idle-b"}));
    // One slot for the greeting and one for each idle clip; playing further rounds adds none.
    EXPECT_EQ(visual->LoadedClips().size(), 3u);
}

TEST_F(HunterVisualTest, AClipThatDoesNotLoadKeepsItsPlaceAsNoClip)
{
    HunterVisual* visual = Model(Clip("greet", 0.2f), {std::make_shared<engine::AssetReference>("missing"), Clip("idle", 0.3f)});
    const std::vector<std::string> order = Played(visual, 40);
    ASSERT_EQ(visual->LoadedClips().size(), 3u);
    // Slot 0 is the greeting, so slot 1 is the first idle reference, the one that is not in the
    // catalog.
    EXPECT_FALSE(visual->LoadedClips()[1]);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "greet");
    EXPECT_EQ(order[1], "idle");
}

TEST_F(HunterVisualTest, WithoutIdleClipsTheLoopWaitsBetweenRounds)
{
    HunterVisual* visual = Model(std::make_shared<engine::AssetReference>("missing"), {});
    const std::vector<std::string> order = Played(visual, 100);  // returns: the loop yields every round
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(renderer->activeSelf()) << "no greeting arrived";
    ASSERT_EQ(visual->LoadedClips().size(), 1u) << "the greeting's slot";
    EXPECT_FALSE(visual->LoadedClips()[0]);
}

}  // namespace
}  // namespace Valdrenn::testing
