/*
 * Exercises the engine's object model from outside: lifetimes and references, cloning and
 * templates, lookups and casts, transforms and scenes. Most tests share a fixture that owns a
 * ScopedEngine and advance frames by hand, because deferred destruction and scene loads asked for
 * during a frame take effect when the frame ends. Small probe components record when their hooks
 * run, partly in file-wide counters that the fixture resets before each test. The transform tests
 * compare the world values the engine returns with products rebuilt from local values, exactly or
 * bit for bit where rounding allows it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Cast.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"

using namespace engine;

namespace {

// These live outside the components because tests read them after the components have been
// destroyed.
int g_destroyHooks = 0;
int g_awakeHooks = 0;

// Probe that survives Instantiate with its value, since its base supplies the copy hook.
class Counted : public CopyableComponent<Counted> {
public:
    Counted() = default;
    explicit Counted(int v) : value(v) {}
    Counted(const Counted&) = default;
    void Awake() override
    {
        ++g_awakeHooks;
        // Counts this component too, and inactive objects. A tree with two of them reads 2 only if
        // the whole tree existed before the first Awake ran.
        siblingsAtAwake = static_cast<int>(gameObject()->GetComponentsInChildren<Counted>(true).size());
    }
    void OnDestroy() override { ++g_destroyHooks; }
    int value = 0;
    int siblingsAtAwake = 0;
};

// Derives straight from Component and so has no copy hook; cloning leaves it out.
class Plain : public Component {};

// Keeps the first instance; a second one destroys its own object.
struct Only : Component {
    // Static, so it outlasts a single engine; OnDestroy has to clear it before another test uses
    // this type.
    static inline Only* instance = nullptr;
    void Awake() override
    {
        if (instance != nullptr && instance != this) {
            Object::Destroy(gameObject());
            // Destroy is deferred and returns here, so without this return the duplicate would go
            // on to replace the instance.
            return;
        }
        instance = this;
    }
    void OnDestroy() override
    {
        // A duplicate gets this call too, and must not clear the pointer to the first instance.
        if (instance == this) {
            instance = nullptr;
        }
    }
};

class ObjectTest : public ::testing::Test {
protected:
    // The counters are shared by the tests in the process, so values from an earlier test would
    // otherwise carry over.
    void SetUp() override { g_destroyHooks = g_awakeHooks = 0; }
    // The test framework builds a new fixture for each test, so each starts with its own engine.
    ScopedEngine engine;
};

} // namespace

TEST_F(ObjectTest, RefReadsNoneOnlyAfterTheDestruction)
{
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> ref(go);
    Ref<Counted> component(go->AddComponent<Counted>());
    Object::Destroy(go);
    EXPECT_TRUE(ref) << "a deferred destroy keeps the object until the frame ends";
    // The raw pointer may still be read here, but not after the Step below; from then on only the
    // references are valid to ask.
    EXPECT_TRUE(go->destroyRequested());
    engine.Step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_FALSE(component);

    // A new object may take the slot; the old reference must not see it.
    GameObject* other = GameObject::Create("B");
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_NE(Ref<GameObject>(other).get(), nullptr);
    EXPECT_FALSE(Ref<GameObject>() == Ref<GameObject>(other));
}

TEST_F(ObjectTest, ChildrenGoWithTheirParentAndDestroyHooksRunOnce)
{
    GameObject* parent = GameObject::Create("P");
    parent->AddComponent<Counted>();
    GameObject* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Counted>();
    Ref<GameObject> childRef(child);
    Ref<GameObject> parentRef(parent);
    // The child is requested by itself and again through its parent, and the parent twice. Two
    // components must still give exactly two OnDestroy calls.
    Object::Destroy(child);
    Object::Destroy(parent);
    Object::Destroy(parent);
    engine.Step();
    Object::DestroyImmediate(parentRef.get()); // already gone: the ref reads none
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(g_destroyHooks, 2);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(ObjectTest, DelayedDestroyWaitsForGameTime)
{
    Ref<GameObject> go(GameObject::Create("A"));
    Object::Destroy(go.get(), 1.0f);
    // Three frames of 0.25 s reach 0.75 s, short of the 1 s delay; the fourth reaches it. A
    // quarter is exact in binary, so rounding cannot shift the frame.
    engine.StepFrames(3, 0.25);
    EXPECT_TRUE(go);
    engine.Step(0.25);
    EXPECT_FALSE(go);
}

TEST_F(ObjectTest, DestroyingATransformIsRefused)
{
    LogCapture log;
    GameObject* go = GameObject::Create("A");
    // An object cannot be without its transform, so both the immediate and the deferred path
    // refuse, with one error each.
    Object::DestroyImmediate(go->transform());
    Object::Destroy(go->transform());
    engine.Step();
    EXPECT_EQ(log.Count(LogType::Error, "Transform"), 2);
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(ObjectTest, InstantiateCopiesTheTreeWithTheNameGiven)
{
    GameObject* original = GameObject::Create("Unit");
    original->AddComponent<Counted>(7);
    original->SetLayer(5);
    original->transform()->SetLocalPosition({1, 2, 3});
    GameObject* gun = GameObject::Create("Gun", original->transform());
    gun->AddComponent<Counted>(9);
    GameObject* parent = GameObject::Create("Parent");
    // Adding the components above already woke them; the reset leaves only the copies' calls to be
    // counted.
    g_awakeHooks = 0;

    GameObject* copy = Object::Instantiate(*original, parent->transform());
    EXPECT_EQ(copy->name(), "Unit(Clone)");
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copy->GetComponent<Counted>()->value, 7);
    ASSERT_EQ(copy->childCount(), 1);
    EXPECT_EQ(copy->child(0)->name(), "Gun");
    EXPECT_EQ(copy->child(0)->GetComponent<Counted>()->value, 9);
    // One call for the copied root and one for its child.
    EXPECT_EQ(g_awakeHooks, 2);
    EXPECT_EQ(copy->GetComponent<Counted>()->siblingsAtAwake, 2) << "Awake runs once the whole copy is built";

    // A name given by the caller is used as it is, without the clone suffix.
    EXPECT_EQ(Object::Instantiate(*original, nullptr, "Unit")->name(), "Unit");
    // Cloning through a component returns the matching component of the copy, here the one that
    // carries the gun's 9.
    Counted* copied = Object::Instantiate(*gun->GetComponent<Counted>());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->value, 9);
}

TEST_F(ObjectTest, InstantiateLeavesOutComponentsWithoutACopyHook)
{
    LogCapture log;
    GameObject* original = GameObject::Create("A");
    original->AddComponent<Plain>();
    GameObject* copy = Object::Instantiate(*original);
    EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
    // The component is dropped with one warning, and the rest of the object is still copied.
    EXPECT_EQ(log.Count(LogType::Warning, "no copy hook"), 1);
}

TEST_F(ObjectTest, InstantiateFromATemplate)
{
    // The factory receives a root that already exists and fills it. The registry is shared, so the
    // name is removed again at the end of the test.
    PrefabRegistry::Register("Crate", [](GameObject& root) {
        root.AddComponent<Counted>(1);
        GameObject::Create("Lid", root.transform())->AddComponent<Counted>(2);
    });
    const Prefab* crate = PrefabRegistry::Find("Crate");
    ASSERT_NE(crate, nullptr);
    GameObject* parent = GameObject::Create("Loader");
    GameObject* made = Object::Instantiate(*crate, parent->transform());
    EXPECT_EQ(made->name(), "Crate") << "copies of templates keep the template's name";
    EXPECT_EQ(made->transform()->parent(), parent->transform());
    // The root's component is added before the lid exists, yet it counts two: waking waits until
    // the factory has returned.
    EXPECT_EQ(made->GetComponent<Counted>()->siblingsAtAwake, 2);
    EXPECT_EQ(PrefabRegistry::Find("Missing"), nullptr);

    LogCapture log;
    // A default-made template has nothing to build from, so the result is null with one error.
    EXPECT_EQ(Object::Instantiate(Prefab()), nullptr);
    EXPECT_EQ(log.errorCount(), 1);
    PrefabRegistry::Remove("Crate");
}

TEST_F(ObjectTest, FindObjectsOfTypeSeesActiveObjectsOnly)
{
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Counted>(1);
    GameObject* b = GameObject::Create("B");
    // Disabling a component does not hide it from the search; deactivating its object does.
    b->AddComponent<Counted>(2)->SetEnabled(false);
    GameObject* hidden = GameObject::Create("H");
    hidden->AddComponent<Counted>(3);
    hidden->SetActive(false);
    GameObject* doomed = GameObject::Create("D");
    doomed->AddComponent<Counted>(4);
    // The object still exists until the frame ends, but a pending destroy already removes it from
    // the results.
    Object::Destroy(doomed);

    std::vector<int> values;
    for (Counted* c : Object::FindObjectsOfType<Counted>()) {
        values.push_back(c->value);
    }
    // The vector comparison also fixes the order, which here is the order of creation.
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
    EXPECT_EQ(Object::FindObjectOfType<Counted>()->value, 1);
    EXPECT_EQ(Object::FindObjectOfType<Plain>(), nullptr);
    EXPECT_EQ(GameObject::Find("B"), b);
    EXPECT_EQ(GameObject::Find("H"), nullptr);
}

TEST_F(ObjectTest, ComponentQueriesWalkTheTree)
{
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<Plain>();
    GameObject* mid = GameObject::Create("Mid", root->transform());
    GameObject* leaf = GameObject::Create("Leaf", mid->transform());
    leaf->AddComponent<Counted>(1);
    leaf->AddComponent<Counted>(2);
    GameObject* off = GameObject::Create("Off", mid->transform());
    off->AddComponent<Counted>(3);
    off->SetActive(false);

    // The middle object has no such component itself, so the search has to descend and finds the
    // leaf's first one.
    EXPECT_EQ(mid->GetComponentInChildren<Counted>()->value, 1);
    EXPECT_EQ(mid->GetComponentsInChildren<Counted>().size(), 2u);
    // The inactive object's component is counted only when inactive objects are asked for.
    EXPECT_EQ(mid->GetComponentsInChildren<Counted>(true).size(), 3u);
    // The search climbs past the middle object, which has none, up to the root.
    EXPECT_NE(leaf->GetComponentInParent<Plain>(), nullptr);
    EXPECT_EQ(leaf->GetComponents<Counted>().size(), 2u);
    // The path is relative to the root and leaves out the root's own name; a missing last part
    // gives null.
    EXPECT_EQ(root->transform()->Find("Mid/Leaf"), leaf->transform());
    EXPECT_EQ(root->transform()->Find("Mid/None"), nullptr);
    Plain* plain = nullptr;
    EXPECT_TRUE(root->TryGetComponent(plain));
    EXPECT_FALSE(leaf->TryGetComponent(plain));
}

namespace {
// An interface that is not a component's first base, so that a cast to it
// moves the pointer.
struct Padding {
    virtual ~Padding() = default;
    // The data gives this base a size, so the interface after it lies at a different address from
    // the component.
    double pad[3] = {};
};
struct Noisy {
    virtual ~Noisy() = default;
    virtual int Volume() const = 0;
};
// Each N makes a separate dynamic type, and Volume returns N, so a call through a wrongly adjusted
// pointer would show up in the value.
template <int N>
struct Loud : Component, Padding, Noisy {
    int Volume() const override { return N; }
};
// Has neither interface, so casts to them must fail for it.
template <int N>
struct Quiet : Component {};
} // namespace

// Cast answers as dynamic_cast does for each dynamic type, whether it saw
// the type before or not: more types than it keeps, in turns, failing and
// succeeding, moving the pointer or not, through const pointers too.
TEST_F(ObjectTest, CastAnswersAsDynamicCastForEveryTypeInTurn)
{
    GameObject* object = GameObject::Create("Casts");
    // Eleven dynamic types, with those that have the interface alternating with those that do not,
    // so a remembered answer for one type is soon followed by the opposite answer.
    std::vector<Component*> parts{object->AddComponent<Loud<1>>(), object->AddComponent<Quiet<1>>(),
        object->AddComponent<Loud<2>>(), object->AddComponent<Quiet<2>>(), object->AddComponent<Loud<3>>(),
        object->AddComponent<Quiet<3>>(), object->AddComponent<Loud<4>>(), object->AddComponent<Quiet<4>>(),
        object->AddComponent<Loud<5>>(), object->AddComponent<Quiet<5>>(), object->transform()};
    // The first round meets each type anew; the later rounds ask again after the other types have
    // had their turn.
    for (int round = 0; round < 3; ++round) {
        for (Component* part : parts) {
            EXPECT_EQ(Cast<Noisy>(part), dynamic_cast<Noisy*>(part));
            EXPECT_EQ(Cast<Padding>(part), dynamic_cast<Padding*>(part));
            EXPECT_EQ(Cast<Quiet<2>>(part), dynamic_cast<Quiet<2>*>(part));
            EXPECT_EQ(Cast<Transform>(part), dynamic_cast<Transform*>(part));
            // Starts from the base type and a const pointer, a different source and target pair
            // from the casts above.
            const Object* constant = part;
            EXPECT_EQ(Cast<const Component>(constant), dynamic_cast<const Component*>(constant));
            if (Noisy* noisy = Cast<Noisy>(part)) {
                // Equal addresses are checked above; this also makes a virtual call through the
                // pointer.
                EXPECT_EQ(noisy->Volume(), dynamic_cast<Noisy*>(part)->Volume());
            }
        }
    }
    // The static_cast gives the null a type, from which the template can tell its source.
    EXPECT_EQ(Cast<Noisy>(static_cast<Component*>(nullptr)), nullptr);
    // Lookup by interface works although the interface is not a component type: the five loud
    // parts match, and the first one added comes first.
    EXPECT_EQ(object->GetComponents<Noisy>().size(), 5u);
    EXPECT_EQ(object->GetComponent<Noisy>()->Volume(), 1);
}

TEST_F(ObjectTest, ReparentingKeepsTheWorldPoseAndRefusesCycles)
{
    GameObject* a = GameObject::Create("A");
    a->transform()->SetPosition({10, 0, 0});
    a->transform()->SetEulerAngles({0, 90, 0});
    a->transform()->SetLocalScale({2, 2, 2});
    GameObject* b = GameObject::Create("B");
    b->transform()->SetPosition({10, 0, 5});

    // Keeps the world pose by default. The offset from the parent is (0, 0, 5); undoing the 90
    // degree yaw gives (-5, 0, 0), and dividing by the scale of 2 gives the local (-2.5, 0, 0).
    b->transform()->SetParent(a->transform());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->transform()->position(), glm::vec3(10, 0, 5), 1e-4f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->transform()->lossyScale(), glm::vec3(1), 1e-5f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->transform()->localPosition(), glm::vec3(-2.5f, 0, 0), 1e-4f)));
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1);

    LogCapture log;
    // The new parent is already a child of this object, so the link would close a loop. It is
    // refused with one error and the object stays a root.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(log.errorCount(), 1);

    // With false the local values are kept instead, so the old local position becomes the world
    // position.
    b->transform()->SetParent(nullptr, false);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->transform()->position(), glm::vec3(-2.5f, 0, 0), 1e-4f)));
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 2);
}

namespace {
// Applies scale first, then rotation, then translation. The order of the factors matters to exact
// comparisons as well as to the pose.
glm::mat4 LocalMatrix(const Transform& t)
{
    return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.0f), t.localScale());
}

// The world matrix composed afresh down the parent chain.
glm::mat4 ChainMatrix(const Transform& t)
{
    // Groups the product as (parent chain) * local. Float products are not associative, so another
    // grouping could differ in the last bits and fail the exact comparisons.
    return t.parent() == nullptr ? LocalMatrix(t) : ChainMatrix(*t.parent()) * LocalMatrix(t);
}

// Multiplies the quaternions themselves, because a rotation taken out of the world matrix would be
// mixed with the scales.
glm::quat ChainRotation(const Transform& t)
{
    return t.parent() == nullptr ? t.localRotation() : ChainRotation(*t.parent()) * t.localRotation();
}

// Every world value of `t` is exactly what the chain gives now.
void ExpectWorldFollowsChain(const Transform& t, const char* step)
{
    SCOPED_TRACE(step);
    const glm::mat4 world = ChainMatrix(t);
    EXPECT_EQ(t.localToWorldMatrix(), world);
    EXPECT_EQ(t.worldToLocalMatrix(), glm::inverse(world));
    EXPECT_EQ(t.rotation(), ChainRotation(t));
    // A root's position is its local value as stored; a child's goes through the parent's matrix,
    // without its own rotation or scale.
    const glm::vec3 expected = t.parent() == nullptr
        ? t.localPosition()
        : glm::vec3(ChainMatrix(*t.parent()) * glm::vec4(t.localPosition(), 1.0f));
    EXPECT_EQ(t.position(), expected);
    EXPECT_EQ(t.TransformPoint({1, 2, 3}), glm::vec3(world * glm::vec4(1, 2, 3, 1)));
}
} // namespace

// World values are read, then an ancestor, the transform itself or its
// parent changes: the next read reflects the change, to the bit.
TEST_F(ObjectTest, WorldValuesFollowEveryChangeUpTheChain)
{
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    GameObject* c = GameObject::Create("C", b->transform());
    GameObject* d = GameObject::Create("D");
    d->transform()->SetPosition({-3, 1, 2});
    d->transform()->SetEulerAngles({0, 45, 0});
    Transform* t = c->transform();
    t->SetLocalPosition({0, 0, 1});
    b->transform()->SetLocalPosition({1, 0, 0});
    // Each call both checks the last change and reads the world values again, so the next change
    // meets values that have already been computed. Skipping a read would weaken the step after
    // it.
    const auto read = [&](const char* step) {
        ExpectWorldFollowsChain(*t, step);
        ExpectWorldFollowsChain(*b->transform(), step);
    };
    read("start");
    a->transform()->SetPosition({5, 0, 0});
    read("root moved");
    a->transform()->SetEulerAngles({0, 90, 0});
    read("root turned");
    a->transform()->SetLocalScale({2, 2, 2});
    read("root scaled");
    EXPECT_TRUE(glm::all(glm::epsilonEqual(t->lossyScale(), glm::vec3(2, 2, 2), 1e-6f)));
    // Changes the parent of the leaf and not the root, so the leaf must notice while the root
    // stays as it was.
    b->transform()->SetLocalRotation(QuaternionFromEuler({0, 0, 30}));
    read("middle turned");
    t->SetPosition({7, 7, 7});
    read("leaf placed in world space");
    // A tolerance is needed here: the world position is converted to a local one and back, which
    // rounds.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(t->position(), glm::vec3(7, 7, 7), 1e-4f)));
    // The world pose is kept, so the middle takes over the old root's scale of 2 as its own local
    // scale.
    b->transform()->SetParent(d->transform());
    read("middle moved under another root");
    EXPECT_TRUE(glm::all(glm::epsilonEqual(t->position(), glm::vec3(7, 7, 7), 1e-4f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(t->lossyScale(), glm::vec3(2, 2, 2), 1e-5f)));
    d->transform()->Translate({0, 1, 0});
    read("new root moved");
    // Now the local values are kept and the world pose may jump. The local scale of 2 stays, so
    // the leaf's world scale is still 2.
    b->transform()->SetParent(nullptr, false);
    read("middle made a root");
    EXPECT_TRUE(glm::all(glm::epsilonEqual(t->lossyScale(), glm::vec3(2, 2, 2), 1e-5f))) << "the middle keeps its local scale";
}

// A root's matrix equals the product of its translation, rotation and
// scale matrices entry for entry, over poses with zeros, negative and
// mirrored scales, and large and tiny values.
TEST_F(ObjectTest, ALocalMatrixEqualsTheProductOfItsParts)
{
    struct Pose {
        glm::vec3 position, angles, scale;
    };
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{-0.0f, 0, -0.0f}, {0, 180, 0}, {1, 1, 1}},
        {{3.5f, -2, 1e-7f}, {10, 20, 30}, {2, 0.5f, 3}},
        {{1e6f, 0, -1e6f}, {89.9f, 0, 0}, {-1, 1, 1}},
        {{0.1f, 0.2f, 0.3f}, {350, 200, 10}, {0, 1, 1e-20f}},
        {{-7, 7, -7}, {0, 90, 90}, {1e10f, 1, 1}},
    };
    GameObject* object = GameObject::Create("Posed");
    Transform* t = object->transform();
    // One object takes the poses in turn, so each new pose must also replace the matrix computed
    // for the last.
    for (const Pose& pose : poses) {
        t->SetLocalPosition(pose.position);
        t->SetLocalEulerAngles(pose.angles);
        t->SetLocalScale(pose.scale);
        // The expected matrix is built from the values read back from the transform, which keeps
        // the rounding of the angle conversion out of the comparison. Equality treats 0 and -0 as
        // the same here.
        EXPECT_EQ(t->localToWorldMatrix(), LocalMatrix(*t))
            << pose.position.x << "," << pose.position.y << "," << pose.position.z << " turned " << pose.angles.y;
    }
}

// Under a parent whose world matrix is exactly the identity (a holder at the
// origin), a child's world matrix and position are still exactly what the
// products give, down to the sign of zero, and follow the parent once it
// moves.
TEST_F(ObjectTest, UnderAParentAtTheOriginWorldValuesAreTheProductsToTheBit)
{
    // Compares bytes because == calls 0 and -0 equal and a NaN unequal to itself; both matter for
    // the poses below.
    const auto sameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    struct Pose {
        glm::vec3 position, angles, scale;
    };
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{-0.0f, 0, -0.0f}, {0, 180, 0}, {1, 1, 1}},
        {{-0.0f, -0.0f, -0.0f}, {0, 90, 0}, {-1, -0.0f, 1}},
        {{3.5f, -2, 1e-7f}, {10, 20, 30}, {2, 0.5f, 3}},
        {{1e6f, 0, -1e6f}, {89.9f, 0, 0}, {-1, 1, 1}},
        {{-7, 7, -7}, {0, 90, 90}, {1e10f, 1, 1}},
        {{1, 2, 3}, {0, 0, 0}, {3e38f, 3e38f, 1}},
    };
    GameObject* holder = GameObject::Create("Holder");
    GameObject* child = GameObject::Create("Child", holder->transform());
    Transform* t = child->transform();
    Transform* twin = GameObject::Create("Twin")->transform(); // the same local values, as a root
    // Read once, while the holder is at the origin. The check below relies on it and so holds only
    // until the holder moves.
    const glm::mat4 parent = holder->transform()->localToWorldMatrix();
    // The rest of the test rests on this identity, so a mismatch stops it here.
    ASSERT_TRUE(sameBits(parent, glm::mat4(1.0f)));
    const auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        const glm::mat4 world = t->localToWorldMatrix();
        // Multiplying by the identity is not a plain copy: -0 plus 0 gives 0, and infinity times 0
        // gives NaN. A shortcut for an identity parent has to reproduce both.
        const glm::mat4 expected = parent * twin->localToWorldMatrix();
        EXPECT_TRUE(sameBits(world, expected)) << t->localPosition().x << "," << t->localPosition().y;
        const glm::vec3 position = t->position();
        const glm::vec3 expectedPosition(parent * glm::vec4(t->localPosition(), 1.0f));
        EXPECT_TRUE(sameBits(position, expectedPosition)) << position.x << "," << position.y << "," << position.z;
    };
    for (const Pose& pose : poses) {
        for (Transform* each : {t, twin}) {
            each->SetLocalPosition(pose.position);
            each->SetLocalEulerAngles(pose.angles);
            each->SetLocalScale(pose.scale);
        }
        check("pose");
    }
    for (Transform* each : {t, twin}) {
        // The arguments are w, x, y, z. Products such as 2 * 1e20 * 1e20 exceed the float range
        // and become infinite.
        each->SetLocalRotation(glm::quat(1e20f, 1e20f, 0, 0)); // entries overflow
    }
    check("overflowing rotation");
    for (Transform* each : {t, twin}) {
        // Puts back a plain rotation so that the position is the only infinite input set in this
        // step.
        each->SetLocalRotation(glm::quat(1, 0, 0, 0));
        each->SetLocalPosition({std::numeric_limits<float>::infinity(), 0, 0});
    }
    check("infinite position");
    t->SetLocalPosition({1, 2, 3});
    // The parent is no longer the identity, so anything remembered from that case must be dropped:
    // 1 + 5 gives x = 6.
    holder->transform()->SetPosition({5, 0, 0});
    EXPECT_EQ(t->position(), glm::vec3(6, 2, 3)) << "the holder moved";
    // Column 3 of the matrix holds the translation and must agree with the separately read
    // position.
    EXPECT_EQ(glm::vec3(t->localToWorldMatrix()[3]), glm::vec3(6, 2, 3));
}

// Setting a world position or rotation that leaves the local value as it
// was changes nothing a cache may hold: the change stamp and the world
// values stay. A value that differs in any bit (the sign of a zero, the
// other quaternion of the same turn) is a change.
TEST_F(ObjectTest, ASetThatKeepsTheLocalValueKeepsTheStamp)
{
    const auto sameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    GameObject* holder = GameObject::Create("Holder");
    // An offset and a turn make the child's conversion from world to local round. Setting the same
    // world value twice must still arrive at the same local bits.
    holder->transform()->SetPosition({2, 0, -3});
    holder->transform()->SetEulerAngles({0, 30, 0});
    Transform* root = GameObject::Create("Root")->transform();
    Transform* child = GameObject::Create("Child", holder->transform())->transform();
    const glm::vec3 at(1, 2, 3);
    const glm::quat facing = QuaternionFromEuler({0, 45, 0});
    for (Transform* t : {root, child}) {
        SCOPED_TRACE(t->gameObject()->name());
        // The first pair of sets may change the values; the stamp is taken afterwards, so that
        // only the repeated pair is judged.
        t->SetPosition(at);
        t->SetRotation(facing);
        const glm::vec3 local = t->localPosition();
        const glm::quat localRotation = t->localRotation();
        const glm::mat4 world = t->localToWorldMatrix();
        const std::uint64_t stamp = t->changeStamp();
        t->SetPosition(at);
        t->SetRotation(facing);
        EXPECT_EQ(t->changeStamp(), stamp);
        EXPECT_TRUE(sameBits(t->localPosition(), local));
        EXPECT_TRUE(sameBits(t->localRotation(), localRotation));
        EXPECT_TRUE(sameBits(t->localToWorldMatrix(), world));
    }
    // At the root the local value is the world value: the same value keeps
    // the stamp, any other bits do not.
    root->SetPosition({0, 0, 0});
    std::uint64_t stamp = root->changeStamp();
    root->SetPosition({0, 0, 0});
    EXPECT_EQ(root->changeStamp(), stamp);
    // -0 == 0 is true, so a plain comparison would miss this change; the sign bit has to count.
    root->SetPosition({-0.0f, 0, 0});
    EXPECT_GT(root->changeStamp(), stamp) << "a zero of the other sign";
    EXPECT_TRUE(std::signbit(root->position().x));
    const glm::quat turn = QuaternionFromEuler({0, 90, 0});
    root->SetRotation(turn);
    stamp = root->changeStamp();
    root->SetRotation(turn);
    EXPECT_EQ(root->changeStamp(), stamp);
    // Negating all four components describes the same turn with different bits, and the stored
    // value must be the one given.
    root->SetRotation(-turn);
    EXPECT_GT(root->changeStamp(), stamp) << "the same turn written the other way";
    EXPECT_TRUE(sameBits(root->rotation(), -turn));
    // A child whose set keeps its value still follows its parent.
    child->SetPosition(child->position());
    const glm::vec3 before = child->position();
    holder->transform()->SetPosition({4, 0, -3});
    EXPECT_NEAR(child->position().x - before.x, 2.0f, 1e-5f);
}

TEST(TransformTest, EulerAnglesReadBackAsSet)
{
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 200, 10}, {80, 300, 45}};
    for (const glm::vec3& angles : cases) {
        const glm::quat q = QuaternionFromEuler(angles);
        const glm::vec3 back = EulerFromQuaternion(q);
        const glm::quat again = QuaternionFromEuler(back);
        // Compares rotations and not angles, since different angle triples can describe one turn.
        // For unit quaternions the dot product is 1 or -1 when the turns agree, hence the absolute
        // value.
        EXPECT_NEAR(std::abs(glm::dot(q, again)), 1.0f, 1e-5f) << angles.x << "," << angles.y << "," << angles.z;
    }
    // For this pose the angles themselves must come back, in degrees.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(EulerFromQuaternion(QuaternionFromEuler({10, 20, 30})), glm::vec3(10, 20, 30), 1e-3f)));
    // z, then x, then y: a yaw of 90 degrees turns forward into +x.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(QuaternionFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), 1e-5f)));
}

TEST_F(ObjectTest, SingleSceneLoadKeepsOnlyDontDestroyOnLoadObjects)
{
    SceneManager::RegisterScene("Next", [](Scene) { GameObject::Create("FromNext"); });
    Ref<GameObject> kept(GameObject::Create("Kept"));
    // Moves the object into a scene of its own, which a single load does not clear.
    Object::DontDestroyOnLoad(kept.get());
    Ref<GameObject> dropped(GameObject::Create("Dropped"));

    // Asked for outside a frame, the load is complete on return, so the checks below need no Step.
    EXPECT_TRUE(SceneManager::LoadScene("Next"));
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(kept->scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
    EXPECT_NE(GameObject::Find("FromNext"), nullptr);
    EXPECT_NE(GameObject::Find("Kept"), nullptr);

    LogCapture log;
    // An unregistered name returns false and logs one error.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(ObjectTest, SingletonStyleDuplicateCanDestroyItsObjectFromAwake)
{
    Only* first = GameObject::Create("First")->AddComponent<Only>();
    Ref<GameObject> second(GameObject::Create("Second"));
    // Awake runs inside this call and asks for its own object's destruction; the object lasts
    // until the Step below.
    second->AddComponent<Only>();
    engine.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(Only::instance, first);
    Object::FindObjectsOfType<Only>();
    // Also clears the static pointer through OnDestroy, so it does not outlive the engine.
    Object::DestroyImmediate(first->gameObject());
    EXPECT_EQ(Only::instance, nullptr);
}

TEST_F(ObjectTest, FailingTemplateLeavesNothingBehind)
{
    LogCapture log;
    const Prefab broken("Broken", [](GameObject& root) {
        GameObject::Create("Part", root.transform())->AddComponent<Counted>();
        // Thrown after a child has been added, so there is a half-built tree to take away again.
        throw std::runtime_error("factory failed");
    });
    EXPECT_EQ(Object::Instantiate(broken), nullptr);
    EXPECT_EQ(log.Count(LogType::Exception, "factory failed"), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
    EXPECT_EQ(g_awakeHooks, 0) << "nothing of a failed build wakes up";
    // The component never woke, so it gets no OnDestroy either; the two hooks stay paired.
    EXPECT_EQ(g_destroyHooks, 0);
}

TEST_F(ObjectTest, SceneLoadAskedDuringAFrameHappensAtItsEnd)
{
    struct Loader : Component {
        void Update() override
        {
            // Called from within a frame, so the switch waits: objects still being updated are not
            // removed under the running loop.
            SceneManager::LoadScene("Later");
            sawOldScene = SceneManager::GetActiveScene().name() != "Later";
        }
        bool sawOldScene = false;
    };
    SceneManager::RegisterScene("Later", [](Scene) {});
    // A reference and not a raw pointer, because the load destroys the loader during the Step.
    Ref<Loader> loader(GameObject::Create("L")->AddComponent<Loader>());
    engine.Step();
    EXPECT_TRUE(loader == nullptr) << "the old scene's objects are gone after the frame";
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Later");
    // The default mode replaces the old scene, so one scene is left.
    EXPECT_EQ(SceneManager::sceneCount(), 1);

    SceneManager::RegisterScene("Extra", [](Scene) { GameObject::Create("InExtra"); });
    // Additive loading keeps the loaded scenes and leaves the active one as it was.
    SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Later");
    // Objects created by the scene's own callback belong to that scene, even though it is not the
    // active one.
    EXPECT_EQ(GameObject::Find("InExtra")->scene().name(), "Extra");
}

TEST_F(ObjectTest, SiblingOrderCanBeChanged)
{
    GameObject* parent = GameObject::Create("P");
    GameObject* a = GameObject::Create("A", parent->transform());
    GameObject* b = GameObject::Create("B", parent->transform());
    GameObject* c = GameObject::Create("C", parent->transform());
    // The order goes from A, B, C to C, A, B here, and then to C, B, A once A is sent to the end.
    c->transform()->SetAsFirstSibling();
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(parent->child(0), c);
    EXPECT_EQ(parent->child(1), b);
    EXPECT_EQ(parent->child(2), a);
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
    // An index past the last child gives null.
    EXPECT_EQ(parent->child(3), nullptr);
}
