// References inside a copied object tree: a Ref a component's copy hook
// copies that names an object or component of the original tree names its
// copy afterwards; anything else keeps what it named.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"

using namespace engine;

namespace {

// CopyableComponent supplies the copy hook, so a Tag in a copied tree has a counterpart that a Ref
// can be moved to.
class Tag : public CopyableComponent<Tag> {
public:
    int value = 0;
};

// Overrides no copy hook, so a copied tree holds no counterpart of it for a Ref to be moved to.
class Plain : public Component {};

// Carries a Ref in each kind of place the table test covers: single members of four types, vector
// elements and a closure's capture. A field added here also has to be reset in Clear(), or its
// value carries over from one table row to the next.
class Links : public CopyableComponent<Links> {
public:
    Ref<GameObject> object;
    Ref<Transform> transformRef;
    Ref<Tag> tag;
    Ref<Component> plain;
    std::vector<Ref<GameObject>> list;
    // The Ref sits inside a type-erased closure, where a walk over the component's members could
    // not reach it.
    std::function<GameObject*()> captured;
    void Clear()
    {
        object = nullptr;
        transformRef = nullptr;
        tag = nullptr;
        plain = nullptr;
        list.clear();
        captured = nullptr;
    }
};

// A copy hook written by hand: fills a fresh component one Ref at a time,
// growing its list (so elements move) and dropping temporaries on the way.
class Rebuilt : public Component {
public:
    std::vector<Ref<GameObject>> list;
    Ref<GameObject> last;
    std::unique_ptr<Component> Clone() const override
    {
        auto copy = std::make_unique<Rebuilt>();
        for (const Ref<GameObject>& each : list) {
            // This local dies at the end of each pass, and push_back copies from it rather than
            // from the original's element. A remap that kept the address of each Ref it saw would
            // be left with a dangling one.
            const Ref<GameObject> temporary = each;
            // Nothing is reserved, so the vector reallocates as it grows and the Refs already
            // added change address.
            copy->list.push_back(temporary);
        }
        copy->last = copy->list.empty() ? Ref<GameObject>() : copy->list.back();
        return copy;
    }
};

// A copy hook that itself copies another tree.
class Spawner : public Component {
public:
    Ref<GameObject> sibling;
    Ref<GameObject> source;  // the tree the hook copies
    Ref<GameObject> made;    // that copy (set on the copy only)
    std::unique_ptr<Component> Clone() const override
    {
        auto copy = std::make_unique<Spawner>();
        // Both Refs are copied before the nested Instantiate below, so the outer copy already has
        // Refs to remap when the inner one begins.
        copy->sibling = sibling;
        copy->source = source;
        if (GameObject* tree = source.get()) {
            // Runs while the outer Instantiate is still in progress, so two copies are open at
            // once and the Refs of the two trees must not be mixed up.
            copy->made = Ref<GameObject>(Object::Instantiate(*tree));
        }
        return copy;
    }
};

class CopyRefTest : public ::testing::Test {
protected:
    ScopedEngine engine;
};

// The path is relative to root and goes down level by level, as in "Button/Label". The result is
// null when nothing is found there; callers that go straight on with -> depend on the path
// existing.
GameObject* Child(GameObject& root, const char* path)
{
    Transform* at = root.transform()->Find(path);
    return at != nullptr ? at->gameObject() : nullptr;
}

} // namespace

