/*
 * Tests the helpers for game objects, transforms, UI rectangles and radial layouts against a live
 * engine. Each test opens its own ScopedEngine first, since the objects it creates need one. Where
 * timing matters, Step advances the frame, and small components declared inside the test act or
 * look at a chosen point of that frame.
 */
#include "framework/AddressablesExtensions.h"
#include "framework/GameObjectExtensions.h"
#include "framework/RadialLayoutExtensions.h"

#include <gtest/gtest.h>

#include "framework/VelkoEngine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetCatalog.h"

namespace VelkoCore {
namespace {

namespace ui = engine::ui;

// The describe macro lists public members first and private ones last. CloneComponent is expected
// to copy _source as well, so a new member has to be added to the matching list to be described.
class StatusEffect : public engine::Component {
public:
    int stacks = 0;
    float remaining = 0.0f;

private:
    std::string _source;

public:
    const std::string& source() const { return _source; }
    void SetSource(std::string value) { _source = std::move(value); }
    BOOST_DESCRIBE_CLASS(StatusEffect, (), (stacks, remaining), (), (_source))
};

// Has a stacks member like StatusEffect, to show that a matching name and type are not enough for
// a copy.
class OtherEffect : public engine::Component {
public:
    int stacks = 0;
    BOOST_DESCRIBE_CLASS(OtherEffect, (), (stacks), (), ())
};

TEST(GameObjectExtensions, SetLayerReachesInactiveGrandchildren)
{
    engine::ScopedEngine engine;
    auto* root = engine::GameObject::Create("Root");
    auto* child = engine::GameObject::Create("Child", root->transform());
    auto* grandchild = engine::GameObject::Create("Grandchild", child->transform());
    // Inactive before the call, so a walk over active objects only would miss it.
    grandchild->SetActive(false);
    GameObjectExtensions::SetLayer(root, 5);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(grandchild->layer(), 5);
    // A null root is accepted and does nothing.
    GameObjectExtensions::SetLayer(nullptr, 3);
}

TEST(GameObjectExtensions, CloneComponentCopiesOwnMembersOfTheSameClassOnly)
{
    engine::ScopedEngine engine;
    auto* from = engine::GameObject::Create("A")->AddComponent<StatusEffect>();
    auto* to = engine::GameObject::Create("B")->AddComponent<StatusEffect>();
    from->stacks = 3;
    from->remaining = 1.5f;
    from->SetSource("Poison");
    EXPECT_EQ(GameObjectExtensions::CloneComponent<StatusEffect>(to, from), to);
    EXPECT_EQ(to->stacks, 3);
    EXPECT_FLOAT_EQ(to->remaining, 1.5f);
    EXPECT_EQ(to->source(), "Poison");

    auto* other = engine::GameObject::Create("C")->AddComponent<OtherEffect>();
    other->stacks = 9;
    // A target of another class gives nullptr.
    EXPECT_EQ(GameObjectExtensions::CloneComponent<StatusEffect>(other, from), nullptr);
    EXPECT_EQ(other->stacks, 9) << "left unchanged";
}

// Clearer removes the children in Update and Counter looks in LateUpdate of the same frame. It
// still sees 3, because removal waits for the end of the frame; after Step the count is 0. With
// the immediate flag the count drops without a step.
TEST(TransformExtensions, ClearChildTransformsWaitsForTheEndOfTheFrameUnlessImmediate)
{
    engine::ScopedEngine engine;
    auto* root = engine::GameObject::Create("Root");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject::Create("Child", root->transform());
    }
    struct Clearer : engine::Component {
        void Update() override { TransformExtensions::ClearChildTransforms(transform(), false); }
    };
    auto* clearer = root->AddComponent<Clearer>();
    struct Counter : engine::Component {
        int seen = -1;
        engine::GameObject* root = nullptr;
        void LateUpdate() override { seen = root->childCount(); }
    };
    // Counter sits on an object of its own, outside root, so it is neither counted nor cleared.
    auto* counter = engine::GameObject::Create("Counter")->AddComponent<Counter>();
    counter->root = root;
    engine.Step();
    EXPECT_EQ(counter->seen, 3) << "still there in the same frame";
    EXPECT_EQ(root->childCount(), 0);
    clearer->SetEnabled(false);

    engine::GameObject::Create("Again", root->transform());
    TransformExtensions::ClearChildTransforms(root->transform(), true);
    EXPECT_EQ(root->childCount(), 0);
}

TEST(TransformExtensions, ThePopWithoutAnImageOnlyScalesUpAndBack)
{
    engine::ScopedEngine engine;
    auto* target = engine::GameObject::Create("Pop")->transform();
    engine::Coroutine pop = engine::Routines::StartFree(
        TransformExtensions::AnimateScaleTransformColorLerp(target, nullptr, 0.4f, glm::vec3(2.0f)));
    float peak = 1.0f;
    // At most 20 steps of 0.05, one second in all, so a routine that never ends fails the check
    // below instead of looping forever.
    for (int i = 0; i < 20 && pop.running(); ++i) {
        engine.Step(0.05);
        peak = std::max(peak, target->localScale().x);
    }
    EXPECT_FALSE(pop.running());
    EXPECT_GT(peak, 1.5f);
    EXPECT_FLOAT_EQ(target->localScale().x, 1.0f);
}

TEST(RectTransformExtensions, WorldRectIsCentredOnTheWorldPosition)
{
    engine::ScopedEngine engine;
    auto* rect = engine::GameObject::Create("Panel")->AddComponent<ui::RectTransform>();
    rect->sizeDelta = {100, 50};
    rect->transform()->SetPosition({10, 20, 0});
    rect->transform()->SetLocalScale(glm::vec3(2.0f));
    // The scale of 2 makes the size 200 by 100. Half of that taken from the centre at 10, 20 gives
    // the corner at -90, -30.
    EXPECT_EQ(RectTransformExtensions::WorldRect(rect), (Rect{-90, -30, 200, 100}));
}

TEST(RadialLayoutExtensions, SetLayoutCopiesTheFourSettings)
{
    engine::ScopedEngine engine;
    auto* layout = engine::GameObject::Create("Ring")->AddComponent<ui::RadialLayout>();
    // The four values differ, so two settings swapped by mistake would show.
    Valdrenn::RadialLayoutExtensions::SetLayout(layout, {120.0f, 10.0f, 170.0f, 90.0f});
    EXPECT_FLOAT_EQ(layout->fDistance, 120.0f);
    EXPECT_FLOAT_EQ(layout->MinAngle, 10.0f);
    EXPECT_FLOAT_EQ(layout->MaxAngle, 170.0f);
    EXPECT_FLOAT_EQ(layout->StartAngle, 90.0f);
}

} // namespace
} // namespace VelkoCore
