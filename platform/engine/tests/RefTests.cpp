/*
 * Pins down what a Ref does once its object is destroyed or when it never had one: it tests false,
 * equals null and other empty Refs, and breaks a contract when dereferenced. That contract ends
 * the process in the death tests and is logged in the log-and-continue mode.
 */
#include <gtest/gtest.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/system/Assert.h"

using namespace engine;

namespace {

class Marker : public Component {
public:
    int value = 7;
};

class RefTest : public ::testing::Test {
protected:
    ScopedEngine engine;
};

} // namespace

TEST_F(RefTest, DereferencingADestroyedRefIsCaught)
{
    // The threadsafe style runs the test binary again for each death check instead of going on
    // from a bare fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameObject* go = GameObject::Create("A");
    Ref<Marker> marker(go->AddComponent<Marker>());
    EXPECT_EQ(marker->value, 7);
    EXPECT_EQ((*marker).value, 7);
    Object::DestroyImmediate(go);
    ASSERT_FALSE(marker);
    EXPECT_DEATH((void)marker->value, "engine::Ref dereferenced while it reads none");
    EXPECT_DEATH((void)(*marker).value, "engine::Ref dereferenced while it reads none");
}

TEST_F(RefTest, DereferencingAnEmptyRefIsCaught)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Ref<GameObject> none;
    EXPECT_DEATH((void)none->name(), "its object was destroyed, or it never named one");
}

TEST_F(RefTest, ReleaseModeLogsTheBrokenContractToTheEngineLog)
{
    // In this mode the failed check returns, so the lines below can look at the null pointer and
    // the logged entry.
    contracts::ModeScope log(contracts::FailureMode::LogAndContinue);
    LogCapture capture;
    const Ref<Marker> none;
    Marker* raw = none.operator->();
    EXPECT_EQ(raw, nullptr) << "the caller goes on with what get() answers";
    EXPECT_EQ(capture.Count(LogType::Assert, "engine::Ref dereferenced while it reads none"), 1);
}

TEST_F(RefTest, NoneComparesEqualToNullAndToOtherNones)
{
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> ref(go);
    Ref<GameObject> other;
    EXPECT_TRUE(ref != nullptr);
    EXPECT_FALSE(ref == other);
    Object::DestroyImmediate(go);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(ref == other) << "a destroyed object's Ref reads none, like an empty one";
    ref = nullptr;
    // Slot 0 is what an empty Ref reports.
    EXPECT_EQ(ref.slotIndex(), 0u);
}