TEST_F(CopyRefTest, RefsIntoTheTreeNameTheCopyAndOthersKeepTheirTarget)
{
    LogCapture log;  // the component without a copy hook warns on each copy
    GameObject* outside = GameObject::Create("Outside");
    Tag* outsideTag = outside->AddComponent<Tag>();
    GameObject* root = GameObject::Create("Screen");
    GameObject* button = GameObject::Create("Button", root->transform());
    GameObject* label = GameObject::Create("Label", button->transform());
    Tag* labelTag = label->AddComponent<Tag>();
    Plain* plain = label->AddComponent<Plain>();
    GameObject* gone = GameObject::Create("Gone");
    // Taken while the object is alive, so after the destruction this is a Ref whose target has
    // gone, not one that never had a target. The table has a row for each.
    const Ref<GameObject> expired(gone);
    Object::DestroyImmediate(gone);

    auto* links = root->AddComponent<Links>();
    // In each row, set points a Ref of the original, read fetches that same Ref from whichever
    // Links it is given, and expected looks up the target from the copy's root. Both results are
    // const Object*, so rows about objects, transforms and components share one comparison.
    struct Case {
        const char* what;
        std::function<void(Links&)> set;
        // What the copy's Ref names, given the copy's root.
        std::function<const Object*(GameObject& copy)> expected;
        std::function<const Object*(const Links&)> read;
    };
    const Case cases[] = {
        {"a sibling object", [&](Links& l) { l.object = Ref<GameObject>(button); },
            [](GameObject& copy) { return Child(copy, "Button"); }, [](const Links& l) { return l.object.get(); }},
        {"the root itself", [&](Links& l) { l.object = Ref<GameObject>(root); },
            [](GameObject& copy) { return &copy; }, [](const Links& l) { return l.object.get(); }},
        {"a transform inside", [&](Links& l) { l.transformRef = Ref<Transform>(label->transform()); },
            [](GameObject& copy) { return Child(copy, "Button/Label")->transform(); },
            [](const Links& l) { return l.transformRef.get(); }},
        {"a component inside", [&](Links& l) { l.tag = Ref<Tag>(labelTag); },
            [](GameObject& copy) { return Child(copy, "Button/Label")->GetComponent<Tag>(); },
            [](const Links& l) { return l.tag.get(); }},
        {"a component outside", [&](Links& l) { l.tag = Ref<Tag>(outsideTag); },
            [&](GameObject&) { return outsideTag; }, [](const Links& l) { return l.tag.get(); }},
        {"an object outside", [&](Links& l) { l.object = Ref<GameObject>(outside); },
            [&](GameObject&) { return outside; }, [](const Links& l) { return l.object.get(); }},
        {"a component without a copy hook keeps the original", [&](Links& l) { l.plain = Ref<Component>(plain); },
            [&](GameObject&) { return plain; }, [](const Links& l) { return l.plain.get(); }},
        {"an empty ref", [](Links& l) { l.object = nullptr; },
            [](GameObject&) { return nullptr; }, [](const Links& l) { return l.object.get(); }},
        {"an expired ref", [&](Links& l) { l.object = expired; },
            [](GameObject&) { return nullptr; }, [](const Links& l) { return l.object.get(); }},
        {"a list element", [&](Links& l) { l.list = {Ref<GameObject>(outside), Ref<GameObject>(label)}; },
            [](GameObject& copy) { return Child(copy, "Button/Label"); },
            [](const Links& l) { return l.list.at(1).get(); }},
        {"a list element outside", [&](Links& l) { l.list = {Ref<GameObject>(outside), Ref<GameObject>(label)}; },
            [&](GameObject&) { return outside; }, [](const Links& l) { return l.list.at(0).get(); }},
        {"a ref captured by a callback", [&](Links& l) {
             const Ref<GameObject> target(button);
             l.captured = [target] { return target.get(); };
         },
            [](GameObject& copy) { return Child(copy, "Button"); }, [](const Links& l) { return l.captured(); }},
    };
    for (const Case& c : cases) {
        links->Clear();
        c.set(*links);
        // Read before Instantiate, so the last check of the pass can tell whether copying altered
        // the original.
        const Object* before = c.read(*links);
        GameObject* copy = Object::Instantiate(*root);
        ASSERT_NE(copy, nullptr) << c.what;
        const Links* copied = copy->GetComponent<Links>();
        ASSERT_NE(copied, nullptr) << c.what;
        EXPECT_EQ(c.read(*copied), c.expected(*copy)) << c.what;
        EXPECT_EQ(c.read(*links), before) << c.what << ": the original's ref is unchanged";
        Object::DestroyImmediate(copy);
    }
    EXPECT_FALSE(expired) << "a copy reusing the destroyed object's slot does not revive the ref";
}

TEST_F(CopyRefTest, AHookThatMovesAndDropsRefsStillGetsItsRefsRemapped)
{
    GameObject* root = GameObject::Create("Root");
    auto* rebuilt = root->AddComponent<Rebuilt>();
    // Rows are made in list order, so entry i of the list is child i of root, which the checks
    // below rest on. They all share one name, so only the position tells them apart.
    for (int i = 0; i < 40; ++i) {
        rebuilt->list.emplace_back(GameObject::Create("Row", root->transform()));
    }
    GameObject* copy = Object::Instantiate(*root);
    const auto* copied = copy->GetComponent<Rebuilt>();
    ASSERT_EQ(copied->list.size(), 40u);
    for (std::size_t i = 0; i < copied->list.size(); ++i) {
        ASSERT_NE(copied->list[i].get(), nullptr) << i;
        // The parent shows that the Ref names a row of the copy, the sibling index that it is the
        // matching one: entry 7 must be row 7.
        EXPECT_EQ(copied->list[i]->transform()->parent(), copy->transform()) << i;
        EXPECT_EQ(copied->list[i]->transform()->GetSiblingIndex(), static_cast<int>(i)) << i;
    }
    EXPECT_EQ(copied->last.get(), copied->list.back().get());
}

TEST_F(CopyRefTest, ACopyOfACopyNamesItsOwnObjects)
{
    GameObject* root = GameObject::Create("Root");
    GameObject* part = GameObject::Create("Part", root->transform());
    root->AddComponent<Links>()->object = Ref<GameObject>(part);

    GameObject* first = Object::Instantiate(*root);
    // The Ref in first already names first's own Part, which now lies inside the tree being
    // copied, so it is remapped a second time.
    GameObject* second = Object::Instantiate(*first);
    EXPECT_EQ(root->GetComponent<Links>()->object.get(), part);
    EXPECT_EQ(first->GetComponent<Links>()->object.get(), Child(*first, "Part"));
    EXPECT_EQ(second->GetComponent<Links>()->object.get(), Child(*second, "Part"));

    // A copy of a part of the tree: refs to what lies outside that part keep it.
    GameObject* holder = GameObject::Create("Holder", root->transform());
    holder->AddComponent<Links>()->object = Ref<GameObject>(part);
    // Only Holder is copied. Part is its sibling, not below it, so it counts as outside although
    // both hang under root.
    GameObject* holderCopy = Object::Instantiate(*holder);
    EXPECT_EQ(holderCopy->GetComponent<Links>()->object.get(), part);
}

TEST_F(CopyRefTest, ACopyMadeInsideACopyHookRemapsEachTreeToItsOwnCopy)
{
    GameObject* other = GameObject::Create("Other");
    GameObject* otherPart = GameObject::Create("OtherPart", other->transform());
    other->AddComponent<Links>()->object = Ref<GameObject>(otherPart);

    GameObject* root = GameObject::Create("Root");
    GameObject* sibling = GameObject::Create("Sibling", root->transform());
    auto* spawner = root->AddComponent<Spawner>();
    spawner->sibling = Ref<GameObject>(sibling);
    spawner->source = Ref<GameObject>(other);
    GameObject* after = GameObject::Create("After", root->transform());
    // This Ref is copied once the Spawner's hook, with the inner copy in it, has finished, so it
    // shows whether the outer copy is still remapping.
    after->AddComponent<Links>()->object = Ref<GameObject>(sibling);

    GameObject* copy = Object::Instantiate(*root);
    const auto* copied = copy->GetComponent<Spawner>();
    EXPECT_EQ(copied->sibling.get(), Child(*copy, "Sibling")) << "noted before the inner copy ran";
    EXPECT_EQ(copied->source.get(), other) << "outside the copied tree";
    ASSERT_NE(copied->made.get(), nullptr);
    EXPECT_NE(copied->made.get(), other);
    EXPECT_EQ(copied->made->GetComponent<Links>()->object.get(), Child(*copied->made, "OtherPart"));
    EXPECT_EQ(Child(*copy, "After")->GetComponent<Links>()->object.get(), Child(*copy, "Sibling"))
        << "the outer copy goes on noting after the inner one ended";
    EXPECT_EQ(other->GetComponent<Links>()->object.get(), otherPart);
}

TEST_F(CopyRefTest, RefsMadeOutsideACopyAreLeftAlone)
{
    GameObject* root = GameObject::Create("Root");
    GameObject* part = GameObject::Create("Part", root->transform());
    const Ref<GameObject> held(part);
    GameObject* copy = Object::Instantiate(*root);
    // Made after the copy ended, from a Ref that no hook touched, so no remapping applies to
    // either.
    const Ref<GameObject> afterwards = held;
    EXPECT_EQ(held.get(), part);
    EXPECT_EQ(afterwards.get(), part);
    // Shows that Part did get a copy, so there was something the Refs could wrongly have been
    // moved to.
    EXPECT_NE(Child(*copy, "Part"), part);
}
